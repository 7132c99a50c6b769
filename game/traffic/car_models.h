#pragma once
/// The bodies of traffic cars: four shapes (saloon, hatchback, van, pick-up) in eight
/// paints, built of boxes and cylinders like the player's vehicles, with head and tail
/// lights. A car's object has its origin on the road under its centre, +z forward.
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "game/traffic/traffic_sim.h"

namespace engine {
class GameObject;
class Runtime;
namespace render {
class Material;
}
}  // namespace engine

namespace traffic {

inline constexpr int kCarShapes = 4;
inline constexpr int kCarPaints = 8;

/// The named material, made in colour `c` the first time (a colour set since is kept: the
/// time of day makes the lights glow).
engine::render::Material* material(const std::string& name, engine::Color c);
/// Every shape in every paint: `model` is shape * kCarPaints + paint.
std::vector<CarTraits> carKinds();
/// A new, active car object of `traits.model` under `parent`: meshes, a kinematic body and
/// a box collider (clear of the road, so it never rubs on kerbs).
engine::GameObject* buildCar(engine::Runtime& rt, engine::GameObject* parent, const CarTraits& traits);

}  // namespace traffic
