#pragma once
/// Scene flow as the screens use it: the game's scenes by name (scenes.h), and the scene
/// the next loading panel loads.
#include <string>

#include "game/sceneflow/scenes.h"

/// The scene the next loading panel loads; a screen sets it before it shows the panel.
void setLoadingPanelScene(std::string name);
/// The scene the loading panel loads (as last set; "" before any).
const std::string& loadingPanelScene();
