/*
 * Edits a polyline's point list and measures it in world space: length() sums the transformed
 * points, so with local points the object's scale counts in the result.
 */
#include "engine/render/line_renderer.h"

#include <algorithm>

#include "engine/core/errors.h"
#include "engine/core/object.h"

namespace engine::render {

// A negative count is taken as zero and empties the list.
void LineRenderer::setPositionCount(int count) { points.resize(static_cast<size_t>(std::max(0, count)), Vec3(0)); }

void LineRenderer::setPosition(int index, Vec3 p) { at(points, index) = p; }

Vec3 LineRenderer::position(int index) const { return at(points, index); }

std::vector<Vec3> LineRenderer::worldPoints() const {
  if (useWorldSpace) return points;
  std::vector<Vec3> out;
  out.reserve(points.size());
  for (const Vec3& p : points) out.push_back(transform().transformPoint(p));
  return out;
}

float LineRenderer::length() const {
  const auto w = worldPoints();
  float total = 0;
  for (size_t i = 1; i < w.size(); ++i) total += glm::length(w[i] - w[i - 1]);
  return total;
}

}  // namespace engine::render
