#include "engine/audio/mixer.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/core/runtime.h"

namespace engine::audio {

namespace {
constexpr float kDuckAttack = 0.015f;  // seconds (time constant)
constexpr float kDuckRelease = 0.2f;

// Adds `frames` of one voice into `sum`, advancing it (up to its end unless it loops).
// Linear interpolation between samples, so pitch changes and rate conversion stay smooth.
void addVoice(AudioSource::Voice& v, float gain, double step, float* sum, int frames) {
  const std::vector<float>& s = v.clip->samples();
  const double length = static_cast<double>(s.size());
  for (int i = 0; i < frames; ++i) {
    if (v.position >= length) {
      if (!v.loop) return;
      v.position = std::fmod(v.position, length);
    }
    const auto at = static_cast<size_t>(v.position);
    const double frac = v.position - static_cast<double>(at);
    // A looping clip joins its end to its start; a one-shot fades into silence.
    const float next = at + 1 < s.size() ? s[at + 1] : (v.loop ? s[0] : 0.0f);
    sum[i] += gain * static_cast<float>(s[at] + (next - s[at]) * frac);
    v.position += step;
  }
}
}  // namespace

SoftwareMixer::SoftwareMixer(int sampleRate, int channels)
    : sampleRate_(std::max(1, sampleRate)), channels_(std::clamp(channels, 1, 8)) {}

void SoftwareMixer::mixSource(AudioSource& source, float* into, int frames) {
  const float gain = source.outputGain();
  const double pitch = std::isnan(source.pitch) ? 1.0 : std::clamp(static_cast<double>(source.pitch), 0.1, 4.0);
  auto run = [&](AudioSource::Voice& v, double voicePitch, float voiceGain) {
    if (!v.clip || v.clip->samples().empty()) return;
    ++voices_;
    addVoice(v, gain * voiceGain, voicePitch * v.clip->sampleRate / sampleRate_, into, frames);
  };
  if (AudioSource::Voice* main = source.mainVoice()) {
    main->loop = source.loop;
    run(*main, pitch, 1.0f);
  }
  // One-shots keep their own pitch: a click is the same click whatever the engine does.
  for (AudioSource::Voice& v : source.oneShots()) run(v, 1.0, v.gain);
  source.endFinishedVoices();
}

void SoftwareMixer::mix(const Runtime& rt, float* out, int frames) {
  peak_ = 0;
  voices_ = 0;
  if (frames <= 0) return;
  std::fill(out, out + static_cast<size_t>(frames) * channels_, 0.0f);
  if (AudioListener::pause()) return;
  const auto n = static_cast<size_t>(frames);
  scratch_.assign(n, 0.0f);
  // Walking the whole town for its few sources on every pump cost more than the mixing.
  if (sourcesOf_ != &rt || sourcesAt_ != Runtime::liveChanges()) {
    sources_.clear();
    rt.forEachLiveComponent([&](Component& c) {
      if (auto* source = dynamic_cast<AudioSource*>(&c)) sources_.push_back(source);
      return true;
    });
    sourcesOf_ = &rt;
    sourcesAt_ = Runtime::liveChanges();
  }
  // Ducking follows whether a click sounds now; the level glides so the music never jumps.
  bool clickSounds = false;
  for (const AudioSource* s : sources_) clickSounds |= !s->oneShotsEmpty() && s->duckGain() >= 1.0f;
  const float target = clickSounds ? 1.0f : 0.0f;
  const float rate = clickSounds ? kDuckAttack : kDuckRelease;
  const float k = 1.0f - std::exp(-1.0f / (rate * static_cast<float>(sampleRate_)));
  levels_.resize(n);
  for (size_t i = 0; i < n; ++i) levels_[i] = duck_ += (target - duck_) * k;
  for (AudioSource* s : sources_) {
    const float duckGain = s->duckGain();
    if (duckGain >= 1.0f) {
      mixSource(*s, scratch_.data(), frames);
      continue;
    }
    ducked_.assign(n, 0.0f);
    mixSource(*s, ducked_.data(), frames);
    for (size_t i = 0; i < n; ++i) scratch_[i] += ducked_[i] * (1.0f - (1.0f - duckGain) * levels_[i]);
  }
  const float master = AudioListener::volume();
  for (int i = 0; i < frames; ++i) {
    const float v = std::clamp(scratch_[static_cast<size_t>(i)] * master, -1.0f, 1.0f);
    peak_ = std::max(peak_, std::abs(v));
    for (int ch = 0; ch < channels_; ++ch) out[static_cast<size_t>(i) * channels_ + ch] = v;
  }
}

std::vector<float> SoftwareMixer::mix(const Runtime& rt, int frames) {
  std::vector<float> out(static_cast<size_t>(std::max(0, frames)) * channels_);
  mix(rt, out.data(), frames);
  return out;
}

}  // namespace engine::audio
