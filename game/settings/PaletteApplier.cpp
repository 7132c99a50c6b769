#include "game/settings/PaletteApplier.h"

#include <map>

#include "engine/core/assets.h"
#include "engine/core/static_event.h"
#include "engine/render/material.h"
#include "engine/storage/kv_store.h"
#include "game/settings/preferences.h"

namespace {
// The scene's own colours, kept the first time a material is recoloured so turning the
// palette off brings them back exactly.
std::map<std::string, engine::Color>& ownColours() {
  static std::map<std::string, engine::Color> colours;
  static const bool hooked = [] {
    engine::detail::registerStaticReset([] { colours.clear(); });  // the assets go between tests
    return true;
  }();
  (void)hooked;
  return colours;
}
}  // namespace

const std::vector<PaletteApplier::Entry>& PaletteApplier::safeColours() {
  // Yellow against blue, the pair red-green colour blindness leaves apart (the standard
  // yellow and green pads look alike then); the route line a light sky blue, lighter than the
  // drop-off's deep blue, so the hint's "blue line" still holds.
  static const std::vector<Entry> entries = {
      {"StopMarker", 1.00f, 0.80f, 0.00f},
      {"DropMarker", 0.00f, 0.35f, 0.85f},
      {"RouteLine", 0.55f, 0.85f, 1.00f},
  };
  return entries;
}

void PaletteApplier::apply(bool force) {
  const int want = prefs::readAccess(engine::KvStore::prefs()).colourBlind ? 1 : 0;
  if (!force && want == applied_) return;
  for (const Entry& e : safeColours()) {
    auto* m = engine::Assets::find<engine::render::Material>(e.material);
    if (!m) continue;
    auto [own, fresh] = ownColours().try_emplace(e.material, m->color);
    // A scene load sets the material from its file again: that is the scene's own colour.
    if (!fresh && force && !(m->color == engine::Color{e.r, e.g, e.b, own->second.a})) own->second = m->color;
    m->color = want ? engine::Color{e.r, e.g, e.b, own->second.a} : own->second;
  }
  applied_ = want;
}

void PaletteApplier::onDisable() {
  // The materials outlive the scene; the next scene's applier sets them again.
  applied_ = -1;
}
