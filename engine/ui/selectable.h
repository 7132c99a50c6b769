#pragma once
/// Base of the pointer-operated controls (buttons, sliders): interactable or not, pressed
/// while a pointer that went down on it is held over it, and a tint for each state that
/// it puts on its target graphic (its own image or text when none is set).
#include <cstdint>

#include "engine/core/handle.h"
#include "engine/ui/graphic.h"

namespace engine::ui {

class Selectable : public Component {
 public:
  bool interactable = true;
  Color normalColor = Color::white();
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
  /// The graphic that shows the tint; unset: the first graphic on this object.
  Ref<Graphic> targetGraphic;

  void setInteractable(bool on);
  /// Held by at least one pointer that went down on it and is over it now (on-screen
  /// pedals read this every frame).
  bool isPressed() const { return interactable && pressCount_ > 0; }
  /// The tint of the current state: disabled, pressed, highlighted or normal.
  Color currentTint() const;
  /// Highlighted by a game controller's menu navigation; `frame` makes the highlight blink
  /// (a third of a second on, a third off) so it shows on a control of any colour.
  void setFocused(bool on, uint64_t frame = 0);
  bool isFocused() const { return focused_; }
  Color focusedColor{0.62f, 0.62f, 0.62f, 1};
  /// Put the current tint on the target graphic.
  void applyTint();

  // ---- driven by the UI system
  void setPressCount(int count);

 protected:
  void onEnable() override { applyTint(); }
  void onDisable() override;

 private:
  int pressCount_ = 0;
  bool focused_ = false;
  bool blinkOn_ = false;
};

}  // namespace engine::ui
