#pragma once
/// The records the level controller works on: one per level of the gameplay scene, and
/// the bundle of gameplay UI elements the outcome steps show and hide.
#include <cstdint>
#include <string>

#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "engine/ui/text.h"

/// One level of the gameplay scene.
struct Level_Data {
  /// Root of everything that belongs to this level only.
  engine::Ref<engine::GameObject> LevelObject;
  /// Where the player's vehicle is placed, and how it is turned, at the start.
  engine::Ref<engine::GameObject> SpawnPoint;
  /// Shown in the objective panel at start; empty shows nothing.
  std::string Objectives;
  bool isTimeBased = false;
  int32_t Minutes = 0;
  int32_t Seconds = 0;
  /// Completing the level pays coinReward (gems only through the double reward).
  bool isRewardBase = false;
  int32_t coinReward = 0;
  int32_t gemReward = 0;
};

/// The gameplay UI the outcome steps use, set by the scene author.
struct Game_Dialogues {
  engine::Ref<engine::GameObject> levelCompleteText;  ///< banner, at once on completion
  engine::Ref<engine::GameObject> LevelComplete;      ///< panel, 2 s after completion
  engine::Ref<engine::GameObject> levelFailedText;    ///< banner, at once on failure
  engine::Ref<engine::GameObject> LevelFailed;        ///< panel, 1 s after failure
  engine::Ref<engine::ui::Text> levelCompleteReward;
  engine::Ref<engine::GameObject> gameCompleteRewardCoinsObj;
  engine::Ref<engine::GameObject> doubleRewardBtn;
  engine::Ref<engine::GameObject> PauseMenu;
  engine::Ref<engine::GameObject> LoadingScreen;
  engine::Ref<engine::GameObject> Timer;
  engine::Ref<engine::ui::Text> Timer_txt;
  engine::Ref<engine::GameObject> objectivePanel;
  engine::Ref<engine::ui::Text> objectiveText;
};
