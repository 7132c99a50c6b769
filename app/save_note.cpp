/*
 * Shows a posted save note and takes it away again. The first scene load builds one canvas with a
 * hidden band and a text, and keeps it across later loads. From then on each update of the banner
 * asks for a waiting note, which shows the band.
 */
#include "app/save_note.h"

#include "engine/core/runtime.h"
#include "engine/storage/save_notice.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_layout.h"
#include "engine/ui/text.h"

namespace kerbside {

void SaveNoteBanner::onUpdate() {
  if (std::optional<std::string> note = engine::takeSaveNote()) {
    text->setKey(std::move(*note));
    panel->setActive(true);
    // A note that comes while another is showing replaces it and gets the full time.
    shownFor_ = 0;
    return;
  }
  if (!panel->activeSelf()) return;
  // Real time: a paused game (time scale 0 on the outcome panels) still takes the note away.
  shownFor_ += runtime().time().unscaledDeltaTime();
  if (shownFor_ >= kShowSeconds) panel->setActive(false);
}

void SaveNotes::sceneLoaded(engine::Runtime& rt) {
  if (made_) return;
  made_ = true;
  engine::GameObject* root = rt.createObject("SaveNote");
  rt.keepAcrossLoads(root);
  auto* canvas = root->addComponent<engine::ui::Canvas>();
  canvas->sortingOrder = 1000;  // over every screen's own canvases
  root->addComponent<engine::ui::RectLayout>()->stretch();

  engine::GameObject* panel = rt.createObject("Panel", root);
  auto* band = panel->addComponent<engine::ui::RectLayout>();
  // Anchored to the whole top edge with the pivot on it: as wide as its parent, hanging 90 units
  // down.
  band->anchorMin = {0, 1};
  band->anchorMax = {1, 1};
  band->pivot = {0.5f, 1};
  band->sizeDelta = {0, 90};
  auto* shade = panel->addComponent<engine::ui::Image>();
  shade->color = {0.55f, 0.08f, 0.05f, 0.9f};
  shade->raycastTarget = false;  // the buttons beneath still work

  engine::GameObject* label = rt.createObject("Text", panel);
  label->addComponent<engine::ui::RectLayout>()->stretch();
  auto* text = label->addComponent<engine::ui::Text>();
  text->fontSize = 40;
  text->color = engine::Color::white();

  // On the root, which stays active, not on the panel it hides.
  auto* banner = root->addComponent<SaveNoteBanner>();
  banner->panel = panel;
  banner->text = text;
  panel->setActive(false);
}

}  // namespace kerbside
