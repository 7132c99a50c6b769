#include "bots/FlowPilot.h"

#include "bots/Autopilot.h"
#include "bots/button_finder.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "engine/ui/layout.h"

namespace kerbside {

namespace {
constexpr int kLevels = 10;
// A screen with nothing to press for this many frames (five minutes of headless frames) is
// a dead end. Frames, not seconds of any clock, so a busy machine never trips it.
constexpr int kStuckFrames = 5 * 60 * 60;
}  // namespace

void FlowPilot::onUpdate() {
  if (everyFrame) everyFrame(runtime().time().time());
  if (exitCode >= 0) return;
  engine::input::Input* input = runtime().findSubsystem<engine::input::Input>();
  if (!input) return finish(1, "no input to press buttons with");
  if (releasePending_) {
    input->mouseButtonUp(engine::input::MouseButton::Left, pressedAt_);
    releasePending_ = false;
    wait_ = kSettleFrames;
    return;
  }
  const std::string scene = runtime().activeSceneName();
  if (scene != scene_) {
    scene_ = scene;
    if (scene == "KV_MainMenu") ++rounds;
    wait_ = kSettleFrames;
    stuck_ = 0;
  }
  if (wait_ > 0) {
    --wait_;
    return;
  }
  if (++stuck_ > kStuckFrames) return finish(1, "stuck on " + scene);
  if (scene == "KV_MainMenu") {
    home_ = false;
    press(*input, "PlayButton");
  } else if (scene == "KV_PlayerSelection") {
    press(*input, home_ ? "BackButton" : "ContinueButton", home_);
  } else if (scene == "KV_LevelSelection") {
    chooseLevel(*input);
  } else if (scene == "KV_Gameplay") {
    drive(*input);
  }
}

void FlowPilot::chooseLevel(engine::input::Input& input) {
  if (press(input, "ContinueButton")) return;  // the loading panel, once the level is loaded
  if (shown("LoadingScreen")) return;
  if (home_) {
    press(input, "BackButton", true);  // the levels panel goes back to the modes, they to the showroom
    return;
  }
  if (press(input, "Mode1")) return;
  press(input, std::to_string(level));
}

void FlowPilot::drive(engine::input::Input& input) {
  if (!bot_) {
    engine::GameObject* o = runtime().createObject("Autopilot");
    bot_ = o->addComponent<Autopilot>();
    bot_->levelNumber = level;
    bot_->quitWhenDone = false;
  }
  if (bot_->outcome() == Autopilot::Outcome::Driving) {
    stuck_ = 0;  // driving is progress; the bot ends the level itself
    return;
  }
  if (bot_->outcome() == Autopilot::Outcome::Failed) return finish(1, "");
  if (level == kLevels && !playRound) return finish(0, "");
  if (press(input, "Menu", true)) {
    ++levelsDone;
    // After the last level a new round starts from the main menu, through the showroom.
    home_ = level == kLevels;
    level = level % kLevels + 1;
    bot_ = nullptr;  // it goes with the gameplay scene
  }
}

bool FlowPilot::press(engine::input::Input& input, const std::string& name, bool underActivePanel) {
  engine::ui::Button* target = findPressableButton(runtime(), name, underActivePanel);
  if (!target) return false;
  pressedAt_ = clickPoint(*target, kScreen);
  input.mouseMove(pressedAt_);
  input.mouseButtonDown(engine::input::MouseButton::Left, pressedAt_);
  releasePending_ = true;
  stuck_ = 0;
  return true;
}

bool FlowPilot::shown(const std::string& name) const {
  const engine::GameObject* o = runtime().findObject(name);
  return o && o->activeInHierarchy();
}

void FlowPilot::finish(int code, const std::string& why) {
  if (!why.empty()) engine::log::console("kerbside: autopilot: " + why);
  exitCode = code;
  runtime().quit(code);
}

}  // namespace kerbside
