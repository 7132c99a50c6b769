#pragma once
/// The gameplay scene's level controller. At start it keeps only the chosen vehicle and
/// the chosen level, puts the vehicle on the level's spawn point, shows the objective and,
/// for timed levels, ticks a once-a-second countdown on game time that fails the level at
/// zero. Its outcome operations end the level: fail, complete with reward and unlock, the
/// double reward, next level, restart, main menu, pause and resume.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/audio_mixer.h"
#include "engine/core/component.h"
#include "engine/core/scene_event.h"
#include "engine/core/task.h"
#include "game/level/level_records.h"
#include "game/sceneflow/sceneflow.h"

class KV_GameController : public engine::Component {
 public:
  /// Its "MusicVol" parameter follows the music slider.
  engine::audio::AudioMixer* mixer = nullptr;
  /// The controller of the loaded gameplay scene.
  static engine::Ref<KV_GameController> instance;
  Scenes PreviousScene = Scenes::KV_MainMenu;  ///< kept for the record
  /// Its name is what the loading panel loads after the main-menu button.
  Scenes MainMenu = Scenes::KV_MainMenu;
  /// Every drivable vehicle, in roster order (index = the stored vehicle choice).
  std::vector<engine::Ref<engine::GameObject>> players;
  int32_t playableLevels = 0;
  std::vector<Level_Data> levels;
  Game_Dialogues Game_Elements;
  engine::SceneEvent LevelCompleteEvent;
  engine::SceneEvent LevelFailedEvent;
  engine::SceneEvent LevelStartEvent;
  /// Shown while the level is played.
  engine::Ref<engine::GameObject> PlayerOff;
  /// The environment root, shown at start.
  engine::Ref<engine::GameObject> Env;
  bool isTimerEnabled = false;
  /// While true, countdown ticks change nothing.
  bool TimerPaused = false;
  /// Seconds of the countdown left.
  float LevelTime = 0;

  // ---- start and countdown
  void SetVolium(float vol);
  /// The slider value as a linear gain, in dB; 0 passes -infinity (silence).
  void SetLevel(float sliderValue);
  void Times();
  void ActivePlayer();
  void ActiveLevel();
  void activeLevelObjective();
  void GameTimer();
  engine::Task failedDialogue();
  void SetPlayerPosition(engine::GameObject& Player, engine::GameObject& Position);

  // ---- outcome
  void failedLevel();
  void levelCompleted();
  void checkLevelReward();
  engine::Task completeDialogue();
  void NextBtn();
  void mainMenu();
  void restart();
  void gamePause();
  void resume();
  void doubleRewardBtn();
  void doubleTheReward();
  void ShowAdsGamePlay();

  /// The countdown as last shown ("01:29").
  const std::string& timeText() const { return time; }

 protected:
  void onCreate() override;
  void onEnable() override;
  void onDisable() override;
  void onStart() override;

 private:
  Level_Data& currentLevel();
  void labelDoubleReward(const Level_Data& level);
  void onRewardCompleted(std::string tag);
  void setTimeScale(float scale);

  int32_t minutes = 0;
  int32_t seconds = 0;
  std::string time;
};
