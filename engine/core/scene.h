#pragma once
/// Scenes and scene loading. The build list follows the game's scene enumeration; a scene
/// comes from a source that prepares it (reads and parses; may run off the main thread)
/// and then instantiates it on the main thread.
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/result.h"

namespace engine {

class GameObject;
class Runtime;

class Scene {
 public:
  Scene(std::string name, int buildIndex) : name_(std::move(name)), buildIndex_(buildIndex) {}
  const std::string& name() const { return name_; }
  int buildIndex() const { return buildIndex_; }
  const std::vector<GameObject*>& roots() const { return roots_; }

 private:
  friend class Runtime;
  friend class GameObject;
  std::string name_;
  int buildIndex_;
  std::vector<GameObject*> roots_;
};

/// A scene read and parsed, ready to be instantiated on the main thread.
class PreparedScene {
 public:
  virtual ~PreparedScene() = default;
  /// Creates the scene's objects (the runtime stages them and runs their hooks after).
  virtual void instantiate(Runtime& runtime) = 0;
};

/// Turns a scene name (or a scene file path) into a prepared scene. Must be thread-safe:
/// asynchronous loads call it off the main thread.
using ScenePreparer = std::function<Result<std::unique_ptr<PreparedScene>>(const std::string& name)>;

/// An asynchronous scene load. progress is 0 while the scene is read and parsed and 0.9
/// from the first frame after; with activation held back it stays at 0.9 and the load is
/// not done until `allowSceneActivation` is set; then the scene is instantiated at the
/// start of the next frame and the load is done (progress 1).
class AsyncOperation {
 public:
  float progress() const { return progress_.load(); }
  bool isDone() const { return done_; }
  bool allowSceneActivation = true;
  const std::string& sceneName() const { return scene_; }
  /// Set when preparing failed; the current scene stays.
  bool failed() const { return failed_; }

 private:
  friend class Runtime;
  std::atomic<float> progress_{0};
  bool done_ = false;
  bool failed_ = false;
  std::string scene_;
};

}  // namespace engine
