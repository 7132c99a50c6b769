#include "app/flow_pilot.h"

#include <cstdio>
#include <optional>
#include <string>

#include "app/button_finder.h"
#include "app/frame_loop.h"
#include "app/headless_input.h"
#include "app/memory_watch.h"
#include "app/run_settings.h"
#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "engine/ui/event_system.h"
#include "engine/ui/layout.h"
#include "game/world/Autopilot.h"

namespace kerbside {

namespace {
constexpr double kDefaultSeconds = 3600.0;
constexpr int kLevels = 10;
constexpr engine::Vec2 kScreen{1280, 720};
// Frames a screen is given to settle (layout, first hooks, fades) before the next click.
constexpr int kSettleFrames = 20;
// A screen with nothing to press for this many frames (five minutes of headless frames) is
// a dead end. Frames, not seconds of any clock, so a busy machine never trips it.
constexpr int kStuckFrames = 5 * 60 * 60;

// Clicks the way a player does: the mouse goes down on a button's centre in one frame and
// up in the next, so the event system sees a press and a release over the same control.
class FlowPilot : public engine::Component {
 public:
  int level = 1;
  int exitCode = -1;
  /// Level 10 leads back to the main menu and round again instead of ending the run (a soak).
  bool playRound = false;
  /// Levels completed so far, and rounds started at the main menu.
  int levelsDone = 0;
  int rounds = 0;
  /// Samples the heap once per game second when set (a soak); null in a normal run.
  MemoryWatch* memory = nullptr;

 protected:
  void onUpdate() override {
    if (memory && memory->due(runtime().time().time())) memory->record(runtime().time().time(), heapBytesInUse());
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

 private:
  void chooseLevel(engine::input::Input& input) {
    if (press(input, "ContinueButton")) return;  // the loading panel, once the level is loaded
    if (shown("LoadingScreen")) return;
    if (home_) {
      press(input, "BackButton", true);  // the levels panel goes back to the modes, they to the showroom
      return;
    }
    if (press(input, "Mode1")) return;
    press(input, std::to_string(level));
  }

  void drive(engine::input::Input& input) {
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

  /// The first shown, interactable button of that name (under an active panel when
  /// `underActivePanel`); clicks it and returns true.
  bool press(engine::input::Input& input, const std::string& name, bool underActivePanel = false) {
    engine::ui::Button* target = findPressableButton(runtime(), name, underActivePanel);
    if (!target) return false;
    pressedAt_ = clickPoint(*target, kScreen);
    input.mouseMove(pressedAt_);
    input.mouseButtonDown(engine::input::MouseButton::Left, pressedAt_);
    releasePending_ = true;
    stuck_ = 0;
    return true;
  }

  bool shown(const std::string& name) const {
    const engine::GameObject* o = runtime().findObject(name);
    return o && o->activeInHierarchy();
  }

  void finish(int code, const std::string& why) {
    if (!why.empty()) engine::log::console("kerbside: autopilot: " + why);
    exitCode = code;
    runtime().quit(code);
  }

  std::string scene_;
  int wait_ = kSettleFrames;
  int stuck_ = 0;  // frames with nothing pressed
  bool releasePending_ = false;
  bool home_ = false;  // on the way back to the main menu
  engine::Vec2 pressedAt_{0, 0};
  Autopilot* bot_ = nullptr;
};

// A soak plays until the game time is up; running out of it is how the run ends.
int endSoak(int code, const FlowPilot& pilot, const MemoryWatch& memory) {
  std::printf("soak: %d levels completed in %d rounds from the main menu\n", pilot.levelsDone, pilot.rounds);
  const std::optional<MemoryWatch::Report> report = memory.report();
  if (report) std::printf("%s\n", describe(*report).c_str());
  std::fflush(stdout);
  if (code != 3) return code;  // a level failed, or a screen had no way on
  return report && report->tooMuch() ? kSoakHeapGrew : 0;
}
}  // namespace

int runFlowAutopilot(engine::Runtime& rt, const Options& o) {
  HeadlessInput headless(rt);
  headless.input.setScreenSize(static_cast<int>(kScreen.x), static_cast<int>(kScreen.y));
  engine::GameObject* pilotObject = rt.createObject("FlowPilot");
  rt.keepAcrossLoads(pilotObject);
  auto* pilot = pilotObject->addComponent<FlowPilot>();
  const double seconds = o.maxSeconds.value_or(kDefaultSeconds);
  std::optional<MemoryWatch> memory;
  if (o.soak) {
    memory.emplace(seconds);
    pilot->playRound = true;
    pilot->memory = &*memory;
  }
  int code = 1;
  if (rt.loadSceneNow("KV_Splash")) {
    runFor(rt, seconds, kHeadlessDelta);
    code = pilot->exitCode >= 0 ? pilot->exitCode : 3;
    if (code == 3 && !o.soak)
      engine::log::console("kerbside: autopilot: out of game time at level " + std::to_string(pilot->level));
  }
  if (memory) code = endSoak(code, *pilot, *memory);
  return code;
}

}  // namespace kerbside
