#pragma once
/// The driving actions and the keys and pad buttons bound to them. Every action has two key
/// slots and one pad button; the player rebinds them in Settings. A key or button belongs to
/// one action at a time: binding it elsewhere takes it from its old action. The bindings are
/// process-wide (they outlive scenes) and reset between tests.
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "engine/input/keys.h"

namespace engine::input {

class Input;

enum class Action { SteerLeft, SteerRight, Accelerate, Brake, Handbrake, Reset, Camera, Horn, Pause, Count };
inline constexpr size_t kActionCount = static_cast<size_t>(Action::Count);
inline constexpr int kKeySlots = 2;

/// "SteerLeft", "Handbrake" ... (the name used in the preferences); empty for Count.
std::string_view actionName(Action a);
std::optional<Action> actionFromName(std::string_view name);

struct Binding {
  std::array<std::optional<Key>, kKeySlots> keys;
  std::optional<PadButton> pad;
  bool operator==(const Binding&) const = default;
};

class Bindings {
 public:
  /// The bindings of a first start: arrows and WASD, space, R, C, H, Escape; on a pad the
  /// d-pad steers, A drives, X brakes, B pulls the handbrake, Y resets, Back turns the
  /// camera, the left stick's click sounds the horn and Start pauses.
  static Binding defaults(Action a);
  static const Binding& of(Action a);
  /// Binds `key` to slot 0 or 1 of `a` (nothing: clears the slot); taken from any other action.
  static void setKey(Action a, int slot, std::optional<Key> key);
  static void setPad(Action a, std::optional<PadButton> button);
  static void resetToDefaults();

  /// Held or pressed this frame through any of its keys or its pad button.
  static bool held(const Input& in, Action a);
  static bool pressed(const Input& in, Action a);

  /// The text kept in the preferences: "left,a" and "dpad left" ("" for nothing bound).
  static std::string keysText(Action a);
  static std::string padText(Action a);
  /// Reads them back; false (nothing changed) for a text that names no key or button.
  static bool setKeysText(Action a, std::string_view text);
  static bool setPadText(Action a, std::string_view text);
  /// What the help and the Settings screen show: "Left / A", "D-pad left".
  static std::string describeKeys(Action a);
  static std::string describePad(Action a);
};

}  // namespace engine::input
