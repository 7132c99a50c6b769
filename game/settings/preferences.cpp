/*
 * Moves the player's preferences between the key-value store, the plain Display and Access
 * records, and the engine's global settings. The record readers start from a default record, so an
 * absent key keeps its default, and they bring stored values into range. The writers store a whole
 * record or every binding at once. Applying a record changes the running game and leaves the store
 * alone, so a caller that wants a change kept must write it as well. The window is reached through
 * a function set from outside, and applyAll does not touch it.
 */
#include "game/settings/preferences.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/log.h"
#include "engine/input/bindings.h"
#include "engine/storage/kv_store.h"
#include "engine/ui/strings.h"
#include "engine/ui/subtitles.h"
#include "engine/ui/text.h"
#include "engine/vehicle/vehicle_controls.h"

namespace prefs {
namespace {

// The names of the preferences in the prefs table.
constexpr const char* kFullscreen = "fullscreen";
constexpr const char* kWindowWidth = "windowWidth";
constexpr const char* kWindowHeight = "windowHeight";
constexpr const char* kVsync = "vsync";
constexpr const char* kColourBlind = "colourBlind";
constexpr const char* kAutoAccelerate = "autoAccelerate";
constexpr const char* kSteering = "steering";
constexpr const char* kTextSize = "textSize";
constexpr const char* kOneHanded = "oneHanded";
constexpr const char* kHandbrakeToggle = "handbrakeToggle";
constexpr const char* kLanguage = "language";
constexpr const char* kSubtitles = "subtitles";

// Limits for both window sides, used on reading and on writing: a stored 100 reads as 320, and
// 20000 as 16384.
constexpr int kSmallestSide = 320, kLargestSide = 16384;

// Booleans are stored as 0 or 1, but any number other than 0 reads as true.
bool flag(engine::KvStore& s, const char* key, bool fallback) { return s.getInt(key, fallback ? 1 : 0) != 0; }

// The key contains the action's name, so renaming an action would leave its stored binding unread.
std::string bindKey(engine::input::Action a) { return "bind." + std::string(engine::input::actionName(a)); }
std::string padKey(engine::input::Action a) { return "pad." + std::string(engine::input::actionName(a)); }

// A static inside a function is made on first use, so setting it does not depend on the order in
// which globals are initialised. It stays empty until setDisplayApplier is called.
std::function<void(const Display&)>& displayApplier() {
  static std::function<void(const Display&)> apply;
  return apply;
}

}  // namespace

Display readDisplay(engine::KvStore& s) {
  Display d;
  d.fullscreen = flag(s, kFullscreen, d.fullscreen);
  d.width = std::clamp(s.getInt(kWindowWidth, d.width), kSmallestSide, kLargestSide);
  d.height = std::clamp(s.getInt(kWindowHeight, d.height), kSmallestSide, kLargestSide);
  d.vsync = flag(s, kVsync, d.vsync);
  return d;
}

void writeDisplay(engine::KvStore& s, const Display& d) {
  s.setInt(kFullscreen, d.fullscreen ? 1 : 0);
  s.setInt(kWindowWidth, std::clamp(d.width, kSmallestSide, kLargestSide));
  s.setInt(kWindowHeight, std::clamp(d.height, kSmallestSide, kLargestSide));
  s.setInt(kVsync, d.vsync ? 1 : 0);
}

Access readAccess(engine::KvStore& s) {
  Access a;
  a.colourBlind = flag(s, kColourBlind, a.colourBlind);
  a.autoAccelerate = flag(s, kAutoAccelerate, a.autoAccelerate);
  const float steering = s.getFloat(kSteering, a.steering);
  // The finite test comes first because clamp lets a NaN through. A stored 2.0 reads as 1.5, while
  // NaN or infinity reads as 1.0.
  a.steering = std::isfinite(steering) ? std::clamp(steering, kSteeringSteps[0], kSteeringSteps[4]) : 1.0f;
  a.textSize = std::clamp(s.getInt(kTextSize, a.textSize), 0, 2);
  const std::string hand = s.getString(kOneHanded, "off");
  // Any text other than "left" or "right" counts as off.
  a.oneHanded = hand == "left" ? OneHanded::Left : hand == "right" ? OneHanded::Right : OneHanded::Off;
  a.handbrakeToggle = flag(s, kHandbrakeToggle, a.handbrakeToggle);
  // A language this copy does not ship (a save from a newer one) reads as English.
  a.language = s.getString(kLanguage, a.language);
  if (!engine::ui::strings::hasLanguage(a.language)) a.language = std::string(engine::ui::strings::kFallback);
  a.subtitles = flag(s, kSubtitles, a.subtitles);
  return a;
}

// Steering and text size are stored as given; their limits are applied when readAccess reads them
// back.
void writeAccess(engine::KvStore& s, const Access& a) {
  s.setInt(kColourBlind, a.colourBlind ? 1 : 0);
  s.setInt(kAutoAccelerate, a.autoAccelerate ? 1 : 0);
  s.setFloat(kSteering, a.steering);
  s.setInt(kTextSize, a.textSize);
  s.setString(kOneHanded, a.oneHanded == OneHanded::Left ? "left" : a.oneHanded == OneHanded::Right ? "right" : "off");
  s.setInt(kHandbrakeToggle, a.handbrakeToggle ? 1 : 0);
  s.setString(kLanguage, a.language);
  s.setInt(kSubtitles, a.subtitles ? 1 : 0);
}

void readBindings(engine::KvStore& s) {
  using engine::input::Action;
  using engine::input::Bindings;
  // Without the reset, an action with no stored text would keep whatever was bound before this
  // call instead of its default.
  Bindings::resetToDefaults();
  for (size_t i = 0; i < engine::input::kActionCount; ++i) {
    const auto a = static_cast<Action>(i);
    // Keys and pad button are stored and checked apart, so a bad text for one does not stop the
    // other from being read.
    if (const std::string key = bindKey(a); s.hasKey(key) && !Bindings::setKeysText(a, s.getString(key)))
      engine::log::error("prefs: \"" + key + "\" names no key; keeping the default");
    if (const std::string key = padKey(a); s.hasKey(key) && !Bindings::setPadText(a, s.getString(key)))
      engine::log::error("prefs: \"" + key + "\" names no pad button; keeping the default");
  }
}

void writeBindings(engine::KvStore& s) {
  using engine::input::Action;
  using engine::input::Bindings;
  for (size_t i = 0; i < engine::input::kActionCount; ++i) {
    const auto a = static_cast<Action>(i);
    s.setString(bindKey(a), Bindings::keysText(a));
    s.setString(padKey(a), Bindings::padText(a));
  }
}

void applyAccess(const Access& a) {
  // The assists are built afresh and replaced as a whole, so a new assist has to be filled in here
  // too. The colourBlind and oneHanded values are not passed on by this function.
  engine::DrivingAssists assists;
  assists.autoAccelerate = a.autoAccelerate;
  assists.cruiseSpeed = kCruiseSpeed;
  assists.steering = a.steering;
  assists.handbrakeToggle = a.handbrakeToggle;
  engine::VehicleControls::setAssists(assists);
  // The index is limited again because the record may come from a caller that did not use
  // readAccess; size 2 gives a scale of 1.25.
  engine::ui::Text::setGlobalScale(kTextScale[std::clamp(a.textSize, 0, 2)]);
  engine::ui::strings::setLanguage(a.language);
  engine::ui::subtitles::setEnabled(a.subtitles);
}

void applyAll(engine::KvStore& s) {
  readBindings(s);
  applyAccess(readAccess(s));
}

void setDisplayApplier(std::function<void(const Display&)> apply) { displayApplier() = std::move(apply); }

void applyDisplay(const Display& d) {
  // Does nothing while no applier is set, so display preferences can be changed and stored without
  // a window.
  if (displayApplier()) displayApplier()(d);
}

}  // namespace prefs
