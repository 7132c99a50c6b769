#pragma once
/// Where scene files are found, and the runtime's preparer that reads them: a scene name
/// maps to <scenes directory>/<Name>.json; a name ending in ".json" is a file path.
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/core/result.h"
#include "engine/core/scene.h"

namespace engine::scene {

/// The scenes directory: $KERBSIDE_DATA/scenes when that variable is set; else scenes/
/// next to the executable, then ../share/kerbside/scenes from it (installed); else the
/// source tree's scenes/ (a build tree). The first that exists wins.
std::filesystem::path defaultScenesDirectory();

/// The file of a scene name (letters, digits, '_', '-', '.'; no path) or, for anything
/// ending in ".json", that path itself. Error for any other name.
Result<std::filesystem::path> sceneFilePath(const std::filesystem::path& dir, std::string_view nameOrPath);

/// How a scene file is named in messages: "scenes/KV_Gameplay.json" (its folder and name).
std::string sceneFileLabel(const std::filesystem::path& dir, const std::filesystem::path& file);

/// A preparer for Runtime::setScenePreparer; thread-safe (it only reads files and the
/// registries). Each prepared scene logs its problems when it is instantiated.
ScenePreparer sceneFilePreparer(std::filesystem::path dir = defaultScenesDirectory());

}  // namespace engine::scene
