#pragma once
// Private records of the runtime, shared by its source files.
#include <future>
#include <string>

#include "engine/core/runtime.h"

namespace engine {

struct Runtime::Sequence {
  SequenceId id = 0;
  Component* owner = nullptr;  // present while the sequence is not finished
  Task::Handle handle;
  uint64_t waitFrame = 0;  // the frame in which the current wait began
  bool running = false;
  bool finished = false;
  bool timed = false;  // has waited for time: telemetry reports its start and finish
};

struct Runtime::ScheduledCall {
  Ref<Component> owner;
  std::string operation;
  double due = 0;
  double period = -1;  // < 0: once
  bool cancelled = false;
};

struct Runtime::PendingLoad {
  std::string name;
  std::shared_ptr<AsyncOperation> operation;  // null for an at-once load
  std::future<Result<std::unique_ptr<PreparedScene>>> prepared;
  std::unique_ptr<PreparedScene> ready;  // parsed, waiting for activation
  uint64_t serial = 0;                   // of an asynchronous load: its arrival's serial
  uint64_t askedFrame = 0;
};

/// One log line for a failure inside `where` of `owner`.
void logFailure(const Component* owner, std::string_view where, std::string_view what);

template <class F>
bool guarded(const Component* owner, std::string_view where, F&& fn) {
  try {
    fn();
    return true;
  } catch (const std::exception& e) {
    logFailure(owner, where, e.what());
  } catch (...) {
    logFailure(owner, where, "unknown exception");
  }
  return false;
}

}  // namespace engine
