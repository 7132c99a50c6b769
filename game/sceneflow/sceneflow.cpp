/*
 * Hands the target scene's name to LoadScene through its static SceneName, so screens need not
 * include LoadScene itself.
 */
#include "game/sceneflow/sceneflow.h"

#include "game/sceneflow/LoadScene.h"

void setLoadingPanelScene(std::string name) { LoadScene::SceneName = std::move(name); }
const std::string& loadingPanelScene() { return LoadScene::SceneName; }
