#include "game/sceneflow/register_sceneflow.h"

#include "engine/scene/bind.h"
#include "game/sceneflow/scenes.h"

void registerSceneflowComponents() {
  registerSceneEnumeration();
}
