#pragma once
/// Menus on a game controller: the d-pad (or a flick of the left stick) moves a highlight
/// from button to button in that direction, A presses the highlighted one and B presses the
/// screen's way back (a close or back button). Only buttons the pointer could press count:
/// shown, interactable and not covered by a dialogue over them. The highlight blinks so it
/// reads on any colour. With no pad plugged in it does nothing.
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/subsystem.h"
#include "engine/ui/button.h"

namespace engine::input {
class Input;
}

namespace engine::ui {

class PadNavigation : public Subsystem {
 public:
  /// Reads `input` (null: the runtime's Input subsystem, found at each frame).
  explicit PadNavigation(input::Input* input = nullptr) : input_(input) {}
  void dispatchInput(Runtime& runtime) override;
  /// The highlighted button, or null.
  Button* focused() const { return focused_.get(); }

  /// Names of the buttons B presses, the way back of each screen.
  static bool isWayBack(const GameObject& button);

 private:
  void focus(Button* b);
  input::Input* input_;
  Ref<Button> focused_;
  Vec2 lastStick_{0, 0};
};

}  // namespace engine::ui
