// The software mixer's arithmetic: sums and the limiter, source volume, mixer groups in
// dB, the listener's master volume and pause, one-shots over a looping clip, pitch.
#include "engine/audio/mixer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_source.h"
#include "engine/core/assets.h"
#include "tests/support/runtime_fixture.h"

namespace engine::audio {
namespace {

// Calls the software mixer directly, block by block, on sources staged in the test runtime, and
// compares the samples with values worked out by hand. Clips hold one constant level, so an output
// sample is simply the sum of level times volume times gain over the voices heard. The output is
// interleaved stereo: the left sample of frame i sits at index 2 * i. Unless the listener is
// paused, each mix() call, also through first(), moves the playing voices on, so the order and the
// frame counts of the calls are part of every test.
constexpr float kInf = std::numeric_limits<float>::infinity();

class MixerTest : public test::RuntimeTest {
 public:
  /// A clip of `frames` samples, each `level`, at the mixer's rate.
  AudioClip* constant(const std::string& name, float level, int frames = 1000) {
    // The clip is created in Assets and stays there; callers and sources only hold the pointer.
    return &Assets::emplace<AudioClip>(name, std::vector<float>(static_cast<size_t>(frames), level));
  }
  /// A shown object with a source playing `clip` (looping when asked).
  AudioSource* source(AudioClip* clip, bool loop = false, float volume = 1) {
    AudioSource* s = nullptr;
    // The fields are set inside stage(), before the object is shown, so that a source that plays
    // on awake finds its clip and loop flag in place.
    stage([&] {
      s = object("Speaker")->addComponent<AudioSource>();
      s->clip = clip;
      s->loop = loop;
      s->volume = volume;
    });
    return s;
  }
  /// The first left-channel sample of the next `frames` mixed.
  float first(int frames = 1) { return mixer.mix(rt(), frames)[0]; }

  SoftwareMixer mixer{kSampleRate, 2};
};

// ---- sums and the limiter

struct SumCase {
  // Also becomes the suffix of the generated test name, so it must be unique and made of letters,
  // digits or underscores.
  const char* name;
  std::vector<float> levels;   // one looping source per level
  // Needs an entry for each level, as the test reads both vectors with the same index.
  std::vector<float> volumes;  // its volume
  float expected;
};
void PrintTo(const SumCase& c, std::ostream* os) { *os << c.name; }

class MixerSum : public MixerTest, public ::testing::WithParamInterface<SumCase> {};

TEST_P(MixerSum, AddsSourcesAtTheirVolumeAndLimits) {
  const SumCase& c = GetParam();
  // Each source gets its own clip, named c0, c1 and so on. They loop, so no voice can end within
  // the block.
  for (size_t i = 0; i < c.levels.size(); ++i)
    source(constant("c" + std::to_string(i), c.levels[i]), true, c.volumes[i]);
  const std::vector<float> out = mixer.mix(rt(), 64);
  for (float v : out) ASSERT_NEAR(v, c.expected, 1e-5f);
  // The peak is an absolute value taken after the limiter: two sources at -0.75 sum to -1.5, are
  // cut to -1, and the peak is 1.
  EXPECT_NEAR(mixer.lastPeak(), std::abs(c.expected), 1e-5f);
}

// Volumes are clamped to 0 and 1 before the sum, so 3 acts as 1 and -1 as 0. VolumeScales is 0.5 *
// 0.5 + 0.5 * 0.25 = 0.375.
INSTANTIATE_TEST_SUITE_P(Cases, MixerSum,
                         ::testing::Values(SumCase{"OneSource", {0.25f}, {1}, 0.25f},
                                           SumCase{"TwoSourcesAdd", {0.25f, 0.5f}, {1, 1}, 0.75f},
                                           SumCase{"VolumeScales", {0.5f, 0.5f}, {0.5f, 0.25f}, 0.375f},
                                           SumCase{"VolumeAboveOneIsOne", {0.5f}, {3}, 0.5f},
                                           SumCase{"NegativeVolumeIsSilence", {0.5f}, {-1}, 0.0f},
                                           SumCase{"LimitedAtOne", {0.5f, 0.5f, 0.5f}, {1, 1, 1}, 1.0f},
                                           SumCase{"LimitedAtMinusOne", {-0.75f, -0.75f}, {1, 1}, -1.0f},
                                           SumCase{"OppositesCancel", {0.5f, -0.5f}, {1, 1}, 0.0f}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(MixerTest, SilenceWithNoSourceAndBothChannelsEqual) {
  std::vector<float> out = mixer.mix(rt(), 32);
  // 32 frames of two channels make 64 samples.
  ASSERT_EQ(out.size(), 64u);
  for (float v : out) EXPECT_EQ(v, 0.0f);
  source(constant("c", 0.3f), true);
  out = mixer.mix(rt(), 32);
  for (size_t i = 0; i < out.size(); i += 2) EXPECT_EQ(out[i], out[i + 1]);
}

// ---- decibels

struct DbCase {
  const char* name;
  float db;
  float gain;
};
void PrintTo(const DbCase& c, std::ostream* os) { *os << c.name; }

// Needs no runtime, since the conversion depends on its argument alone.
class DbToGain : public ::testing::TestWithParam<DbCase> {};

TEST_P(DbToGain, Converts) {
  const DbCase& c = GetParam();
  EXPECT_NEAR(dbToGain(c.db), c.gain, 1e-4f);
}

// The gain is 10^(dB / 20), so -20 gives 0.1. From -80 down the result is cut to silence. At -79
// the gain of 1.122e-4 is just above the test's tolerance of 1e-4, so a result of 0 would fail
// there.
INSTANTIATE_TEST_SUITE_P(
    Cases, DbToGain,
    ::testing::Values(DbCase{"ZeroIsUnity", 0, 1}, DbCase{"Minus20IsATenth", -20, 0.1f},
                      DbCase{"Minus6IsAboutHalf", -6.0206f, 0.5f}, DbCase{"Plus6IsAboutDouble", 6.0206f, 2.0f},
                      DbCase{"MinusInfinityIsSilence", -kInf, 0}, DbCase{"NotANumberIsSilence", std::nanf(""), 0},
                      DbCase{"Minus80IsSilence", -80, 0}, DbCase{"Minus79IsStillHeard", -79, 1.122e-4f}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(GainToDb, IsTheInverseAndZeroIsMinusInfinity) {
  for (float g : {0.01f, 0.1f, 0.5f, 1.0f, 2.0f}) EXPECT_NEAR(dbToGain(gainToDb(g)), g, 1e-5f) << g;
  EXPECT_NEAR(gainToDb(0.1f), -20.0f, 1e-4f);
  // Zero and negative gains have no logarithm; both map to minus infinity, which dbToGain turns
  // back into 0.
  EXPECT_EQ(gainToDb(0), -kInf);
  EXPECT_EQ(gainToDb(-1), -kInf);
}

// ---- mixer groups

TEST_F(MixerTest, GroupParameterSetsTheLevelOfItsSourcesOnly) {
  AudioMixer& m = Assets::emplace<AudioMixer>("Mix");
  m.addGroup("Music", "MusicVol");
  AudioSource* music = source(constant("m", 0.5f), true);
  music->mixer = &m;
  music->outputGroup = "Music";
  AudioSource* click = source(constant("k", 0.25f), true);
  // A group added without a level leaves its sources at full volume: 0.5 + 0.25.
  EXPECT_NEAR(first(), 0.75f, 1e-5f);
  ASSERT_TRUE(m.setFloat("MusicVol", -20));
  // -20 dB is a gain of 0.1, so the music falls to 0.05. The other source has no group and keeps
  // its 0.25.
  EXPECT_NEAR(first(), 0.25f + 0.05f, 1e-5f);
  ASSERT_TRUE(m.setFloat("MusicVol", -kInf));
  EXPECT_NEAR(first(), 0.25f, 1e-5f);
  click->mute = true;
  EXPECT_EQ(first(), 0.0f);
}

TEST_F(MixerTest, UnknownParameterIsRefusedWithOneLine) {
  AudioMixer& m = Assets::emplace<AudioMixer>("Mix");
  m.exposeParameter("MusicVol", -3);
  EXPECT_FALSE(m.setFloat("musicvol", 0));  // names are case-sensitive
  float db = 1;
  EXPECT_FALSE(m.getFloat("Nope", db));
  // A failed read leaves the caller's variable as it was.
  EXPECT_EQ(db, 1);
  ASSERT_TRUE(m.getFloat("MusicVol", db));
  EXPECT_EQ(db, -3);
  // Only the refused setFloat counts as an error; the failed getFloat adds none.
  EXPECT_EQ(errors().size(), 1u);
  EXPECT_TRUE(logged("'musicvol'"));
}

TEST_F(MixerTest, UnknownGroupPlaysAtFullLevel) {
  AudioMixer& m = Assets::emplace<AudioMixer>("Mix");
  AudioSource* s = source(constant("m", 0.5f), true);
  s->mixer = &m;
  s->outputGroup = "Nowhere";
  // A group name the mixer does not have falls back to full level and not to silence, so a
  // misspelt name stays audible.
  EXPECT_NEAR(first(), 0.5f, 1e-5f);
}

// ---- ducking

TEST_F(MixerTest, MusicDucksUnderAClickAndComesBack) {
  AudioMixer& m = Assets::emplace<AudioMixer>("Mix");
  // The third argument is how far the group drops while ducked, not its resting level: the music
  // still plays at 0.5 before the click and at half of that, 0.25, under it.
  m.addGroup("Music", "MusicVol", -6.0206f);
  AudioSource* music = source(constant("m", 0.5f, 44100), true);
  music->mixer = &m;
  music->outputGroup = "Music";
  // This source has no clip and belongs to no group, so it adds nothing until its one-shot starts.
  AudioSource* sounds = source(nullptr);
  mixer.mix(rt(), 441);
  EXPECT_EQ(mixer.duckLevel(), 0.0f);  // nothing to duck under
  // The click is as long as the block mixed next, so it is still playing at the last frame, where
  // the full duck is checked.
  sounds->playOneShot(constant("click", 0.1f, 4410));
  std::vector<float> out = mixer.mix(rt(), 4410);
  EXPECT_NEAR(out[0], 0.5f + 0.1f, 0.01f);                // glides down, no jump
  EXPECT_NEAR(out[2 * 4409], 0.5f * 0.5f + 0.1f, 1e-3f);  // fully ducked after 100 ms
  // Steps over left samples only. The level may never rise while the click plays; the small slack
  // absorbs rounding.
  for (size_t i = 2; i < out.size(); i += 2) ASSERT_LE(out[i], out[i - 2] + 1e-6f);
  mixer.mix(rt(), 44100);  // the click is over: back up within a second
  EXPECT_NEAR(first(), 0.5f, 2e-3f);
}

TEST_F(MixerTest, OneShotsInsideADuckingGroupDoNotDuck) {
  AudioMixer& m = Assets::emplace<AudioMixer>("Mix");
  m.addGroup("Music", "MusicVol", -20);
  AudioSource* music = source(constant("m", 0.5f), true);
  music->mixer = &m;
  music->outputGroup = "Music";
  // The one-shot goes out through the same group as the music. If it counted as a trigger, the
  // group would duck under its own sound.
  music->playOneShot(constant("sting", 0.1f));
  mixer.mix(rt(), 500);
  EXPECT_EQ(mixer.duckLevel(), 0.0f);
}

// ---- listener: master volume and pause

TEST_F(MixerTest, MasterVolumeScalesAndIsClamped) {
  source(constant("m", 0.8f), true);
  AudioListener::setVolume(0.5f);
  EXPECT_NEAR(first(), 0.4f, 1e-5f);
  AudioListener::setVolume(7);
  EXPECT_EQ(AudioListener::volume(), 1.0f);
  // Not a number ends up as 0, so a bad value gives silence and cannot spread into the samples.
  AudioListener::setVolume(std::nanf(""));
  EXPECT_EQ(AudioListener::volume(), 0.0f);
  EXPECT_EQ(first(), 0.0f);
}

TEST_F(MixerTest, PauseSilencesAndHoldsEveryVoiceWhereItIs) {
  AudioSource* s = source(constant("m", 0.5f, 44100), false);
  mixer.mix(rt(), 4410);
  const double before = s->time();
  // 4410 frames at 44100 a second are 0.1 seconds.
  EXPECT_NEAR(before, 0.1, 1e-3);
  AudioListener::setPause(true);
  EXPECT_EQ(first(4410), 0.0f);
  // Compared exactly, because a paused voice must not advance at all during the 4410 frames mixed.
  EXPECT_EQ(s->time(), before);
  AudioListener::setPause(false);
  EXPECT_NEAR(first(4410), 0.5f, 1e-5f);
  // Only the two unpaused blocks count: 0.1 + 0.1.
  EXPECT_NEAR(s->time(), 0.2, 1e-3);
}

// ---- one-shots

TEST_F(MixerTest, OneShotsPlayOverALoopWithoutRestartingIt) {
  AudioSource* music = source(constant("loop", 0.25f, 100), true);
  AudioClip* click = constant("click", 0.125f, 50);
  mixer.mix(rt(), 30);
  music->playOneShot(click);
  mixer.mix(rt(), 10);
  // The first click is 10 frames into its 50 at this point, so both sound in the next frame, and
  // with the loop that makes three voices.
  music->playOneShot(click);  // a second quick press: two clicks overlap
  std::vector<float> out = mixer.mix(rt(), 1);
  EXPECT_NEAR(out[0], 0.25f + 0.125f + 0.125f, 1e-5f);
  EXPECT_EQ(mixer.lastVoiceCount(), 3);
  // Multiplying by the rate turns seconds back into frames: 30 + 10 + 1 = 41 mixed so far. With
  // another 60 the 100-frame loop reaches 101 and wraps to 1.
  EXPECT_NEAR(music->time() * kSampleRate, 41, 1e-6);  // the loop went on, not from the start
  mixer.mix(rt(), 60);                                 // both clicks are over; the loop wraps past its end and goes on
  EXPECT_NEAR(first(), 0.25f, 1e-5f);
  EXPECT_EQ(mixer.lastVoiceCount(), 1);
  EXPECT_TRUE(music->isPlaying());
}

TEST_F(MixerTest, OneShotVolumeScaleAndTheSourceVolume) {
  AudioSource* s = source(nullptr, false, 0.5f);
  s->playOneShot(constant("click", 0.5f), 0.5f);
  // The clip level, the one-shot's own scale and the source volume multiply: 0.5 * 0.5 * 0.5 =
  // 0.125.
  EXPECT_NEAR(first(), 0.125f, 1e-5f);
}

TEST_F(MixerTest, OneShotOnASourceWithNoClipEndsByItself) {
  AudioSource* s = source(nullptr);
  s->playOneShot(constant("click", 0.5f, 20));
  s->playOneShot(nullptr);  // nothing to play: ignored
  // A source without a clip counts as playing for as long as one of its one-shots does; 25 frames
  // outlast the 20 of this one.
  EXPECT_TRUE(s->isPlaying());
  mixer.mix(rt(), 25);
  EXPECT_FALSE(s->isPlaying());
  EXPECT_EQ(first(), 0.0f);
}

TEST_F(MixerTest, OneShotOnAHiddenSourceIsNotKeptForLater) {
  AudioSource* s = source(nullptr);
  s->gameObject().setActive(false);
  // A one-shot asked for while the object is inactive is dropped, not queued, so showing the
  // object again brings no late click.
  s->playOneShot(constant("click", 0.5f));
  s->gameObject().setActive(true);
  EXPECT_FALSE(s->isPlaying());
  EXPECT_EQ(first(), 0.0f);
}

TEST_F(MixerTest, AClipThatDoesNotLoopEnds) {
  AudioSource* s = source(constant("once", 0.5f, 100));
  EXPECT_TRUE(s->isPlaying());
  // One frame short of the clip's 100, so it must still be playing; the next two frames carry it
  // past the end.
  mixer.mix(rt(), 99);
  EXPECT_TRUE(s->isPlaying());
  mixer.mix(rt(), 2);
  EXPECT_FALSE(s->isPlaying());
}

// ---- sources follow their object

TEST_F(MixerTest, HidingStopsASourceAndShowingStartsItAgain) {
  AudioSource* s = source(constant("music", 0.5f, 1000), true);
  mixer.mix(rt(), 500);
  s->gameObject().setActive(false);
  EXPECT_EQ(first(), 0.0f);
  // Hiding stops the voice and does not merely pause it, which is why showing it starts at 0 and
  // not at frame 500.
  EXPECT_FALSE(s->isPlaying());
  s->gameObject().setActive(true);  // playOnAwake: from the start
  EXPECT_EQ(s->time(), 0.0);
  EXPECT_NEAR(first(), 0.5f, 1e-5f);
}

// The mixer keeps its list of sources between pumps: one that comes or goes in between
// must be heard or dropped at the very next pump, and a destroyed one never read again.
TEST_F(MixerTest, ASourceAddedOrDestroyedBetweenPumpsIsHeardOrDropped) {
  AudioSource* quiet = source(constant("a", 0.25f, 1000), true);
  EXPECT_NEAR(first(), 0.25f, 1e-5f);
  AudioSource* loud = source(constant("b", 0.5f, 1000), true);
  EXPECT_NEAR(first(), 0.75f, 1e-5f);
  rt().destroy(&quiet->gameObject());
  step();
  EXPECT_NEAR(first(), 0.5f, 1e-5f);
  // Disabling just the component is enough to drop the source, although its object stays active.
  loud->setEnabled(false);
  EXPECT_EQ(first(), 0.0f);
}

TEST_F(MixerTest, WithoutPlayOnAwakeNothingStartsUntilPlay) {
  AudioSource* s = nullptr;
  stage([&] {
    s = object("Speaker")->addComponent<AudioSource>();
    s->clip = constant("c", 0.5f);
    // Has to be set inside stage(), as the source would otherwise start when the object is shown.
    s->playOnAwake = false;
  });
  EXPECT_EQ(first(), 0.0f);
  s->play();
  EXPECT_NEAR(first(), 0.5f, 1e-5f);
}

// ---- pitch and sample rates

struct PitchCase {
  const char* name;
  float pitch;
  // Samples per second of the clip, which may differ from the mixer's rate.
  int clipRate;
  // Position in the clip, in clip seconds, after one second of output.
  double secondsAfterOneSecond;
};
void PrintTo(const PitchCase& c, std::ostream* os) { *os << c.name; }

class MixerPitch : public MixerTest, public ::testing::WithParamInterface<PitchCase> {};

TEST_P(MixerPitch, AdvancesAtPitchTimesRate) {
  const PitchCase& c = GetParam();
  // The clip lasts four seconds at its own rate. The fastest case uses two of them, so no position
  // wraps round and spoils the comparison.
  AudioClip& clip =
      Assets::emplace<AudioClip>("c", std::vector<float>(static_cast<size_t>(c.clipRate) * 4, 0.1f), c.clipRate);
  AudioSource* s = source(&clip, true);
  s->pitch = c.pitch;
  mixer.mix(rt(), kSampleRate);
  // time() counts seconds of the clip and not samples, so a clip at half the mixer's rate moves
  // half a sample per output frame and still reaches 1.0.
  EXPECT_NEAR(s->time(), c.secondsAfterOneSecond, 1e-3);
}

// Pitch 0 is raised to 0.1 so that a voice still moves on, and not a number is taken as 1.
INSTANTIATE_TEST_SUITE_P(Cases, MixerPitch,
                         ::testing::Values(PitchCase{"Unity", 1, kSampleRate, 1.0},
                                           PitchCase{"Double", 2, kSampleRate, 2.0},
                                           PitchCase{"Half", 0.5f, kSampleRate, 0.5},
                                           PitchCase{"ClipAtHalfRate", 1, kSampleRate / 2, 1.0},
                                           PitchCase{"NotANumberIsUnity", std::nanf(""), kSampleRate, 1.0},
                                           PitchCase{"ZeroIsTheSlowest", 0, kSampleRate, 0.1}),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace engine::audio
