#include "game/progress/DecalManager.h"

#include "engine/core/log.h"
#include "engine/core/static_event.h"
#include "engine/storage/kv_store.h"
#include "game/progress/save_keys.h"

int32_t DecalManager::selectedDecal = DecalManager::firstRunDecal;

namespace {
// A new runtime starts from the value a new process has.
[[maybe_unused]] const bool resetRegistered = [] {
  engine::detail::registerStaticReset([] { DecalManager::selectedDecal = DecalManager::firstRunDecal; });
  return true;
}();
}  // namespace

void DecalManager::onStart() {
  engine::KvStore& store = engine::KvStore::current();
  if (store.getInt(keys::firstTime, 0) != 1) {
    store.setInt(keys::decal, firstRunDecal);
    store.setInt(keys::firstTime, 1);
  }
  selectedDecal = store.getInt(keys::decal, 0);
  engine::log::info("Value Of Decal : " + std::to_string(selectedDecal));
}

// The decal screen's buttons are wired to these in the scene; the choice itself is made
// by the customization screen, so pressing them changes nothing here.
void DecalManager::SelectDecal(int) {}
void DecalManager::OnDecalSelection() {}
void DecalManager::Apply() {}
void DecalManager::NotApply() {}
void DecalManager::Back() {}
