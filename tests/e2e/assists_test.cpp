// The driving assists in the real gameplay scene: with auto-accelerate on and no key held the
// vehicle gathers speed and holds a gentle cruise, and the autopilot's steering alone, no
// pedal of its own, completes level 1 and earns exactly its usual reward.
#include <cmath>

#include "bots/Autopilot.h"
#include "engine/input/bindings.h"
#include "engine/physics/collider.h"
#include "engine/vehicle/vehicle_controls.h"
#include "game/settings/preferences.h"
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

// A game controller plugged in drives as the keyboard does: the right trigger pulls away,
// the stick turns, the left trigger brakes, Start pauses and resumes, and a knock against a
// wall shakes the pad.
TEST_F(Assists, APadDrivesTheLevelPausesItAndRumblesOnAKnock) {
  using engine::input::PadAxis;
  using engine::input::PadButton;
  engine::GameObject& bus = play(2);
  place(bus, {-120, 1.0f, 157}, 90);
  auto* wheels = bus.getComponent<engine::VehicleController>();
  wheels->stop();
  run(1.0);
  input_.setPadCount(1);
  input_.padAxisMoved(PadAxis::RightTrigger, 1);
  run(4);
  EXPECT_GT(wheels->forwardSpeed(), 5) << "the right trigger drives";
  const float yaw = bus.transform().eulerAngles().y;
  input_.padAxisMoved(PadAxis::LeftX, 1);
  run(1.5);
  input_.padAxisMoved(PadAxis::LeftX, 0);
  EXPECT_GT(std::remainder(bus.transform().eulerAngles().y - yaw, 360.0f), 5) << "the stick turns right";
  input_.padAxisMoved(PadAxis::RightTrigger, 0);
  input_.padAxisMoved(PadAxis::LeftTrigger, 1);
  run(4);
  input_.padAxisMoved(PadAxis::LeftTrigger, 0);
  EXPECT_LT(wheels->forwardSpeed(), -0.5f) << "the left trigger brakes, then reverses";
  input_.padButtonDown(PadButton::B);  // the handbrake's button stops it
  run(3);
  input_.padButtonUp(PadButton::B);
  EXPECT_LT(std::abs(wheels->forwardSpeed()), 0.5f);

  input_.padButtonDown(PadButton::Start);
  run(0.1);
  input_.padButtonUp(PadButton::Start);
  run(0.1);
  EXPECT_TRUE(shown(ui().PauseMenu));
  EXPECT_EQ(rt_.time().timeScale(), 0);
  input_.padButtonDown(PadButton::Start);
  run(0.1);
  input_.padButtonUp(PadButton::Start);
  run(0.1);
  EXPECT_FALSE(shown(ui().PauseMenu));
  EXPECT_EQ(rt_.time().timeScale(), 1);

  // A wall across the road ahead, then full throttle into it.
  const engine::Vec3 ahead = bus.transform().position() + bus.transform().forward() * 14.0f;
  rt_.beginStaging();
  engine::GameObject* wall = rt_.createObject("Wall");
  wall->transform().setPosition(ahead + engine::Vec3(0, 1.5f, 0));
  wall->transform().setEulerAngles(bus.transform().eulerAngles());
  wall->addComponent<engine::BoxCollider>()->size = {14, 3, 1};
  rt_.endStaging();
  (void)input_.takeRumble();
  input_.padAxisMoved(PadAxis::RightTrigger, 1);
  float strongest = 0;
  for (int i = 0; i < 300 && strongest == 0; ++i) {
    run(1.0 / 60);
    strongest = input_.takeRumble().strength;
  }
  input_.padAxisMoved(PadAxis::RightTrigger, 0);
  EXPECT_GT(strongest, 0.3f) << "the knock shook the pad";
}

}  // namespace
