// The gameplay scene's hazards, in process: the real scene file, the city bus put where
// a careless driver would take it, and the level controller's verdict.
#include "game/mission/OnTrigerPlayScript.h"
#include "tests/e2e/gameplay_fixture.h"

namespace {

using Hazards = GameplayTest;

TEST_F(Hazards, DrivingIntoTheRiverFailsTheLevel) {
  engine::GameObject& bus = play(2);
  ASSERT_FALSE(shown(ui().levelFailedText));
  place(bus, {-100, 0.9f, -207}, 90);  // mid-river, well west of the bridge
  run(0.2);
  EXPECT_TRUE(shown(ui().levelFailedText));
  run(1.2);
  EXPECT_TRUE(shown(ui().LevelFailed)) << "the failed panel follows a second later";
  EXPECT_EQ(KV_SaveData::Instance().Coins(), 0);
}

TEST_F(Hazards, TheBridgeCrossesTheRiverWithoutFailing) {
  engine::GameObject& bus = play(6);
  place(bus, {43, 0.9f, -185}, 180);
  auto* wheels = bus.getComponent<engine::VehicleController>();
  wheels->setExternalInput(engine::VehicleInput{0, 1, 0, false});
  run(12);
  EXPECT_LT(bus.transform().position().z, -225) << "the bus crossed to the south bank";
  EXPECT_FALSE(shown(ui().levelFailedText));
}

TEST_F(Hazards, TheThirdKnockIntoTheRoadWorksFailsTheLevel) {
  engine::GameObject& bus = play(2);
  auto* script = bus.getComponent<OnTrigerPlayScript>();
  auto* wheels = bus.getComponent<engine::VehicleController>();
  // The road works on the street west of the roundabout: from the same spot each time,
  // roll on until the bus touches the works (each knock pushes them further on).
  const auto knock = [&] {
    const int before = script->Counter;
    place(bus, {-123.3f, 0.9f, 10}, 0);
    wheels->stop();
    wheels->setExternalInput(engine::VehicleInput{0, 0.6f, 0, false});
    for (int i = 0; i < 100 && script->Counter == before && !shown(ui().levelFailedText); ++i) run(0.1);
    wheels->setExternalInput(engine::VehicleInput{0, 0, 1, false});
    run(1);
  };
  knock();
  knock();
  EXPECT_EQ(script->Counter, 2);
  EXPECT_TRUE(shown(script->PopUp)) << "two knocks show the warning";
  EXPECT_FALSE(shown(ui().levelFailedText));
  knock();
  EXPECT_TRUE(shown(ui().levelFailedText) || shown(ui().LevelFailed)) << "the third knock fails the level";
  EXPECT_FALSE(shown(KV_GameController::instance->PlayerOff)) << "a failed level hides the play HUD";
}

}  // namespace
