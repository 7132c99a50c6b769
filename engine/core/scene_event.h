#pragma once
/// Scene events and button clicks: persistent listeners written in the scene file (target
/// object, component type, operation, optional argument) plus listeners added at run time.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/arg.h"
#include "engine/core/handle.h"

namespace engine {

struct PersistentCall {
  Ref<GameObject> target;
  std::string componentType;
  std::string operation;
  /// Fixed argument; when empty the event's own value (a slider's) is passed, if any.
  Arg argument;
};

class SceneEvent {
 public:
  std::vector<PersistentCall> persistent;

  int addListener(std::function<void(const Arg&)> fn);
  void removeListener(int id);
  void removeAllListeners() { runtime_.clear(); }
  /// Calls every persistent, then every run-time listener. A failing listener logs one
  /// line and the others still run.
  void invoke(const Arg& value = {}) const;
  size_t listenerCount() const { return persistent.size() + runtime_.size(); }

 private:
  std::vector<std::pair<int, std::function<void(const Arg&)>>> runtime_;
  int nextId_ = 0;
};

}  // namespace engine
