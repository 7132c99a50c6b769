// The gameplay scene's hazards, in process: the real scene file, the city bus put where
// a careless driver would take it, and the level controller's verdict.
#include <functional>
#include <string>

#include "engine/ui/text.h"
#include "game/level/TriggerZone.h"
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

// Level 3 against the clock: pickup, pump, and the drop-off reached with 3 s left. The
// drop-off's scene takes 8 s; the countdown holds still from the moment the bus is in.
TEST_F(Hazards, ReachingTheLastStopWithSecondsLeftIsNotFailedByItsScene) {
  engine::GameObject& bus = play(3);
  const int coins = KV_SaveData::Instance().Coins();
  place(bus, {95, 1, 77}, 90);  // the pickup
  run(10);
  place(bus, {160, 1, 99}, 0);  // rolled in between the pump islands, off the bay's centre
  run(8);
  ASSERT_FALSE(KV_GameController::instance->TimerPaused) << "a stop on the way holds no clock";
  KV_GameController::instance->LevelTime = 3;
  place(bus, {203, 1, 128}, 0);  // the drop-off
  run(0.2);
  EXPECT_TRUE(KV_GameController::instance->TimerPaused);
  run(12);
  EXPECT_FALSE(shown(ui().levelFailedText)) << "failed by the drop-off's own scene";
  EXPECT_GT(KV_GameController::instance->LevelTime, 1);
  EXPECT_EQ(KV_SaveData::Instance().Coins(), coins + 200) << "the level was completed";
}

/// Noses the bus into the road works on the street west of the roundabout, from the same
/// spot each time, rolling on until it touches them (each knock pushes them further on).
void knockIntoTheRoadWorks(GameplayTest& game, engine::GameObject& bus) {
  auto* script = bus.getComponent<OnTrigerPlayScript>();
  auto* wheels = bus.getComponent<engine::VehicleController>();
  const int before = script->Counter;
  GameplayTest::place(bus, {-123.3f, 0.9f, 10}, 0);
  wheels->stop();
  wheels->setExternalInput(engine::VehicleInput{0, 0.6f, 0, false});
  for (int i = 0; i < 100 && script->Counter == before && !game.failedTextShown(); ++i) game.runFor(0.1);
  wheels->setExternalInput(engine::VehicleInput{0, 0, 1, false});
  game.runFor(1);
}

std::string labelText(engine::Runtime& rt, const char* name) {
  engine::GameObject* o = rt.findObject(name);
  auto* t = o ? o->getComponent<engine::ui::Text>() : nullptr;
  return t ? t->text : std::string("<no label>");
}

TEST_F(Hazards, TheThirdKnockIntoTheRoadWorksFailsTheLevel) {
  engine::GameObject& bus = play(2);
  auto* script = bus.getComponent<OnTrigerPlayScript>();
  const auto knock = [&] { knockIntoTheRoadWorks(*this, bus); };
  knock();
  knock();
  EXPECT_EQ(script->Counter, 2);
  EXPECT_TRUE(shown(script->PopUp)) << "two knocks show the warning";
  EXPECT_EQ(script->MyText->text, "2") << "the counter stays the bare count";
  EXPECT_EQ(labelText(rt_, "KnockOf"), "Knock 2 of 3") << "and says it in words beside it";
  EXPECT_FALSE(shown(ui().levelFailedText));
  knock();
  EXPECT_TRUE(shown(ui().levelFailedText) || shown(ui().LevelFailed)) << "the third knock fails the level";
  EXPECT_FALSE(shown(KV_GameController::instance->PlayerOff)) << "a failed level hides the play HUD";
}

struct FailCase {
  const char* name;
  int level;
  std::function<void(GameplayTest&, engine::GameObject&)> fail;
  const char* reason;
};
void PrintTo(const FailCase& c, std::ostream* os) { *os << c.name; }

class FailedPanel : public GameplayTest, public ::testing::WithParamInterface<FailCase> {};

TEST_P(FailedPanel, SaysWhy) {
  const FailCase& c = GetParam();
  engine::GameObject& bus = play(c.level);
  c.fail(*this, bus);
  runFor(2);
  EXPECT_TRUE(shown(ui().LevelFailed));
  EXPECT_EQ(labelText(rt_, "FailReason"), c.reason);
}

const FailCase kFails[] = {
    {"River", 2,
     [](GameplayTest&, engine::GameObject& bus) {
       GameplayTest::place(bus, {-100, 0.9f, -207}, 90);
     },
     "You drove into the river"},
    {"RoadWorks", 2,
     [](GameplayTest& game, engine::GameObject& bus) {
       for (int i = 0; i < 3; ++i) knockIntoTheRoadWorks(game, bus);
     },
     "Three knocks into the road works"},
    {"TimeUp", 3,
     [](GameplayTest& game, engine::GameObject&) {
       KV_GameController::instance->LevelTime = 2;
       game.runFor(3);
     },
     "Time is up"},
    {"ClosedRoad", 2,
     [](GameplayTest& game, engine::GameObject& bus) {
       // A guard zone across a road: the bus is no "Pickable" and may not pass.
       engine::GameObject* zone = game.runtime().createObject("GuardZone");
       zone->addComponent<TriggerZone>()->MyText = zone->addComponent<engine::ui::Text>();
       game.runFor(0.1);
       game.runtime().sendTriggerEnter(*zone, bus);
     },
     "You drove into the closed road"},
};
INSTANTIATE_TEST_SUITE_P(Causes, FailedPanel, ::testing::ValuesIn(kFails),
                         [](const ::testing::TestParamInfo<FailCase>& p) { return std::string(p.param.name); });

}  // namespace
