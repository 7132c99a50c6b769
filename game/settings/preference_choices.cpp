/*
 * Turns a Settings row's name into the text its button reads and into the change a press makes.
 * Both functions sort names into three groups: the time of day, kept as one stored text; the
 * display values; and all other names, looked up in the access record. A change reads the whole
 * record, alters one value, writes the record back and hands it to the engine.
 */
#include "game/settings/preference_choices.h"

#include <cmath>
#include <iterator>

#include "engine/storage/kv_store.h"
#include "game/settings/preferences.h"
#include "game/traffic/TimeOfDay.h"

namespace prefs {
namespace {

const char* onOff(bool on) { return on ? "On" : "Off"; }

std::string sizeText(int w, int h) { return std::to_string(w) + "x" + std::to_string(h); }

// The step after `value` among `steps` (the first when it is none of them).
template <class T, size_t N>
T stepAfter(const T (&steps)[N], T value) {
  // Compared with a tolerance, since a stored float need not match a step exactly. Among the
  // steering steps 1.5 is the last, so it wraps to 0.5; a value between steps, such as 0.6, also
  // gives 0.5.
  for (size_t i = 0; i < N; ++i)
    if (std::abs(static_cast<double>(steps[i] - value)) < 1e-3) return steps[(i + 1) % N];
  return steps[0];
}

}  // namespace

std::string describe(std::string_view name, engine::KvStore& store) {
  if (name == "TimeOfDay") {
    TimeOfDay::Preset p;
    // No stored text, or one that does not parse, means the level decides.
    return TimeOfDay::parse(store.getString("TimeOfDay"), &p) ? TimeOfDay::name(p) : "By level";
  }
  if (name == "fullscreen" || name == "windowSize" || name == "vsync") {
    const Display d = readDisplay(store);
    if (name == "fullscreen") return onOff(d.fullscreen);
    if (name == "vsync") return onOff(d.vsync);
    return sizeText(d.width, d.height);
  }
  const Access a = readAccess(store);
  if (name == "colourBlind") return onOff(a.colourBlind);
  if (name == "autoAccelerate") return onOff(a.autoAccelerate);
  if (name == "steering") return std::to_string(static_cast<int>(std::lround(a.steering * 100))) + " %";
  if (name == "textSize") return a.textSize == 0 ? "Small" : a.textSize == 2 ? "Large" : "Normal";
  if (name == "oneHanded")
    return a.oneHanded == OneHanded::Left ? "Left" : a.oneHanded == OneHanded::Right ? "Right" : "Off";
  if (name == "handbrakeToggle") return a.handbrakeToggle ? "Toggle" : "Hold";
  return {};
}

bool next(std::string_view name, engine::KvStore& store) {
  if (name == "TimeOfDay") {
    // Each level's own (the quick drive's at random), then each of the four, then back.
    TimeOfDay::Preset p;
    // Having no key is itself one of the choices, so the round has five stops. The cast below
    // relies on the presets being numbered consecutively with Night last.
    if (!TimeOfDay::parse(store.getString("TimeOfDay"), &p))
      store.setString("TimeOfDay", TimeOfDay::name(TimeOfDay::Preset::Morning));
    else if (p == TimeOfDay::Preset::Night)
      store.deleteKey("TimeOfDay");
    else
      store.setString("TimeOfDay", TimeOfDay::name(static_cast<TimeOfDay::Preset>(static_cast<int>(p) + 1)));
    return true;  // the next level's start puts it into effect
  }
  if (name == "fullscreen" || name == "windowSize" || name == "vsync") {
    Display d = readDisplay(store);
    if (name == "fullscreen") {
      d.fullscreen = !d.fullscreen;
    } else if (name == "vsync") {
      d.vsync = !d.vsync;
    } else {
      // Starting at the last index makes an unlisted size move on to entry 0, 1280x720. From
      // 1920x1080, entry 2, the next is 1024x768.
      size_t at = std::size(kWindowSizes) - 1;  // a size of the player's own: start from the first
      for (size_t i = 0; i < std::size(kWindowSizes); ++i)
        if (kWindowSizes[i][0] == d.width && kWindowSizes[i][1] == d.height) at = i;
      const auto& size = kWindowSizes[(at + 1) % std::size(kWindowSizes)];
      d.width = size[0];
      d.height = size[1];
      d.fullscreen = false;  // a window size is asked for: show the window
    }
    writeDisplay(store, d);
    applyDisplay(d);
    return true;
  }
  Access a = readAccess(store);
  if (name == "colourBlind")
    a.colourBlind = !a.colourBlind;
  else if (name == "autoAccelerate")
    a.autoAccelerate = !a.autoAccelerate;
  else if (name == "steering")
    a.steering = stepAfter(kSteeringSteps, a.steering);
  else if (name == "textSize")
    a.textSize = (a.textSize + 1) % 3;
  else if (name == "oneHanded")
    a.oneHanded = static_cast<OneHanded>((static_cast<int>(a.oneHanded) + 1) % 3);
  else if (name == "handbrakeToggle")
    a.handbrakeToggle = !a.handbrakeToggle;
  else
    return false;
  // An unknown name has already returned, so it stores nothing. The whole record is written, which
  // also stores the limits readAccess put on the other values.
  writeAccess(store, a);
  applyAccess(a);
  return true;
}

}  // namespace prefs
