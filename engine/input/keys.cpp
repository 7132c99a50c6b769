#include "engine/input/keys.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

namespace engine::input {

namespace {
constexpr std::array<std::string_view, static_cast<size_t>(Key::Count)> kNames = {
    "a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n", "o", "p", "q", "r", "s",
    "t", "u", "v", "w", "x", "y", "z", "0", "1", "2", "3", "4", "5", "6", "7", "8", "9",
    "escape", "return", "space", "tab", "backspace", "up", "down", "left", "right",
    "left shift", "right shift", "left ctrl", "right ctrl", "left alt", "right alt"};
}  // namespace

std::string_view keyName(Key key) {
  const auto i = static_cast<size_t>(key);
  return i < kNames.size() ? kNames[i] : std::string_view();
}

std::optional<Key> keyFromName(std::string_view name) {
  std::string lower(name);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  for (size_t i = 0; i < kNames.size(); ++i)
    if (kNames[i] == lower) return static_cast<Key>(i);
  return std::nullopt;
}

}  // namespace engine::input
