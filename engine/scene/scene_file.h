#pragma once
/// A scene file (format: docs/scene-format.md) in two phases: parse (pure, thread-safe, no
/// runtime: asynchronous loads run it off the main thread) into a SceneFile, then
/// instantiate on the main thread: assets, then every object and component, then every
/// field (so references resolve by id in any order and hooks see a complete scene).
///
/// A fault of the file as a whole (unreadable, malformed JSON, a root that is not an
/// object) is an Error and the scene does not load. A fault inside it (unknown type or
/// field, wrong field type, dangling reference, duplicate id, missing key, parent cycle)
/// is one problem line "<file>: <object path>: <Type>.<field>: <why>"; what is sound
/// still loads, and instantiate logs every problem line.
#include <cstddef>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/result.h"
#include "engine/core/scene.h"
#include "engine/scene/class_registry.h"
#include "engine/scene/scene_hooks.h"

namespace engine::scene {

/// The newest scene-file format this build reads (the file's "format" key; a file without
/// it is format 1). A file of a newer format is refused whole: what its keys mean may have
/// changed, so reading it as this format could build a different scene without a word.
inline constexpr int kSceneFormat = 1;
/// "" when `doc` (an object) is of a format this build reads, else the one-line reason.
std::string formatProblem(const nlohmann::json& doc);

/// Most objects one scene file may create (generated objects not counted).
inline constexpr std::size_t kMaxSceneObjects = 200000;
/// Deepest object hierarchy (root = 1); deeper objects are placed at the scene root.
inline constexpr int kMaxHierarchyDepth = 100;
/// Problem lines listed per file; past them one last line counts the rest.
inline constexpr std::size_t kMaxProblemLines = 100;

class SceneFile final : public PreparedScene {
 public:
  struct ComponentSpec {
    const ComponentClass* cls = nullptr;
    bool enabled = true;
    nlohmann::json fields;  // an object of known field names
  };
  struct ObjectSpec {
    std::string id;
    std::string name;
    std::string tag = "Untagged";
    std::string path;  // "Level3/Stop/Volume", for problem lines
    bool active = true;
    Vec3 position{0, 0, 0}, rotation{0, 0, 0}, scale{1, 1, 1};
    int parent = -1;  // index into objects(), always before this one
    std::vector<ComponentSpec> components;
    GeneratedBuild generated;  // set on a generator's root
  };
  struct AssetDecl {
    std::string kind, name;
    nlohmann::json desc;
  };

  /// Parses scene text; `label` names the file in messages ("scenes/KV_Gameplay.json");
  /// a non-empty `expectedName` must match the file's "scene".
  static Result<std::unique_ptr<SceneFile>> parse(std::string_view text, const std::string& label,
                                                  std::string_view expectedName = {});
  /// Parses an already-read document (the same checks as parse).
  static std::unique_ptr<SceneFile> fromJson(nlohmann::json document, const std::string& label,
                                             std::string_view expectedName = {});
  /// The same, with `budget` bytes for the objects built from the document (see memoryBudget).
  static std::unique_ptr<SceneFile> fromJson(nlohmann::json document, const std::string& label,
                                             std::string_view expectedName, std::size_t budget);
  /// Reads and parses a file; `label` defaults to the path.
  static Result<std::unique_ptr<SceneFile>> read(const std::filesystem::path& path, std::string label = {},
                                                 std::string_view expectedName = {});

  /// Builds the scene (see build) and logs every problem, one line each.
  void instantiate(Runtime& runtime) override;
  /// Builds the scene without logging; its problems are added to problems(). Stages the
  /// runtime itself, so hooks run only after every field is set. Call once.
  void build(Runtime& runtime);

  const std::string& sceneName() const { return sceneName_; }
  const std::string& label() const { return label_; }
  /// Problems found so far (parse, then build): at most kMaxProblemLines, then one line
  /// "<file>: N more problems not listed".
  const std::vector<std::string>& problems() const { return problems_; }
  /// In creation order: every parent before its children.
  const std::vector<ObjectSpec>& objects() const { return objects_; }
  const std::vector<AssetDecl>& assets() const { return assets_; }

 private:
  friend class SceneParser;
  friend class SceneBuilder;
  void addProblem(std::string line);
  std::string label_;
  std::string sceneName_;
  std::vector<ObjectSpec> objects_;
  std::unordered_map<std::string, int> ids_;  // object id -> index into objects_
  std::vector<AssetDecl> assets_;
  std::vector<std::string> problems_;
  std::size_t unlisted_ = 0;
  bool built_ = false;
};

}  // namespace engine::scene
