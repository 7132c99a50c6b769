/*
 * Keeps one key per action in a process-wide table and answers pressed and held queries by looking
 * up that key and asking an Input. The caller's Input is used when given, else the current
 * runtime's; with neither, both queries are false.
 */
#include "engine/input/actions.h"

#include <array>

#include "engine/core/static_event.h"
#include "engine/input/input.h"

namespace engine::input {

namespace {

constexpr size_t kActions = static_cast<size_t>(Action::Count);
constexpr std::array<std::string_view, kActions> kActionNames = {"reset vehicle", "camera view", "horn"};
constexpr std::array<Key, kActions> kDefaultKeys = {Key::R, Key::C, Key::H};

std::array<Key, kActions>& bindings() {
  static std::array<Key, kActions> keys = kDefaultKeys;
  static const bool hooked = [] {
    // One runtime per test: each starts from the default keys.
    detail::registerStaticReset([] { keys = kDefaultKeys; });
    return true;
  }();
  (void)hooked;
  return keys;
}

// Count and other values outside the table fall back to entry 0, so no lookup runs past the
// arrays.
size_t index(Action a) { return static_cast<size_t>(a) < kActions ? static_cast<size_t>(a) : 0; }

const Input* source(const Input* in) { return in ? in : Input::find(); }

}  // namespace

std::string_view actionName(Action a) { return kActionNames[index(a)]; }
Key defaultKey(Action a) { return kDefaultKeys[index(a)]; }
Key keyOf(Action a) { return bindings()[index(a)]; }
void bind(Action a, Key key) {
  // Key::Count is ignored: Input would use it as an index one past its key arrays.
  if (key != Key::Count) bindings()[index(a)] = key;
}

bool actionPressed(Action a, const Input* in) {
  const Input* i = source(in);
  return i && i->keyPressed(keyOf(a));
}

bool actionHeld(Action a, const Input* in) {
  const Input* i = source(in);
  return i && i->key(keyOf(a));
}

}  // namespace engine::input
