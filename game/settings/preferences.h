#pragma once
/// The player's preferences: display, accessibility and the driving bindings. They
/// live in the save file's prefs table (never among the game's own keys), are read once at
/// start-up and written the moment Settings changes one. A value edited out of range reads as
/// the nearest sound one. None of them changes what a level asks or pays.
#include <functional>
#include <string>

namespace engine {
class KvStore;
}

namespace prefs {

struct Display {
  bool fullscreen = false;
  int width = 1280, height = 720;  ///< the window's size when not fullscreen
  bool vsync = true;
  bool operator==(const Display&) const = default;
};

enum class OneHanded { Off, Left, Right };

struct Access {
  bool colourBlind = false;     ///< the palette for red-green colour blindness
  bool autoAccelerate = false;  ///< the vehicle cruises gently unless braking
  float steering = 1.0f;        ///< steering sensitivity, 0.5 .. 1.5
  int textSize = 1;             ///< 0 small, 1 normal, 2 large
  OneHanded oneHanded = OneHanded::Off;
  bool handbrakeToggle = false;  ///< a press pulls the handbrake, the next releases it
  std::string language = "en";   ///< the code of the language texts are shown in
  bool subtitles = false;        ///< stop captions and sounds written in a box on screen
  bool operator==(const Access&) const = default;
};

inline constexpr float kSteeringSteps[] = {0.5f, 0.75f, 1.0f, 1.25f, 1.5f};
inline constexpr float kTextScale[] = {0.85f, 1.0f, 1.25f};
inline constexpr float kCruiseSpeed = 5.5f;  ///< m/s (about 20 km/h) under auto-accelerate

Display readDisplay(engine::KvStore& store);
void writeDisplay(engine::KvStore& store, const Display& d);
Access readAccess(engine::KvStore& store);
void writeAccess(engine::KvStore& store, const Access& a);
/// The driving bindings: each action's keys and pad button. A stored text that names no key
/// keeps that action's default (one log line).
void readBindings(engine::KvStore& store);
void writeBindings(engine::KvStore& store);

/// Hands the stored preferences to the engine: bindings, driving assists, text size.
void applyAll(engine::KvStore& store);
/// Hands the accessibility preferences to the engine (assists and text size).
void applyAccess(const Access& a);

/// The running game's window, set by the app; Settings calls it after a display change.
void setDisplayApplier(std::function<void(const Display&)> apply);
void applyDisplay(const Display& d);

}  // namespace prefs
