#pragma once
/// What the scene author can set: for each component class its fields (by their given
/// names) and, through the core registry, its bindable operations; also plain records
/// (such as a level's data) and enumerations by value name. The loader, the validator
/// and the inspector all read this one table.
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/core/registry.h"

namespace engine {
class GameObject;
class Runtime;
}  // namespace engine

namespace engine::scene {

/// What a field reader needs from the loader: object ids, and a place for errors.
class FieldContext {
 public:
  virtual ~FieldContext() = default;
  /// The object with that id in the scene being loaded; reports a dangling id and
  /// returns null.
  virtual GameObject* object(const nlohmann::json& id) = 0;
  /// Report a fault; the loader adds the file, object path and field.
  virtual void error(const std::string& message) = 0;

  /// Where inside the field a reader is (list index, record field), e.g. "[2].LevelObject";
  /// list and record readers push and pop their parts so errors point at the element.
  std::string where() const;
  void push(std::string part) { parts_.push_back(std::move(part)); }
  void pop() { parts_.pop_back(); }

 private:
  std::vector<std::string> parts_;
};

/// Pushes one part of the field position for the lifetime of the scope.
class FieldScope {
 public:
  FieldScope(FieldContext& ctx, std::string part) : ctx_(ctx) { ctx_.push(std::move(part)); }
  ~FieldScope() { ctx_.pop(); }
  FieldScope(const FieldScope&) = delete;
  FieldScope& operator=(const FieldScope&) = delete;

 private:
  FieldContext& ctx_;
};

struct FieldInfo {
  std::string name;
  /// Human-readable kind: "int", "float", "object", "list of Level_Data", "Scenes" ...
  std::string kind;
  std::function<void(void* owner, const nlohmann::json& value, FieldContext& ctx)> read;
  std::function<nlohmann::json(const void* owner)> write;
};

struct ComponentClass : ComponentType {
  std::vector<FieldInfo> fields;
  const FieldInfo* findField(std::string_view field) const;
};

struct RecordClass {
  std::string name;
  std::vector<FieldInfo> fields;
  const FieldInfo* findField(std::string_view field) const;
};

struct EnumTable {
  std::string name;
  std::vector<std::pair<std::string, long long>> values;
  const long long* find(std::string_view valueName) const;
  const std::string* nameOf(long long value) const;
};

class ClassRegistry {
 public:
  static ClassRegistry& global();

  /// Registers a component class in the core registry too (execution order, operations).
  ComponentClass& addComponent(std::type_index type, std::unique_ptr<ComponentClass> cls);
  const ComponentClass* findComponent(std::string_view name) const;
  const ComponentClass* findComponent(std::type_index type) const;
  std::vector<const ComponentClass*> components() const;

  RecordClass& addRecord(std::type_index type, std::string name);
  const RecordClass* findRecord(std::type_index type) const;

  EnumTable& addEnum(std::type_index type, std::string name);
  const EnumTable* findEnum(std::type_index type) const;

 private:
  std::map<std::type_index, ComponentClass*> components_;
  std::map<std::type_index, RecordClass> records_;
  std::map<std::type_index, EnumTable> enums_;
};

}  // namespace engine::scene
