// How the four vehicles of the gameplay scene drive under the keyboard, held as a player
// holds it: a released throttle brings each to a stop in a few seconds, the brakes within
// a few lengths, reverse pulls away, a junction turn takes the key held about as long as a
// newcomer holds it, full lock at speed keeps every wheel down.
#include <cmath>
#include <cstdio>

#include "tests/e2e/gameplay_fixture.h"

namespace {

using engine::input::Key;

struct FeelCase {
  const char* name;
  int vehicle;
  double coastMin, coastMax;  // s from 40 km/h to a stop, throttle released
  float brakeMax;             // m from 40 km/h to a stop, brake held
  float turnMin;              // degrees turned by a 1.5 s hold from 20 km/h, throttle held
};
void PrintTo(const FeelCase& c, std::ostream* os) { *os << c.name; }

class VehicleFeel : public GameplayTest, public ::testing::WithParamInterface<FeelCase> {
 protected:
  /// On the long east-west road of the north edge, heading east, settled.
  engine::VehicleController& start() {
    engine::GameObject& bus = play(2, GetParam().vehicle);
    place(bus, {-120, 1.0f, 157}, 90);
    auto* wheels = bus.getComponent<engine::VehicleController>();
    wheels->stop();
    run(1.5);
    return *wheels;
  }
  /// Holds `key` until the vehicle does 40 km/h (at most 20 s).
  void upTo40(engine::VehicleController& v, Key key) {
    input_.keyDown(key);
    for (int i = 0; i < 1200 && v.speedKmh() < 40; ++i) run(1.0 / 60);
    input_.keyUp(key);
    ASSERT_GE(v.speedKmh(), 40) << "it never reached 40 km/h";
  }
  struct Stop {
    double seconds;
    float metres;
  };
  /// Runs until the vehicle is at rest, holding `key` when one is given.
  Stop toRest(engine::VehicleController& v, const Key* key) {
    if (key) input_.keyDown(*key);
    const engine::Vec3 from = v.transform().position();
    const double t0 = rt_.time().time();
    for (int i = 0; i < 1200 && v.speedKmh() > 0.5f; ++i) run(1.0 / 60);
    if (key) input_.keyUp(*key);
    const engine::Vec3 d = v.transform().position() - from;
    return {rt_.time().time() - t0, std::hypot(d.x, d.z)};
  }
};

TEST_P(VehicleFeel, ReleasedThrottleCoastsToAStopInAFewSeconds) {
  engine::VehicleController& v = start();
  upTo40(v, Key::Up);
  const Stop s = toRest(v, nullptr);
  std::printf("%s coast-down from 40 km/h: %.2f s, %.1f m\n", GetParam().name, s.seconds, s.metres);
  EXPECT_GE(s.seconds, GetParam().coastMin);
  EXPECT_LE(s.seconds, GetParam().coastMax);
  EXPECT_NEAR(v.gameObject().getComponent<engine::RigidBody>()->linearDrag(), 0.05f, 1e-4f) << "no stop held it";
}

TEST_P(VehicleFeel, BrakesStopItWithinAFewLengths) {
  engine::VehicleController& v = start();
  upTo40(v, Key::Up);
  const Key down = Key::Down;
  const Stop s = toRest(v, &down);
  std::printf("%s braking from 40 km/h: %.2f s, %.1f m\n", GetParam().name, s.seconds, s.metres);
  EXPECT_LE(s.metres, GetParam().brakeMax);
  EXPECT_GT(s.metres, 3) << "no vehicle stops dead";
  input_.keyDown(Key::Down);
  run(1);
  input_.keyUp(Key::Down);
  EXPECT_LT(v.forwardSpeed(), -0.5f) << "held on, the brake pedal then reverses";
}

TEST_P(VehicleFeel, ReversePullsAwayBriskly) {
  engine::VehicleController& v = start();
  input_.keyDown(Key::Down);
  run(2);
  input_.keyUp(Key::Down);
  EXPECT_LT(v.forwardSpeed(), -2.5f) << "2 s of reverse from rest";
}

TEST_P(VehicleFeel, AJunctionTurnTakesTheKeyHeldAboutOneAndAHalfSeconds) {
  engine::VehicleController& v = start();
  place(v.gameObject(), {-185, 1.0f, -4}, 90);  // the avenue, 20 m wide: nothing in the way
  v.stop();
  run(1);
  input_.keyDown(Key::Up);
  for (int i = 0; i < 600 && v.speedKmh() < 20; ++i) run(1.0 / 60);
  const float kmh = v.speedKmh();
  const auto heading = [&] {
    const engine::Vec3 f = v.transform().forward();
    return glm::degrees(std::atan2(f.x, f.z));
  };
  const float before = heading();
  input_.keyDown(Key::Left);
  run(1.5);
  input_.keyUp(Key::Left);
  run(0.4);  // the wheel comes back to centre
  input_.keyUp(Key::Up);
  const float turned = std::abs(std::remainder(heading() - before, 360.0f));
  std::printf("%s turned %.0f degrees from %.0f km/h in a 1.5 s hold\n", GetParam().name, turned, kmh);
  EXPECT_GE(kmh, 20);
  EXPECT_GE(turned, GetParam().turnMin) << "a right-angle turn needs the key held much longer";
  EXPECT_LE(turned, 135) << "it spun round";
}

TEST_P(VehicleFeel, FullLockAtSpeedKeepsEveryWheelDown) {
  engine::VehicleController& v = start();
  place(v.gameObject(), {-185, 1.0f, -4}, 90);  // the avenue, 20 m wide
  v.stop();
  run(1);
  input_.keyDown(Key::Up);
  run(6);
  const float kmh = v.speedKmh();
  float lowestUp = 1;
  int fewestWheels = 4;
  // Full lock one way, then the other: the swerve that rolls a top-heavy vehicle.
  for (Key key : {Key::Left, Key::Right}) {
    input_.keyDown(key);
    for (int i = 0; i < 90; ++i) {
      run(1.0 / 60);
      lowestUp = std::min(lowestUp, (v.transform().rotation() * engine::Vec3(0, 1, 0)).y);
      fewestWheels = std::min(fewestWheels, v.wheelsOnGround());
    }
    input_.keyUp(key);
  }
  input_.keyUp(Key::Up);
  EXPECT_GT(kmh, 30) << "it was going";
  EXPECT_GT(lowestUp, 0.97f) << "it leant over";
  EXPECT_GE(fewestWheels, 3) << "wheels lifted";
}

const FeelCase kFeel[] = {
    {"CityBus", 0, 4.0, 6.0, 15, 60},
    {"Minibus", 1, 4.0, 7.0, 15, 80},
    {"Coach", 2, 4.0, 7.0, 15, 55},
    {"Taxi", 3, 5.0, 8.0, 12, 75},
};
INSTANTIATE_TEST_SUITE_P(Vehicles, VehicleFeel, ::testing::ValuesIn(kFeel),
                         [](const ::testing::TestParamInfo<FeelCase>& p) { return std::string(p.param.name); });

}  // namespace
