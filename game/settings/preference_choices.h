#pragma once
/// The choices of the Settings rows: each preference by its name, what its button reads now,
/// and the next value a press of the button picks (stored at once and put into effect).
///   "fullscreen", "windowSize", "vsync", "colourBlind", "autoAccelerate", "steering",
///   "textSize", "oneHanded", "handbrakeToggle", "TimeOfDay"
#include <string>
#include <string_view>

namespace engine {
class KvStore;
}

namespace prefs {

/// What the row's button reads ("On", "1280x720", "100 %", "Large"); "" for a
/// name that is no preference.
std::string describe(std::string_view name, engine::KvStore& store);
/// Picks the next value (wrapping round), stores it and applies it; false for an unknown name.
bool next(std::string_view name, engine::KvStore& store);

/// The window sizes Settings offers, landscape and portrait.
inline constexpr int kWindowSizes[][2] = {{1280, 720}, {1600, 900}, {1920, 1080}, {1024, 768}, {540, 960}};

}  // namespace prefs
