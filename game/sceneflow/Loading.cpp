#include "game/sceneflow/Loading.h"

#include "engine/core/errors.h"
#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_layout.h"
#include "game/sceneflow/scenes.h"

void Loading::onStart() {
  rectComponent = gameObject().getComponent<engine::ui::RectLayout>();
  imageComp = rectComponent ? gameObject().getComponent<engine::ui::Image>() : nullptr;
  if (!imageComp)
    throw engine::MissingReference("Loading needs a UI image on its own rectangle: " + gameObject().path());
  imageComp->setFillAmount(0);
  nextScene = false;
}

void Loading::onUpdate() {
  if (!imageComp) return;  // its start has already reported the fault
  // Game time: the bar stands still at time scale 0; the image clamps the fill at 1.
  if (imageComp->fillAmount() != 1.0f)
    imageComp->setFillAmount(imageComp->fillAmount() + runtime().time().deltaTime() * speed);
  if (imageComp->fillAmount() == 1.0f && !nextScene) {
    runtime().loadScene(sceneName(Scenes::KV_MainMenu));
    nextScene = true;
  }
}
