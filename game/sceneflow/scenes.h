#pragma once
/// The game's scenes, in build order. The name of each value is the name of its scene
/// (and of its file, scenes/<name>.json); screens load a scene by its value's name.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum class Scenes : int32_t {
  KV_Splash = 0,
  KV_MainMenu = 1,
  KV_PlayerSelection = 2,
  KV_LevelSelection = 3,
  KV_Gameplay = 4,
};

/// The scene name of `scene`; throws engine::IndexOutOfRange for a value outside the list.
std::string_view sceneName(Scenes scene);
/// The value whose name is exactly `name` (case-sensitive), or none.
std::optional<Scenes> sceneFromName(std::string_view name);
/// Every scene name, indexed by its value: the runtime's build list.
std::vector<std::string> kerbsideBuildList();
/// Registers `Scenes` for scene files (values written by name). Idempotent.
void registerSceneEnumeration();
