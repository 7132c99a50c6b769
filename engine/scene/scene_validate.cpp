/*
 * Checks scene files by building each in a short-lived runtime and collecting the problems as
 * lines of text. validateScenes lists a directory's files and passes them one by one to
 * validateSceneFile, which reads, stages and builds the scene, takes the problems it recorded,
 * then lets the registered checks append theirs. A file that cannot be read gives one error line,
 * and the remaining files are still checked.
 */
#include "engine/scene/scene_validate.h"

#include <algorithm>

#include "engine/core/runtime.h"
#include "engine/scene/scene_file.h"
#include "engine/scene/scene_hooks.h"
#include "engine/scene/scene_preparer.h"

namespace engine::scene {

namespace fs = std::filesystem;

std::vector<std::string> validateSceneFile(const fs::path& file, std::string label) {
  if (label.empty()) label = file.string();
  auto scene = SceneFile::read(file, label, file.stem().string());
  if (!scene) return {scene.error()};
  if (Runtime::exists()) return {label + ": not checked: a runtime is alive and the check needs its own"};
  // Built and then dropped while still staged: no created, enabled or destroyed hook runs,
  // so the check has no game side effects (asset declarations do take effect).
  Runtime runtime;
  runtime.beginStaging();
  scene.value()->build(runtime);
  std::vector<std::string> problems = scene.value()->problems();
  for (const SceneCheck& check : sceneChecks())
    check(runtime, [&](const std::string& fault) { problems.push_back(label + ": " + fault); });
  return problems;
}

std::vector<std::string> validateScenes(const fs::path& dir) {
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) return {dir.string() + ": no such directory"};
  std::vector<fs::path> files;
  // Looks at direct entries only; subdirectories are not searched.
  for (const auto& entry : fs::directory_iterator(dir, ec))
    if (entry.path().extension() == ".json" && entry.is_regular_file(ec)) files.push_back(entry.path());
  if (ec) return {dir.string() + ": cannot list: " + ec.message()};
  if (files.empty()) return {dir.string() + ": no scene files"};
  // Directory iteration has no defined order, so sorting keeps the report the same from run to
  // run.
  std::sort(files.begin(), files.end());
  std::vector<std::string> problems;
  for (const fs::path& f : files) {
    auto lines = validateSceneFile(f, sceneFileLabel(dir, f));
    problems.insert(problems.end(), lines.begin(), lines.end());
  }
  return problems;
}

}  // namespace engine::scene
