#pragma once
/// The ground the town's traffic and people keep out of: every trigger volume shown now
/// (the pump, the checkpoint, guard volumes) and every part of this level's stops, shown
/// one after another as the level goes on (its pickup, middle stop and drop-off, the drop
/// point of a checkpoint level, its own level object); other levels' hidden stops never
/// show in this one. The road works' pieces ("Pickable") come as small boxes.
#include <vector>

#include "engine/core/math.h"

namespace engine {
class Runtime;
}

namespace traffic {

/// A box on the ground: its centre, its unit x and z axes, half its size along them.
struct GroundBox {
  engine::Vec2 centre{0, 0}, axisX{1, 0}, axisZ{0, 1}, half{0, 0};
  bool roadWorks = false;
};

/// A point or direction on the ground plane.
inline engine::Vec2 ground(engine::Vec3 v) { return {v.x, v.z}; }
/// A direction on the ground plane, of unit length (north when it has none).
inline engine::Vec2 unitGround(engine::Vec3 v) {
  const engine::Vec2 f = ground(v);
  const float l = glm::length(f);
  return l > 1e-5f ? f / l : engine::Vec2(0, 1);
}

/// The volumes of the level in `runtime`'s active scene, once the level has its vehicle.
std::vector<GroundBox> protectedVolumes(engine::Runtime& runtime);

}  // namespace traffic
