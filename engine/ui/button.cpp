/*
 * Counts a click before raising onClick, so listeners already see the new total.
 */
#include "engine/ui/button.h"

namespace engine::ui {

bool Button::click() {
  if (!interactable || !isActiveAndEnabled()) return false;
  ++clicks_;
  onClick.invoke();
  return true;
}

}  // namespace engine::ui
