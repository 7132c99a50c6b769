/*
 * Resolves scene names to files and loads them. The callable returned by sceneFilePreparer runs
 * the name through sceneFilePath with its captured directory, then hands the path to
 * SceneFile::read; an error from either step is passed back as the result. The directory search
 * tries its candidates in order and ends at a path fixed at compile time.
 */
#include "engine/scene/scene_preparer.h"

#include <unistd.h>

#include <cstdlib>

#include "engine/scene/scene_file.h"

#ifndef KERBSIDE_SOURCE_SCENES
#define KERBSIDE_SOURCE_SCENES "scenes"
#endif

namespace engine::scene {

namespace fs = std::filesystem;

namespace {
fs::path executableDirectory() {
  std::error_code ec;
  // A failed link read yields an empty path, which makes defaultScenesDirectory skip the
  // candidates beside the executable.
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::path() : exe.parent_path();
}

bool isDirectory(const fs::path& p) {
  std::error_code ec;
  return !p.empty() && fs::is_directory(p, ec);
}

bool endsWith(std::string_view s, std::string_view tail) {
  return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

// A scene name must not reach outside the scenes directory.
bool isPlainName(std::string_view name) {
  // The loop below accepts dots, so "." and ".." have to be turned away by name.
  if (name.empty() || name == "." || name == "..") return false;
  for (char c : name) {
    const bool ok =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '.';
    if (!ok) return false;
  }
  return true;
}

}  // namespace

// "scenes/KV_Gameplay.json" rather than the whole absolute path: short log lines.
std::string sceneFileLabel(const fs::path& dir, const fs::path& file) {
  // A trailing slash leaves the last component empty: "data/scenes/" then takes "scenes" from its
  // parent path.
  const fs::path folder = dir.filename().empty() ? dir.parent_path().filename() : dir.filename();
  return folder.empty() ? file.filename().string() : (folder / file.filename()).string();
}

fs::path defaultScenesDirectory() {
  // A variable set to nothing counts as unset, and one without a scenes folder falls through to
  // the next candidates.
  if (const char* data = std::getenv("KERBSIDE_DATA"); data && *data) {
    if (fs::path p = fs::path(data) / "scenes"; isDirectory(p)) return p;
  }
  if (const fs::path exe = executableDirectory(); !exe.empty()) {
    for (const fs::path& p : {exe / "scenes", exe.parent_path() / "share" / "kerbside" / "scenes"})
      if (isDirectory(p)) return p;
  }
  return fs::path(KERBSIDE_SOURCE_SCENES);
}

Result<fs::path> sceneFilePath(const fs::path& dir, std::string_view nameOrPath) {
  // Tested before the name check, so "tmp/A.json" comes back as it stands and dir plays no part.
  if (endsWith(nameOrPath, ".json")) return fs::path(nameOrPath);
  if (!isPlainName(nameOrPath)) return Error{"'" + std::string(nameOrPath) + "' is not a scene name"};
  return dir / (std::string(nameOrPath) + ".json");
}

ScenePreparer sceneFilePreparer(fs::path dir) {
  return [dir = std::move(dir)](const std::string& name) -> Result<std::unique_ptr<PreparedScene>> {
    auto path = sceneFilePath(dir, name);
    if (!path) return Error{path.error()};
    // A path keeps its full text as label and passes an empty view as the third argument.
    const bool byName = !endsWith(name, ".json");
    auto file = SceneFile::read(*path, byName ? sceneFileLabel(dir, *path) : path->string(),
                                byName ? std::string_view(name) : std::string_view());
    if (!file) return Error{file.error()};
    return std::unique_ptr<PreparedScene>(std::move(file.value()));
  };
}

}  // namespace engine::scene
