// The missions of levels 1 to 5: every stop of the table, and the edge cases of the
// dispatcher (exact tags, water, the bump counter, replays, the checkpoint's barrier).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "game/mission/OnTrigerPlayScript.h"
#include "tests/game/mission/mission_fixture.h"

namespace {

using mission_test::Outcome;
using mission_test::Stop;
using mission_test::stopName;

// clang-format off
const Stop kStops[] = {
    {"Level_1", "position_1", "rotation_1", 7, 7.5, Outcome::Completed, true, false, "canvas", "Camera6", "Camera5", false, {}, "Element"},
    {"Level_2", "position", "rotation", 10, 8, Outcome::RouteToDropOff, true, false, "Canvas", "Camera1", "Camera2", true, {"Walk", "Walk1"}, "Pick"},
    {"Drop", "Position_2", "Rotation_2", 10, 8, Outcome::Completed, false, false, "Canvas", "Camera3", "Camera4", true, {"Walk2", "Walk3"}, "Drop"},
    {"Level_3", "position_3", "rotation_3", 10, 8, Outcome::RouteToDropOff, true, false, "", "", "", false, {"walk3", "walk4"}, "Target_3"},
    {"Drop1", "position__4", "rotation__4", 10, 8, Outcome::Completed, false, false, "Canvas", "", "", true, {"walk5", "walk6"}, "Drop1"},
    {"Pump", "position3", "rotation3", 10, 6, Outcome::RouteToCharacters, false, true, "", "", "", false, {}, ""},
    {"Pump1", "position__3", "rotation__3", 10, 5, Outcome::RouteToCharacters, false, true, "", "", "", false, {}, "gasStation_1"},
    {"Level_4", "position_4", "rotation_4", 10, 6, Outcome::RouteToDropOff, true, false, "Canvas", "Camera13", "Camera15", true, {"walk7", "walk8"}, "Target_4"},
    {"SpeedCheckCamera", "position_5", "rotation_5", 10, 8, Outcome::RouteToCharacters, false, true, "Canvas", "Camera7", "Camera8", false, {"Policeofficer"}, "Target_5"},
    {"Drop3", "position_6", "rotation_6", 10, 5, Outcome::Completed, true, false, "Canvas", "Camera14", "Camera8", true, {"walk9", "walk10"}, ""},
    {"Level_5", "position__5", "rotation__5", 10, 8, Outcome::RouteToDropOff, true, false, "", "", "", true, {"walk11", "walk12"}, "Target4"},
    {"Drop2", "position__6", "rotation__6", 10, 8, Outcome::Completed, true, false, "", "", "", true, {"walk13", "walk14"}, ""},
    {"SecurityCheckPoint", "position__7", "rotation__7", 15, 20, Outcome::RouteToCharacters, true, false, "Canvas", "Camera11", "Camera12", true, {"Walk5"}, ""},
};
// clang-format on

class Stops : public MissionTest<OnTrigerPlayScript>, public ::testing::WithParamInterface<Stop> {};

// checkStop looks on both sides of the end of the wait. For Level_1, with 7.5 s, it runs 370
// frames of 1/50 s (7.4 s) and still expects a drag of 7, then 10 more (7.6 s) and expects 0.05. A
// wait in the table must therefore match the script to within 0.1 s.
TEST_P(Stops, ParkRevealWaitThenHandBackOrComplete) { checkStop(GetParam()); }

// stopName makes the tag the last part of the test's name, so the tags in kStops must be unique
// and made of letters, digits and underscores, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(EveryStop, Stops, ::testing::ValuesIn(kStops), stopName);

using Dispatcher = MissionTest<OnTrigerPlayScript>;

TEST_F(Dispatcher, TagsAreExactAndTheOtherScriptsTagsDoNothing) {
  // Near misses: the first two differ from a table tag in case, and SecurityCheck is the beginning
  // of SecurityCheckPoint, so a match that ignored case or took a prefix would park the vehicle
  // here.
  for (const char* tag : {"level_1", "LEVEL_2", "Level6", "SecurityCheck", "Untagged"}) {
    enter(tag);
    seconds(0.1);
    EXPECT_FLOAT_EQ(body->linearDrag(), kDriving) << tag;
    EXPECT_FALSE(dropOff->activeSelf()) << tag;
  }
  // Longer than the longest wait in kStops, 20 s, so a sequence started by mistake would have had
  // time to complete the level.
  seconds(30);
  EXPECT_EQ(completions, 0);
}

// Level_1 completes without a drop-off leg, so pick1 must stay true, where the RouteToDropOff
// stops expect it cleared. The canvas is hidden on entry and must be back by 1.6 s, long before
// the end.
TEST_F(Dispatcher, LevelOneKeepsTheGuideOnThePickUpAndCompletesAfterSevenAndAHalfSeconds) {
  enter("Level_1");
  seconds(1.6);
  EXPECT_TRUE(guide->pick1);
  EXPECT_TRUE(guide->Drop1);
  EXPECT_TRUE(shown("PopUp1"));
  EXPECT_TRUE(shown("canvas"));
  // 1.6 + 5.8 = 7.4 s, just short of the 7.5 s; the next 0.2 s reach 7.6 s.
  seconds(5.8);
  EXPECT_EQ(completions, 0);
  seconds(0.2);
  EXPECT_EQ(completions, 1);
  EXPECT_FALSE(shown("PopUp1"));
}

TEST_F(Dispatcher, WaterFailsTheLevelAtEveryEntry) {
  GameObject* banner = controller->Game_Elements.levelFailedText.get();
  for (int i = 0; i < 2; ++i) {
    // Lowered before each entry, so a banner left up by the first cannot pass for the second.
    banner->setActive(false);
    enter("Water");
    EXPECT_TRUE(banner->activeSelf()) << "entry " << i;
  }
}

TEST_F(Dispatcher, TwoBumpsWarnAndTheThirdFails) {
  auto* text = field("MyText")->getComponent<engine::ui::Text>();
  // The fixture turns neither of these off, so the script must have done it by the end of the
  // fixture's first frame.
  EXPECT_FALSE(text->enabled());
  EXPECT_FALSE(shown("PopUp"));
  GameObject* box = rt.createObject("Box");
  box->setTag("Pickable");
  GameObject* wall = rt.createObject("Wall");
  rt.sendContactBegin(*vehicle, *wall);  // not counted
  for (int bump = 1; bump <= 2; ++bump) {
    rt.sendContactBegin(*vehicle, *box);  // the same box again counts anew
    frame();
    EXPECT_TRUE(shown("PopUp"));
    EXPECT_TRUE(text->enabled());
    EXPECT_EQ(text->text, std::to_string(bump));
  }
  GameObject* banner = controller->Game_Elements.levelFailedText.get();
  EXPECT_FALSE(banner->activeSelf());
  // The third contact must fail the level at once, as no frame runs before the checks, and must
  // take the warning down too.
  rt.sendContactBegin(*vehicle, *box);
  EXPECT_TRUE(banner->activeSelf());
  EXPECT_FALSE(shown("PopUp"));
  EXPECT_FALSE(text->enabled());
  // The failing bump is not added: the counter stays at the last number shown.
  EXPECT_EQ(script->Counter, 2);
}

// The first sequence starts at 0 s and ends at 8 s; the second starts at 3 s and ends at 11 s. The
// checks fall at 8.1, 10.9 and 11.1 s.
TEST_F(Dispatcher, EnteringAStopTwiceRunsTwoSequencesEachOnItsOwnClock) {
  enter("Level_2");
  seconds(3);
  field("Camera2")->setActive(false);
  enter("Level_2");
  seconds(5.1);  // the first one's 8 s are up
  EXPECT_TRUE(shown("Camera2"));
  // Undoes what the first ending did to the camera and the drag, so that the second ending has
  // something to change and can be seen.
  field("Camera2")->setActive(false);
  body->setLinearDrag(10);
  seconds(2.8);
  EXPECT_FALSE(shown("Camera2"));
  seconds(0.2);  // and the second one's
  EXPECT_TRUE(shown("Camera2"));
  EXPECT_FLOAT_EQ(body->linearDrag(), kDriving);
}

// This tag has no row in kStops because checkStop expects parking and a wait. The two doors also
// use different parameters, Open and Open1.
TEST_F(Dispatcher, StationDoorOpensTheStationWithoutParking) {
  enter("StationDoor");
  EXPECT_TRUE(animatorOn("StationDoor1") && animatorOn("StationDoor2"));
  EXPECT_TRUE(flag("StationDoor1", "Open"));
  EXPECT_TRUE(flag("StationDoor2", "Open1"));
  EXPECT_FLOAT_EQ(body->linearDrag(), kDriving);
  // No sequence may close the doors again, so they are checked once more long after entering.
  seconds(30);
  EXPECT_TRUE(flag("StationDoor1", "Open"));
}

// Both waits count game time, so the 10 s pause adds to neither: the drag is checked at 19.9 and
// 20.1 s of game time, the barrier at 41.9 and 42.1 s. The barrier thus stays open 22 s after the
// vehicle can drive on.
TEST_F(Dispatcher, APauseLengthensTheSceneAndTheBarrierFallsFortyTwoSecondsAfterEntering) {
  enter("SecurityCheckPoint");
  EXPECT_TRUE(flag("SecurityCheckPoint", "BarrierOpen"));
  seconds(10);
  rt.time().setTimeScale(0);
  seconds(10);  // paused: the scene lasts 10 s longer
  rt.time().setTimeScale(1);
  seconds(9.9);
  EXPECT_FLOAT_EQ(body->linearDrag(), 15);
  seconds(0.2);
  EXPECT_FLOAT_EQ(body->linearDrag(), kDriving);
  seconds(21.8);
  EXPECT_TRUE(flag("SecurityCheckPoint", "BarrierOpen"));
  seconds(0.2);
  EXPECT_FALSE(flag("SecurityCheckPoint", "BarrierOpen"));
}

TEST_F(Dispatcher, AMissingReferenceStopsTheRowAndItsSequenceWithOneLogLine) {
  script->Camera1 = nullptr;
  enter("Level_2");
  EXPECT_EQ(errors().size(), 1u);
  EXPECT_FLOAT_EQ(body->linearDrag(), 10);  // the steps before it stay done
  EXPECT_TRUE(dropOff->activeSelf());
  EXPECT_FALSE(flag("Walk", "Walking"));  // the steps after it never ran
  // Past the 8 s wait of Level_2: a running sequence would have set the drag back to 0.05 by now.
  seconds(9);
  EXPECT_FLOAT_EQ(body->linearDrag(), 10);  // and no sequence was started
}

// No time passes in this test, so both lines must be logged by the entry itself and not by a
// sequence after its wait.
TEST_F(Dispatcher, TheSpeedCheckAndTheLastDropLogTheirLines) {
  enter("SpeedCheckCamera");
  EXPECT_TRUE(engine::log::contains("MapelineFalse"));
  EXPECT_TRUE(animatorOn("Policeofficer"));
  enter("Drop3");
  EXPECT_TRUE(engine::log::contains("RigidzBody10"));
}

TEST_F(Dispatcher, AReloadDuringAWaitEndsTheSequenceWithoutItsSteps) {
  enter("Drop");
  seconds(2);
  // Destroyed 2 s into an 8 s wait that would end in a completion. What is read afterwards,
  // completions and errors, does not live on the vehicle.
  rt.destroy(vehicle);
  seconds(10);
  EXPECT_EQ(completions, 0);
  EXPECT_TRUE(errors().empty());
}

}  // namespace
