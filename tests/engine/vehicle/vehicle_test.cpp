// The vehicle on flat ground: it settles on its springs, accelerates to about its top
// speed and no further, brakes to a stop, turns the way it is steered, reverses slowly,
// parks, and repeats a run exactly.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "tests/engine/vehicle/vehicle_scene.h"
#include "tests/support/runtime_fixture.h"

namespace engine::test {
namespace {

// Drives a simulated car over flat ground and checks speed, heading, wheel contact and steering
// against the controller's own settings. Each test calls build to stage the ground and the car,
// usually lets it settle for a second, then calls drive with an input and a duration and reads the
// car back. One frame is one physics step, so durations turn into exact step counts. An input
// stays in force until the next drive call, and the same car pointer is replaced by every build.
class VehicleTest : public RuntimeTest {
 public:
  // The frame delta is set to the physics step, 0.02 s, so step(5) is 0.1 s and moves the
  // simulation exactly five times.
  VehicleTest() : world(std::make_unique<PhysicsWorld>(rt())) { setFrameDelta(GameTime::kFixedStep); }
  std::unique_ptr<PhysicsWorld> world;
  VehicleController* car = nullptr;

  // tune runs inside stage, after the car is made and before its first step, so settings read at
  // start-up are already in place. An empty function leaves the defaults.
  void build(const std::function<void(VehicleController&)>& tune = {}, bool boxGround = false) {
    stage([&] {
      if (boxGround)
        addGround(rt(), 2000);
      else
        addRoad(rt());
      car = addCar(rt());
      if (tune) tune(*car);
    });
  }
  void drive(VehicleInput in, double seconds) {
    car->setExternalInput(in);
    // Rounds to the nearest step: 0.1 s must give 5 steps even if the division lands just below 5.
    step(static_cast<int>(std::lround(seconds / GameTime::kFixedStep)));
  }
  Transform& body() { return car->transform(); }
  // Needs a car with a RigidBody, as addCar makes it, because the result is dereferenced
  // unchecked.
  RigidBody& rigid() { return *car->gameObject().getComponent<RigidBody>(); }
  float heading() const {  // degrees, 0 along +z, positive towards +x
    const Vec3 f = car->transform().forward();
    return glm::degrees(std::atan2(f.x, f.z));
  }
};

TEST_F(VehicleTest, SettlesOnItsFourWheels) {
  build();
  drive({}, 2);
  EXPECT_TRUE(car->ready());
  EXPECT_EQ(car->wheelsOnGround(), 4);
  const float y = body().position().y;
  // Hull bottom 0.5 m below the origin stays off the ground; wheels 0.75 m below at rest.
  EXPECT_GT(y, 0.55f);
  // The load presses the springs, so the origin rests lower than the 0.75 m of unloaded wheels,
  // while the lower bound keeps the hull at least 0.05 m off the ground.
  EXPECT_LT(y, 0.75f);
  const float settled = body().position().y;
  drive({}, 1);
  EXPECT_NEAR(body().position().y, settled, 0.005f) << "at rest on its springs";
  EXPECT_LT(car->speedKmh(), 0.1f);
}

struct TopSpeedCase {
  const char* name;
  float topSpeed;
  float engineForce;
  int driveAxle;
  bool boxGround = false;  // one box 2 km wide: wheel rays must stay exact on it too
};
void PrintTo(const TopSpeedCase& c, std::ostream* os) { *os << c.name; }

class ReachesTopSpeed : public VehicleTest, public ::testing::WithParamInterface<TopSpeedCase> {};

TEST_P(ReachesTopSpeed, AcceleratesToAboutItsTopSpeedAndNoFurther) {
  const TopSpeedCase& c = GetParam();
  build(
      [&](VehicleController& v) {
        v.topSpeed = c.topSpeed;
        v.engineForce = c.engineForce;
        v.driveAxle = c.driveAxle;
      },
      c.boxGround);
  drive({}, 1);
  drive({.throttle = 1}, 2);
  const float early = car->speedKmh();
  EXPECT_GT(early, 10) << "it pulls away";
  EXPECT_GT(car->forwardSpeed(), 0) << "forward is +z";
  float highest = 0;
  // Samples once a second for 30 s, so a speed that rises past the limit and falls back still
  // shows in highest.
  for (int i = 0; i < 30; ++i) {
    drive({.throttle = 1}, 1);
    highest = std::max(highest, car->speedKmh());
  }
  // The final speed may be 10 percent off either way but the peak only 2 percent over: for 90 km/h
  // that is 81 to 99 at the end and never above 91.8.
  EXPECT_NEAR(car->speedKmh(), c.topSpeed, c.topSpeed * 0.1f);
  EXPECT_LE(highest, c.topSpeed * 1.02f);
  EXPECT_NEAR(heading(), 0, 0.5f) << "straight ahead";
}

const TopSpeedCase kTopSpeeds[] = {
    {"Taxi", 90, 4000, 0},
    {"BusFrontDriven", 50, 6000, 1},
    {"FourByFour", 70, 2500, 2},
    {"TaxiOnABigGroundBox", 90, 4000, 0, true},
};
INSTANTIATE_TEST_SUITE_P(Vehicles, ReachesTopSpeed, ::testing::ValuesIn(kTopSpeeds),
                         [](const ::testing::TestParamInfo<TopSpeedCase>& p) { return std::string(p.param.name); });

TEST_F(VehicleTest, BrakesToAStopAndStaysThere) {
  build();
  drive({}, 1);
  drive({.throttle = 1}, 6);
  // Without a real speed to lose, the stopping distance below would prove nothing.
  ASSERT_GT(car->speedKmh(), 50);
  const float from = body().position().z;
  drive({.brake = 1}, 5);
  EXPECT_LT(car->speedKmh(), 0.5f);
  // At 50 km/h, 13.9 m/s, a braking of 10 m/s^2 needs about 9.6 m, so the lower bound of 5 m holds
  // for every speed that got past the check above.
  const float distance = body().position().z - from;
  // 3 kN on each of four wheels: about 10 m/s^2, so some tens of metres.
  EXPECT_GT(distance, 5);
  EXPECT_LT(distance, 60);
  const float stopped = body().position().z;
  drive({.throttle = 1, .brake = 1}, 2);
  EXPECT_NEAR(body().position().z, stopped, 0.05f) << "the brake beats the throttle";
}

TEST_F(VehicleTest, HandbrakeSlowsItHarderThanCoasting) {
  // Each call is a whole run from a new car, so both start alike and differ only in the handbrake.
  auto speedAfter = [&](bool handbrake) {
    build();
    drive({}, 1);
    drive({.throttle = 1}, 4);
    drive({.handbrake = handbrake}, 1.5);
    const float kmh = car->speedKmh();
    // Car and road are removed so that the next build does not leave two of each in the scene.
    rt().destroy(&car->gameObject());
    rt().destroy(rt().findObject("Road"));
    step(1);
    return kmh;
  };
  const float coasting = speedAfter(false);
  const float locked = speedAfter(true);
  EXPECT_GT(coasting, 40);
  EXPECT_LT(locked, coasting - 20);
}

TEST_F(VehicleTest, ReverseThrottleBrakesThenBacksUpSlowly) {
  build();
  drive({}, 1);
  drive({.throttle = 1}, 3);
  // While the car still rolls forward a negative throttle works as a brake; reversing starts only
  // after that.
  drive({.throttle = -1}, 3);
  EXPECT_LT(car->forwardSpeed(), 0.5f) << "it stopped first";
  drive({.throttle = -1}, 8);
  EXPECT_LT(car->forwardSpeed(), 0) << "then backs up";
  // speedKmh has no sign, so it can be compared with reverseTopSpeed directly, while forwardSpeed
  // shows the direction.
  EXPECT_NEAR(car->speedKmh(), car->reverseTopSpeed, car->reverseTopSpeed * 0.15f);
}

struct TurnCase {
  const char* name;
  float steer;
  float throttle;
  int sign;  // of the heading change
};
void PrintTo(const TurnCase& c, std::ostream* os) { *os << c.name; }

class Turns : public VehicleTest, public ::testing::WithParamInterface<TurnCase> {};

TEST_P(Turns, HeadingFollowsTheSteering) {
  const TurnCase& c = GetParam();
  build();
  drive({}, 1);
  // Picks up speed in a straight line first, forwards or backwards as the row asks, since a
  // standing car does not turn.
  drive({.throttle = c.throttle > 0 ? 1.0f : -1.0f}, 2);
  const float before = heading();
  drive({.steer = c.steer, .throttle = c.throttle}, 2);
  // A plain difference, valid as long as the heading does not cross 180 degrees during the two
  // seconds.
  const float turned = heading() - before;
  EXPECT_GT(std::abs(turned), 20) << turned;
  EXPECT_EQ(turned > 0 ? 1 : -1, c.sign) << turned;
  EXPECT_EQ(car->wheelsOnGround(), 4) << "no roll-over";
}

// Backing up with the wheels to the right swings the nose to the left, hence the -1 of
// RightInReverse.
const TurnCase kTurns[] = {
    {"RightForward", 1, 1, 1},
    {"LeftForward", -1, 1, -1},
    {"RightInReverse", 1, -1, -1},
};
INSTANTIATE_TEST_SUITE_P(Steering, Turns, ::testing::ValuesIn(kTurns),
                         [](const ::testing::TestParamInfo<TurnCase>& p) { return std::string(p.param.name); });

TEST_F(VehicleTest, SteeringNarrowsWithSpeedAndTurnsAtItsRate) {
  build([](VehicleController& v) {
    v.maxSteerAngle = 30;
    v.highSpeedSteerAngle = 10;
    v.topSpeed = 100;
    v.steerRate = 100;
    // Zero switches the grip limit off, so the next four checks see the taper alone.
    v.maxLateralAccel = 0;
  });
  EXPECT_FLOAT_EQ(car->steerLimitAt(0), 30);
  // Half of the top speed gives half of the taper: 30 - 20 x 0.5 = 20.
  EXPECT_FLOAT_EQ(car->steerLimitAt(50), 20);
  // The sign of the speed does not matter, and from the top speed upwards the limit stays at 10.
  EXPECT_FLOAT_EQ(car->steerLimitAt(-100), 10);
  EXPECT_FLOAT_EQ(car->steerLimitAt(300), 10);
  // With a grip limit the lock at speed is what keeps the turn within it: wheelbase 2.8 m,
  // 4 m/s^2 at 36 km/h is atan(2.8 x 4 / 100), 6.4 degrees; slow, the taper still rules.
  car->maxLateralAccel = 4;
  EXPECT_NEAR(car->steerLimitAt(36), 6.39f, 0.01f);
  EXPECT_NEAR(car->steerLimitAt(-36), 6.39f, 0.01f);
  EXPECT_FLOAT_EQ(car->steerLimitAt(5), 30 - 20 * 0.05f);
  drive({}, 1);
  drive({.steer = 1}, 0.1);  // 5 steps at 2 degrees each
  EXPECT_NEAR(car->steerAngle(), 10, 1e-3);
  // 20 degrees remain, which is 10 more steps; the other 40 show that the angle holds at the
  // limit.
  drive({.steer = 1}, 1);
  EXPECT_NEAR(car->steerAngle(), 30, 1e-3);
}

TEST_F(VehicleTest, ParkedItIgnoresItsInputAndHolds) {
  build();
  drive({}, 1);
  drive({.throttle = 1}, 3);
  car->park(true);
  drive({.steer = 1, .throttle = 1}, 5);
  EXPECT_LT(car->speedKmh(), 0.5f);
  // The held input is dropped before it is recorded, so a parked car reports the default input.
  EXPECT_EQ(car->lastInput(), VehicleInput{});
  car->park(false);
  drive({.throttle = 1}, 2);
  EXPECT_GT(car->speedKmh(), 10);
  // No step follows before the check, so stop has to clear the speed by itself.
  car->stop();
  EXPECT_LT(car->speedKmh(), 1e-3);
}

TEST_F(VehicleTest, ScriptedStopWithDragTenParksItWithinASecond) {
  build();
  drive({}, 1);
  drive({.throttle = 1}, 4);
  // The input is empty, so the stop comes from the body's drag and not from the brakes.
  rigid().setLinearDrag(10);
  drive({}, 1.0);
  EXPECT_LT(car->speedKmh(), 0.5f);
  rigid().setLinearDrag(0.05f);
  drive({.throttle = 1}, 2);
  EXPECT_GT(car->speedKmh(), 10) << "back to driving";
}

TEST_F(VehicleTest, WheelModelsFollowTheWheels) {
  std::vector<GameObject*> models;
  build([&](VehicleController& v) {
    // Front pair first, then the rear pair, left before right. The checks below rely on index 0
    // being a front wheel and 2 a rear one.
    const Vec3 at[4] = {{-0.8f, -0.35f, 1.4f}, {0.8f, -0.35f, 1.4f}, {-0.8f, -0.35f, -1.4f}, {0.8f, -0.35f, -1.4f}};
    for (const Vec3& p : at) {
      GameObject* w = rt().createObject("Wheel", &v.gameObject());
      w->transform().setLocalPosition(p);
      models.push_back(w);
      v.wheels.push_back(w);
    }
  });
  drive({}, 1);
  drive({.steer = 1, .throttle = 1}, 1);
  for (GameObject* w : models) {
    const Vec3 local = car->transform().inverseTransformPoint(w->transform().position());
    // Rest at -0.35 m; the load compresses the spring a little.
    EXPECT_GT(local.y, -0.35f);
    EXPECT_LT(local.y, -0.15f);
  }
  // The front wheels are steered, the rear ones are not.
  const Quat rel = glm::inverse(car->transform().rotation()) * models[0]->transform().rotation();
  // The wheel's axle seen from the car. Rolling turns the wheel about this axis and leaves it
  // alone, so a z part can only come from steering; 0.1 is nearly 6 degrees.
  const Vec3 axle = rel * Vec3(1, 0, 0);
  EXPECT_GT(std::abs(axle.z), 0.1f);
  const Quat relRear = glm::inverse(car->transform().rotation()) * models[2]->transform().rotation();
  EXPECT_NEAR((relRear * Vec3(1, 0, 0)).z, 0, 1e-3);
}

TEST_F(VehicleTest, WithoutARigidBodyItDrivesNothingAndSaysNothing) {
  stage([&] {
    addGround(rt());
    GameObject* o = object("Prop");
    // No RigidBody on this object: the controller must stay not ready and still answer its
    // getters.
    car = o->addComponent<VehicleController>();
  });
  drive({.throttle = 1}, 1);
  EXPECT_FALSE(car->ready());
  EXPECT_EQ(car->speedKmh(), 0);
}

TEST_F(VehicleTest, SameInputsSameDrive) {
  auto run = [&] {
    build();
    drive({}, 1);
    drive({.steer = 0.4f, .throttle = 1}, 3);
    drive({.steer = -1, .brake = 0.5f}, 1);
    const Vec3 p = body().position();
    rt().destroy(&car->gameObject());
    rt().destroy(rt().findObject("Road"));
    step(1);
    return p;
  };
  const Vec3 first = run();
  // The old world must be gone before the new one is built. Assignment alone would construct the
  // second while the first still exists.
  world.reset();
  world = std::make_unique<PhysicsWorld>(rt());
  const Vec3 second = run();
  // Compared exactly, without a tolerance: the two runs must agree to the last bit.
  EXPECT_EQ(first, second);
}

// The player's keys are all or nothing; the controller eases them in and out.
TEST_F(VehicleTest, KeyboardSteeringRampsInAndReturnsToCentre) {
  DriveKeys keys;
  // The source captures keys by reference, so changes below are seen at the next step. It must be
  // removed before keys goes out of scope, which the last line does.
  VehicleControls::setKeySource([&] { return keys; });
  build([](VehicleController& v) { v.steerRampTime = 0.2f; });
  drive({}, 1);
  // drive left an external input in force; clearing it hands the car back to the player's
  // controls.
  car->setExternalInput(std::nullopt);
  keys.right = true;
  step(5);  // 0.1 s
  EXPECT_NEAR(car->playerSteer(), 0.5f, 1e-4f) << "half way after half the ramp";
  EXPECT_LT(car->steerAngle(), car->steerLimitAt(0) * 0.55f);
  // 15 steps in all are 0.3 s, longer than the 0.2 s ramp, so the value must have stopped at 1.
  step(10);
  EXPECT_NEAR(car->playerSteer(), 1, 1e-4f);
  EXPECT_NEAR(car->steerAngle(), car->steerLimitAt(car->speedKmh()), 0.5f) << "full lock";
  keys.right = false;
  step(5);
  EXPECT_NEAR(car->playerSteer(), 0.5f, 1e-4f);
  step(10);
  EXPECT_NEAR(car->playerSteer(), 0, 1e-4f) << "straight again once let go";
  EXPECT_NEAR(car->steerAngle(), 0, 0.5f);
  keys.left = true;
  step(15);
  EXPECT_NEAR(car->playerSteer(), -1, 1e-4f);
  VehicleControls::setKeySource({});
}

}  // namespace
}  // namespace engine::test
