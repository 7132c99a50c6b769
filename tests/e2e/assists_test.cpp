// The driving assists in the real gameplay scene: with auto-accelerate on and no key held the
// vehicle gathers speed and holds a gentle cruise, and the autopilot's steering alone, no
// pedal of its own, completes level 1 and earns exactly its usual reward.
#include "engine/input/bindings.h"
#include "engine/vehicle/vehicle_controls.h"
#include "game/settings/preferences.h"
#include "game/world/Autopilot.h"
#include "tests/e2e/gameplay_fixture.h"

namespace {

class Assists : public GameplayTest {
 protected:
  void autoAccelerate() {
    prefs::Access a;
    a.autoAccelerate = true;
    prefs::writeAccess(engine::KvStore::prefs(), a);
    prefs::applyAll(engine::KvStore::prefs());
  }
};

TEST_F(Assists, AutoAccelerateCruisesGentlyWithNoKeyHeld) {
  autoAccelerate();
  engine::GameObject& bus = play(2);
  place(bus, {-120, 1.0f, 157}, 90);  // the long straight of the north edge, heading east
  auto* wheels = bus.getComponent<engine::VehicleController>();
  wheels->stop();
  run(12);
  EXPECT_NEAR(wheels->forwardSpeed(), prefs::kCruiseSpeed, 0.8f) << "cruising, not racing";
  input_.keyDown(engine::input::Key::Down);  // the brake wins
  run(4);
  input_.keyUp(engine::input::Key::Down);
  EXPECT_LT(wheels->forwardSpeed(), 1.0f);
}

TEST_F(Assists, TheAutopilotsSteeringAloneCompletesLevelOne) {
  autoAccelerate();
  play(1);
  const int coins = KV_SaveData::Instance().Coins();
  auto* bot = rt_.createObject("Autopilot")->addComponent<Autopilot>();
  bot->quitWhenDone = false;
  bot->steerOnly = true;
  for (int i = 0; i < 300 && bot->outcome() == Autopilot::Outcome::Driving; ++i) run(1.0);
  ASSERT_EQ(bot->outcome(), Autopilot::Outcome::Completed) << bot->summary();
  EXPECT_EQ(KV_SaveData::Instance().Coins() - coins, 100) << "the assist pays as the level always does";
}

TEST_F(Assists, WithoutAutoAccelerateTheSteeringAloneGoesNowhere) {
  engine::GameObject& bus = play(1);
  const engine::Vec3 from = bus.transform().position();
  auto* bot = rt_.createObject("Autopilot")->addComponent<Autopilot>();
  bot->quitWhenDone = false;
  bot->steerOnly = true;
  run(20);
  EXPECT_EQ(bot->outcome(), Autopilot::Outcome::Driving);
  const engine::Vec3 d = bus.transform().position() - from;
  EXPECT_LT(std::sqrt(d.x * d.x + d.z * d.z), 2.0f);
}

}  // namespace
