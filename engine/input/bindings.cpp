/*
 * Maps driving actions to keys and pad buttons in one process-wide table, and asks an Input
 * whether an action is held or pressed through any of them. Bindings read from text go through
 * setKey and setPad, which take a key or button from its former owner before storing it. The text
 * functions write bindings in a form that can be parsed back, while the describe functions make
 * labels for display only.
 */
#include "engine/input/bindings.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "engine/core/static_event.h"
#include "engine/input/input.h"

namespace engine::input {
namespace {

constexpr std::array<std::string_view, kActionCount> kActionNames = {
    "SteerLeft", "SteerRight", "Accelerate", "Brake", "Handbrake", "Reset", "Camera", "Horn", "Pause"};

size_t at(Action a) { return static_cast<size_t>(a); }

// The entries are stored directly, not through setKey, so a key or button repeated here would stay
// on two actions.
std::array<Binding, kActionCount> defaultTable() {
  std::array<Binding, kActionCount> t{};
  auto set = [&](Action a, std::optional<Key> k1, std::optional<Key> k2, std::optional<PadButton> pad) {
    t[at(a)] = {{k1, k2}, pad};
  };
  set(Action::SteerLeft, Key::Left, Key::A, PadButton::DpadLeft);
  set(Action::SteerRight, Key::Right, Key::D, PadButton::DpadRight);
  set(Action::Accelerate, Key::Up, Key::W, PadButton::A);
  set(Action::Brake, Key::Down, Key::S, PadButton::X);
  set(Action::Handbrake, Key::Space, std::nullopt, PadButton::B);
  set(Action::Reset, Key::R, std::nullopt, PadButton::Y);
  set(Action::Camera, Key::C, std::nullopt, PadButton::Back);
  set(Action::Horn, Key::H, std::nullopt, PadButton::LeftStick);
  set(Action::Pause, Key::Escape, Key::P, PadButton::Start);
  return t;
}

std::array<Binding, kActionCount>& table() {
  static std::array<Binding, kActionCount> t = defaultTable();
  // Initialised on the first use of the table, so the reset is registered only once. It assigns
  // into the same array, so references handed out by of() stay valid and show the defaults.
  static const bool hooked = [] {
    detail::registerStaticReset([] { t = defaultTable(); });
    return true;
  }();
  (void)hooked;
  return t;
}

std::string trimmed(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return std::string(s);
}

std::string capitalised(std::string_view name) {
  std::string s(name);
  if (!s.empty()) s[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(s[0])));
  return s;
}

}  // namespace

std::string_view actionName(Action a) { return at(a) < kActionNames.size() ? kActionNames[at(a)] : std::string_view(); }

std::optional<Action> actionFromName(std::string_view name) {
  for (size_t i = 0; i < kActionNames.size(); ++i)
    if (kActionNames[i] == name) return static_cast<Action>(i);
  return std::nullopt;
}

Binding Bindings::defaults(Action a) { return defaultTable()[at(a)]; }
// The index is not checked here or in defaults(): pass a real action, not Count.
const Binding& Bindings::of(Action a) { return table()[at(a)]; }

void Bindings::setKey(Action a, int slot, std::optional<Key> key) {
  if (at(a) >= kActionCount || slot < 0 || slot >= kKeySlots) return;
  auto& t = table();
  // Clear first, store last: the other way round, the loop would wipe the new binding too. With
  // the defaults, setKey(Brake, 0, Key::W) empties Accelerate's second slot and leaves Brake on W
  // and S, with Down unbound.
  if (key)
    for (Binding& b : t)
      for (auto& k : b.keys)
        if (k == key) k.reset();
  t[at(a)].keys[static_cast<size_t>(slot)] = key;
}

void Bindings::setPad(Action a, std::optional<PadButton> button) {
  if (at(a) >= kActionCount) return;
  auto& t = table();
  if (button)
    for (Binding& b : t)
      if (b.pad == button) b.pad.reset();
  t[at(a)].pad = button;
}

void Bindings::resetToDefaults() { table() = defaultTable(); }

bool Bindings::held(const Input& in, Action a) {
  const Binding& b = of(a);
  for (const auto& k : b.keys)
    if (k && in.key(*k)) return true;
  return b.pad && in.padButton(*b.pad);
}

bool Bindings::pressed(const Input& in, Action a) {
  // A second key counts as a new press even while the first is held: with Left down, pressing A
  // makes SteerLeft pressed again.
  const Binding& b = of(a);
  for (const auto& k : b.keys)
    if (k && in.keyPressed(*k)) return true;
  return b.pad && in.padButtonPressed(*b.pad);
}

std::string Bindings::keysText(Action a) {
  std::string text;
  for (const auto& k : of(a).keys) {
    // Empty slots leave no mark in the text, so a key held only in slot 1 comes back in slot 0.
    if (!k) continue;
    if (!text.empty()) text += ',';
    text += keyName(*k);
  }
  return text;
}

std::string Bindings::padText(Action a) {
  const auto& pad = of(a).pad;
  return pad ? std::string(padButtonName(*pad)) : std::string();
}

bool Bindings::setKeysText(Action a, std::string_view text) {
  std::vector<Key> keys;
  for (size_t start = 0; start <= text.size();) {
    // The cap turns "no more commas" into the end of the text. For "left,a" the names end at 4 and
    // 6, then start becomes 7 and the loop stops.
    const size_t comma = std::min(text.find(',', start), text.size());
    const std::string name = trimmed(text.substr(start, comma - start));
    start = comma + 1;
    if (name.empty()) continue;
    auto key = keyFromName(name);
    // Nothing has been bound yet, so an unknown name or a third key leaves the old bindings whole.
    if (!key || keys.size() == kKeySlots) return false;
    keys.push_back(*key);
  }
  // Slots without a name are cleared, so an empty text unbinds both. For "a,a" the second setKey
  // takes A out of slot 0, leaving it in slot 1 alone.
  for (int slot = 0; slot < kKeySlots; ++slot)
    setKey(a, slot,
           slot < static_cast<int>(keys.size()) ? std::optional<Key>(keys[static_cast<size_t>(slot)]) : std::nullopt);
  return true;
}

bool Bindings::setPadText(Action a, std::string_view text) {
  const std::string name = trimmed(text);
  if (name.empty()) {
    setPad(a, std::nullopt);
    return true;
  }
  auto button = padButtonFromName(name);
  if (!button) return false;
  setPad(a, *button);
  return true;
}

std::string Bindings::describeKeys(Action a) {
  std::string text;
  for (const auto& k : of(a).keys) {
    if (!k) continue;
    if (!text.empty()) text += " / ";
    text += capitalised(keyName(*k));
  }
  return text.empty() ? "-" : text;
}

std::string Bindings::describePad(Action a) {
  const auto& pad = of(a).pad;
  if (!pad) return "-";
  std::string name(padButtonName(*pad));
  // "dpad left" becomes "D-pad left"; a one-letter name such as "a" becomes "A button" below.
  if (name.starts_with("dpad")) name.replace(0, 4, "D-pad");
  return name.size() <= 1 ? capitalised(name) + " button" : capitalised(name);
}

}  // namespace engine::input
