#pragma once
/// The gameplay scene's per-level pickup points, drop-off points and drop-off characters
/// (three parallel lists, entry i for level index i). Each time it is enabled it shows the
/// current level's pickup point, hides its drop-off point and characters, and hands the
/// three to the route line as its targets.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "game/navigation/MapeLine1.h"

class LevelLoader : public engine::Component {
 public:
  /// The loader of the loaded gameplay scene, set when it is created.
  static engine::Ref<LevelLoader> Instance;

  std::vector<engine::Ref<engine::GameObject>> PickUp;
  std::vector<engine::Ref<engine::GameObject>> DropOff;
  /// The route line that receives the level's three targets.
  engine::Ref<MapeLine1> MapPoint;
  std::vector<engine::Ref<engine::GameObject>> DroopCharacters;

 protected:
  void onCreate() override;
  void onEnable() override;
};
