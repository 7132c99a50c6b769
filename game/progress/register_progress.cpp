/*
 * Binds the decal manager and the currency label, with their fields and operations, to string
 * names.
 */
#include "game/progress/register_progress.h"

#include "engine/scene/bind.h"
#include "game/progress/DecalManager.h"
#include "game/progress/KV_CashUpdate.h"

void registerProgressComponents() {
  using engine::scene::bind;
  // The scene's decal buttons are wired to these operations, so they stay bound although their
  // bodies are empty.
  bind::component<DecalManager>("DecalManager")
      .field("body", &DecalManager::body)
      .field("currentDecal", &DecalManager::currentDecal)
      .field("temp", &DecalManager::temp)
      .field("tmp", &DecalManager::tmp)
      .field("Handles", &DecalManager::Handles)
      .op("SelectDecal", &DecalManager::SelectDecal)
      .op("OnDecalSelection", &DecalManager::OnDecalSelection)
      .op("Apply", &DecalManager::Apply)
      .op("NotApply", &DecalManager::NotApply)
      .op("Back", &DecalManager::Back);
  // updateCash is bound so that a scene event can call it, even before onCreate; the method then
  // fetches its database itself.
  bind::component<KV_CashUpdate>("KV_CashUpdate")
      .field("CashText", &KV_CashUpdate::CashText)
      .field("GemsText", &KV_CashUpdate::GemsText)
      .field("cash", &KV_CashUpdate::cash)
      .field("gems", &KV_CashUpdate::gems)
      .op("updateCash", &KV_CashUpdate::updateCash);
}
