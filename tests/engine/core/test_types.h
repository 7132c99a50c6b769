#pragma once
// Component types for the core tests: probes with their own execution order, and a helper
// that registers a type with the core registry (name, order, operations).
#include <memory>
#include <string>
#include <vector>

#include "engine/core/registry.h"
#include "tests/support/hook_probe.h"

namespace engine::test {

/// A probe of its own C++ type, so it can get its own execution order.
template <int N>
class OrderedProbe : public HookProbe {
 public:
  using HookProbe::HookProbe;
};

template <class T>
ComponentType& registerType(std::string name, int executionOrder = 0) {
  auto entry = std::make_unique<ComponentType>();
  entry->name = std::move(name);
  entry->executionOrder = executionOrder;
  return TypeRegistry::global().add(typeid(T), std::move(entry));
}

template <class T>
void addOperation(ComponentType& type, std::string name, void (T::*fn)()) {
  type.operations.push_back({std::move(name), "", [fn](Component& c, const Arg&) { (static_cast<T&>(c).*fn)(); }});
}

}  // namespace engine::test
