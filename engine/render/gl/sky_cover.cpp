#include "engine/render/gl/sky_cover.h"

#include <cmath>

namespace engine::gl {
namespace {

bool meetsGround(const Vec3& from, const Vec3& dir, float y, const Vec3& eye, const Vec3& forward, float farDepth,
                 const GroundCover& g) {
  if (dir.y >= 0 || from.y <= y) return false;
  const Vec3 hit = from + dir * ((y - from.y) / dir.y);
  return glm::dot(hit - eye, forward) < farDepth && hit.x >= g.minX && hit.x <= g.maxX && hit.z >= g.minZ &&
         hit.z <= g.maxZ;
}

}  // namespace

float groundCoverage(const render::MeshData& mesh) {
  const Vec3 size = mesh.boundsMax - mesh.boundsMin;
  if (size.x <= 0 || size.z <= 0) return 0;
  double area = 0;
  for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
    const render::MeshVertex &a = mesh.vertices[mesh.indices[i]], &b = mesh.vertices[mesh.indices[i + 1]],
                             &c = mesh.vertices[mesh.indices[i + 2]];
    if (a.normal.y + b.normal.y + c.normal.y <= 0) continue;
    const Vec3 e1 = b.position - a.position, e2 = c.position - a.position;
    area += std::abs(e1.z * e2.x - e1.x * e2.z) * 0.5;
  }
  return static_cast<float>(area / (static_cast<double>(size.x) * size.z));
}

int skyRowsOnGround(const Mat4& invViewProj, const Vec3& eye, const Vec3& forward, float farDepth,
                    const GroundCover& ground, int columns, int rows) {
  // A margin before the far plane: the depth there is clipped, not the ground's.
  const float reach = farDepth * 0.98f;
  auto covered = [&](int i, int j) {
    const Vec2 p(static_cast<float>(i) / static_cast<float>(columns) * 2 - 1,
                 static_cast<float>(j) / static_cast<float>(rows) * 2 - 1);
    const Vec4 n = invViewProj * Vec4(p, -1, 1), f = invViewProj * Vec4(p, 1, 1);
    const Vec3 from = Vec3(n) / n.w, dir = Vec3(f) / f.w - from;
    return meetsGround(from, dir, ground.top, eye, forward, reach, ground) &&
           meetsGround(from, dir, ground.bottom, eye, forward, reach, ground);
  };
  // A row is hidden when both of its edges are: the screen maps each cell onto a convex
  // patch of the ground, inside the rectangle and the depth range where its corners are.
  for (int j = 0; j <= rows; ++j)
    for (int i = 0; i <= columns; ++i)
      if (!covered(i, j)) return j > 0 ? j - 1 : 0;
  return rows;
}

}  // namespace engine::gl
