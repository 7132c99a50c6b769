#pragma once
/// The light of a level: morning, noon, evening or night. Sits beside the level records and
/// picks each level's time from its own list (`times`, one name per level); in the quick
/// drive mode (mode 2) it picks one at random from its own seeded generator, and a player
/// who fixed a time in the preferences ("TimeOfDay": "Morning", "Noon", "Evening" or
/// "Night") always gets that one. A preset sets the sun's angle, colour and shadows, the
/// sky's colour, and at evening and night turns on the street lamps, the vehicles' head
/// and tail lights and the lit windows (their materials glow).
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace engine {
class GameObject;
}

class TimeOfDay : public engine::Component {
 public:
  enum class Preset { Morning, Noon, Evening, Night };

  /// One name per level, by the level's index ("Noon" where the list is short).
  std::vector<std::string> times;
  /// The sun (its DirectionalLight) and the camera whose clear colour is the sky.
  engine::Ref<engine::GameObject> sun;
  engine::Ref<engine::GameObject> sky;
  /// Seed of the quick drive's pick (the level number is mixed in).
  int seed = 5;

  /// "Morning" -> Morning; false for a name that is none of the four.
  static bool parse(const std::string& name, Preset* out);
  static const char* name(Preset p);
  /// Sets everything a preset sets, at once.
  void apply(Preset p);
  Preset current() const { return current_; }
  /// Whether lamps and lights are on.
  static bool lightsOn(Preset p) { return p == Preset::Evening || p == Preset::Night; }

 protected:
  void onStart() override;
  void onDestroy() override;

 private:
  Preset chosen() const;
  Preset current_ = Preset::Noon;
  bool applied_ = false;
};
