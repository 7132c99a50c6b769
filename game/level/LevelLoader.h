#pragma once
/// The gameplay scene's per-level pickup points, drop-off points and drop-off characters
/// (three parallel lists, entry i for level index i). Each time it is enabled it shows the
/// current level's pickup point, hides its drop-off point and characters, and hands the
/// three to the route line as its targets.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"

class LevelLoader : public engine::Component {
 public:
  /// The loader of the loaded gameplay scene, set when it is created.
  static engine::Ref<LevelLoader> Instance;

  std::vector<engine::Ref<engine::GameObject>> PickUp;
  std::vector<engine::Ref<engine::GameObject>> DropOff;
  std::vector<engine::Ref<engine::GameObject>> DroopCharacters;

  /// The three navigation targets of the current level, as last handed to the route line.
  struct RouteTargets {
    engine::Ref<engine::GameObject> target1;  ///< the pickup point
    engine::Ref<engine::GameObject> target2;  ///< the drop-off point
    engine::Ref<engine::GameObject> target3;  ///< the drop-off characters
  };
  const RouteTargets& routeTargets() const { return routeTargets_; }

 protected:
  void onCreate() override;
  void onEnable() override;

 private:
  /// Gives the route line its three targets. The route line (`MapPoint`) joins here.
  void handTargetsToRouteLine(const RouteTargets& targets);

  RouteTargets routeTargets_;
};
