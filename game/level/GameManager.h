#pragma once
/// Carries the chosen level number across scene loads. The first one becomes `instance`
/// and survives every load; a copy met in a scene entered again destroys its own object.
#include <cstdint>

#include "engine/core/component.h"

class GameManager : public engine::Component {
 public:
  /// The one live manager; reads as absent when there is none.
  static engine::Ref<GameManager> instance;

  /// Zero-based index of the level being played; indexes LevelLoader's lists.
  int32_t LevelNo = 0;

 protected:
  void onCreate() override;
};
