/*
 * Binds the splash, the timed bar and the loading panel for scene files, after the scene
 * enumeration. SplashPanel has no fields to set, and LoadScene's static SceneName is not bound
 * because screens set it in code.
 */
#include "game/sceneflow/register_sceneflow.h"

#include "engine/scene/bind.h"
#include "engine/ui/image.h"
#include "game/sceneflow/LoadScene.h"
#include "game/sceneflow/Loading.h"
#include "game/sceneflow/SplashPanel.h"
#include "game/sceneflow/scenes.h"

void registerSceneflowComponents() {
  using engine::scene::bind;
  registerSceneEnumeration();
  bind::component<SplashPanel>("SplashPanel");
  bind::component<Loading>("Loading").field("speed", &Loading::speed);
  bind::component<LoadScene>("LoadScene")
      .field("loadingslider", &LoadScene::loadingslider)
      .field("ContinueButton", &LoadScene::ContinueButton)
      .field("Loadingtext", &LoadScene::Loadingtext)
      .op("ContinueLoadScene", &LoadScene::ContinueLoadScene);
}
