#pragma once
// Scene files for the loader's tests: a temporary scenes folder, and the small depot scene
// that sets every field kind once.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace scenetest {

/// A fresh ".../scenes" folder (so file labels read "scenes/<Name>.json"), removed after.
class ScenesDir {
 public:
  ScenesDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kerbside-scene-XXXXXX").string();
    root_ = mkdtemp(pattern.data());
    std::filesystem::create_directory(path());
  }
  ~ScenesDir() {
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  ScenesDir(const ScenesDir&) = delete;
  ScenesDir& operator=(const ScenesDir&) = delete;

  std::filesystem::path path() const { return std::filesystem::path(root_) / "scenes"; }
  /// Writes <Name>.json (or any file name given with its extension).
  std::filesystem::path write(const std::string& fileName, const std::string& text) const {
    const auto file = path() / fileName;
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
    return file;
  }

 private:
  std::string root_;
};

/// Every field kind once: the depot with its probe, a disabled marker, an inactive stop
/// below it with a sign, and a lamp placed under the stop by a "parent" id.
inline const char* kDepotScene = R"({
  "scene": "Depot",
  "assets": {"paints": {"Red": {"color": [1, 0, 0, 1]}}},
  "objects": [
    {"id": "depot", "name": "Depot", "tag": "Respawn",
     "position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2],
     "components": [
       {"type": "Probe", "fields": {
         "flag": true, "count": 7, "speed": 2.5, "title": "Main depot",
         "size": [3, 4], "offset": [1, 0, -1], "tint": [0.5, 0.25, 1], "mood": "Angry",
         "target": "stop", "peer": "stop", "paint": "Red",
         "onDone": [
           {"target": "stop", "component": "Probe", "operation": "Bump"},
           {"target": "stop", "component": "Probe", "operation": "SetCount", "arg": 12},
           {"target": "stop", "component": "Probe", "operation": "Say", "arg": "hello"},
           {"target": "stop", "component": "Probe", "operation": "Aim", "arg": {"object": "depot"}}],
         "stop": {"label": "North", "seats": 4, "place": "lamp", "mood": "Angry", "waits": [1, 2.5]},
         "stops": [{"label": "A", "seats": 1}, {"label": "B", "mood": "Angry"}],
         "targets": ["lamp", "depot", null],
         "moods": ["Angry", "Calm"],
         "ints": [1, -2, 3]}},
       {"type": "Marker", "enabled": false, "fields": {"value": 3}}],
     "children": [
       {"id": "stop", "name": "Stop", "active": false,
        "components": [{"type": "Probe", "fields": {"count": 1}}],
        "children": [{"name": "Sign"}]}]},
    {"id": "lamp", "name": "Lamp", "parent": "stop"}
  ]
})";

}  // namespace scenetest
