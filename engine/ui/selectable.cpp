/*
 * Keeps a control's state and pushes the matching tint to its graphic whenever a setter here
 * changes that state.
 */
#include "engine/ui/selectable.h"

#include "engine/core/object.h"

namespace engine::ui {

void Selectable::setInteractable(bool on) {
  interactable = on;
  applyTint();
}

Color Selectable::currentTint() const {
  if (!interactable) return disabledColor;
  if (pressCount_ > 0) return pressedColor;
  return focused_ && blinkOn_ ? focusedColor : normalColor;
}

void Selectable::setFocused(bool on, uint64_t frame) {
  // Frames 0 to 19 are lit, 20 to 39 are not; the check below repaints only at those switches.
  const bool blink = on && (frame / 20) % 2 == 0;
  if (on == focused_ && blink == blinkOn_) return;
  focused_ = on;
  blinkOn_ = blink;
  applyTint();
}

void Selectable::applyTint() {
  Graphic* g = targetGraphic.get();
  // A reference that is set but yields null does not fall back to this object's graphic.
  if (!g && !targetGraphic.isSet()) g = gameObject().getComponent<Graphic>();
  if (g) g->tint = currentTint();
}

void Selectable::setPressCount(int count) {
  if (count == pressCount_) return;
  pressCount_ = count < 0 ? 0 : count;
  applyTint();
}

// A control hidden while held comes back released: its pointer no longer owns it.
void Selectable::onDisable() {
  pressCount_ = 0;
  applyTint();
}

}  // namespace engine::ui
