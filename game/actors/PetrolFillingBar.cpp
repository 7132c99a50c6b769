#include "game/actors/PetrolFillingBar.h"

#include "engine/core/runtime.h"

void PetrolFillingBar::onStart() {
  rectComponent = gameObject().getComponent<engine::ui::RectLayout>();
  imageComp = gameObject().getComponent<engine::ui::Image>();
}

void PetrolFillingBar::onUpdate() {
  // A missing image is a scene-authoring fault: the Ref throws and the engine logs it.
  engine::ui::Image& image = *imageComp;
  const float fill = image.fillAmount();
  if (fill == 1.0f) return;
  // The image clamps to 0..1, so the last step lands on exactly 1 and the gauge stops.
  image.setFillAmount(fill + runtime().time().deltaTime() * speed);
}
