/*
 * Stores and finds the descriptions of component classes, records and enumerations by C++ type.
 * Component descriptions are handed over to the core TypeRegistry and only a raw pointer is kept
 * here, while records and enumerations live in this object's maps. A lookup without a match
 * returns null, which callers must test.
 */
#include "engine/scene/class_registry.h"

namespace engine::scene {

namespace {
// The first match wins if a name was added twice. The pointer refers into the list, so adding
// fields later can invalidate it.
template <class List>
const FieldInfo* findIn(const List& fields, std::string_view name) {
  for (const FieldInfo& f : fields)
    if (f.name == name) return &f;
  return nullptr;
}
}  // namespace

std::string FieldContext::where() const {
  // Parts are joined without a separator, so they must bring their own brackets or dots.
  std::string out;
  for (const std::string& p : parts_) out += p;
  return out;
}

const FieldInfo* ComponentClass::findField(std::string_view field) const { return findIn(fields, field); }
const FieldInfo* RecordClass::findField(std::string_view field) const { return findIn(fields, field); }

const long long* EnumTable::find(std::string_view valueName) const {
  for (const auto& [n, v] : values)
    if (n == valueName) return &v;
  return nullptr;
}

const std::string* EnumTable::nameOf(long long value) const {
  for (const auto& [n, v] : values)
    if (v == value) return &n;
  return nullptr;
}

ClassRegistry& ClassRegistry::global() {
  // Built on first use, so registrations made during static initialisation find it ready.
  static ClassRegistry registry;
  return registry;
}

ComponentClass& ClassRegistry::addComponent(std::type_index type, std::unique_ptr<ComponentClass> cls) {
  // Taken before the move, which leaves cls empty.
  ComponentClass* raw = cls.get();
  TypeRegistry::global().add(type, std::move(cls));
  components_[type] = raw;
  return *raw;
}

const ComponentClass* ClassRegistry::findComponent(std::string_view name) const {
  // The cast also gives null for a type known to the core registry but not registered as a
  // ComponentClass.
  return dynamic_cast<const ComponentClass*>(TypeRegistry::global().find(name));
}

const ComponentClass* ClassRegistry::findComponent(std::type_index type) const {
  auto it = components_.find(type);
  return it == components_.end() ? nullptr : it->second;
}

std::vector<const ComponentClass*> ClassRegistry::components() const {
  std::vector<const ComponentClass*> out;
  // The order follows type_index, not registration or execution order.
  for (const auto& [_, c] : components_) out.push_back(c);
  return out;
}

RecordClass& ClassRegistry::addRecord(std::type_index type, std::string name) {
  RecordClass& r = records_[type];
  r.name = std::move(name);
  // Registering a type again reuses its entry, so old fields must go or they would appear twice.
  // References to other records stay valid because map nodes do not move.
  r.fields.clear();
  return r;
}

const RecordClass* ClassRegistry::findRecord(std::type_index type) const {
  auto it = records_.find(type);
  return it == records_.end() ? nullptr : &it->second;
}

EnumTable& ClassRegistry::addEnum(std::type_index type, std::string name) {
  EnumTable& e = enums_[type];
  e.name = std::move(name);
  e.values.clear();
  return e;
}

const EnumTable* ClassRegistry::findEnum(std::type_index type) const {
  auto it = enums_.find(type);
  return it == enums_.end() ? nullptr : &it->second;
}

}  // namespace engine::scene
