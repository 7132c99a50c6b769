#pragma once
/// Keyboard keys and mouse buttons the game reads, independent of any window library.
#include <optional>
#include <string_view>

namespace engine::input {

// clang-format off
enum class Key {
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Num0, Num1, Num2, Num3, Num4, Num5, Num6, Num7, Num8, Num9,
  Escape, Return, Space, Tab, Backspace,
  Up, Down, Left, Right,
  LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt,
  Count
};
// clang-format on

enum class MouseButton { Left, Right, Middle, Count };

/// A game controller's buttons, by their place on a standard pad (A is the bottom face button).
// clang-format off
enum class PadButton {
  A, B, X, Y, Back, Guide, Start, LeftStick, RightStick, LeftShoulder, RightShoulder,
  DpadUp, DpadDown, DpadLeft, DpadRight,
  Count
};
// clang-format on

/// A game controller's axes: sticks -1..1 (x right, y down as the pad reports it), triggers 0..1.
enum class PadAxis { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger, Count };

/// "escape", "left alt", "a", "up", "space" ... (lower case); empty for Count.
std::string_view keyName(Key key);
/// The key of a name as keyName writes it, any case; nothing for an unknown name.
std::optional<Key> keyFromName(std::string_view name);
/// "a", "start", "dpad up", "left shoulder" ...; empty for Count.
std::string_view padButtonName(PadButton button);
/// The button of a name as padButtonName writes it, any case; nothing for an unknown name.
std::optional<PadButton> padButtonFromName(std::string_view name);

}  // namespace engine::input
