/*
 * Stores component types under both their C++ type and their name: byType_ owns the entries and
 * byName_ only points at them, so add has to change the two together.
 */
#include "engine/core/registry.h"

namespace engine {

const Operation* ComponentType::findOperation(std::string_view op) const {
  for (const Operation& o : operations)
    if (o.name == op) return &o;
  return nullptr;
}

TypeRegistry& TypeRegistry::global() {
  static TypeRegistry registry;
  return registry;
}

ComponentType& TypeRegistry::add(std::type_index type, std::unique_ptr<ComponentType> entry) {
  ComponentType& e = *entry;
  // The old name goes first, since the assignment to byType_ below destroys the entry it points
  // to. The erase uses the stored name, so an entry's name must not change after add.
  if (auto it = byType_.find(type); it != byType_.end()) byName_.erase(it->second->name);
  byName_[e.name] = &e;
  byType_[type] = std::move(entry);
  return e;
}

const ComponentType* TypeRegistry::find(std::type_index type) const {
  auto it = byType_.find(type);
  return it == byType_.end() ? nullptr : it->second.get();
}

const ComponentType* TypeRegistry::find(std::string_view name) const {
  auto it = byName_.find(std::string(name));
  return it == byName_.end() ? nullptr : it->second;
}

const ComponentType& TypeRegistry::unregistered() {
  static const ComponentType entry = [] {
    ComponentType t;
    t.name = "(unregistered)";
    return t;
  }();
  return entry;
}

// The order is that of the hash map, so callers must not rely on it.
std::vector<const ComponentType*> TypeRegistry::all() const {
  std::vector<const ComponentType*> out;
  for (const auto& [_, e] : byType_) out.push_back(e.get());
  return out;
}

}  // namespace engine
