#include "app/flow_pilot.h"

#include <cstdio>
#include <string>

#include "app/run_settings.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "engine/services/house_ads.h"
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
// A screen with nothing to press for this long is a dead end.
constexpr double kStuckSeconds = 60.0;

// Clicks the way a player does: the mouse goes down on a button's centre in one frame and
// up in the next, so the event system sees a press and a release over the same control.
class FlowPilot : public engine::Component {
 public:
  int level = 1;
  int exitCode = -1;

 protected:
  void onUpdate() override {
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
      wait_ = kSettleFrames;
      stuck_ = 0;
    }
    if (wait_ > 0) {
      --wait_;
      return;
    }
    stuck_ += runtime().time().unscaledDeltaTime();
    if (stuck_ > kStuckSeconds) return finish(1, "stuck on " + scene);
    if (scene == "KV_MainMenu") press(*input, "PlayButton");
    else if (scene == "KV_PlayerSelection") press(*input, "ContinueButton");
    else if (scene == "KV_LevelSelection") chooseLevel(*input);
    else if (scene == "KV_Gameplay") drive(*input);
  }

 private:
  void chooseLevel(engine::input::Input& input) {
    if (press(input, "ContinueButton")) return;  // the loading panel, once the level is loaded
    if (shown("LoadingScreen")) return;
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
    if (level == kLevels) return finish(0, "");
    if (press(input, "Menu", true)) {
      ++level;
      bot_ = nullptr;  // it goes with the gameplay scene
    }
  }

  /// The first shown, interactable button of that name (under an active panel when
  /// `underActivePanel`); clicks it and returns true.
  bool press(engine::input::Input& input, const std::string& name, bool underActivePanel = false) {
    engine::ui::Button* target = nullptr;
    runtime().forEachLiveComponent([&](engine::Component& c) {
      auto* b = dynamic_cast<engine::ui::Button*>(&c);
      if (b && b->interactable && b->gameObject().name() == name &&
          (!underActivePanel || b->gameObject().activeInHierarchy()))
        target = b;
      return target == nullptr;
    });
    if (!target) return false;
    pressedAt_ = engine::ui::screenRect(target->gameObject(), kScreen).center();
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
    if (!why.empty()) std::fprintf(stderr, "kerbside: autopilot: %s\n", why.c_str());
    exitCode = code;
    runtime().quit(code);
  }

  std::string scene_;
  int wait_ = kSettleFrames;
  double stuck_ = 0;
  bool releasePending_ = false;
  engine::Vec2 pressedAt_{0, 0};
  Autopilot* bot_ = nullptr;
};
}  // namespace

int runFlowAutopilot(engine::Runtime& rt, const Options& o) {
  engine::input::Input input;
  input.setScreenSize(static_cast<int>(kScreen.x), static_cast<int>(kScreen.y));
  engine::ui::EventSystem events(&input);
  rt.addSubsystem(&input);
  rt.addSubsystem(&events);
  engine::GameObject* pilotObject = rt.createObject("FlowPilot");
  rt.keepAcrossLoads(pilotObject);
  auto* pilot = pilotObject->addComponent<FlowPilot>();
  int code = 1;
  if (rt.loadSceneNow("KV_Splash")) {
    engine::ads::runFor(rt, o.maxSeconds.value_or(kDefaultSeconds), kHeadlessDelta);
    code = pilot->exitCode >= 0 ? pilot->exitCode : 3;
    if (code == 3) std::fprintf(stderr, "kerbside: autopilot: out of game time at level %d\n", pilot->level);
  }
  rt.removeSubsystem(&events);
  rt.removeSubsystem(&input);
  return code;
}

}  // namespace kerbside
