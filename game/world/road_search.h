#pragma once
/// The nearest point of the drivable road (the navigation mesh) to a place off it: the
/// mesh's own snap reaches only a couple of metres, so points are looked for on rings
/// around the place, nearest ring first.
#include <functional>
#include <optional>

#include "engine/core/math.h"
#include "engine/nav/nav_mesh.h"

namespace road {

/// The road point nearest to `from` (its height ignored) within `radius` m that `accept`
/// (when given) takes; nothing when there is none.
std::optional<engine::Vec3> nearestPoint(const engine::NavMesh& mesh, engine::Vec3 from, float radius,
                                         const std::function<bool(engine::Vec3)>& accept = {});

/// Whether `at` is on the drivable road, give or take the mesh's snap.
bool onRoad(const engine::NavMesh& mesh, engine::Vec3 at);

}  // namespace road
