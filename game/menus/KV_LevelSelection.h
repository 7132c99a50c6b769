#pragma once
/// Level and mode selection. Opens on the mode panel: mode 1 reveals the level grid,
/// modes 2 to 4 start the first level at once (3 and 4 only once unlocked, otherwise a
/// rewarded advert is asked for). The level buttons are found under LevelsPanel, ordered
/// by the number each button's object is named with, and wired to PlayLevel by position.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/button.h"
#include "game/sceneflow/sceneflow.h"

class KV_LevelSelection : public engine::Component {
 public:
  static engine::Ref<KV_LevelSelection> instance;

  Scenes PreviousScene = Scenes::KV_PlayerSelection;
  Scenes NextScene = Scenes::KV_Gameplay;
  /// Levels unlock by progress; when false every offered level is open.
  bool Locked = false;
  int32_t PlayableLevels = 6;
  engine::Ref<engine::GameObject> LoadingScreen, LevelsPanel, ModeSelection;
  /// The "watch an advert" marks of modes 3 and 4 (may be empty): hidden once unlocked.
  std::vector<engine::Ref<engine::GameObject>> ModeLocks;
  std::vector<engine::Ref<engine::ui::Button>> LevelButtons;

  /// Start level `level` (zero-based) through the loading screen.
  void PlayLevel(int level);
  void playMode(int modeID);
  void BackBtn();
  void ShowAdsLevelSeletion();
  void checkMode() {}
  void unlockMode(int /*modeNumber*/) {}
  void CacheButtons();
  void LevelsInit();

 protected:
  void onCreate() override;
  void onEnable() override;
  void onDisable() override;
  void onStart() override;

 private:
  void startFirstLevel();
  /// A watched advert for a locked mode unlocks it for good and starts it.
  void onRewardCompleted(std::string tag);
};

/// The level number a button's object name stands for: a decimal integer with optional
/// blanks around it and a leading sign; false for anything else.
bool parseLevelNumber(const std::string& name, int& out);
