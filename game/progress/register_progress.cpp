#include "game/progress/register_progress.h"

#include "engine/scene/bind.h"
#include "game/progress/DecalManager.h"

void registerProgressComponents() {
  using engine::scene::bind;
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
}
