#include "engine/audio/mixer.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/core/runtime.h"

namespace engine::audio {

namespace {
// Adds `frames` of one voice into `sum`, advancing it (up to its end unless it loops).
// Linear interpolation between samples, so pitch changes and rate conversion stay smooth.
void addVoice(AudioSource::Voice& v, float gain, double step, float* sum, int frames) {
  const std::vector<float>& s = v.clip->samples;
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

void SoftwareMixer::mixSource(AudioSource& source, int frames) {
  const float gain = source.outputGain();
  const double pitch = std::isnan(source.pitch) ? 1.0 : std::clamp(static_cast<double>(source.pitch), 0.1, 4.0);
  auto run = [&](AudioSource::Voice& v, double voicePitch, float voiceGain) {
    if (!v.clip || v.clip->samples.empty()) return;
    ++voices_;
    addVoice(v, gain * voiceGain, voicePitch * v.clip->sampleRate / sampleRate_, scratch_.data(), frames);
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
  scratch_.assign(static_cast<size_t>(frames), 0.0f);
  rt.forEachLiveComponent([&](Component& c) {
    if (auto* source = dynamic_cast<AudioSource*>(&c)) mixSource(*source, frames);
    return true;
  });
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
