#include "engine/ui/selectable.h"

#include "engine/core/object.h"

namespace engine::ui {

void Selectable::setInteractable(bool on) {
  interactable = on;
  applyTint();
}

Color Selectable::currentTint() const {
  if (!interactable) return disabledColor;
  return pressCount_ > 0 ? pressedColor : normalColor;
}

void Selectable::applyTint() {
  Graphic* g = targetGraphic.get();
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
