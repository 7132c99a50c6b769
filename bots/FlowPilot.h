#pragma once
/// The bot that plays the whole game through the real buttons: it clicks through the menus
/// (play, the showroom's continue with the free bus, mode 1, the next level's button, the
/// loading panel's continue) with pointer events that go through the UI's hit testing, lets
/// the driving bot (Autopilot) play the level, then takes the complete panel's menu button
/// back to level selection, for levels 1 to 10 in order, or round and round (`playRound`).
/// It ends the run through the runtime's quit with `exitCode`: 0 when all ten levels are
/// done, 1 when one failed or a screen had no way on.
#include <functional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"

class Autopilot;
namespace engine::input {
class Input;
}

namespace kerbside {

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
  /// Called first in every frame with the game time when set (a soak samples the heap).
  std::function<void(double)> everyFrame;
  /// The screen the pilot's clicks are placed on, pixels.
  static constexpr engine::Vec2 kScreen{1280, 720};

 protected:
  void onUpdate() override;

 private:
  // Frames a screen is given to settle (layout, first hooks, fades) before the next click.
  static constexpr int kSettleFrames = 20;

  void chooseLevel(engine::input::Input& input);
  void drive(engine::input::Input& input);
  /// The first shown, interactable button of that name (under an active panel when
  /// `underActivePanel`); clicks it and returns true.
  bool press(engine::input::Input& input, const std::string& name, bool underActivePanel = false);
  bool shown(const std::string& name) const;
  void finish(int code, const std::string& why);

  std::string scene_;
  int wait_ = kSettleFrames;
  int stuck_ = 0;  // frames with nothing pressed
  bool releasePending_ = false;
  bool home_ = false;  // on the way back to the main menu
  engine::Vec2 pressedAt_{0, 0};
  Autopilot* bot_ = nullptr;
};

}  // namespace kerbside
