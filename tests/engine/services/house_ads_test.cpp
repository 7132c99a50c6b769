// House-advert settings, the full-screen advert layer's viewers, and the loop step that
// pauses the game behind an advert.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "tests/engine/services/ads_fixture.h"

namespace {

using engine::ads::Format;
using engine::ads::Outcome;
using engine::ads::Viewer;

// Feeds JSON to the settings parser and file loader, then puts adverts on the one current AdScreen
// and moves it on with tick() or the game loop. The parse tests look only at the returned result,
// while loadSettings() and the screen tests work through the shared engine::ads::settings().
// AdScreenTest::put() shows an advert and returns a record that the close callback fills in, which
// is how a test learns whether and how it ended. A viewer setting has to be in place before the
// screen is ticked, since it decides who closes the advert and when.
struct BadSettings {
  const char* name;
  friend void PrintTo(const BadSettings& c, std::ostream* os) { *os << c.name; }
  const char* text;
  const char* fragment;
};

class SettingsFaults : public ::testing::TestWithParam<BadSettings> {};

// The fragment pins the message to the key at fault, so a refusal for some other reason fails too.
// The newline check matters most for the two rows whose key itself holds a line break.
TEST_P(SettingsFaults, AreRefusedWithOneLine) {
  const auto parsed = engine::ads::parseSettings(GetParam().text);
  ASSERT_FALSE(parsed.ok());
  EXPECT_NE(parsed.error().find(GetParam().fragment), std::string::npos) << parsed.error();
  EXPECT_EQ(parsed.error().find('\n'), std::string::npos);
}

// Both sides of the newline rows are raw strings. In the input, JSON turns the backslash and n
// into a real line break; in the expected fragment they stay two characters, so the message has to
// print the key escaped. Nested keys are expected by their dotted path, such as
// secondary.fillRate.
INSTANTIATE_TEST_SUITE_P(
    All, SettingsFaults,
    ::testing::Values(
        BadSettings{"NotJson", "{fill", "not valid JSON"}, BadSettings{"NotAnObject", "[1,2]", "object at the top"},
        BadSettings{"UnknownKey", R"({"fillrate": 1})", "unknown key 'fillrate'"},
        BadSettings{"UnknownNetworkKey", R"({"primary": {"latency": 1}})", "primary.latency"},
        BadSettings{"FillAboveOne", R"({"secondary": {"fillRate": 1.5}})", "secondary.fillRate"},
        BadSettings{"NegativeLatency", R"({"primary": {"loadLatency": -1}})", "primary.loadLatency"},
        BadSettings{"FillAsText", R"({"primary": {"fillRate": "all"}})", "must be a number"},
        BadSettings{"UnknownViewer", R"({"viewer": "sleepy"})", "'viewer'"},
        BadSettings{"KeyWithANewline", R"({"vie\nwer": 1})", R"(unknown key 'vie\nwer')"},
        BadSettings{"NetworkKeyWithANewline", R"({"primary": {"a\nb": 1}})", R"(primary.a\nb)"},
        BadSettings{"CapNotAnObject", R"({"interstitialCap": 90})", "'interstitialCap' must be an object"},
        BadSettings{"UnknownCapKey", R"({"interstitialCap": {"every": 90}})", "interstitialCap.every"},
        BadSettings{"NegativeCap", R"({"interstitialCap": {"everySeconds": -1}})", "interstitialCap.everySeconds"}),
    [](const auto& param) { return std::string(param.param.name); });

// Three sources meet here: the JSON wins where it has a key, the base fills in the rest, and a
// field neither one sets keeps its default. A fill rate of 0 is the lower end of the range and
// must be accepted.
TEST(Settings, ReadEveryKeyOverTheBase) {
  engine::ads::Settings base;
  base.advertSeconds = 9;
  const auto parsed = engine::ads::parseSettings(
      R"({"primary": {"fillRate": 0.5, "loadLatency": 2}, "secondary": {"fillRate": 0}, "viewer": "skip",
          "skipAfterSeconds": 0.5, "interstitialCap": {"everySeconds": 30}})",
      base);
  ASSERT_TRUE(parsed.ok()) << parsed.error();
  EXPECT_DOUBLE_EQ(parsed.value().primary.fillRate, 0.5);
  EXPECT_DOUBLE_EQ(parsed.value().primary.loadLatencySeconds, 2);
  EXPECT_DOUBLE_EQ(parsed.value().secondary.fillRate, 0);
  EXPECT_EQ(parsed.value().viewer, Viewer::Skip);
  EXPECT_DOUBLE_EQ(parsed.value().skipAfterSeconds, 0.5);
  EXPECT_DOUBLE_EQ(parsed.value().advertSeconds, 9);  // kept from the base
  EXPECT_DOUBLE_EQ(parsed.value().pacing.everySeconds, 30);
  EXPECT_DOUBLE_EQ(parsed.value().pacing.firstAfterSeconds, 60);  // the default
}

class AdScreenTest : public engine::test::AdsTest {
 public:
  // The outcome starts as Skipped, so it means something only once closed is true.
  struct Shown {
    bool closed = false;
    Outcome outcome = Outcome::Skipped;
  };
  // Shows a 2 second advert. The callback shares ownership of the record, so it may still write
  // there when the caller has dropped the returned pointer, as OnlyOneAdvertAtATime does.
  std::shared_ptr<Shown> put(Format format) {
    auto shown = std::make_shared<Shown>();
    engine::ads::FullScreenAdvert advert;
    advert.format = format;
    advert.length = 2;
    EXPECT_TRUE(screen().show(advert, [shown](Outcome o) {
      shown->closed = true;
      shown->outcome = o;
    }));
    return shown;
  }
  static engine::ads::AdScreen& screen() { return engine::ads::AdScreen::current(); }
};

struct ViewerCase {
  const char* name;
  friend void PrintTo(const ViewerCase& c, std::ostream* os) { *os << c.name; }
  Viewer viewer;
  Format format;
  double closesAfter;  // real seconds; < 0: never by itself
  Outcome outcome;
};

// AdScreenTest already brings in the gtest Test base, so only the parameter interface is added;
// TestWithParam would bring in a second one.
class Viewers : public AdScreenTest, public ::testing::WithParamInterface<ViewerCase> {};

TEST_P(Viewers, CloseTheAdvertAsSet) {
  const ViewerCase& c = GetParam();
  engine::ads::settings().viewer = c.viewer;
  engine::ads::settings().skipAfterSeconds = 0.5;
  auto shown = put(c.format);
  int frames = 0;
  // The limit of 600 ticks, 60 s of advert time, ends the loop for the viewer that never closes
  // the advert.
  while (screen().showing() && frames < 600) {
    screen().tick(0.1);
    ++frames;
  }
  // The outcome in such a row is only a filler, as this branch returns before it is compared.
  if (c.closesAfter < 0) {
    EXPECT_FALSE(shown->closed);
    return;
  }
  ASSERT_TRUE(shown->closed);
  // Watching to the end takes 20 ticks of 0.1, so 2.0; skipping takes 5, so 0.5. The tolerance
  // covers rounding only: closing one tick early or late is off by 0.1 and fails.
  EXPECT_NEAR(frames * 0.1, c.closesAfter, 1e-6);
  EXPECT_EQ(shown->outcome, c.outcome);
}

// The skip delay is 0.5 s in every row, yet the interstitial row expects the full 2.0 s, because
// that format ignores the skipping viewer.
INSTANTIATE_TEST_SUITE_P(
    All, Viewers,
    ::testing::Values(ViewerCase{"WatchInterstitial", Viewer::Watch, Format::Interstitial, 2.0, Outcome::Completed},
                      ViewerCase{"WatchRewarded", Viewer::Watch, Format::Rewarded, 2.0, Outcome::Completed},
                      ViewerCase{"SkipRewarded", Viewer::Skip, Format::Rewarded, 0.5, Outcome::Skipped},
                      ViewerCase{"SkipCannotSkipInterstitial", Viewer::Skip, Format::Interstitial, 2.0,
                                 Outcome::Completed},
                      ViewerCase{"PlayerWaitsForTheButton", Viewer::Player, Format::Rewarded, -1, Outcome::Skipped}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(AdScreenTest, CloseButtonSkipsARewardedAdvertEarlyButNotAnInterstitial) {
  engine::ads::settings().viewer = Viewer::Player;
  auto interstitial = put(Format::Interstitial);
  EXPECT_FALSE(screen().close());  // the countdown runs first
  // One tick uses up the whole length. With the Player viewer the advert then stays up until
  // close() is called, and counts as Completed.
  screen().tick(2.0);
  EXPECT_TRUE(screen().close());
  EXPECT_EQ(interstitial->outcome, Outcome::Completed);

  auto rewarded = put(Format::Rewarded);
  // Half of the 2 seconds: close() is already accepted for this format, but the outcome is
  // Skipped.
  screen().tick(1.0);
  EXPECT_TRUE(screen().close());
  EXPECT_EQ(rewarded->outcome, Outcome::Skipped);
}

TEST_F(AdScreenTest, OnlyOneAdvertAtATime) {
  put(Format::Interstitial);
  engine::ads::FullScreenAdvert second;
  // The refusal is reported by the return value, and the advert already up stays in place.
  EXPECT_FALSE(screen().show(second, [](Outcome) {}));
}

class Counter : public engine::Component {
 public:
  int updates = 0;

 protected:
  void onUpdate() override { ++updates; }
};

TEST_F(AdScreenTest, TheGameGetsNoFramesAndNoTimeBehindAnAdvert) {
  Counter* counter = nullptr;
  // The component runs normally for a few steps first, so the counts taken next come from a game
  // that is really updating.
  stage([&] { counter = object("Counter")->addComponent<Counter>(); });
  loop(3);
  const int before = counter->updates;
  const double time = rt().time().time();
  rt().time().setTimeScale(0);  // the advert runs on real time, whatever the time scale
  auto shown = put(Format::Interstitial);
  loop(60);  // 1 s of real time
  EXPECT_EQ(counter->updates, before);
  EXPECT_DOUBLE_EQ(rt().time().time(), time);
  EXPECT_TRUE(screen().showing());
  loop(60);  // the 2 s countdown ends on the last of these steps
  EXPECT_TRUE(shown->closed);
  // The step that closes the advert still gives the game no update; the one after it gives exactly
  // one.
  EXPECT_EQ(counter->updates, before);
  loop();
  EXPECT_EQ(counter->updates, before + 1);
}

TEST(SettingsFile, MissingOrBrokenFilesKeepTheSettings) {
  // The process id keeps test processes running side by side out of each other's directory.
  const auto dir = std::filesystem::temp_directory_path() / ("kerbside-ads-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const auto path = (dir / "ads.json").string();
  // The settings are shared by the whole process and this test has no fixture, so it sets the
  // defaults itself here and again at the end.
  engine::ads::settings() = {};
  // Braces around nothing but spaces are valid JSON, so only the size, 1048579 bytes, can get this
  // file refused. The temporary stream closes at the end of the statement, so the file is complete
  // before it is loaded.
  std::ofstream(dir / "huge.json") << "{" << std::string((1 << 20) + 1, ' ') << "}";
  // Files that cannot be settings, each refused with one line naming it, before a read.
  for (const std::string& unusable :
       {(dir / "absent.json").string(), dir.string(), std::string("/dev/zero"), (dir / "huge.json").string()}) {
    SCOPED_TRACE(unusable);
    // /dev/zero has no end, so a loader that read first and checked later would not return from
    // here.
    const auto refused = engine::ads::loadSettings(unusable);
    ASSERT_FALSE(refused.ok());
    EXPECT_NE(refused.error().find("cannot read " + unusable), std::string::npos) << refused.error();
  }
  std::ofstream(path) << R"({"primary": {"fillRate": 2}})";
  const auto broken = engine::ads::loadSettings(path);
  ASSERT_FALSE(broken.ok());
  EXPECT_NE(broken.error().find(path), std::string::npos);
  // The file is readable and well formed but its value is out of range; the 2 must not reach the
  // shared settings.
  EXPECT_DOUBLE_EQ(engine::ads::settings().primary.fillRate, 1.0);
  std::ofstream(path) << R"({"primary": {"fillRate": 0.25}})";
  ASSERT_TRUE(engine::ads::loadSettings(path).ok());
  EXPECT_DOUBLE_EQ(engine::ads::settings().primary.fillRate, 0.25);
  engine::ads::settings() = {};
  std::filesystem::remove_all(dir);
}

}  // namespace
