#pragma once
/// Low-poly procedural meshes: flat-shaded (every triangle has its own vertices and face
/// normal), outward-facing, counter-clockwise seen from outside in a right-handed sense.
/// Sizes are metres; the shape is centred on its origin except where stated.
#include <cstdint>
#include <vector>

#include "engine/core/math.h"

namespace engine::render {

enum class PrimitiveKind {
  Box,        ///< size = (width, height, depth), centred
  Cylinder,   ///< size = (diameter x, height, diameter z), centred, `segments` sides
  Cone,       ///< as the cylinder; base at -height/2, tip at +height/2
  Sphere,     ///< size = diameters (x, y, z), centred; `segments` around, half as many rings
  Plane,      ///< size.x by size.z on y = 0, facing up
  Capsule,    ///< size.x diameter, size.y full height (>= diameter), centred
  Quad,       ///< size.x by size.y on z = 0, facing -z (towards a camera looking along +z)
  Extrusion,  ///< the polygon (x, z; any winding) raised from y = 0 to y = size.y
};

/// What a mesh renderer draws.
struct PrimitiveShape {
  PrimitiveKind kind = PrimitiveKind::Box;
  Vec3 size{1, 1, 1};
  int segments = 12;          ///< round shapes: sides around (3..64)
  std::vector<Vec2> polygon;  ///< extrusion outline, x/z metres
  friend bool operator==(const PrimitiveShape&, const PrimitiveShape&) = default;
};

struct MeshVertex {
  Vec3 position;
  Vec3 normal;
  Vec2 uv;
};

struct MeshData {
  std::vector<MeshVertex> vertices;
  std::vector<uint32_t> indices;  ///< triangles
  Vec3 boundsMin{0, 0, 0};
  Vec3 boundsMax{0, 0, 0};
  size_t triangleCount() const { return indices.size() / 3; }
};

/// The mesh of a shape; an empty mesh for a degenerate one (zero size, < 3 polygon points).
MeshData makePrimitive(const PrimitiveShape& shape);

/// Appends `src` transformed by `toWorld` (normals by its inverse transpose) to `dst`.
void appendTransformed(MeshData& dst, const MeshData& src, const Mat4& toWorld);

}  // namespace engine::render
