#include "game/menus/PlayerCustomization.h"

#include "engine/core/log.h"
#include "engine/storage/kv_store.h"
#include "game/menus/PaintPalette.h"
#include "game/progress/progress.h"

engine::Ref<PlayerCustomization> PlayerCustomization::instance;

namespace {

// Hide every entry, then show the one at `id`; an id outside the list shows nothing.
void showOnly(const std::vector<engine::Ref<engine::GameObject>>& list, int32_t id) {
  for (const auto& o : list) o->setActive(false);
  if (id >= 0 && static_cast<size_t>(id) < list.size()) list[static_cast<size_t>(id)]->setActive(true);
}

// Spoilers and decals: nothing is shown until a choice (possibly 0) has been stored.
void showStored(const std::vector<engine::Ref<engine::GameObject>>& list, const std::string& key) {
  showOnly(list, playerSave().hasKey(key) ? playerSave().getInt(key) : -1);
}
}  // namespace

void PlayerCustomization::onEnable() {
  instance = this;
  checkTyres();
  checkSpoilers();
  checkDecals();
  checkPaint();
}

void PlayerCustomization::showTyres(int32_t id) {
  for (const TyresModel& wheel : tyres)
    for (const auto& m : wheel.Models) m->setActive(false);
  // Per wheel: one with too few alternatives shows no tyre, the others still show theirs.
  for (const TyresModel& wheel : tyres)
    if (id >= 0 && static_cast<size_t>(id) < wheel.Models.size())
      wheel.Models[static_cast<size_t>(id)]->setActive(true);
}

void PlayerCustomization::checkTyres() { showTyres(playerSave().getInt(keys::playerTyres(playerID))); }
void PlayerCustomization::checkSpoilers() { showStored(spoilers, keys::playerSpoilers(playerID)); }
void PlayerCustomization::checkDecals() { showStored(decals, keys::playerDecals(playerID)); }

void PlayerCustomization::updateTyres() { showTyres(activeTyresID); }
void PlayerCustomization::updateSpoilers() { showOnly(spoilers, activeSpoilerID); }
void PlayerCustomization::updateDecals() { showOnly(decals, activeDecalsID); }

void PlayerCustomization::buyTyres() {
  updateTyres();
  playerSave().setInt(keys::playerTyres(playerID), activeTyresID);
  playerSave().setInt(keys::tyrePurchased(playerID, activeTyresID), keys::bought);
}

void PlayerCustomization::buySpoilers() {
  updateSpoilers();
  playerSave().setInt(keys::playerSpoilers(playerID), activeSpoilerID);
  playerSave().setInt(keys::spoilerPurchased(playerID, activeSpoilerID), keys::bought);
}

void PlayerCustomization::buyDecals() {
  updateDecals();
  playerSave().setInt(keys::playerDecals(playerID), activeDecalsID);
  playerSave().setInt(keys::decalsPurchased(playerID, activeDecalsID), keys::bought);
}

void PlayerCustomization::checkPaint() {
  if (paintMaterials.empty()) return;
  const int32_t id = playerSave().getInt(keys::playerColor(playerID));
  engine::Color color = defaultColor;
  if (id != 0) {
    if (palette && id > 0 && static_cast<size_t>(id) < palette->colors.size()) {
      color = palette->colors[static_cast<size_t>(id)];
    } else {
      // A save from a longer palette, or no palette given: the vehicle keeps its own paint.
      engine::log::error("stored paint " + std::to_string(id) + " of vehicle " + std::to_string(playerID) +
                         " is not in its palette; its own paint is shown");
    }
  }
  applyPaint(paintMaterials, color);
}
