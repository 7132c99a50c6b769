// The synthesised clips: each exists with a sensible level and length, loops join
// without a click, and installing them keeps clip objects that sources already hold.
#include "engine/audio/synth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <future>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/assets.h"

namespace engine::audio::synth {
namespace {

struct ClipCase {
  const char* name;
  double seconds;
  float peak;
};
void PrintTo(const ClipCase& c, std::ostream* os) { *os << c.name; }

// Peaks leave room: music sits well under the button click's sum with it.
const ClipCase kLoops[] = {
    {"MenuMusic", 10.0, 0.35f}, {"GameplayMusic", 8.0, 0.35f}, {"EngineHum", 1.0, 0.4f},
    {"Footsteps", 1.0, 0.2f},   {"Horn", 1.0, 0.5f},
};
const ClipCase kOneShots[] = {
    {"ButtonClick", 0.035, 0.25f}, {"Door", 0.6, 0.45f},   {"CoinDing", 0.5, 0.35f},
    {"Thump", 0.35, 0.5f},         {"Splash", 0.9, 0.45f},
};

class SynthClip : public ::testing::TestWithParam<ClipCase> {};
class SynthLoop : public SynthClip {};
class SynthOneShot : public SynthClip {};

TEST_P(SynthClip, HasItsLengthAndPeak) {
  const ClipCase& c = GetParam();
  const std::vector<float> s = byName(c.name);
  EXPECT_NEAR(static_cast<double>(s.size()) / kSampleRate, c.seconds, 1e-3);
  float peak = 0;
  for (float v : s) {
    ASSERT_TRUE(std::isfinite(v));
    peak = std::max(peak, std::abs(v));
  }
  EXPECT_NEAR(peak, c.peak, 1e-4f);
}

// The jump from the last sample back to the first is no bigger than the sound's own
// steps between neighbours: no click at the loop point.
TEST_P(SynthLoop, JoinsEndToStart) {
  const ClipCase& c = GetParam();
  const std::vector<float> s = byName(c.name);
  float largestStep = 0;
  for (size_t i = 1; i < s.size(); ++i) largestStep = std::max(largestStep, std::abs(s[i] - s[i - 1]));
  EXPECT_LE(std::abs(s.front() - s.back()), largestStep * 1.01f);
}

TEST_P(SynthOneShot, EndsInSilence) {
  const ClipCase& c = GetParam();
  const std::vector<float> s = byName(c.name);
  EXPECT_LT(std::abs(s.back()), c.peak * 0.05f);
}

std::string caseName(const ::testing::TestParamInfo<ClipCase>& p) { return p.param.name; }
INSTANTIATE_TEST_SUITE_P(Loops, SynthClip, ::testing::ValuesIn(kLoops), caseName);
INSTANTIATE_TEST_SUITE_P(OneShots, SynthClip, ::testing::ValuesIn(kOneShots), caseName);
INSTANTIATE_TEST_SUITE_P(Loops, SynthLoop, ::testing::ValuesIn(kLoops), caseName);
INSTANTIATE_TEST_SUITE_P(OneShots, SynthOneShot, ::testing::ValuesIn(kOneShots), caseName);

TEST(Synth, EveryNameIsKnownAndUnknownNamesGiveNothing) {
  EXPECT_EQ(names().size(), std::size(kLoops) + std::size(kOneShots));
  EXPECT_TRUE(byName("buttonclick").empty());
  EXPECT_TRUE(byName("").empty());
  EXPECT_EQ(byName("Door"), byName("Door"));  // the same sound on every run
}

TEST(Synth, InstallingAgainKeepsTheClipObjects) {
  Assets::clearAll();
  installDefaultClips();
  AudioClip* click = Assets::find<AudioClip>("ButtonClick");
  ASSERT_NE(click, nullptr);
  click->setSamples(std::vector<float>{});
  installDefaultClips();
  EXPECT_EQ(Assets::find<AudioClip>("ButtonClick"), click);
  EXPECT_FALSE(click->samples().empty());
  for (std::string_view n : names()) EXPECT_NE(Assets::find<AudioClip>(n), nullptr) << n;
  Assets::clearAll();
}

// A clip handed samples still being made (the game's own sounds, made while its window
// opens) counts as sound at once, so a source may start on it; its first reader, on
// whichever thread, waits for them.
TEST(Synth, AClipStillBeingMadeIsWaitedForByWhateverReadsItFirst) {
  AudioClip clip;
  std::promise<std::vector<float>> making;
  clip.setSamples(making.get_future());
  EXPECT_TRUE(clip.hasSamples());  // counted as sound already: a source may start on it
  std::vector<float> seen;
  std::thread reader([&] { seen = clip.samples(); });
  making.set_value({0.5f, -0.5f, 0.25f});
  reader.join();
  EXPECT_EQ(seen, (std::vector<float>{0.5f, -0.5f, 0.25f}));
  EXPECT_EQ(clip.frames(), 3);
  EXPECT_EQ(&clip.samples(), &clip.samples());
  clip.setSamples(std::vector<float>{});
  EXPECT_FALSE(clip.hasSamples());
}

}  // namespace

}  // namespace engine::audio::synth
