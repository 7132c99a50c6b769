/*
 * Builds the typed readers, writers and argument conversions that let JSON scene data set C++
 * members, and files them in the global ClassRegistry. The functions of bind create a registry
 * entry, and for components and records return a builder that appends to that entry. A field
 * becomes a FieldInfo whose closures call readValue and writeValue, which choose a branch by the
 * member's type at compile time and recurse through lists. Faults in the data go to the
 * FieldContext, while an operation argument of the wrong kind throws. Register enumerations,
 * records and component classes before fields that mention them, because kind texts are computed
 * at registration.
 */
#pragma once
/// Registration of component classes, records and enumerations for scene files:
///
///   using engine::scene::bind;
///   bind::component<KV_GameController>("KV_GameController")
///       .order(0)
///       .field("playableLevels", &KV_GameController::playableLevels)
///       .field("levels", &KV_GameController::levels)
///       .op("SetVolium", &KV_GameController::SetVolium);
///   bind::record<Level_Data>("Level_Data").field("LevelObject", &Level_Data::LevelObject);
///   bind::enumeration<Scenes>("Scenes", {{"KV_Splash", Scenes::KV_Splash}, ...});
///
/// Field kinds: bool, int, float, string, Vec2, Vec3, Color, registered enumerations
/// (by value name), Ref<GameObject> and Ref<component> (by object id), assets (T* of an
/// Asset type, by name), SceneEvent, registered records, and lists of any of these.
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/assets.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/scene_event.h"
#include "engine/scene/class_registry.h"

namespace engine::scene {

using json = nlohmann::json;

template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {
  using Target = T;
};
template <class T>
struct IsVector : std::false_type {};
// The allocator parameter is matched too, so a vector with a custom allocator still counts as a
// list.
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {
  using Element = T;
};

/// Reads a list of object ids into scene-event listeners (defined with the loader).
void readSceneEvent(const json& j, SceneEvent& e, FieldContext& ctx);
json writeSceneEvent(const SceneEvent& e);
std::string describeJson(const json& j);
std::string typeNameOf(const std::type_info& t);

// Branch order matters: bool is also an integral type, so it must be tested before int. Lists
// recurse, so a vector of vectors of int gives "list of list of int".
template <class T>
std::string kindOf() {
  if constexpr (std::is_same_v<T, bool>)
    return "bool";
  else if constexpr (std::is_integral_v<T>)
    return "int";
  else if constexpr (std::is_floating_point_v<T>)
    return "float";
  else if constexpr (std::is_same_v<T, std::string>)
    return "string";
  else if constexpr (std::is_same_v<T, Vec2>)
    return "vector2";
  else if constexpr (std::is_same_v<T, Vec3>)
    return "vector3";
  else if constexpr (std::is_same_v<T, Color>)
    return "colour";
  else if constexpr (std::is_same_v<T, SceneEvent>)
    return "event";
  else if constexpr (std::is_enum_v<T>) {
    // The registered name is looked up when this runs. makeField stores the result, so a type
    // registered later keeps its fallback text in fields already made; reading and writing look
    // the type up afresh and are unaffected.
    const EnumTable* e = ClassRegistry::global().findEnum(typeid(T));
    return e ? e->name : "enumeration";
  } else if constexpr (IsRef<T>::value) {
    using U = typename IsRef<T>::Target;
    if constexpr (std::is_same_v<U, GameObject>)
      return "object";
    else {
      const ComponentClass* c = ClassRegistry::global().findComponent(typeid(U));
      return c ? c->name : typeNameOf(typeid(U));
    }
  } else if constexpr (std::is_pointer_v<T>) {
    return "asset " + typeNameOf(typeid(std::remove_pointer_t<T>));
  } else if constexpr (IsVector<T>::value) {
    return "list of " + kindOf<typename IsVector<T>::Element>();
  } else {
    const RecordClass* r = ClassRegistry::global().findRecord(typeid(T));
    return r ? r->name : typeNameOf(typeid(T));
  }
}

template <class T>
void readValue(const json& j, T& out, FieldContext& ctx);
template <class T>
json writeValue(const T& v);

namespace detail {
/// Whether a finite double is inside the range of floating type T (a float field given
/// 1e300 would otherwise read as infinity).
template <class T>
bool fitsIn(double d) {
  // The lower bound is -max() because min() of a floating type is its smallest positive normal
  // value. For float the limit is about 3.4e38, so 1e300 fails; when T is double, any finite value
  // passes.
  return d >= -double(std::numeric_limits<T>::max()) && d <= double(std::numeric_limits<T>::max());
}
inline constexpr const char* kOutOfFloatRange = "expected a number in the range of a float, found ";
bool readNumber(const json& j, double& out, FieldContext& ctx);
bool readFloats(const json& j, float* out, int count, int minCount, FieldContext& ctx);
void readRecord(const RecordClass& rec, void* owner, const json& j, FieldContext& ctx);
json writeRecord(const RecordClass& rec, const void* owner);
}  // namespace detail

// A rejected scalar, enumeration, reference or asset leaves `out` as it was, so the member keeps
// its earlier value. Errors are reported through ctx and do not stop the caller, which lets a list
// go on to its next element.
template <class T>
void readValue(const json& j, T& out, FieldContext& ctx) {
  if constexpr (std::is_same_v<T, bool>) {
    if (j.is_boolean())
      out = j.get<bool>();
    else
      ctx.error("expected true or false, found " + describeJson(j));
  } else if constexpr (std::is_integral_v<T> || std::is_floating_point_v<T>) {
    double d = 0;
    if (!detail::readNumber(j, d, ctx)) return;
    // Wholeness is judged by a round trip through long long: 2.5 becomes 2, differs, and is
    // refused, while 3.0 comes back equal and is accepted. For a 32-bit int, 3000000000 already
    // fails the range test, and the || then skips the cast.
    if constexpr (std::is_integral_v<T>) {
      // The range first: converting a double outside it is undefined.
      if (d < double(std::numeric_limits<T>::min()) || d > double(std::numeric_limits<T>::max()) ||
          d != static_cast<double>(static_cast<long long>(d))) {
        ctx.error("expected a whole number in range, found " + describeJson(j));
        return;
      }
    } else if (!detail::fitsIn<T>(d)) {
      ctx.error(detail::kOutOfFloatRange + describeJson(j));
      return;
    }
    out = static_cast<T>(d);
  } else if constexpr (std::is_same_v<T, std::string>) {
    if (j.is_string())
      out = j.get<std::string>();
    else
      ctx.error("expected a string, found " + describeJson(j));
  } else if constexpr (std::is_same_v<T, Vec2>) {
    float f[2] = {0, 0};
    if (detail::readFloats(j, f, 2, 2, ctx)) out = {f[0], f[1]};
  } else if constexpr (std::is_same_v<T, Vec3>) {
    float f[3] = {0, 0, 0};
    if (detail::readFloats(j, f, 3, 3, ctx)) out = {f[0], f[1], f[2]};
  } else if constexpr (std::is_same_v<T, Color>) {
    // Three numbers are enough here, as the minimum count passed is 3. The array is prefilled with
    // 1, so an alpha that readFloats does not write comes out as 1.
    float f[4] = {1, 1, 1, 1};
    if (detail::readFloats(j, f, 4, 3, ctx)) out = {f[0], f[1], f[2], f[3]};
  } else if constexpr (std::is_same_v<T, SceneEvent>) {
    readSceneEvent(j, out, ctx);
  } else if constexpr (std::is_enum_v<T>) {
    const EnumTable* e = ClassRegistry::global().findEnum(typeid(T));
    if (!e) {
      ctx.error("enumeration " + typeNameOf(typeid(T)) + " is not registered");
    } else if (!j.is_string()) {
      ctx.error("expected a value name of " + e->name + ", found " + describeJson(j));
    } else if (const long long* v = e->find(j.get<std::string>())) {
      out = static_cast<T>(*v);
    } else {
      ctx.error("'" + j.get<std::string>() + "' is not a value of " + e->name);
    }
  } else if constexpr (IsRef<T>::value) {
    using U = typename IsRef<T>::Target;
    // An explicit null clears the reference and is not a fault. It has to be handled before
    // ctx.object, which would treat the value as an id.
    if (j.is_null()) {
      out = nullptr;
      return;
    }
    // ctx.object has already reported a dangling id, so returning quietly avoids a second error
    // for the same fault.
    GameObject* o = ctx.object(j);
    if (!o) return;
    if constexpr (std::is_same_v<U, GameObject>) {
      out = o;
    } else {
      U* c = o->getComponent<U>();
      // kindOf<U*> yields "asset " followed by the type name; substr(6) drops those six characters
      // and leaves the component's type name for the message.
      if (!c)
        ctx.error("object '" + o->path() + "' has no " + kindOf<U*>().substr(6) + " component");
      else
        out = c;
    }
  } else if constexpr (std::is_pointer_v<T>) {
    using U = std::remove_pointer_t<T>;
    static_assert(std::is_base_of_v<Asset, U>, "pointer fields must name an asset type");
    if (j.is_null()) {
      out = nullptr;
    } else if (!j.is_string()) {
      ctx.error("expected an asset name, found " + describeJson(j));
    } else if (U* a = Assets::find<U>(j.get<std::string>())) {
      out = a;
    } else {
      ctx.error("no " + typeNameOf(typeid(U)) + " asset named '" + j.get<std::string>() + "'");
    }
  } else if constexpr (IsVector<T>::value) {
    if (!j.is_array()) {
      ctx.error("expected a list, found " + describeJson(j));
      return;
    }
    // Clearing first makes resize build fresh elements, so nothing from the previous contents
    // survives in an element that fails to read. Sizing the list once before the loop also keeps
    // the out[i] references valid while nested readers fill them.
    out.clear();
    out.resize(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
      // The scope lasts for one iteration, so the index is popped before the next is pushed. For a
      // list inside a list, element 0 of element 1 is reported at "[1][0]".
      FieldScope at(ctx, "[" + std::to_string(i) + "]");
      readValue(j[i], out[i], ctx);
    }
  } else {
    // Any type that reached no earlier branch is taken for a record, so an unsupported member type
    // compiles and shows up as this error at load time.
    const RecordClass* rec = ClassRegistry::global().findRecord(typeid(T));
    if (!rec)
      ctx.error("record type " + typeNameOf(typeid(T)) + " is not registered");
    else
      detail::readRecord(*rec, &out, j, ctx);
  }
}

// Counterpart of readValue, but its output can't always be read back: object and component
// references are written as paths, whereas readValue passes the value to ctx.object as an id.
template <class T>
json writeValue(const T& v) {
  if constexpr (std::is_same_v<T, bool> || std::is_arithmetic_v<T> || std::is_same_v<T, std::string>) {
    return v;
  } else if constexpr (std::is_same_v<T, Vec2>) {
    return json::array({v.x, v.y});
  } else if constexpr (std::is_same_v<T, Vec3>) {
    return json::array({v.x, v.y, v.z});
  } else if constexpr (std::is_same_v<T, Color>) {
    return json::array({v.r, v.g, v.b, v.a});
  } else if constexpr (std::is_same_v<T, SceneEvent>) {
    return writeSceneEvent(v);
  } else if constexpr (std::is_enum_v<T>) {
    const EnumTable* e = ClassRegistry::global().findEnum(typeid(T));
    // A value without a registered name, such as a combination of flags, falls back to its number.
    // readValue accepts enumeration names only, so that number would be refused on reading.
    const std::string* n = e ? e->nameOf(static_cast<long long>(v)) : nullptr;
    return n ? json(*n) : json(static_cast<long long>(v));
  } else if constexpr (IsRef<T>::value) {
    if (auto* p = v.get()) {
      if constexpr (std::is_same_v<typename IsRef<T>::Target, GameObject>)
        return p->path();
      else
        return p->gameObject().path();
    }
    // Tells a reference that was set but whose target is gone from one that was never set; the
    // second is written as null.
    return v.isSet() ? json("(destroyed)") : json(nullptr);
  } else if constexpr (std::is_pointer_v<T>) {
    return v ? json(v->name()) : json(nullptr);
  } else if constexpr (IsVector<T>::value) {
    json a = json::array();
    for (const auto& e : v) a.push_back(writeValue(e));
    return a;
  } else {
    const RecordClass* rec = ClassRegistry::global().findRecord(typeid(T));
    return rec ? detail::writeRecord(*rec, &v) : json("(unregistered record)");
  }
}

// The closures capture just the member pointer, so one FieldInfo serves all instances of Owner.
// The void* they receive must have been made from an Owner*, since a static_cast from void* makes
// no base class adjustment.
template <class Owner, class M>
FieldInfo makeField(std::string name, M Owner::*member) {
  FieldInfo f;
  f.name = std::move(name);
  f.kind = kindOf<M>();
  f.read = [member](void* owner, const json& j, FieldContext& ctx) {
    readValue(j, static_cast<Owner*>(owner)->*member, ctx);
  };
  f.write = [member](const void* owner) { return writeValue(static_cast<const Owner*>(owner)->*member); };
  return f;
}

namespace detail {
// Converts the argument stored with an operation into the parameter type P. An empty argument
// (monostate) gives false, zero, an empty string or null according to the type. Numbers convert
// between int and float, so 2.9 passed to an int parameter becomes 2, but a bool is refused for a
// numeric parameter.
template <class P>
P argAs(const Arg& a, const std::string& op) {
  using D = std::decay_t<P>;
  // Declared as returning P, though it only throws, so that each branch can end in `return
  // fail()`.
  auto fail = [&]() -> P { throw std::invalid_argument("operation " + op + " got an argument of the wrong kind"); };
  if constexpr (std::is_same_v<D, bool>) {
    if (auto* b = std::get_if<bool>(&a)) return *b;
    if (auto* i = std::get_if<int>(&a)) return *i != 0;
    if (std::holds_alternative<std::monostate>(a)) return false;
    return fail();
  } else if constexpr (std::is_arithmetic_v<D>) {
    if (auto* i = std::get_if<int>(&a)) return static_cast<D>(*i);
    if (auto* f = std::get_if<float>(&a)) return static_cast<D>(*f);
    if (std::holds_alternative<std::monostate>(a)) return D{};
    return fail();
  } else if constexpr (std::is_same_v<D, std::string>) {
    if (auto* s = std::get_if<std::string>(&a)) return *s;
    if (std::holds_alternative<std::monostate>(a)) return std::string();
    return fail();
  } else if constexpr (std::is_same_v<D, GameObject*>) {
    if (auto* r = std::get_if<Ref<GameObject>>(&a)) return r->get();
    if (std::holds_alternative<std::monostate>(a)) return nullptr;
    return fail();
  } else if constexpr (std::is_pointer_v<D>) {
    using U = std::remove_pointer_t<D>;
    static_assert(std::is_base_of_v<Asset, U>, "operation arguments of pointer type must be assets");
    if (auto* s = std::get_if<std::string>(&a)) return Assets::find<U>(*s);
    if (std::holds_alternative<std::monostate>(a)) return nullptr;
    return fail();
  } else {
    // The condition depends on D, so it fires only when an operation with such a parameter is
    // instantiated, not when the header is parsed.
    static_assert(sizeof(D) == 0, "unsupported operation argument");
  }
}

// The closing "asset" needs no check of its own: op also instantiates argAs for the same P, which
// rejects at compile time what is not an asset pointer.
template <class P>
std::string argKindOf() {
  using D = std::decay_t<P>;
  if constexpr (std::is_same_v<D, bool>)
    return "bool";
  else if constexpr (std::is_integral_v<D>)
    return "int";
  else if constexpr (std::is_floating_point_v<D>)
    return "float";
  else if constexpr (std::is_same_v<D, std::string>)
    return "string";
  else if constexpr (std::is_same_v<D, GameObject*>)
    return "object";
  else
    return "asset";
}
}  // namespace detail

// Holds a reference to the entry already in the registry, so chained calls take effect at once and
// there is no final commit step.
template <class T>
class ComponentBuilder {
 public:
  explicit ComponentBuilder(ComponentClass& cls) : cls_(cls) {}
  /// Lower starts (and updates) first.
  ComponentBuilder& order(int executionOrder) {
    cls_.executionOrder = executionOrder;
    return *this;
  }
  // Owner is deduced apart from T because a pointer to an inherited member has the base class in
  // its type: &Derived::x is an `int Base::*` when Base declares x.
  template <class M, class Owner>
  ComponentBuilder& field(std::string name, M Owner::*member) {
    static_assert(std::is_base_of_v<Owner, T>);
    cls_.fields.push_back(makeField<Owner, M>(std::move(name), member));
    // Replaces the closures from makeField, which expect an Owner*. Here the void* comes from a
    // Component*, so it must be cast back to exactly that, then down to T and up to Owner.
    // Skipping a step would give a wrong address when T has several bases.
    cls_.fields.back().read = [member](void* owner, const json& j, FieldContext& ctx) {
      readValue(j, static_cast<Owner*>(static_cast<T*>(static_cast<Component*>(owner)))->*member, ctx);
    };
    cls_.fields.back().write = [member](const void* owner) {
      return writeValue(
          static_cast<const Owner*>(static_cast<const T*>(static_cast<const Component*>(owner)))->*member);
    };
    return *this;
  }
  template <class Owner, class R>
  ComponentBuilder& op(std::string name, R (Owner::*fn)()) {
    // The empty kind marks an operation without a parameter; the argument passed at call time is
    // ignored, as is the method's return value.
    cls_.operations.push_back({name, "", [fn](Component& c, const Arg&) { (static_cast<T&>(c).*fn)(); }});
    return *this;
  }
  template <class Owner, class R, class P>
  ComponentBuilder& op(std::string name, R (Owner::*fn)(P)) {
    // `name` is copied, not moved, because the entry and the closure both need it; the closure
    // uses it in the error text of argAs.
    cls_.operations.push_back({name, detail::argKindOf<P>(), [fn, name](Component& c, const Arg& a) {
                                 (static_cast<T&>(c).*fn)(detail::argAs<P>(a, name));
                               }});
    return *this;
  }

 private:
  ComponentClass& cls_;
};

template <class R>
class RecordBuilder {
 public:
  explicit RecordBuilder(RecordClass& cls) : cls_(cls) {}
  template <class M>
  RecordBuilder& field(std::string name, M R::*member) {
    // The closures of makeField are kept as they are, since readValue passes a record's own
    // address as owner, which is an R* and not a Component*.
    cls_.fields.push_back(makeField<R, M>(std::move(name), member));
    return *this;
  }

 private:
  RecordClass& cls_;
};

struct bind {
  /// Registers (or re-registers) component class T under `name`; fields are read through
  /// Component*, so the owner pointer handed to a field reader is always a Component*.
  template <class T>
  static ComponentBuilder<T> component(std::string name) {
    static_assert(std::is_base_of_v<Component, T>);
    auto cls = std::make_unique<ComponentClass>();
    cls->name = std::move(name);
    // Requires T to be default constructible; field values are set afterwards through the readers.
    cls->create = [] { return std::make_unique<T>(); };
    return ComponentBuilder<T>(ClassRegistry::global().addComponent(typeid(T), std::move(cls)));
  }
  template <class R>
  static RecordBuilder<R> record(std::string name) {
    return RecordBuilder<R>(ClassRegistry::global().addRecord(typeid(R), std::move(name)));
  }
  template <class E>
  static void enumeration(std::string name, std::initializer_list<std::pair<const char*, E>> values) {
    EnumTable& t = ClassRegistry::global().addEnum(typeid(E), std::move(name));
    // Order counts when two enumerators share a value: writing uses the first name listed, while
    // reading accepts both.
    for (const auto& [n, v] : values) t.values.emplace_back(n, static_cast<long long>(v));
  }
};

}  // namespace engine::scene
