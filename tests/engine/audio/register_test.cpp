// Scene-file assets of the audio module: clips named after a synthesised sound and
// mixers with their parameters and groups; faults in a description are reported.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/register_audio.h"
#include "engine/core/assets.h"
#include "engine/scene/scene_hooks.h"

namespace engine::audio {
namespace {

// Each test starts from an empty asset table with the audio kinds registered, and clears the table
// again on the way out. Assets is static state, so a clip left by one test would otherwise be
// found by the next.
class AudioAssets : public ::testing::Test {
 public:
  AudioAssets() {
    Assets::clearAll();
    registerAudioComponents();
  }
  ~AudioAssets() override { Assets::clearAll(); }
  // Runs the handler registered for the kind on the parsed text and gathers what it reports; an
  // empty result means the description was accepted. The text must be well-formed JSON even for a
  // faulty description, since parse throws on bad syntax before the handler is reached.
  std::vector<std::string> apply(const char* kind, const std::string& name, const char* desc) {
    std::vector<std::string> faults;
    scene::findAssetKind(kind)(name, nlohmann::json::parse(desc), [&](const std::string& m) { faults.push_back(m); });
    return faults;
  }
};

TEST_F(AudioAssets, ClipIsASynthesisedSoundByItsNameOrByItsOwn) {
  EXPECT_TRUE(apply("audioClips", "Click", R"({"synth": "ButtonClick"})").empty());
  // With no "synth" key the asset's own name picks the sound, here "Door".
  EXPECT_TRUE(apply("audioClips", "Door", "{}").empty());
  ASSERT_NE(Assets::find<AudioClip>("Click"), nullptr);
  EXPECT_FALSE(Assets::find<AudioClip>("Click")->samples().empty());
  EXPECT_FALSE(Assets::find<AudioClip>("Door")->samples().empty());
}

struct BadSpec {
  const char* name;
  const char* kind;
  const char* desc;
  const char* fragment;
};
void PrintTo(const BadSpec& c, std::ostream* os) { *os << c.name; }

// Adds the case parameter to the fixture, so a case gets the same clean table as the plain tests.
class AudioAssetFault : public AudioAssets, public ::testing::WithParamInterface<BadSpec> {};

TEST_P(AudioAssetFault, IsReportedInOneLine) {
  const BadSpec& c = GetParam();
  const std::vector<std::string> faults = apply(c.kind, "Thing", c.desc);
  // Asserted before faults[0] is read, which would be out of bounds on an empty list.
  ASSERT_EQ(faults.size(), 1u);
  EXPECT_NE(faults[0].find(c.fragment), std::string::npos) << faults[0];
  EXPECT_EQ(faults[0].find('\n'), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AudioAssetFault,
    ::testing::Values(
        BadSpec{"UnknownSound", "audioClips", R"({"synth": "Trumpet"})", "no synthesised sound named 'Trumpet'"},
        BadSpec{"OwnNameUnknown", "audioClips", "{}", "'Thing'"},
        BadSpec{"SynthNotAString", "audioClips", R"({"synth": 3})", "must name a sound"},
        BadSpec{"ClipNotAnObject", "audioClips", R"("ButtonClick")", "described by an object"},
        BadSpec{"LevelNotANumber", "audioMixers", R"({"parameters": {"MusicVol": "loud"}})", "'MusicVol'"},
        BadSpec{"GroupNotAName", "audioMixers", R"({"groups": {"Music": 1}})", "group 'Music'"},
        BadSpec{"DuckNotANumber", "audioMixers", R"({"groups": {"Music": {"volume": "V", "duck": "x"}}})",
                "group 'Music'"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(AudioAssets, MixerGetsItsParametersAndGroups) {
  EXPECT_TRUE(apply("audioMixers", "Mix",
                    R"({"parameters": {"MusicVol": -20},
                        "groups": {"Music": "MusicVol", "Voice": {"volume": "VoiceVol", "duck": -20}}})")
                  .empty());
  AudioMixer* m = Assets::find<AudioMixer>("Mix");
  ASSERT_NE(m, nullptr);
  // Levels are in decibels: -20 gives 10^(-20/20) = 0.1.
  EXPECT_NEAR(m->groupGain("Music"), 0.1f, 1e-5f);
  // A group written as a bare string names just its volume parameter, so its duck gain stays at 1.
  EXPECT_EQ(m->groupDuckGain("Music"), 1.0f);
  EXPECT_NEAR(m->groupDuckGain("Voice"), 0.1f, 1e-5f);
  // "VoiceVol" is not among the mixer's parameters, and the group then plays at full gain.
  EXPECT_EQ(m->groupGain("Voice"), 1.0f);
}

TEST_F(AudioAssets, DefaultAssetsHaveTheMusicGroup) {
  installDefaultAudioAssets();
  AudioMixer* m = Assets::find<AudioMixer>(kDefaultMixer);
  ASSERT_NE(m, nullptr);
  ASSERT_TRUE(m->setFloat("MusicVol", -20));
  EXPECT_NEAR(m->groupGain("Music"), 0.1f, 1e-5f);
  // Lowering the music must leave the other groups at full gain.
  EXPECT_EQ(m->groupGain("Effects"), 1.0f);
  EXPECT_NE(Assets::find<AudioClip>("MenuMusic"), nullptr);
}

}  // namespace
}  // namespace engine::audio
