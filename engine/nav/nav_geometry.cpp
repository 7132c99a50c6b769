// Bake input: boxes and triangle lists placed in the world.
#include <string>

#include "engine/nav/nav_mesh.h"
#include "engine/nav/nav_mesh_impl.h"

namespace engine {

namespace {
// Gives the index of the vertex just added, at three floats each: 6 floats after the insert make
// it 6 / 3 - 1 = 1.
int pushVertex(NavGeometry& g, const Mat4& m, Vec3 local) {
  const Vec4 w = m * Vec4(local, 1);
  g.vertices.insert(g.vertices.end(), {w.x, w.y, w.z});
  return int(g.vertices.size() / 3) - 1;
}
}  // namespace

void NavGeometry::addBox(const Mat4& toWorld, Vec3 center, Vec3 size, uint8_t area) {
  const Vec3 h = size * 0.5f;
  int v[8];
  // The bits of i pick the signs: bit 0 for x, bit 1 for y, bit 2 for z, so corner 6 is -x, +y,
  // +z. The face table below depends on this numbering.
  for (int i = 0; i < 8; ++i)
    v[i] = pushVertex(*this, toWorld, center + Vec3(i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z));
  // Faces as corner quads; the top (+y) is the only face a walkable box offers.
  static constexpr int faces[6][4] = {{2, 3, 7, 6}, {0, 4, 5, 1}, {0, 2, 6, 4},
                                      {1, 5, 7, 3}, {0, 1, 3, 2}, {4, 6, 7, 5}};
  for (int f = 0; f < 6; ++f) {
    const uint8_t a = f == 0 ? area : kObstacle;
    const int* q = faces[f];
    // Splits the quad along one diagonal: the top becomes 2, 3, 7 and 2, 7, 6, hence two area
    // entries.
    indices.insert(indices.end(), {v[q[0]], v[q[1]], v[q[2]], v[q[0]], v[q[2]], v[q[3]]});
    areas.insert(areas.end(), {a, a});
  }
}

Result<void> NavGeometry::addTriangles(const Mat4& toWorld, const std::vector<Vec3>& verts, const std::vector<int>& idx,
                                       uint8_t area) {
  if (idx.size() % 3 != 0)
    return Error{"navigation triangles: " + std::to_string(idx.size()) + " indices is not whole triangles"};
  // Checked before the first push, so an error leaves the geometry unchanged.
  for (int i : idx)
    if (i < 0 || size_t(i) >= verts.size())
      return Error{"navigation triangles: index " + std::to_string(i) + " outside " + std::to_string(verts.size()) +
                   " vertices"};
  // Must be read before the new vertices go in: with 8 stored, index 2 becomes 10.
  const int base = int(vertices.size() / 3);
  for (const Vec3& p : verts) pushVertex(*this, toWorld, p);
  for (int i : idx) indices.push_back(base + i);
  areas.insert(areas.end(), idx.size() / 3, area);
  return {};
}

void NavGeometry::clear() {
  vertices.clear();
  indices.clear();
  areas.clear();
}

// Each hash seeds the next, so reordering triangles changes the result too.
uint64_t NavGeometry::fingerprint() const {
  uint64_t h = fnv1a(vertices.data(), vertices.size() * sizeof(float));
  h = fnv1a(indices.data(), indices.size() * sizeof(int), h);
  return fnv1a(areas.data(), areas.size(), h);
}

}  // namespace engine
