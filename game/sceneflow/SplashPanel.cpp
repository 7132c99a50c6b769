/*
 * Runs the splash as a sequence that waits, then loads by build index; index 1 is KV_MainMenu in
 * kScenes.
 */
#include "game/sceneflow/SplashPanel.h"

#include "engine/core/runtime.h"

void SplashPanel::onStart() { startSequence(changeScene()); }

engine::Task SplashPanel::changeScene() {
  co_await engine::waitSeconds(3.0);
  runtime().loadScene(1);
}
