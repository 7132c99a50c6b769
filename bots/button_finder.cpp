/*
 * Looks a button up by its object's name in one walk over the runtime's live components, and turns
 * its screen rectangle into a point to click.
 */
#include "bots/button_finder.h"

#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/ui/button.h"
#include "engine/ui/layout.h"

namespace kerbside {

engine::ui::Button* findPressableButton(const engine::Runtime& rt, std::string_view name, bool underActivePanel) {
  engine::ui::Button* target = nullptr;
  rt.forEachLiveComponent([&](engine::Component& c) {
    auto* b = dynamic_cast<engine::ui::Button*>(&c);
    if (b && b->interactable && b->gameObject().name() == name &&
        (!underActivePanel || b->gameObject().activeInHierarchy()))
      target = b;
    // False once a match is held, so a later button of the same name cannot replace it.
    return target == nullptr;
  });
  return target;
}

engine::Vec2 clickPoint(const engine::ui::Button& button, engine::Vec2 screen) {
  return engine::ui::screenRect(button.gameObject(), screen).center();
}

}  // namespace kerbside
