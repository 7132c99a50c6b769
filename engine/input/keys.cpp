/*
 * Converts keys and pad buttons to lower-case names and back, using one table per enum. The enum
 * value is the index into its table, so both directions depend on the names standing in the enum's
 * order. Keys and pad buttons are looked up apart because they share names such as "a".
 */
#include "engine/input/keys.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

namespace engine::input {

namespace {
// clang-format off
constexpr std::array<std::string_view, static_cast<size_t>(Key::Count)> kNames = {
    "a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n", "o", "p", "q", "r", "s",
    "t", "u", "v", "w", "x", "y", "z", "0", "1", "2", "3", "4", "5", "6", "7", "8", "9",
    "escape", "return", "space", "tab", "backspace", "up", "down", "left", "right",
    "left shift", "right shift", "left ctrl", "right ctrl", "left alt", "right alt"};
// A new button needs its name at the same position here. A name left out would shift the later
// ones and leave an empty entry at the end.
constexpr std::array<std::string_view, static_cast<size_t>(PadButton::Count)> kPadNames = {
    "a", "b", "x", "y", "back", "guide", "start", "left stick", "right stick", "left shoulder",
    "right shoulder", "dpad up", "dpad down", "dpad left", "dpad right"};
// clang-format on

template <class Enum, size_t N>
std::optional<Enum> fromName(const std::array<std::string_view, N>& names, std::string_view name) {
  // Only case is forgiven, not spaces: " a" is unknown, so callers trim first.
  std::string lower(name);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  for (size_t i = 0; i < names.size(); ++i)
    if (names[i] == lower) return static_cast<Enum>(i);
  return std::nullopt;
}
}  // namespace

std::string_view keyName(Key key) {
  const auto i = static_cast<size_t>(key);
  return i < kNames.size() ? kNames[i] : std::string_view();
}

std::optional<Key> keyFromName(std::string_view name) { return fromName<Key>(kNames, name); }

std::string_view padButtonName(PadButton button) {
  const auto i = static_cast<size_t>(button);
  return i < kPadNames.size() ? kPadNames[i] : std::string_view();
}

std::optional<PadButton> padButtonFromName(std::string_view name) { return fromName<PadButton>(kPadNames, name); }

}  // namespace engine::input
