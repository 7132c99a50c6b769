/*
 * Keeps levels in decibels and turns them into the linear factors sound is multiplied by. A group
 * stores only its parameter's name, so a level changed by setFloat shows at the next groupGain
 * call. Both group lookups fall back to 1 for an unknown name, which leaves the source at its own
 * volume.
 */
#include "engine/audio/audio_mixer.h"

#include <cmath>

#include "engine/core/log.h"

namespace engine::audio {

namespace {
// Quieter than this is inaudible; calling it silence keeps the mixer's sums exact.
constexpr float kSilenceDb = -80.0f;
}  // namespace

float dbToGain(float db) {
  if (std::isnan(db) || db <= kSilenceDb) return 0.0f;
  // Levels above 0 dB amplify: +6 gives about 2, -6 about 0.5.
  return std::pow(10.0f, db / 20.0f);
}

float gainToDb(float gain) {
  // Negated so that a not-a-number gain, which fails the comparison, also ends here.
  if (!(gain > 0)) return -INFINITY;
  return 20.0f * std::log10(gain);
}

void AudioMixer::exposeParameter(std::string name, float db) { parameters_[std::move(name)] = db; }

bool AudioMixer::setFloat(std::string_view name, float db) {
  auto it = parameters_.find(name);
  if (it == parameters_.end()) {
    log::error("audio mixer '" + this->name() + "' has no parameter '" + std::string(name) + "'");
    return false;
  }
  it->second = db;
  return true;
}

bool AudioMixer::getFloat(std::string_view name, float& db) const {
  auto it = parameters_.find(name);
  if (it == parameters_.end()) return false;
  db = it->second;
  return true;
}

void AudioMixer::addGroup(std::string group, std::string parameter, float duckDb) {
  // A parameter that exists keeps its level.
  if (!parameter.empty() && !parameters_.contains(parameter)) parameters_[parameter] = 0;
  if (!(duckDb < 0)) duckDb = 0;  // ducking only ever lowers; nonsense means none
  // Updated in place: the lookups stop at the first match and would never reach a second entry.
  for (Group& g : groups)
    if (g.name == group) {
      g.volumeParameter = std::move(parameter);
      g.duckDb = duckDb;
      return;
    }
  groups.push_back({std::move(group), std::move(parameter), duckDb});
}

float AudioMixer::groupDuckGain(std::string_view group) const {
  for (const Group& g : groups)
    if (g.name == group) return g.duckDb < 0 ? dbToGain(g.duckDb) : 1.0f;
  return 1.0f;
}

float AudioMixer::groupGain(std::string_view group) const {
  for (const Group& g : groups) {
    if (g.name != group) continue;
    float db = 0;
    if (g.volumeParameter.empty() || !getFloat(g.volumeParameter, db)) return 1.0f;
    return dbToGain(db);
  }
  return 1.0f;
}

}  // namespace engine::audio
