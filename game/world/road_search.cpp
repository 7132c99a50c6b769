/*
 * Looks for road by sampling the navigation mesh in growing rings around a point on the ground
 * plane. The search stops at the first ring that gives an accepted point.
 */
#include "game/world/road_search.h"

#include <cmath>

namespace road {

namespace {
// Rings this far apart, sampled in this many directions: a road 12 m wide cannot slip
// between two samples.
constexpr float kRingStep = 4;
constexpr int kDirections = 16;
}  // namespace

std::optional<engine::Vec3> nearestPoint(const engine::NavMesh& mesh, engine::Vec3 from, float radius,
                                         const std::function<bool(engine::Vec3)>& accept) {
  if (!mesh.ready()) return std::nullopt;
  const engine::Vec3 ground(from.x, 0, from.z);
  for (float r = 0; r <= radius; r += kRingStep) {
    std::optional<engine::Vec3> best;
    float bestDistance = 0;
    // The zero ring is a single point, so one sample is enough.
    const int n = r == 0 ? 1 : kDirections;
    for (int i = 0; i < n; ++i) {
      const float a = 2 * engine::kPi * static_cast<float>(i) / static_cast<float>(n);
      engine::Vec3 p;
      if (!mesh.nearestPoint(ground + engine::Vec3(std::sin(a), 0, std::cos(a)) * r, p)) continue;
      if (accept && !accept(p)) continue;
      // Samples are pulled onto the mesh, so the distance is measured to the resulting point, not
      // taken from the ring's radius.
      const float d = std::hypot(p.x - ground.x, p.z - ground.z);
      if (!best || d < bestDistance) {
        best = p;
        bestDistance = d;
      }
    }
    if (best) return best;
  }
  return std::nullopt;
}

bool onRoad(const engine::NavMesh& mesh, engine::Vec3 at) {
  engine::Vec3 p;
  return mesh.ready() && mesh.nearestPoint(at, p);
}

}  // namespace road
