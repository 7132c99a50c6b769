/*
 * Converts between scene values, scene names and build indices, all from the one table kScenes. A
 * row's position must equal its enum value, since sceneName indexes by value while sceneFromName
 * searches by name.
 */
#include "game/sceneflow/scenes.h"

#include <array>
#include <utility>

#include "engine/core/errors.h"
#include "engine/scene/bind.h"

namespace {
// Index = value: the build list and the name lookup are both read from this one table.
constexpr std::array<std::pair<const char*, Scenes>, 5> kScenes{{
    {"KV_Splash", Scenes::KV_Splash},
    {"KV_MainMenu", Scenes::KV_MainMenu},
    {"KV_PlayerSelection", Scenes::KV_PlayerSelection},
    {"KV_LevelSelection", Scenes::KV_LevelSelection},
    {"KV_Gameplay", Scenes::KV_Gameplay},
}};
}  // namespace

std::string_view sceneName(Scenes scene) {
  const auto value = static_cast<int32_t>(scene);
  // A cast can put any int32_t into the enumeration, so -1 or 5 throws here instead of reading
  // outside the five rows.
  if (value < 0 || static_cast<size_t>(value) >= kScenes.size())
    throw engine::IndexOutOfRange("Scenes value " + std::to_string(value) + " names no scene");
  return kScenes[static_cast<size_t>(value)].first;
}

std::optional<Scenes> sceneFromName(std::string_view name) {
  for (const auto& [n, v] : kScenes)
    if (name == n) return v;
  return std::nullopt;
}

std::vector<std::string> kerbsideBuildList() {
  std::vector<std::string> names;
  for (const auto& entry : kScenes) names.emplace_back(entry.first);
  return names;
}

void registerSceneEnumeration() {
  // The rows are listed by hand, so a sixth scene must be added here as well as to kScenes.
  engine::scene::bind::enumeration<Scenes>("Scenes", {kScenes[0], kScenes[1], kScenes[2], kScenes[3], kScenes[4]});
}
