/*
 * Resolves persistent calls by name on each invoke, from object to component to operation, and
 * skips any that fails with a log line. Functions added in code run afterwards. Both kinds receive
 * the event's value.
 */
#include "engine/core/scene_event.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/core/runtime.h"

namespace engine {

int SceneEvent::addListener(std::function<void(const Arg&)> fn) {
  // Ids count up from 1 and are not reused, so removing a stale id does nothing.
  runtime_.emplace_back(++nextId_, std::move(fn));
  return nextId_;
}

void SceneEvent::removeListener(int id) {
  std::erase_if(runtime_, [id](const auto& l) { return l.first == id; });
}

void SceneEvent::invoke(const Arg& value) const {
  // Copies let a listener add or remove listeners while the loops run; the change shows from the
  // next invoke.
  const auto calls = persistent;
  const auto listeners = runtime_;
  for (const PersistentCall& call : calls) {
    GameObject* target = call.target.get();
    if (!target) {
      log::error("event listener " + call.componentType + "." + call.operation + " has no target object");
      continue;
    }
    Component* component = nullptr;
    for (const auto& c : target->components())
      if (c->type().name == call.componentType) {
        component = c.get();
        break;
      }
    if (!component) {
      log::error("event listener: no " + call.componentType + " on " + target->path());
      continue;
    }
    const Operation* op = component->type().findOperation(call.operation);
    if (!op) {
      log::error("event listener: " + call.componentType + " has no operation " + call.operation);
      continue;
    }
    // A monostate argument means none was fixed, so the event's value passes through.
    const Arg& arg = std::holds_alternative<std::monostate>(call.argument) ? value : call.argument;
    target->runtime().guard(component, call.operation, [&] { op->call(*component, arg); });
  }
  for (const auto& [id, fn] : listeners) {
    try {
      fn(value);
    } catch (const std::exception& e) {
      log::error(std::string("event listener failed: ") + e.what());
    }
  }
}

}  // namespace engine
