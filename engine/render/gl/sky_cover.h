#pragma once
/// Which rows of the sky's screen grid the ground hides. The sky is drawn after the
/// opaque world with a depth test, so it shades only what the world left; but a software
/// rasteriser still pays for every pixel it tests, and below the far edge of the ground
/// (most of the screen from a driver's seat) every one of them fails. Those rows are not
/// drawn at all.
#include "engine/core/math.h"
#include "engine/render/primitives.h"

namespace engine::gl {

/// A flat layer of ground: the xz rectangle it covers and the lowest and highest y of it.
struct GroundCover {
  float minX = 0, maxX = 0, minZ = 0, maxZ = 0;
  float bottom = 0, top = 0;
};

/// The share (0..1) of a mesh's xz bounding rectangle that its up-facing triangles cover,
/// seen from above: 1 for a layer of ground with no holes in it (a height field).
float groundCoverage(const render::MeshData& mesh);

/// How many grid rows, from the bottom of the view, lie wholly on the ground within the
/// view's depth: every corner's ray meets both the layer's top and its bottom inside its
/// rectangle, nearer than `farDepth` along `forward`. The grid has `columns` x `rows`
/// cells over the view of `invViewProj` (world from clip space). A corner that misses
/// (above the horizon, beyond the far plane or past the ground's edge) ends the count.
int skyRowsOnGround(const Mat4& invViewProj, const Vec3& eye, const Vec3& forward, float farDepth,
                    const GroundCover& ground, int columns, int rows);

}  // namespace engine::gl
