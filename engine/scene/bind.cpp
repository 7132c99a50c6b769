/*
 * Turns scene-file JSON into event listeners, number lists and records, and writes events and
 * records back. Problems go to the FieldContext instead of being thrown, and a FieldScope around
 * each list item or key tells the context where the reader is. Reading carries on after a bad
 * listener or record field, so one pass can report several mistakes.
 */
#include "engine/scene/bind.h"

#include <cxxabi.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>

namespace engine::scene {

std::string typeNameOf(const std::type_info& t) {
  int status = 0;
  // The demangler allocates with malloc, hence std::free as the deleter. If it fails, the raw name
  // is used.
  std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(t.name(), nullptr, nullptr, &status), std::free);
  std::string s = status == 0 && name ? name.get() : t.name();
  // Drops the namespaces: engine::render::Camera becomes Camera.
  if (auto pos = s.rfind("::"); pos != std::string::npos) s = s.substr(pos + 2);
  return s;
}

std::string describeJson(const json& j) {
  std::string s = j.dump();
  // 37 characters and three dots, so a shortened text is exactly 40 long.
  if (s.size() > 40) s = s.substr(0, 37) + "...";
  return s;
}

namespace {
// Whether a listener's number argument fits the int or float it becomes (non-numbers pass):
// out of range it would wrap or turn infinite.
bool numberFits(const json& a) {
  // Tested first because is_number_integer() is also true for unsigned values. Read as a signed
  // number, 18446744073709551615 would become -1 and pass.
  if (a.is_number_unsigned())
    return a.get<unsigned long long>() <= static_cast<unsigned long long>(std::numeric_limits<int>::max());
  if (a.is_number_integer())
    return a.get<long long>() >= std::numeric_limits<int>::min() &&
           a.get<long long>() <= std::numeric_limits<int>::max();
  return !a.is_number() || detail::fitsIn<float>(a.get<double>());
}
}  // namespace

// A scene event is a list of listeners:
//   [{"target": "pauseMenu", "component": "KV_GameController", "operation": "resume"},
//    {"target": "hud", "component": "KV_GameController", "operation": "SetLevel", "arg": 0.5}]
// "arg" is a number, a string, true/false, or {"object": id}.
void readSceneEvent(const json& j, SceneEvent& e, FieldContext& ctx) {
  if (!j.is_array()) {
    ctx.error("expected a list of listeners, found " + describeJson(j));
    return;
  }
  // Cleared only once the value is known to be a list, so a wrong value keeps the old listeners.
  // From here on, bad entries are left out and the good ones kept in order.
  e.persistent.clear();
  for (size_t i = 0; i < j.size(); ++i) {
    const json& l = j[i];
    FieldScope at(ctx, "[" + std::to_string(i) + "]");
    // The contains() checks must come first, since operator[] on a const object requires the key
    // to exist.
    if (!l.is_object() || !l.contains("target") || !l.contains("component") || !l.contains("operation") ||
        !l["component"].is_string() || !l["operation"].is_string()) {
      ctx.error("a listener needs target, component and operation, found " + describeJson(l));
      continue;
    }
    PersistentCall call;
    call.target = ctx.object(l["target"]);
    call.componentType = l["component"].get<std::string>();
    call.operation = l["operation"].get<std::string>();
    const ComponentClass* cls = ClassRegistry::global().findComponent(call.componentType);
    if (!cls) {
      ctx.error("listener names unknown component type '" + call.componentType + "'");
      continue;
    }
    if (!cls->findOperation(call.operation)) {
      ctx.error(call.componentType + " has no operation '" + call.operation + "'");
      continue;
    }
    if (l.contains("arg")) {
      const json& a = l["arg"];
      // The order of the tests matters: is_number() is true for integers too, so they are taken
      // first. 2 arrives as an int and 2.0 as a float. A bad argument is reported, but the
      // listener is still added, without that argument.
      if (!numberFits(a))
        ctx.error("listener argument " + describeJson(a) + " is out of the " +
                  (a.is_number_integer() ? "int" : "float") + " range");
      else if (a.is_boolean())
        call.argument = a.get<bool>();
      else if (a.is_number_integer())
        call.argument = a.get<int>();
      else if (a.is_number())
        call.argument = a.get<float>();
      else if (a.is_string())
        call.argument = a.get<std::string>();
      else if (a.is_object() && a.contains("object"))
        call.argument = Ref<GameObject>(ctx.object(a["object"]));
      else
        ctx.error("listener argument must be a number, string, bool or {\"object\": id}");
    }
    e.persistent.push_back(std::move(call));
  }
}

json writeSceneEvent(const SceneEvent& e) {
  json a = json::array();
  for (const PersistentCall& c : e.persistent) {
    json l = {{"component", c.componentType}, {"operation", c.operation}};
    GameObject* t = c.target.get();
    l["target"] = t ? json(t->path()) : json(nullptr);
    // A listener without an argument gets no "arg" key, which readSceneEvent accepts as it stands.
    std::visit(
        [&](const auto& v) {
          using V = std::decay_t<decltype(v)>;
          if constexpr (std::is_same_v<V, Ref<GameObject>>)
            l["arg"] = {{"object", v ? v->path() : ""}};
          else if constexpr (!std::is_same_v<V, std::monostate>)
            l["arg"] = v;
        },
        c.argument);
    a.push_back(l);
  }
  return a;
}

namespace detail {

// `out` is written before the finite check, so callers must go by the result, not by the value.
bool readNumber(const json& j, double& out, FieldContext& ctx) {
  if (!j.is_number()) {
    ctx.error("expected a number, found " + describeJson(j));
    return false;
  }
  out = j.get<double>();
  if (!std::isfinite(out)) {
    ctx.error("expected a finite number");
    return false;
  }
  return true;
}

// `out` needs room for `count` floats. A shorter list leaves the rest alone: with 3 or 4 allowed,
// [1, 0, 0] keeps out[3]. If a later element fails, the earlier ones have already been stored.
bool readFloats(const json& j, float* out, int count, int minCount, FieldContext& ctx) {
  if (!j.is_array() || j.size() < static_cast<size_t>(minCount) || j.size() > static_cast<size_t>(count)) {
    ctx.error("expected a list of " + std::to_string(minCount == count ? count : minCount) +
              (minCount == count ? "" : " or " + std::to_string(count)) + " numbers, found " + describeJson(j));
    return false;
  }
  for (size_t i = 0; i < j.size(); ++i) {
    double d = 0;
    if (!readNumber(j[i], d, ctx)) return false;
    if (!fitsIn<float>(d)) {
      ctx.error(kOutOfFloatRange + describeJson(j[i]));
      return false;
    }
    out[i] = static_cast<float>(d);
  }
  return true;
}

// Walks the keys of the JSON, not the fields, so absent fields keep their values and unknown keys
// are found. `owner` is untyped and must point to an object of the type that `rec` describes.
void readRecord(const RecordClass& rec, void* owner, const json& j, FieldContext& ctx) {
  if (!j.is_object()) {
    ctx.error("expected a " + rec.name + " record, found " + describeJson(j));
    return;
  }
  for (const auto& [key, value] : j.items()) {
    FieldScope at(ctx, "." + key);
    if (const FieldInfo* f = rec.findField(key))
      f->read(owner, value, ctx);
    else
      ctx.error(rec.name + " has no field '" + key + "'");
  }
}

json writeRecord(const RecordClass& rec, const void* owner) {
  json o = json::object();
  for (const FieldInfo& f : rec.fields) o[f.name] = f.write(owner);
  return o;
}

}  // namespace detail
}  // namespace engine::scene
