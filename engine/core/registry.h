#pragma once
/// The component type registry: for each component class its name, its execution order
/// and its bindable operations. The scene module extends each entry with the fields the
/// scene author sets; the loader, the validator and the inspector share it.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/arg.h"

namespace engine {

class Component;

struct Operation {
  std::string name;
  /// "" for none, else "int", "float", "string", "bool", "object".
  std::string argKind;
  std::function<void(Component&, const Arg&)> call;
};

struct ComponentType {
  virtual ~ComponentType() = default;
  std::string name;
  /// Lower starts first; ties go by creation order.
  int executionOrder = 0;
  std::function<std::unique_ptr<Component>()> create;
  std::vector<Operation> operations;

  const Operation* findOperation(std::string_view op) const;
};

class TypeRegistry {
 public:
  /// The process-wide registry: component types are facts of the program.
  static TypeRegistry& global();

  /// Adds or replaces the entry for a C++ type.
  ComponentType& add(std::type_index type, std::unique_ptr<ComponentType> entry);
  const ComponentType* find(std::type_index type) const;
  const ComponentType* find(std::string_view name) const;
  /// The entry for unregistered component classes: order 0, no operations.
  static const ComponentType& unregistered();
  std::vector<const ComponentType*> all() const;

 private:
  std::unordered_map<std::type_index, std::unique_ptr<ComponentType>> byType_;
  std::unordered_map<std::string, ComponentType*> byName_;
};

}  // namespace engine
