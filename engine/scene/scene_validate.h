#pragma once
/// The scene check behind `kerbside --validate-scenes`: every scene file of a directory is
/// parsed and built (types, fields, kinds, references, assets) in a private runtime whose
/// hooks never run, then looked over by every registered scene check (scene_hooks.h). The
/// registries must be filled first (every module's register call).
#include <filesystem>
#include <string>
#include <vector>

namespace engine::scene {

/// One line per problem in every *.json file of `dir` (sorted by file name); empty when
/// every scene is sound. Needs no runtime to be alive (it makes its own per file).
std::vector<std::string> validateScenes(const std::filesystem::path& dir);
/// The same for one file; `label` names it in the lines (default: its path).
std::vector<std::string> validateSceneFile(const std::filesystem::path& file, std::string label = {});

}  // namespace engine::scene
