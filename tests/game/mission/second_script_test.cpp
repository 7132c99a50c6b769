// The missions of levels 6 to 10: every stop of their table and where they differ from
// the first five levels.
#include <gtest/gtest.h>

#include "game/mission/OnTrigerPlay.h"
#include "game/mission/OnTrigerPlayScript.h"
#include "tests/game/mission/mission_fixture.h"

namespace {

using mission_test::Outcome;
using mission_test::Stop;
using mission_test::stopName;

// clang-format off
const Stop kSecondScriptStops[] = {
    {"Level6", "level6Position", "level6Rotation", 10, 8, Outcome::RouteToDropOff, true, false, "Canvas", "Camera1", "Camera2", true, {"Walk", "Walk1"}, "level6Pickup"},
    {"Level6Drop", "level6DropPosition", "level6DropRotation", 10, 5, Outcome::Completed, false, false, "Canvas", "Level6Camera1", "Level6Camera2", true, {"Walk2", "Walk3"}, "level6Droop"},
    {"Level7", "level7Position", "level7rotation", 10, 5, Outcome::RouteToDropOff, true, false, "", "", "", false, {"Walk_0", "Walk_1"}, "level7Pickup"},
    {"Level7Drop", "level7DropPosition", "level7DropRotation", 10, 5, Outcome::Completed, false, false, "", "", "", true, {"Walk_2", "Walk_3"}, ""},
    {"Level8", "level8Position", "level8Rotation", 10, 6, Outcome::RouteToDropOff, true, false, "", "", "", false, {"walk3", "walk4"}, "Target_3"},
    {"Level8Drop", "level8DropP", "level8DropR", 10, 8, Outcome::Completed, false, false, "Canvas", "", "", true, {"walk5", "walk6"}, "Drop1"},
    {"Pump", "level8DropPosition", "level8DropRotation", 10, 5, Outcome::RouteToCharacters, false, true, "", "", "", false, {}, "gasStation_1"},
    {"Level9", "position__5", "rotation__5", 10, 8, Outcome::RouteToDropOff, true, false, "Canvas1", "Camera9", "Camera10", true, {"walk12"}, "Target4"},
    {"Level9Drop", "position__6", "rotation__6", 10, 8, Outcome::Completed, true, false, "Canvas", "Camera7", "Camera8", true, {"walk14"}, ""},
    {"SecurityCheck", "position__7", "rotation__7", 15, 20, Outcome::RouteToCharacters, true, false, "Canvas", "Camera11", "Camera12", true, {"Walk5"}, ""},
    {"level10", "level10Position", "level10Rotation", 10, 8, Outcome::RouteToDropOff, true, false, "Canvas", "Camera", "Camera5", true, {"Walk8"}, ""},
    {"Level10Drop", "level10DropPosition", "level10DropRotation", 10, 5, Outcome::Completed, false, false, "Canvas", "Camera13", "Camera14", true, {"Walk11"}, "level10Droop"},
};
// clang-format on

class SecondStops : public MissionTest<OnTrigerPlay>, public ::testing::WithParamInterface<Stop> {};

// The same check as for the first script, so both tables keep the same rules. For SecurityCheck,
// with 20 s, the drag must still be 15 at 19.9 s and be back to 0.05 at 20.1 s.
TEST_P(SecondStops, ParkRevealWaitThenHandBackOrComplete) { checkStop(GetParam()); }

// The prefix is the one the first script's suite uses, but the suite name differs, so the Pump row
// found in both tables gives two distinct test names.
INSTANTIATE_TEST_SUITE_P(EveryStop, SecondStops, ::testing::ValuesIn(kSecondScriptStops), stopName);

using SecondScript = MissionTest<OnTrigerPlay>;

TEST_F(SecondScript, TheFirstScriptsTagsAndTheWrongCaseDoNothing) {
  // The first three belong to the first script. The last two are this table's level10 and Level6
  // in the wrong case; the table itself mixes both spellings, so a tag must be copied exactly.
  for (const char* tag : {"Water", "StationDoor", "Level_1", "Level10", "level6"}) {
    enter(tag);
    frame();
    EXPECT_FLOAT_EQ(body->linearDrag(), kDriving) << tag;
    // The fixture creates this animator switched off, so finding it on would mean that a row had
    // played.
    EXPECT_FALSE(animatorOn("Door")) << tag;
  }
  GameObject* box = rt.createObject("Box");
  box->setTag("Pickable");
  // Three bumps fail the level under the first script; this one must not react to them.
  for (int i = 0; i < 3; ++i) rt.sendContactBegin(*vehicle, *box);
  EXPECT_FALSE(controller->Game_Elements.levelFailedText->activeSelf());
}

// The Level7 row has opensDoors false, which makes checkStop skip the doors. This test fills the
// gap: the animators are switched on, yet neither open parameter is set.
TEST_F(SecondScript, LevelSevenPassengersWalkWithTheDoorsShut) {
  enter("Level7");
  EXPECT_TRUE(animatorOn("Door") && animatorOn("Door1"));
  EXPECT_FALSE(flag("Door", "open") || flag("Door1", "Open"));
  EXPECT_TRUE(flag("Walk_0", "Walking") && flag("Walk_1", "Walking"));
}

// A vehicle carrying both scripts plays both "Pump" rows, each with its own pose and steps.
TEST_F(SecondScript, BothScriptsOnOneVehiclePlayTheirOwnPumpRows) {
  vehicle->setActive(false);  // so the new script is created with its fields set
  auto* first = vehicle->addComponent<OnTrigerPlayScript>();
  // These three are the objects the second script refers to as well, so both Pump rows act on the
  // same fuel scene.
  first->reactTransform = field("reactTransform");
  first->gasStation_1 = field("gasStation_1");
  first->lerp = field("lerp");
  // The first script switches its warning and count off when it starts, so both references must be
  // set before the vehicle is activated.
  first->PopUp = rt.createObject("PopUp");
  first->MyText = rt.createObject("Count")->addComponent<engine::ui::Text>();
  // The fixture's poses have the form {n, 0, -n} with n from 1 up, so this one cannot be mistaken
  // for any of them.
  first->position3 = {-7, 0, -7};
  vehicle->setActive(true);
  // The guide as it stands after the pick-up, the state checkStop also sets up for stops that
  // route to the characters.
  guide->pick1 = false;
  guide->Drop1 = true;
  enter("Pump");
  const engine::Vec3 parked = vehicle->transform().localPosition();
  // Both rows move the vehicle and the later one wins; the test accepts either order of the two
  // scripts.
  EXPECT_TRUE(glm::distance(parked, engine::Vec3(-7, 0, -7)) < 1e-5 ||
              glm::distance(parked, pose("level8DropPosition")) < 1e-5);
  EXPECT_TRUE(characters->activeSelf());
  EXPECT_TRUE(field("lerp")->getComponent<lerp>()->star);  // the second script's row
  // Cleared before each ending, so that a true value can be credited to the sequence that has just
  // ended: the second script's by 5.1 s, the first's by 6.1 s.
  guide->Drop2 = false;
  seconds(5.1);  // the second script's fuel scene ends and routes on; the first's waits 6 s
  EXPECT_TRUE(guide->Drop2);
  guide->Drop2 = false;
  seconds(1);
  EXPECT_TRUE(guide->Drop2);
  // Checked after both endings, since the two sequences share this one component.
  EXPECT_FALSE(field("lerp")->getComponent<lerp>()->star);
  EXPECT_TRUE(errors().empty()) << errors().front();
}

}  // namespace
