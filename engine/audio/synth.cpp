#include "engine/audio/synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <future>
#include <numbers>

#include "engine/core/assets.h"

// Every sound is a sum of a few notes written into a buffer. A loop buffer wraps: a note
// that rings past the end continues at the start, so the loop point is inaudible. The
// oscillators rotate a phasor instead of calling sin per sample, which keeps building
// all the clips at start-up to a few milliseconds.
namespace engine::audio::synth {

namespace {

constexpr double kRate = kSampleRate;
constexpr double kTwoPi = 2.0 * std::numbers::pi;

struct Buffer {
  std::vector<float> s;
  bool wrap = false;
  Buffer(double seconds, bool loop) : s(static_cast<size_t>(std::lround(seconds * kRate)), 0.0f), wrap(loop) {}
  void add(size_t i, float v) {
    if (wrap)
      s[i % s.size()] += v;
    else if (i < s.size())
      s[i] += v;
  }
};

/// Attack (linear), then an exponential decay with time constant `decay` (0: hold), then
/// a linear release over the last `release` seconds of the note.
struct Envelope {
  double attack = 0.005;
  double decay = 0;
  double release = 0.02;
};

/// Harmonic mix of one voice: weight of partial n is harmonics[n - 1].
using Harmonics = std::initializer_list<float>;

void note(Buffer& b, double start, double length, double freq, float amp, Envelope env, Harmonics partials = {1.0f}) {
  const auto first = static_cast<size_t>(std::max(0.0, start) * kRate);
  const auto count = static_cast<size_t>(length * kRate);
  // One phasor per partial: (c, s) rotated by (cos w, sin w) each sample.
  struct Osc {
    double c = 1, s = 0, rc = 1, rs = 0;
    float w = 0;
  };
  std::vector<Osc> osc;
  int n = 1;
  for (float w : partials) {
    const double step = kTwoPi * freq * n++ / kRate;
    if (w != 0 && step < std::numbers::pi) osc.push_back({1, 0, std::cos(step), std::sin(step), w});
  }
  const double decayMul = env.decay > 0 ? std::exp(-1.0 / (env.decay * kRate)) : 1.0;
  double level = 1;
  for (size_t i = 0; i < count; ++i) {
    const double t = static_cast<double>(i) / kRate;
    double e = level;
    if (t < env.attack) e *= t / env.attack;
    const double left = length - t;
    if (env.release > 0 && left < env.release) e *= left / env.release;
    level *= decayMul;
    double v = 0;
    for (Osc& o : osc) {
      v += o.s * o.w;
      const double c = o.c * o.rc - o.s * o.rs;
      o.s = o.s * o.rc + o.c * o.rs;
      o.c = c;
    }
    b.add(first + i, static_cast<float>(v * e * amp));
  }
}

/// Deterministic white noise (the same clip on every run).
struct Noise {
  uint32_t state = 0x2545f491u;
  float next() {
    state = state * 1664525u + 1013904223u;
    return static_cast<float>(state >> 8) / 8388608.0f - 1.0f;
  }
};

/// A burst of noise through a one-pole low-pass (`cutoff` Hz), for steps and clicks.
void noiseBurst(Buffer& b, double start, double length, double cutoff, float amp, double decay, uint32_t seed) {
  Noise n{seed};
  const double a = 1.0 - std::exp(-kTwoPi * cutoff / kRate);
  double y = 0, level = 1;
  const double decayMul = std::exp(-1.0 / (decay * kRate));
  const auto first = static_cast<size_t>(start * kRate);
  const auto count = static_cast<size_t>(length * kRate);
  for (size_t i = 0; i < count; ++i) {
    y += a * (n.next() - y);
    b.add(first + i, static_cast<float>(y * level * amp));
    level *= decayMul;
  }
}

/// A drum-like thump: a sine whose pitch falls from `from` to `to` Hz.
void thump(Buffer& b, double start, double length, double from, double to, float amp, double decay) {
  const auto first = static_cast<size_t>(start * kRate);
  const auto count = static_cast<size_t>(length * kRate);
  double phase = 0;
  for (size_t i = 0; i < count; ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double f = to + (from - to) * std::exp(-t / 0.03);
    phase += kTwoPi * f / kRate;
    b.add(first + i, static_cast<float>(std::sin(phase) * std::exp(-t / decay) * amp));
  }
}

std::vector<float> normalized(Buffer&& b, float peak) {
  float top = 0;
  for (float v : b.s) top = std::max(top, std::abs(v));
  if (top > 0)
    for (float& v : b.s) v *= peak / top;
  return std::move(b.s);
}

double midi(int note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

// A chord progression of four bars: root notes (MIDI) with their triads.
struct Chord {
  int root;
  int third;
  int fifth;
};

}  // namespace

std::vector<float> buttonClick() {
  Buffer b(0.035, false);
  note(b, 0, 0.035, 1760, 0.6f, {0.001, 0.006, 0.004}, {1.0f, 0.0f, 0.3f});
  noiseBurst(b, 0, 0.006, 6000, 0.25f, 0.002, 7);
  return normalized(std::move(b), 0.25f);
}

std::vector<float> menuMusic() {
  // 96 beats a minute: a beat is 0.625 s, four bars of four beats make the 10 s loop.
  constexpr double beat = 60.0 / 96.0;
  Buffer b(16 * beat, true);
  const Chord chords[4] = {{60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62}};  // C, Am, F, G
  for (int bar = 0; bar < 4; ++bar) {
    const Chord& c = chords[bar];
    const double t0 = bar * 4 * beat;
    // Warm pad: soft attack, held through the bar, ringing a little into the next.
    for (int n : {c.root, c.third, c.fifth})
      note(b, t0, 4.3 * beat, midi(n), 0.10f, {0.35, 0, 0.6}, {1.0f, 0.25f, 0.08f});
    // Bass on beats one and three.
    for (int k : {0, 2}) note(b, t0 + k * beat, 1.8 * beat, midi(c.root - 24), 0.22f, {0.01, 0.9, 0.15}, {1.0f, 0.4f});
    // Slow arpeggio in eighths, an octave up.
    const int arp[8] = {c.root, c.third, c.fifth, c.third + 12, c.fifth, c.third, c.root + 12, c.fifth};
    for (int k = 0; k < 8; ++k)
      note(b, t0 + k * beat / 2, beat * 1.2, midi(arp[k] + 12), 0.07f, {0.004, 0.25, 0.1}, {1.0f, 0.0f, 0.15f});
  }
  return normalized(std::move(b), 0.35f);
}

std::vector<float> gameplayMusic() {
  // 120 beats a minute: four bars of four beats make the 8 s loop.
  constexpr double beat = 0.5;
  Buffer b(16 * beat, true);
  const Chord chords[4] = {{57, 60, 64}, {53, 57, 60}, {60, 64, 67}, {55, 59, 62}};  // Am, F, C, G
  for (int bar = 0; bar < 4; ++bar) {
    const Chord& c = chords[bar];
    const double t0 = bar * 4 * beat;
    for (int k = 0; k < 8; ++k) {  // driving bass in eighths, the offbeat an octave up
      const int n = c.root - 24 + (k % 2 ? 12 : 0);
      note(b, t0 + k * beat / 2, beat / 2, midi(n), 0.2f, {0.004, 0.18, 0.03}, {1.0f, 0.5f, 0.25f});
    }
    const int arp[4] = {c.root, c.third, c.fifth, c.third + 12};
    for (int k = 0; k < 16; ++k)  // plucked sixteenths
      note(b, t0 + k * beat / 4, beat * 0.6, midi(arp[k % 4] + 12), 0.07f, {0.002, 0.08, 0.05}, {1.0f, 0.5f, 0.2f});
    for (int k = 0; k < 4; ++k) thump(b, t0 + k * beat, 0.25, 140, 50, 0.35f, 0.08);  // soft kick
    for (int k : {1, 3})
      noiseBurst(b, t0 + k * beat + beat / 2, 0.05, 7000, 0.05f, 0.015, 11u + static_cast<uint32_t>(bar));
  }
  return normalized(std::move(b), 0.35f);
}

std::vector<float> engineHum() {
  // Whole-hertz partials repeat exactly each second, so the loop is seamless at any pitch.
  Buffer b(1.0, true);
  note(b, 0, 1.0, 40, 1.0f, {0, 0, 0}, {1.0f, 0.7f, 0.45f, 0.3f, 0.2f, 0.12f, 0.08f});
  // Firing pulses: a gentle 20 Hz flutter on top.
  std::vector<float>& s = b.s;
  for (size_t i = 0; i < s.size(); ++i)
    s[i] *= static_cast<float>(0.8 + 0.2 * std::sin(kTwoPi * 20.0 * static_cast<double>(i) / kRate));
  return normalized(std::move(b), 0.4f);
}

std::vector<float> horn() {
  // Whole-hertz tones, as the hum: the loop holds the note for as long as the horn is held.
  Buffer b(1.0, true);
  for (double f : {415.0, 523.0}) note(b, 0, 1.0, f, 0.5f, {0, 0, 0}, {1.0f, 0.5f, 0.33f, 0.25f, 0.2f});
  return normalized(std::move(b), 0.5f);
}

std::vector<float> door() {
  Buffer b(0.6, false);
  noiseBurst(b, 0, 0.02, 5000, 0.6f, 0.006, 3);  // the latch
  thump(b, 0.03, 0.5, 120, 55, 0.9f, 0.09);      // the door meeting the frame
  noiseBurst(b, 0.03, 0.12, 600, 0.4f, 0.04, 5);
  return normalized(std::move(b), 0.45f);
}

std::vector<float> coinDing() {
  Buffer b(0.5, false);
  note(b, 0, 0.12, midi(88), 0.5f, {0.002, 0.08, 0.02}, {1.0f, 0.0f, 0.2f});     // E7
  note(b, 0.08, 0.42, midi(93), 0.6f, {0.002, 0.16, 0.1}, {1.0f, 0.0f, 0.15f});  // A7
  return normalized(std::move(b), 0.35f);
}

std::vector<float> footsteps() {
  Buffer b(1.0, true);
  for (double t : {0.0, 0.5}) {
    noiseBurst(b, t, 0.09, 900, 0.5f, 0.025, static_cast<uint32_t>(t * 100) + 17);
    thump(b, t, 0.08, 90, 60, 0.3f, 0.02);
  }
  return normalized(std::move(b), 0.2f);
}

std::vector<float> thump() {
  Buffer b(0.35, false);
  thump(b, 0, 0.3, 120, 45, 0.9f, 0.06);
  noiseBurst(b, 0, 0.12, 600, 0.35f, 0.03, 41);
  return normalized(std::move(b), 0.5f);
}

std::vector<float> splash() {
  Buffer b(0.9, false);
  noiseBurst(b, 0, 0.85, 2500, 0.8f, 0.22, 73);
  noiseBurst(b, 0.05, 0.6, 700, 0.5f, 0.18, 91);
  thump(b, 0, 0.25, 90, 50, 0.5f, 0.05);
  return normalized(std::move(b), 0.45f);
}

const std::vector<std::string_view>& names() {
  static const std::vector<std::string_view> all = {"ButtonClick", "MenuMusic", "GameplayMusic", "EngineHum", "Horn",
                                                    "Door",        "CoinDing",  "Footsteps",     "Thump",     "Splash"};
  return all;
}

std::vector<float> byName(std::string_view name) {
  if (name == "ButtonClick") return buttonClick();
  if (name == "MenuMusic") return menuMusic();
  if (name == "GameplayMusic") return gameplayMusic();
  if (name == "EngineHum") return engineHum();
  if (name == "Horn") return horn();
  if (name == "Door") return door();
  if (name == "CoinDing") return coinDing();
  if (name == "Footsteps") return footsteps();
  if (name == "Thump") return thump();
  if (name == "Splash") return splash();
  return {};
}

// The clips are made side by side (each is pure arithmetic on its own buffer), and the
// start-up does not wait for them: they are made while the window opens, and whatever
// plays one first (the menu's music, at the first mix) waits for it if it is not done.
void installDefaultClips() {
  for (std::string_view name : names()) {
    AudioClip& clip = Assets::getOrCreate<AudioClip>(name);
    clip.sampleRate = kSampleRate;
    clip.setSamples(std::async(std::launch::async, [name] { return byName(name); }));
  }
}

}  // namespace engine::audio::synth
