/*
 * Turns a shape description into a triangle mesh with flat normals, bounds and texture
 * coordinates. makePrimitive checks the sizes and hands a Builder to the generator for the kind;
 * the generators pass corners with a rough outward direction. finish derives bounds and uvs from
 * the gathered vertices, so it has to run after them. appendTransformed then merges such a mesh
 * into another under a matrix.
 */
#include "engine/render/primitives.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/math.h"

namespace engine::render {
namespace {

// Every face is emitted with its own vertices so the lighting is flat. The caller gives a
// rough outward direction; the winding is turned to match it, which keeps each shape's
// code free of winding bookkeeping.
class Builder {
 public:
  explicit Builder(MeshData& m) : m_(m) {}

  // The cross product of two edges gives the face normal, its length twice the area. Where it
  // points against `outward`, swapping b and c reverses the winding and the normal is negated to
  // match. `outward` need not be unit length, only on the right side of the face.
  void tri(Vec3 a, Vec3 b, Vec3 c, Vec3 outward) {
    Vec3 n = glm::cross(b - a, c - a);
    float len = glm::length(n);
    if (len < 1e-9f) return;  // degenerate sliver (a cone tip, a repeated polygon point)
    if (glm::dot(n, outward) < 0) {
      std::swap(b, c);
      n = -n;
    }
    n /= len;
    // Taken before the three vertices go in, so the indices point at them.
    auto base = static_cast<uint32_t>(m_.vertices.size());
    for (Vec3 p : {a, b, c}) m_.vertices.push_back({p, n, {0, 0}});
    m_.indices.insert(m_.indices.end(), {base, base + 1, base + 2});
  }
  // Split along the a-c diagonal, so the corners must go round the outline in order, in either
  // direction.
  void quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 outward) {
    tri(a, b, c, outward);
    tri(a, c, d, outward);
  }

 private:
  MeshData& m_;
};

// Starts on +x and turns towards +z: with 4 segments, i = 1 lands on (0, y, rz). i = segments
// comes back to the start, which closes the ring.
Vec3 ringPoint(float rx, float rz, float y, int i, int segments) {
  float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(segments);
  return {rx * std::cos(a), y, rz * std::sin(a)};
}

void box(Builder& b, Vec3 s) {
  Vec3 h = s * 0.5f;
  for (int axis = 0; axis < 3; ++axis) {
    for (float sign : {-1.f, 1.f}) {
      Vec3 n(0);
      n[axis] = sign;
      // The two axes across the face. For size (2, 4, 6) and axis 1, u is z and v is x, so the
      // first corner of the upper face is (-1, 2, -3).
      int u = (axis + 1) % 3, v = (axis + 2) % 3;
      Vec3 c[4];
      const float su[4] = {-1, 1, 1, -1}, sv[4] = {-1, -1, 1, 1};
      for (int k = 0; k < 4; ++k) {
        c[k][axis] = sign * h[axis];
        c[k][u] = su[k] * h[u];
        c[k][v] = sv[k] * h[v];
      }
      b.quad(c[0], c[1], c[2], c[3], n);
    }
  }
}

// topScale is the upper radius as a share of the lower: 1 for a cylinder, 0 for a cone. The
// outward hint is horizontal even on a slope, which is enough to choose the side.
void roundSides(Builder& b, float rx, float rz, float y0, float y1, float topScale, int segments) {
  for (int i = 0; i < segments; ++i) {
    Vec3 a = ringPoint(rx, rz, y0, i, segments), c = ringPoint(rx, rz, y0, i + 1, segments);
    Vec3 at = ringPoint(rx * topScale, rz * topScale, y1, i, segments);
    Vec3 ct = ringPoint(rx * topScale, rz * topScale, y1, i + 1, segments);
    Vec3 mid = (a + c) * 0.5f;
    Vec3 out(mid.x, 0, mid.z);
    // At exactly 0 the two upper points meet on the axis, so one triangle closes the segment.
    if (topScale == 0)
      b.tri(a, c, at, out + Vec3(0, 0.01f, 0));
    else
      b.quad(a, c, ct, at, out);
  }
}

void disc(Builder& b, float rx, float rz, float y, float up, int segments) {
  Vec3 centre(0, y, 0);
  for (int i = 0; i < segments; ++i)
    b.tri(centre, ringPoint(rx, rz, y, i, segments), ringPoint(rx, rz, y, i + 1, segments), {0, up, 0});
}

void capsule(Builder& b, Vec3 s, int segments) {
  float r = std::max(s.x, 0.f) * 0.5f;
  // A height below the diameter leaves no straight part: width 1 and height 0.6 give r = 0.5 and
  // half = 0, a ball 1 high. The side quads then have no area and tri drops them.
  float half = std::max(s.y * 0.5f - r, 0.f);
  roundSides(b, r, r, -half, half, 1, segments);
  // Bands per cap: 12 segments give 3, of 30 degrees each.
  const int rings = std::max(2, segments / 4);
  for (float dir : {1.f, -1.f}) {
    Vec3 centre(0, dir * half, 0);
    for (int k = 0; k < rings; ++k) {
      float p0 = 0.5f * kPi * static_cast<float>(k) / rings, p1 = 0.5f * kPi * static_cast<float>(k + 1) / rings;
      float r0 = r * std::cos(p0), r1 = r * std::cos(p1);
      float y0 = centre.y + dir * r * std::sin(p0), y1 = centre.y + dir * r * std::sin(p1);
      for (int i = 0; i < segments; ++i) {
        Vec3 a = ringPoint(r0, r0, y0, i, segments), c = ringPoint(r0, r0, y0, i + 1, segments);
        Vec3 at = ringPoint(r1, r1, y1, i, segments), ct = ringPoint(r1, r1, y1, i + 1, segments);
        // Measured from the cap's own centre, so it points outward on both the upper and the lower
        // cap.
        Vec3 out = (a + c + at + ct) * 0.25f - centre;
        if (k + 1 == rings)
          b.tri(a, c, at, out);
        else
          b.quad(a, c, ct, at, out);
      }
    }
  }
}

// Latitude rings from pole to pole; the pole rows are triangles (a quad there would have
// two corners in the same place).
void sphere(Builder& b, Vec3 s, int segments) {
  const Vec3 r = s * 0.5f;
  const int rings = std::max(2, segments / 2);
  auto point = [&](int ring, int i) {
    // Runs from -90 degrees at ring 0 to +90 at the last; 12 segments make 6 bands of 30 degrees.
    float lat = kPi * (static_cast<float>(ring) / static_cast<float>(rings) - 0.5f);
    Vec3 p = ringPoint(std::cos(lat), std::cos(lat), std::sin(lat), i, segments);
    return p * r;
  };
  for (int k = 0; k < rings; ++k) {
    for (int i = 0; i < segments; ++i) {
      Vec3 a = point(k, i), c = point(k, i + 1), at = point(k + 1, i), ct = point(k + 1, i + 1);
      Vec3 out = (a + c + at + ct) * 0.25f;
      // In the lowest row a and c are both the pole, so the triangle needs ct and at from the ring
      // above.
      if (k == 0)
        b.tri(a, ct, at, out);
      else if (k + 1 == rings)
        b.tri(a, c, at, out);
      else
        b.quad(a, c, ct, at, out);
    }
  }
}

// Shoelace sum, positive for a counter-clockwise outline: (0,0), (2,0), (2,1), (0,1) gives 2, and
// the reverse order -2.
float signedArea(const std::vector<Vec2>& p) {
  float a = 0;
  for (size_t i = 0; i < p.size(); ++i) {
    const Vec2& u = p[i];
    const Vec2& v = p[(i + 1) % p.size()];
    a += u.x * v.y - v.x * u.y;
  }
  return a * 0.5f;
}

// Positive when b lies to the left of the line from o to a, zero when the three are in line.
float cross2(Vec2 o, Vec2 a, Vec2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

// Ear clipping: outlines are small (a building footprint, a kerb), so the quadratic walk
// costs nothing and concave outlines (an L-shaped block) come out right.
std::vector<std::array<size_t, 3>> triangulate(const std::vector<Vec2>& p) {
  std::vector<std::array<size_t, 3>> out;
  std::vector<size_t> idx(p.size());
  for (size_t i = 0; i < idx.size(); ++i) idx[i] = i;
  // Only the index list is reversed, so the triples still refer to `p`, while convex corners give
  // a positive cross2 below.
  if (signedArea(p) < 0) std::reverse(idx.begin(), idx.end());
  size_t guard = 0;
  while (idx.size() > 3 && guard++ < p.size() * p.size()) {
    bool clipped = false;
    for (size_t i = 0; i < idx.size(); ++i) {
      size_t ia = idx[(i + idx.size() - 1) % idx.size()], ib = idx[i], ic = idx[(i + 1) % idx.size()];
      if (cross2(p[ia], p[ib], p[ic]) <= 0) continue;  // reflex corner
      bool inside = false;
      for (size_t j : idx) {
        if (j == ia || j == ib || j == ic) continue;
        // A point on the edge counts as inside. In the L (0,0), (2,0), (2,1), (1,1), (1,2), (0,2),
        // the corner at (0,0) is refused because (1,1) lies on its diagonal; (2,0) is clipped
        // first.
        if (cross2(p[ia], p[ib], p[j]) >= 0 && cross2(p[ib], p[ic], p[j]) >= 0 && cross2(p[ic], p[ia], p[j]) >= 0) {
          inside = true;
          break;
        }
      }
      if (inside) continue;
      out.push_back({ia, ib, ic});
      idx.erase(idx.begin() + static_cast<long>(i));
      clipped = true;
      break;
    }
    if (!clipped) break;  // self-intersecting outline: keep what was clipped
  }
  if (idx.size() == 3) out.push_back({idx[0], idx[1], idx[2]});
  return out;
}

// Stands on y = 0 and rises to `height`, where the other shapes are centred on the origin.
void extrusion(Builder& b, const std::vector<Vec2>& poly, float height) {
  if (poly.size() < 3 || height <= 0) return;
  float orient = signedArea(poly) > 0 ? 1.f : -1.f;
  for (size_t i = 0; i < poly.size(); ++i) {
    Vec2 u = poly[i], v = poly[(i + 1) % poly.size()];
    // With the interior at positive z, the edge (0,0) to (2,0) gives e = (2,0) and an outward
    // direction of (0, 0, -2).
    Vec2 e = v - u;
    // Outward normal of an edge of a counter-clockwise (x, z) outline is (e.z, -e.x).
    Vec3 out(orient * e.y, 0, -orient * e.x);
    b.quad({u.x, 0, u.y}, {v.x, 0, v.y}, {v.x, height, v.y}, {u.x, height, u.y}, out);
  }
  for (const auto& t : triangulate(poly)) {
    for (float y : {0.f, height}) {
      Vec3 a(poly[t[0]].x, y, poly[t[0]].y), c(poly[t[1]].x, y, poly[t[1]].y), d(poly[t[2]].x, y, poly[t[2]].y);
      // Both caps use the same triangles; the up or down hint alone turns them to face outward.
      b.tri(a, c, d, {0, y > 0 ? 1.f : -1.f, 0});
    }
  }
}

void finish(MeshData& m) {
  if (m.vertices.empty()) return;
  m.boundsMin = m.boundsMax = m.vertices.front().position;
  for (const auto& v : m.vertices) {
    m.boundsMin = glm::min(m.boundsMin, v.position);
    m.boundsMax = glm::max(m.boundsMax, v.position);
  }
  // Box projection on the face's dominant axis, stretched over the bounds, so a texture
  // covers each side of a box or a quad exactly once.
  Vec3 ext = glm::max(m.boundsMax - m.boundsMin, Vec3(1e-6f));
  // t is the position within the bounds, 0 to 1 on each axis. The minimum extent keeps a flat
  // shape, such as a plane with no height, from dividing by zero.
  for (auto& v : m.vertices) {
    Vec3 t = (v.position - m.boundsMin) / ext;
    Vec3 a = glm::abs(v.normal);
    if (a.y >= a.x && a.y >= a.z)
      v.uv = {t.x, t.z};
    else if (a.x >= a.z)
      v.uv = {t.z, t.y};
    else
      v.uv = {v.normal.z < 0 ? t.x : 1 - t.x, t.y};
  }
}

}  // namespace

MeshData makePrimitive(const PrimitiveShape& shape) {
  MeshData m;
  Builder b(m);
  const Vec3 s = shape.size;
  // At least three sides are needed to enclose anything; 64 caps the vertex count.
  const int seg = std::clamp(shape.segments, 3, 64);
  if (s.x <= 0 && s.y <= 0 && s.z <= 0) return m;
  switch (shape.kind) {
    case PrimitiveKind::Box:
      if (s.x > 0 && s.y > 0 && s.z > 0) box(b, s);
      break;
    case PrimitiveKind::Cylinder:
      if (s.x > 0 && s.y > 0 && s.z > 0) {
        roundSides(b, s.x / 2, s.z / 2, -s.y / 2, s.y / 2, 1, seg);
        disc(b, s.x / 2, s.z / 2, s.y / 2, 1, seg);
        disc(b, s.x / 2, s.z / 2, -s.y / 2, -1, seg);
      }
      break;
    case PrimitiveKind::Cone:
      if (s.x > 0 && s.y > 0 && s.z > 0) {
        roundSides(b, s.x / 2, s.z / 2, -s.y / 2, s.y / 2, 0, seg);
        disc(b, s.x / 2, s.z / 2, -s.y / 2, -1, seg);
      }
      break;
    case PrimitiveKind::Sphere:
      if (s.x > 0 && s.y > 0 && s.z > 0) sphere(b, s, seg);
      break;
    case PrimitiveKind::Plane:
      if (s.x > 0 && s.z > 0)
        b.quad({-s.x / 2, 0, -s.z / 2}, {s.x / 2, 0, -s.z / 2}, {s.x / 2, 0, s.z / 2}, {-s.x / 2, 0, s.z / 2},
               {0, 1, 0});
      break;
    case PrimitiveKind::Quad:
      if (s.x > 0 && s.y > 0)
        b.quad({-s.x / 2, -s.y / 2, 0}, {s.x / 2, -s.y / 2, 0}, {s.x / 2, s.y / 2, 0}, {-s.x / 2, s.y / 2, 0},
               {0, 0, -1});
      break;
    case PrimitiveKind::Capsule:
      if (s.x > 0 && s.y > 0) capsule(b, s, seg);
      break;
    // Only s.y is used here; the outline alone sets the footprint.
    case PrimitiveKind::Extrusion: extrusion(b, shape.polygon, s.y); break;
  }
  finish(m);
  return m;
}

void appendTransformed(MeshData& dst, const MeshData& src, const Mat4& toWorld) {
  // The inverse transpose keeps normals perpendicular to faces under uneven scale: with x doubled,
  // a normal along (1, 1, 0) turns to (0.5, 1, 0) before normalising. The matrix must be
  // invertible.
  const glm::mat3 normalMat = glm::transpose(glm::inverse(glm::mat3(toWorld)));
  auto base = static_cast<uint32_t>(dst.vertices.size());
  // An empty target takes its bounds from the first vertex, so whatever bounds it held before do
  // not stretch the box.
  bool first = dst.vertices.empty();
  for (const auto& v : src.vertices) {
    MeshVertex w{Vec3(toWorld * Vec4(v.position, 1)), glm::normalize(normalMat * v.normal), v.uv};
    if (first) {
      dst.boundsMin = dst.boundsMax = w.position;
      first = false;
    }
    dst.boundsMin = glm::min(dst.boundsMin, w.position);
    dst.boundsMax = glm::max(dst.boundsMax, w.position);
    dst.vertices.push_back(w);
  }
  // Indices shift past the vertices already there: with 24 in the target, source index 5 becomes
  // 29.
  for (uint32_t i : src.indices) dst.indices.push_back(base + i);
}

}  // namespace engine::render
