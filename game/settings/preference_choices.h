#pragma once
/// The choices of the Settings rows: each preference by its name, what its button reads now,
/// and the next value a press of the button picks (stored at once and put into effect).
///   "fullscreen", "windowSize", "vsync", "colourBlind", "autoAccelerate", "steering",
///   "textSize", "oneHanded", "handbrakeToggle", "language", "subtitles", "TimeOfDay"
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class KvStore;
}

namespace prefs {

/// What the row's button reads, as a string-table key and what fills its slots.
struct Choice {
  std::string key;  ///< "choice.on", "choice.window_size"; empty for a name that is no preference
  std::vector<std::string> args;
};
Choice choice(std::string_view name, engine::KvStore& store);
/// The same in English ("On", "1280x720", "100 %", "Large"); "" for a name that is no preference.
std::string describe(std::string_view name, engine::KvStore& store);
/// Picks the next value (wrapping round), stores it and applies it; false for an unknown name.
bool next(std::string_view name, engine::KvStore& store);

/// The window sizes Settings offers, landscape and portrait.
inline constexpr int kWindowSizes[][2] = {{1280, 720}, {1600, 900}, {1920, 1080}, {1024, 768}, {540, 960}};

}  // namespace prefs
