#pragma once
/// The route line of the gameplay scene: every frame it asks the navigation mesh for the
/// way from the player's vehicle to the current target and draws the path's corners. The
/// mission moves it on by its three flags: to the pickup point, then the drop-off point,
/// then the drop-off characters. With no flag set, or no target, the line keeps its shape.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/nav/nav_mesh.h"
#include "engine/render/line_renderer.h"

class MapeLine1 : public engine::Component {
 public:
  /// The route line of the loaded gameplay scene.
  static engine::Ref<MapeLine1> instance;

  std::vector<engine::Vec3> point;  ///< kept for the record
  bool oneTime = false;             ///< kept for the record
  /// This object's world position at start.
  engine::Vec3 position{0, 0, 0};
  /// The vehicles among which the player's is looked for.
  std::vector<engine::Ref<engine::GameObject>> Bus;
  /// The player's vehicle: the start of every route.
  engine::Ref<engine::GameObject> active_Bus;
  engine::Ref<engine::GameObject> target1;  ///< the level's pickup point
  engine::Ref<engine::GameObject> target2;  ///< the drop-off point
  engine::Ref<engine::GameObject> target3;  ///< the drop-off characters
  bool pick1 = true;
  bool Drop1 = false;
  bool Drop2 = false;

  /// Fetch the line renderer and make the path that every query reuses.
  void DrawPath();
  /// Recompute and redraw the route to `TargetPoint`.
  void paths(engine::GameObject& TargetPoint);

  const engine::NavPath& lastPath() const { return path; }
  /// The target the flags lead to now (pickup, drop-off, drop-off characters), or null.
  engine::GameObject* currentTarget() const {
    const engine::Ref<engine::GameObject>* t = pick1 ? &target1 : Drop1 ? &target2 : Drop2 ? &target3 : nullptr;
    return t ? t->get() : nullptr;
  }

 protected:
  void onCreate() override;
  void onStart() override;
  void onUpdate() override;

 private:
  engine::Ref<engine::render::LineRenderer> line;
  engine::NavPath path;
};
