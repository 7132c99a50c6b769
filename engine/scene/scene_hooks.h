#pragma once
/// The extension points of the scene file, filled by the modules that own them at
/// start-up (before any scene loads; lookups may then come from any thread):
///  - asset kinds: "materials", "textures", ... -> creates or updates a named process-wide
///    asset from its description in a scene's "assets" section;
///  - generators: a "type" -> bulk objects (roads, buildings) made from a few parameters;
///  - scene checks: content rules of the game's own (a walker's way-points on the ground)
///    that the scene check of `--validate-scenes` runs on every built scene.
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/assets.h"

namespace engine {
class GameObject;
class Runtime;
}  // namespace engine

namespace engine::scene {

/// Reports one fault; the loader adds the file and where in it.
using Report = std::function<void(const std::string& message)>;

/// Creates the named asset, or updates it in place when it exists already (so whoever
/// holds it keeps the same object). Runs on the main thread while a scene is built.
using AssetKind = std::function<void(const std::string& name, const nlohmann::json& desc, const Report& error)>;

/// Registers (or replaces) an asset kind.
void registerAssetKind(std::string kind, AssetKind apply);
/// The asset kind, or an empty function.
AssetKind findAssetKind(std::string_view kind);
std::vector<std::string> assetKindNames();

/// An asset kind whose assets are T: found by name or made with T's default constructor,
/// then `update` reads the description into it.
template <class T>
void registerAssetKind(std::string kind,
                       std::function<void(T& asset, const nlohmann::json& desc, const Report& error)> update) {
  registerAssetKind(std::move(kind), [update = std::move(update)](const std::string& name, const nlohmann::json& desc,
                                                                  const Report& error) {
    update(Assets::getOrCreate<T>(name), desc, error);
  });
}

/// The main-thread half of a generator: creates objects under `root` while the scene is
/// staged (no hooks run until the whole scene is built).
using GeneratedBuild = std::function<void(Runtime& runtime, GameObject& root)>;
/// The first half: reads the whole generator entry and does the heavy work where the scene
/// is parsed (any thread, no runtime). Returns null when it could not (after reporting why).
using Generator = std::function<GeneratedBuild(const nlohmann::json& entry, const Report& error)>;

void registerGenerator(std::string type, Generator generator);
Generator findGenerator(std::string_view type);
std::vector<std::string> generatorNames();

/// Looks over a scene that has just been built (still staged: no hook has run) and reports
/// each fault it finds, one line each, naming the object.
using SceneCheck = std::function<void(Runtime& runtime, const Report& fault)>;
/// Registers (or replaces) a named check.
void registerSceneCheck(std::string name, SceneCheck check);
/// Every registered check, in name order.
std::vector<SceneCheck> sceneChecks();

}  // namespace engine::scene
