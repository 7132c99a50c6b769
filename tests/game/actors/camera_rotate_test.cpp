// The orbit camera: pitch limits, the zoom proportional to the distance and its limits,
// the settling pose, and the target it makes for itself.
#include <gtest/gtest.h>

#include <string>

#include "engine/input/input.h"
#include "game/actors/CameraRotate.h"
#include "tests/game/actors/actor_fixture.h"

namespace {

using engine::GameObject;
using engine::Vec3;
using engine::input::Key;
using engine::input::MouseButton;

// Checks an orbiting camera, first its static angle clamp through a table of values, then its
// behaviour over frames on a small stage. Orbit registers an input device with the runtime,
// build() makes the camera and its target, and the tests queue input, step a frame and read the
// orbit angles, the distances or the transform. Input has to be queued before the step that should
// consume it. drag() leaves its move queued when it returns, so it needs a step() after it.
struct ClampCase {
  const char* name;
  float angle, min, max, expected;
};
// GoogleTest finds this overload by argument-dependent lookup and prints the case's name in place
// of the struct's raw bytes.
void PrintTo(const ClampCase& c, std::ostream* os) { *os << c.name; }

class Clamp : public ::testing::TestWithParam<ClampCase> {};

TEST_P(Clamp, WrapsOnceThenClamps) {
  const ClampCase& c = GetParam();
  EXPECT_FLOAT_EQ(CameraRotate::ClampAngle(c.angle, c.min, c.max), c.expected);
}

// One turn at most is taken off or added before the limits apply: 370 becomes 10, but 725 becomes
// 365, still above 80, and so ends at 80. With min 10 above max -10 the expected result is min;
// std::clamp has undefined behaviour for such limits.
INSTANTIATE_TEST_SUITE_P(ClampAngle, Clamp,
                         ::testing::Values(ClampCase{"Inside", 45, -80, 80, 45}, ClampCase{"Above", 95, -80, 80, 80},
                                           ClampCase{"Below", -95, -80, 80, -80},
                                           ClampCase{"WrapsDownFromAboveATurn", 370, -80, 80, 10},
                                           ClampCase{"WrapsUpFromBelowATurn", -370, -80, 80, -10},
                                           ClampCase{"OnlyOneWrap", 725, -80, 80, 80},
                                           ClampCase{"SwappedLimitsStayDefined", 0, 10, -10, 10}),
                         [](const ::testing::TestParamInfo<ClampCase>& i) { return std::string(i.param.name); });

class Orbit : public ActorTest {
 public:
  Orbit() { rt().addSubsystem(&input); }
  // The runtime holds a pointer to a member of this class, and members are destroyed before the
  // base that owns the runtime, so the device has to be taken out here.
  ~Orbit() override { rt().removeSubsystem(&input); }

  // A camera 10 m behind the origin, looking at it along +z.
  void build(float averageDistance = 10, bool withTarget = true) {
    stage([&] {
      camera = object("Showcase camera");
      camera->transform().setPosition({0, 0, -averageDistance});
      orbit = camera->addComponent<CameraRotate>();
      orbit->averageDistance = averageDistance;
      // Set within the stage block, so the camera already has its target when it initialises and
      // doesn't make one of its own.
      if (withTarget) {
        target = object("Car on the turntable");
        orbit->targetObject = target;
      }
    });
    step();
  }
  // A finger drag of `pixels` this frame (axis units: pixels x 0.1).
  void drag(engine::Vec2 pixels) {
    // The press gets a frame of its own, so the later move counts as a drag of a finger already
    // down.
    input.touchDown(1, {400, 300});
    step();
    input.touchMove(1, engine::Vec2(400, 300) + pixels);
  }
  void release() { input.touchUp(1, {0, 0}); }

  engine::input::Input input;
  GameObject* camera = nullptr;
  GameObject* target = nullptr;
  CameraRotate* orbit = nullptr;
};

TEST_F(Orbit, APitchDragStopsAtTheLimits) {
  build();
  // 300 pixels are 30 axis units, and 30 x 200 x 0.02 gives the 120 degrees.
  drag({0, -300});  // down: 120 degrees, past the upper limit
  step();
  EXPECT_FLOAT_EQ(orbit->orbitDegrees().y, 80);
  // The finger is lifted for one frame, so the second drag with the same touch id starts from a
  // new press.
  release();
  step();
  drag({0, 600});  // up: 240 degrees back, past the lower limit
  step();
  EXPECT_FLOAT_EQ(orbit->orbitDegrees().y, -80);
}

TEST_F(Orbit, AWheelNotchOfOneAtTenMetresZoomsToTwoInOneFrame) {
  build(10);
  input.scrollAxisScale = 1;
  input.scroll(1);  // 10 - 0.02 x 40 x 10
  step();
  EXPECT_FLOAT_EQ(orbit->desiredDistanceNow(), 2);
  // Each frame closes a tenth of the gap: 10 - 0.8 = 9.2.
  EXPECT_NEAR(orbit->currentDistanceNow(), 10 + (2 - 10) * 0.1f, 1e-4f) << "the camera follows with a lag";
}

struct ZoomCase {
  const char* name;
  float wheel;
  float expected;
};
void PrintTo(const ZoomCase& c, std::ostream* os) { *os << c.name; }
class ZoomLimits : public Orbit, public ::testing::WithParamInterface<ZoomCase> {};

TEST_P(ZoomLimits, KeepTheDesiredDistanceWithinMinAndMax) {
  build(5);
  input.scrollAxisScale = 1;
  // The first frame already passes the limit: a wheel of 3 asks for 5 - 0.02 x 40 x 3 x 5 = -7 and
  // is held at 0.6, a wheel of -5 asks for 25 and is held at 20. The further turns show that the
  // limit holds under repeated input.
  for (int i = 0; i < 4; ++i) {
    input.scroll(GetParam().wheel);
    step();
  }
  EXPECT_FLOAT_EQ(orbit->desiredDistanceNow(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(CameraRotate, ZoomLimits,
                         ::testing::Values(ZoomCase{"InToTheMinimum", 3, 0.6f}, ZoomCase{"OutToTheMaximum", -5, 20}),
                         [](const ::testing::TestParamInfo<ZoomCase>& i) { return std::string(i.param.name); });

TEST_F(Orbit, WithoutInputItSettlesOnTheOrbitPose) {
  build(10);
  // Enough frames for the lagging distance and rotation to converge, so a slow drift away from the
  // starting pose would show too.
  step(200);
  EXPECT_NEAR(glm::distance(camera->transform().position(), Vec3(0, 0, -10)), 0, 1e-3f);
  EXPECT_NEAR(glm::dot(camera->transform().forward(), Vec3(0, 0, 1)), 1, 1e-5f);
}

TEST_F(Orbit, ACameraStartingWithANegativeYawSwingsToTheMirroredYaw) {
  stage([&] {
    camera = object("Showcase camera");
    camera->transform().setEulerAngles({0, -30, 0});
    orbit = camera->addComponent<CameraRotate>();
    target = object("Target");
    orbit->targetObject = target;
  });
  step();
  EXPECT_NEAR(orbit->orbitDegrees().x, 30, 1e-3f) << "unsigned angle from the world's right";
  // The camera only follows the orbit angle with a lag, hence the many frames and the wider
  // tolerance below.
  step(300);
  EXPECT_NEAR(camera->transform().eulerAngles().y, 30, 0.05f);
}

TEST_F(Orbit, PrecisionZoomAddsToTheOrbitOfTheSameDrag) {
  build(10);
  input.keyDown(Key::LeftAlt);
  input.keyDown(Key::LeftControl);
  input.mouseButtonDown(MouseButton::Middle, {400, 300});
  drag({0, 10});  // Mouse Y = 1
  step();
  // 0.02 x 40 x 0.125 x 10 is 1, so the distance drops from 10 to 9 while the pitch moves by -4
  // degrees.
  EXPECT_NEAR(orbit->desiredDistanceNow(), 10 - 0.02f * 40 * 0.125f * 10, 1e-4f);
  EXPECT_NEAR(orbit->orbitDegrees().y, -200 * 0.02f, 1e-4f) << "the orbit reads the same axis";
}

TEST_F(Orbit, TheSameDragWithoutTheKeysOnlyOrbits) {
  build(10);
  input.mouseButtonDown(MouseButton::Middle, {400, 300});
  drag({20, 10});
  step();
  EXPECT_FLOAT_EQ(orbit->desiredDistanceNow(), 10);
  // 20 pixels are 2 axis units, so the yaw turns 2 x 200 x 0.02 = 8 degrees.
  EXPECT_NEAR(orbit->orbitDegrees().x, 2 * 200 * 0.02f, 1e-4f);
}

TEST_F(Orbit, WithoutATargetItMakesACamTargetAheadAtTheAverageDistance) {
  stage([&] {
    camera = object("Showcase camera");
    camera->transform().setPosition({1, 2, 3});
    camera->transform().setEulerAngles({0, 90, 0});  // looking along +x
    orbit = camera->addComponent<CameraRotate>();
    orbit->averageDistance = 4;
  });
  // Looked up before any step, so the target has to exist as soon as the stage is set. Four metres
  // along +x from (1, 2, 3) is (5, 2, 3).
  GameObject* made = rt().findObject("Cam Target");
  ASSERT_NE(made, nullptr);
  EXPECT_NEAR(glm::distance(made->transform().position(), Vec3(5, 2, 3)), 0, 1e-5f);
  EXPECT_EQ(orbit->targetObject.get(), made);
  step(2);  // starting initialises again and keeps the target it made
  EXPECT_EQ(orbit->targetObject.get(), made);
  EXPECT_TRUE(errors().empty());
}

}  // namespace
