/*
 * Keeps the graphics quality in the store as a name and uses kQualities to turn it into an engine
 * level and a set of button marks. updateGraphics() goes from button id to stored name, while
 * loadGraphic() goes from stored name to level and marks.
 */
#include "game/menus/KV_GraphicSetting.h"

#include <array>
#include <string>
#include <string_view>

#include "engine/core/errors.h"
#include "engine/render/quality_settings.h"
#include "engine/storage/kv_store.h"
#include "game/audio/audio.h"
#include "game/progress/progress.h"

namespace {
// The stored names and the engine's quality table entries they stand for.
struct Quality {
  std::string_view name;
  int engineLevel;
  void (KV_GraphicSetting::*marks)();
};
// The position is the graphicID: 1 picks Medium, which sets engine level 3. Reordering the rows
// would change what each button picks.
constexpr std::array<Quality, 3> kQualities{{
    {"Low", 1, &KV_GraphicSetting::acticveLowGraphics},
    {"Medium", 3, &KV_GraphicSetting::acticveMediumGraphics},
    {"High", 4, &KV_GraphicSetting::acticveHighGraphics},
}};

const Quality* storedQuality() {
  const std::string stored = engine::KvStore::current().getString(keys::qualityLevel);
  for (const Quality& q : kQualities)
    if (stored == q.name) return &q;
  return nullptr;
}
}  // namespace

void KV_GraphicSetting::onEnable() { loadGraphic(); }

void KV_GraphicSetting::updateGraphics(int graphicID) {
  if (graphicID < 0 || graphicID >= static_cast<int>(kQualities.size())) return;
  const Quality& q = kQualities[static_cast<size_t>(graphicID)];
  engine::render::QualitySettings::setQualityLevel(q.engineLevel);
  engine::KvStore::current().setString(keys::qualityLevel, q.name);
  playButtonSound();
  (this->*q.marks)();
}

void KV_GraphicSetting::loadGraphic() {
  if (!engine::KvStore::current().hasKey(keys::qualityLevel)) {
    // Row 2 is High, engine level 4. Going through updateGraphics() also stores the name and plays
    // the click.
    updateGraphics(2);
    return;
  }
  // An unrecognised name gives null, leaving level, marks and store untouched.
  if (const Quality* q = storedQuality()) {
    engine::render::QualitySettings::setQualityLevel(q->engineLevel);
    (this->*q->marks)();
  }
}

void KV_GraphicSetting::applyStoredQuality() {
  if (const Quality* q = storedQuality()) engine::render::QualitySettings::setQualityLevel(q->engineLevel);
}

void KV_GraphicSetting::select(const std::vector<engine::Ref<engine::GameObject>>& chosen) {
  for (const auto* marks : {&lowGraphic, &mediumGraphic, &highGraphic}) {
    // Compares addresses, not contents, so the argument must be one of the three members itself; a
    // copy would match none.
    const bool picked = marks == &chosen;
    engine::at(*marks, 0)->setActive(picked);
    engine::at(*marks, 1)->setActive(!picked);
  }
}

void KV_GraphicSetting::acticveLowGraphics() { select(lowGraphic); }
void KV_GraphicSetting::acticveMediumGraphics() { select(mediumGraphic); }
void KV_GraphicSetting::acticveHighGraphics() { select(highGraphic); }
