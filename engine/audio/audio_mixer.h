#pragma once
/// Audio mixer asset: named parameters in decibels (0 dB = unchanged, -infinity =
/// silence) and output groups whose volume one parameter drives ("Music" by "MusicVol").
/// Sources name a mixer and a group; the software mixer multiplies by the group's gain.
/// A group may duck: it dips by `duckDb` while a one-shot (a click, a ding) plays on a
/// source outside every ducking group, so the music makes room for the click.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/assets.h"

namespace engine::audio {

/// Linear gain of a level in dB: 10^(dB/20); 0 for -infinity, not-a-number or below -80 dB.
float dbToGain(float db);
/// Level in dB of a linear gain: 20 log10(gain); -infinity for 0 or less.
float gainToDb(float gain);

class AudioMixer : public Asset {
 public:
  struct Group {
    std::string name;
    /// The parameter that sets this group's volume ("" for a fixed 0 dB).
    std::string volumeParameter;
    /// Level change while ducked, dB (0: never ducks).
    float duckDb = 0;
  };
  std::vector<Group> groups;

  /// Declare a parameter (or reset it) at `db`.
  void exposeParameter(std::string name, float db = 0);
  /// Set a declared parameter; false, with a log line, for an undeclared name.
  bool setFloat(std::string_view name, float db);
  /// The parameter's value; false (and `db` untouched) for an undeclared name.
  bool getFloat(std::string_view name, float& db) const;
  const std::map<std::string, float, std::less<>>& parameters() const { return parameters_; }
  /// Declare a group driven by `parameter` (declared too, at 0 dB, if new) that ducks
  /// by `duckDb` (0: never).
  void addGroup(std::string name, std::string parameter, float duckDb = 0);
  /// Linear gain of a group; 1 for an unknown group.
  float groupGain(std::string_view group) const;
  /// Linear gain of a group while fully ducked; 1 for a group that does not duck.
  float groupDuckGain(std::string_view group) const;

 private:
  std::map<std::string, float, std::less<>> parameters_;
};

}  // namespace engine::audio
