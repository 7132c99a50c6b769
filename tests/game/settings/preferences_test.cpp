// The player's preferences: odd stored values read as sound ones, every Settings row cycles
// through its values and stores them, the driving assists do what they say, and a key
// rebound in Settings drives the vehicle after a restart of the game.
#include "game/settings/preferences.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/assets.h"
#include "engine/input/bindings.h"
#include "engine/input/input.h"
#include "engine/render/material.h"
#include "engine/storage/save_store.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_layout.h"
#include "engine/ui/text.h"
#include "engine/vehicle/vehicle_controls.h"
#include "game/settings/BindingRow.h"
#include "game/settings/OneHandedLayout.h"
#include "game/settings/PaletteApplier.h"
#include "game/settings/preference_choices.h"
#include "tests/engine/storage/temp_dir.h"
#include "tests/game/game_fixture.h"

namespace {

using engine::input::Action;
using engine::input::Bindings;
using engine::input::Key;

// Exercises preferences from the stored value to its effect: tests write or cycle values in the
// preference store, then look at what the readers return or at what changed in the controls,
// bindings, materials and layout. Much of that state is static and shared, such as the store, the
// driving assists and the key bindings, so a test that swaps in its own store or callback puts a
// neutral one back before it ends. The input object belongs to the fixture, is added to the
// runtime on construction and is taken out before it is destroyed. Effects on components show
// after the next frame.
class PreferencesTest : public GameTest {
 protected:
  PreferencesTest() { rt.addSubsystem(&input); }
  ~PreferencesTest() override { rt.removeSubsystem(&input); }
  static engine::KvStore& prefsStore() { return engine::KvStore::prefs(); }
  engine::input::Input input;
};

TEST_F(PreferencesTest, ValuesEditedOutOfRangeReadAsTheNearestSoundOne) {
  engine::KvStore& p = prefsStore();
  p.setInt("textSize", 7);
  // NaN compares false with every bound, so a plain clamp can let it through; it has to read as
  // the default 1.0, whereas the 9 stored further down is merely too large and reads as the upper
  // limit 1.5.
  p.setFloat("steering", std::nanf(""));
  // Too small and too large go to different ends: 10 reads as 320 and 99999 as 16384.
  p.setInt("windowWidth", 10);
  p.setInt("windowHeight", 99999);
  p.setString("oneHanded", "up");
  p.setString("fullscreen", "yes");  // another type: the default
  const prefs::Access a = prefs::readAccess(p);
  EXPECT_EQ(a.textSize, 2);
  EXPECT_FLOAT_EQ(a.steering, 1.0f);
  EXPECT_EQ(a.oneHanded, prefs::OneHanded::Off);
  const prefs::Display d = prefs::readDisplay(p);
  EXPECT_EQ(d.width, 320);
  EXPECT_EQ(d.height, 16384);
  EXPECT_FALSE(d.fullscreen);
  p.setFloat("steering", 9);
  EXPECT_FLOAT_EQ(prefs::readAccess(p).steering, 1.5f);
  EXPECT_TRUE(store().hasKey("textSize") == false) << "preferences never reach the game's key table";
}

struct CycleCase {
  const char* setting;
  std::vector<const char*> shown;  ///< what the button reads, from a first start, press after press
};
void PrintTo(const CycleCase& c, std::ostream* os) { *os << c.setting; }
class Cycle : public PreferencesTest, public ::testing::WithParamInterface<CycleCase> {};

TEST_P(Cycle, EachPressPicksTheNextValueAndWrapsRound) {
  const CycleCase& c = GetParam();
  // The text is read before each press, so entry i is what shows after i presses. textSize has
  // three entries: Normal, Large, Small, and the third press must bring Normal back.
  for (size_t i = 0; i < c.shown.size(); ++i) {
    EXPECT_EQ(prefs::describe(c.setting, prefsStore()), c.shown[i]) << "after " << i << " presses";
    ASSERT_TRUE(prefs::next(c.setting, prefsStore()));
  }
  EXPECT_EQ(prefs::describe(c.setting, prefsStore()), c.shown[0]) << "wrapped round";
}
// Each list starts at the default, not at the smallest value: steering starts at 100 %, climbs to
// 150 % and goes on at 50 %. A new or reordered choice has to be changed here too.
const CycleCase kCycles[] = {
    {"fullscreen", {"Off", "On"}},
    {"windowSize", {"1280x720", "1600x900", "1920x1080", "1024x768", "540x960"}},
    {"vsync", {"On", "Off"}},
    {"colourBlind", {"Off", "On"}},
    {"autoAccelerate", {"Off", "On"}},
    {"steering", {"100 %", "125 %", "150 %", "50 %", "75 %"}},
    {"textSize", {"Normal", "Large", "Small"}},
    {"oneHanded", {"Off", "Left", "Right"}},
    {"handbrakeToggle", {"Hold", "Toggle"}},
    {"TimeOfDay", {"By level", "Morning", "Noon", "Evening", "Night"}},
};
// The setting's key becomes part of the test name, which googletest limits to letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Settings, Cycle, ::testing::ValuesIn(kCycles),
                         [](const auto& p) { return std::string(p.param.setting); });

TEST_F(PreferencesTest, UnknownSettingChangesNothing) {
  EXPECT_FALSE(prefs::next("turbo", prefsStore()));
  EXPECT_EQ(prefs::describe("turbo", prefsStore()), "");
}

// The level's light reads the preference at its start: the row stores the preset's own
// name, and "By level" leaves no key at all (the quick drive then picks at random).
TEST_F(PreferencesTest, TimeOfDayIsStoredAsTheLevelsReadIt) {
  prefs::next("TimeOfDay", prefsStore());
  EXPECT_EQ(prefsStore().getString("TimeOfDay"), "Morning");
  // From Morning, four presses pass Noon, Evening and Night and end on "By level", which removes
  // the key instead of storing a word for it.
  for (int i = 0; i < 4; ++i) prefs::next("TimeOfDay", prefsStore());
  EXPECT_FALSE(prefsStore().hasKey("TimeOfDay"));
  prefsStore().setString("TimeOfDay", "Dusk");  // written by hand, none of the four
  EXPECT_EQ(prefs::describe("TimeOfDay", prefsStore()), "By level");
  // An unknown name counts as "By level", so the next press starts the round again at Morning.
  prefs::next("TimeOfDay", prefsStore());
  EXPECT_EQ(prefsStore().getString("TimeOfDay"), "Morning");
}

TEST_F(PreferencesTest, ChoosingTakesEffectAtOnce) {
  prefs::Display applied;
  int calls = 0;
  // The callback writes to two locals by reference, so it must be cleared before the test returns.
  // The checks in between are EXPECTs, which never leave early, so the clearing line is reached
  // even when one fails.
  prefs::setDisplayApplier([&](const prefs::Display& d) {
    applied = d;
    ++calls;
  });
  prefs::next("fullscreen", prefsStore());
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(applied.fullscreen);
  // One press moves on from the default 1280x720 to 1600x900 and also ends the fullscreen mode
  // chosen just before.
  prefs::next("windowSize", prefsStore());
  EXPECT_FALSE(applied.fullscreen) << "a window size shows the window";
  EXPECT_EQ(applied.width, 1600);
  prefs::setDisplayApplier(nullptr);

  prefs::next("textSize", prefsStore());
  // Index 2 is Large, one press on from Normal, and the scale applies to all texts through a
  // static value.
  EXPECT_FLOAT_EQ(engine::ui::Text::globalScale(), prefs::kTextScale[2]);
  prefs::next("autoAccelerate", prefsStore());
  prefs::next("steering", prefsStore());
  EXPECT_TRUE(engine::VehicleControls::assists().autoAccelerate);
  EXPECT_FLOAT_EQ(engine::VehicleControls::assists().steering, 1.25f);
}

// The assists on the keyboard's input: sensitivity scales the steering, the toggle holds the
// handbrake between presses, and auto-accelerate cruises only when no pedal is asked for.
TEST_F(PreferencesTest, DrivingAssistsChangeWhatTheyPromiseAndNothingElse) {
  engine::DrivingAssists a;
  a.steering = 0.5f;
  a.handbrakeToggle = true;
  a.autoAccelerate = true;
  a.cruiseSpeed = 5;
  engine::VehicleControls::setAssists(a);
  input.keyDown(Key::Left);
  input.keyDown(Key::Space);
  rt.frame(1.0 / 60);
  // The left key alone steers -1; the sensitivity of 0.5 halves it.
  EXPECT_FLOAT_EQ(engine::VehicleControls::read().steer, -0.5f);
  EXPECT_TRUE(engine::VehicleControls::read().handbrake);
  // In toggle mode only a new press changes the state: the first pulls the handbrake, letting go
  // leaves it, and the second press frees it.
  input.keyUp(Key::Space);
  rt.frame(1.0 / 60);
  EXPECT_TRUE(engine::VehicleControls::read().handbrake) << "pulled until the next press";
  input.keyDown(Key::Space);
  rt.frame(1.0 / 60);
  EXPECT_FALSE(engine::VehicleControls::read().handbrake);

  using engine::VehicleControls;
  // cruise takes the controls and the current speed and returns the controls to use. An empty
  // first argument means no pedal is pressed, the one case in which it may add throttle.
  EXPECT_GT(VehicleControls::cruise({}, 0).throttle, 0.5f) << "from standstill";
  EXPECT_GT(VehicleControls::cruise({}, 4).throttle, 0) << "below cruising speed";
  EXPECT_EQ(VehicleControls::cruise({}, 5.5f).throttle, 0) << "at or above it the vehicle rolls";
  // Reverse throttle, the brake and the player's own throttle each come back as given, at speeds
  // on either side of the cruising speed of 5.
  EXPECT_EQ(VehicleControls::cruise({.throttle = -1}, 3).throttle, -1) << "braking wins";
  EXPECT_EQ(VehicleControls::cruise({.brake = 1}, 3).throttle, 0);
  EXPECT_EQ(VehicleControls::cruise({.throttle = 1}, 9).throttle, 1) << "the player's own throttle";
  a.autoAccelerate = false;
  VehicleControls::setAssists(a);
  EXPECT_EQ(VehicleControls::cruise({}, 0).throttle, 0);
}

TEST_F(PreferencesTest, AKeyReboundInSettingsDrivesAfterARestart) {
  // Declared before either save store, so it is destroyed after them and the folder is still there
  // when they close.
  storage_test::TempDir dir;
  {
    auto saves = engine::openSaveStore(dir.path());
    // The preference store is opened on top of saves, which lives only to the end of this block,
    // so it must not stay installed beyond that.
    engine::KvStore::installPrefs(engine::openPrefsStore(*saves));
    auto* row = spawn<BindingRow>("AccelerateRow", [](BindingRow& r) { r.action = "Accelerate"; });
    rt.frame(1.0 / 60);
    row->ListenKey();
    input.keyDown(Key::I);
    rt.frame(1.0 / 60);
    rt.frame(1.0 / 60);
    input.keyUp(Key::I);
    // The new key takes the place of the Up arrow, while W remains as the second key.
    EXPECT_EQ(Bindings::keysText(Action::Accelerate), "i,w");
    // Replaces the file-backed store while saves still exists; the other way round, the installed
    // store would be left referring to a destroyed one.
    engine::KvStore::installPrefs(std::make_unique<engine::MemoryKvStore>());  // the game quits
  }
  Bindings::resetToDefaults();
  auto saves = engine::openSaveStore(dir.path());
  engine::KvStore::installPrefs(engine::openPrefsStore(*saves));
  prefs::applyAll(prefsStore());
  EXPECT_FALSE(saves->hasKey("bind.Accelerate")) << "bindings live in the prefs table only";
  input.keyDown(Key::I);
  rt.frame(1.0 / 60);
  EXPECT_EQ(engine::VehicleControls::read().throttle, 1);
  input.keyUp(Key::I);
  input.keyDown(Key::Up);
  rt.frame(1.0 / 60);
  EXPECT_EQ(engine::VehicleControls::read().throttle, 0) << "the old key no longer drives";
  // Same order as in the first half: the store opened on saves is taken out before saves goes out
  // of scope.
  engine::KvStore::installPrefs(std::make_unique<engine::MemoryKvStore>());
}

TEST_F(PreferencesTest, AStoredBindingThatNamesNoKeyKeepsTheDefault) {
  prefsStore().setString("bind.Horn", "trumpet");
  // A pad button serves one action at a time, so giving A to the horn takes it from Accelerate,
  // which is left with none. The bad key name does not stop the good pad entry from being applied.
  prefsStore().setString("pad.Horn", "a");
  prefs::applyAll(prefsStore());
  EXPECT_EQ(Bindings::keysText(Action::Horn), "h");
  EXPECT_EQ(Bindings::padText(Action::Horn), "a");
  EXPECT_EQ(Bindings::padText(Action::Accelerate), "") << "A moved to the horn";
  ASSERT_EQ(errors().size(), 1u);
  EXPECT_NE(errors()[0].find("bind.Horn"), std::string::npos);
}

TEST_F(PreferencesTest, ColourBlindPaletteRecoloursThePadsAndRouteAndGivesTheirColoursBack) {
  auto& drop = engine::Assets::emplace<engine::render::Material>("DropMarker");
  auto& stop = engine::Assets::emplace<engine::render::Material>("StopMarker");
  drop.color = {0.2f, 0.85f, 0.4f, 0.55f};
  stop.color = {1.0f, 0.82f, 0.1f, 0.55f};
  // A copy, not a reference: the material's own colour is about to be overwritten, and this is
  // what it must return to.
  const engine::Color ownDrop = drop.color;
  spawn<PaletteApplier>("Palette");
  rt.frame(1.0 / 60);
  EXPECT_EQ(drop.color, ownDrop) << "off by default";
  prefs::next("colourBlind", prefsStore());
  rt.frame(1.0 / 60);
  // The authored marker has more green (0.85) than blue (0.4), so this order can only come from a
  // recolouring.
  EXPECT_LT(drop.color.g, drop.color.b) << "the drop-off turns blue";
  EXPECT_FLOAT_EQ(drop.color.a, ownDrop.a);
  EXPECT_GT(stop.color.r, 0.9f);
  // The authored blue is exactly 0.1, so the strict comparison also proves that the pickup's
  // colour was replaced.
  EXPECT_LT(stop.color.b, 0.1f) << "the pickup stays yellow";
  prefs::next("colourBlind", prefsStore());
  rt.frame(1.0 / 60);
  // Compared exactly, so the original colour has to be kept and put back, not worked out again
  // from the altered one.
  EXPECT_EQ(drop.color, ownDrop);
}

TEST_F(PreferencesTest, OneHandedLayoutStacksTheControlsAtOneEdge) {
  engine::ui::RectLayout *arrows = nullptr, *pedals = nullptr;
  rt.beginStaging();
  auto* canvas = rt.createObject("Canvas");
  canvas->addComponent<engine::ui::Canvas>();
  // Both anchors and the pivot share one corner, so anchoredPosition is the offset of the group's
  // corner from the canvas corner. Moving a group to the other edge therefore also turns the sign
  // of its x: 30 from the left becomes -30 from the right.
  auto group = [&](const char* name, engine::Vec2 anchor, engine::Vec2 size, engine::Vec2 at) {
    auto* o = rt.createObject(name, canvas);
    auto* r = o->addComponent<engine::ui::RectLayout>();
    r->anchorMin = r->anchorMax = r->pivot = anchor;
    r->sizeDelta = size;
    r->anchoredPosition = at;
    return r;
  };
  arrows = group("Arrows", {0, 0}, {360, 160}, {30, 30});
  pedals = group("Pedals", {1, 0}, {360, 200}, {-30, 30});
  auto* layout = rt.createObject("OneHanded", canvas)->addComponent<OneHandedLayout>();
  layout->leftGroup = engine::Ref<engine::GameObject>(&arrows->gameObject());
  layout->rightGroup = engine::Ref<engine::GameObject>(&pedals->gameObject());
  rt.endStaging();
  rt.frame(1.0 / 60);
  EXPECT_EQ(pedals->anchorMin, engine::Vec2(1, 0)) << "two thumbs: as the scene has it";

  prefs::next("oneHanded", prefsStore());  // Left
  rt.frame(1.0 / 60);
  EXPECT_EQ(pedals->anchorMin, engine::Vec2(0, 0));
  // The arrows stay at the bottom; the pedals go above them at the arrows' offset 30, plus their
  // height 160, plus a gap of 20, which is 210.
  EXPECT_EQ(pedals->anchoredPosition, engine::Vec2(30, 30 + 160 + 20)) << "over the arrows";
  EXPECT_EQ(arrows->anchoredPosition, engine::Vec2(30, 30));

  prefs::next("oneHanded", prefsStore());  // Right
  rt.frame(1.0 / 60);
  EXPECT_EQ(pedals->anchorMin, engine::Vec2(1, 0));
  EXPECT_EQ(pedals->anchoredPosition, engine::Vec2(-30, 30));
  EXPECT_EQ(arrows->anchorMin, engine::Vec2(1, 0));
  // On the right the pedals are the lower group, so their height counts: 30 + 200 + 20 = 250. The
  // arrows must leave the place they held under Left.
  EXPECT_EQ(arrows->anchoredPosition, engine::Vec2(-30, 30 + 200 + 20)) << "over the pedals";

  prefs::next("oneHanded", prefsStore());  // Off again
  rt.frame(1.0 / 60);
  // The arrows come straight from the other edge, so their original corner has to be remembered
  // from the scene; the current position no longer tells it.
  EXPECT_EQ(arrows->anchorMin, engine::Vec2(0, 0));
  EXPECT_EQ(arrows->anchoredPosition, engine::Vec2(30, 30));
}

}  // namespace
