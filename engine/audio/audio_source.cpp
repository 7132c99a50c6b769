#include "engine/audio/audio_source.h"

#include <algorithm>
#include <cmath>

namespace engine::audio {

namespace {
// A burst of taps must not pile up without end: the oldest one-shot makes way.
constexpr size_t kMaxOneShots = 16;

bool finished(const AudioSource::Voice& v) { return !v.clip || (!v.loop && v.position >= v.clip->frames()); }
}  // namespace

void AudioSource::play() {
  main_ = {};
  if (!clip || !clip->hasSamples()) return;
  main_.clip = clip;
  main_.loop = loop;
}

void AudioSource::stop() {
  main_ = {};
  oneShots_.clear();
}

// A hidden source plays nothing: a click asked of it must not burst out when it is shown.
void AudioSource::playOneShot(AudioClip* oneShot, float volumeScale) {
  if (!oneShot || !oneShot->hasSamples() || !isActiveAndEnabled()) return;
  if (oneShots_.size() >= kMaxOneShots) oneShots_.erase(oneShots_.begin());
  oneShots_.push_back({oneShot, 0.0, std::max(0.0f, volumeScale), false});
}

double AudioSource::time() const {
  return main_.clip && main_.clip->sampleRate > 0 ? main_.position / main_.clip->sampleRate : 0.0;
}

float AudioSource::outputGain() const {
  if (mute || std::isnan(volume)) return 0.0f;
  const float g = std::clamp(volume, 0.0f, 1.0f);
  return mixer && !outputGroup.empty() ? g * mixer->groupGain(outputGroup) : g;
}

void AudioSource::endFinishedVoices() {
  if (main_.clip) main_.loop = loop;  // the loop flag may change while playing
  if (main_.clip && finished(main_)) main_ = {};
  std::erase_if(oneShots_, finished);
}

void AudioSource::onEnable() {
  if (playOnAwake) play();
}

}  // namespace engine::audio
