// The player's controls under each scheme, the on-screen controls that feed them, the
// scheme setting's lifetime, and the driving camera.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "engine/input/bindings.h"
#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "tests/engine/vehicle/vehicle_scene.h"
#include "tests/support/runtime_fixture.h"

namespace engine::test {
namespace {

class ControlsTest : public RuntimeTest {
 public:
  ControlsTest() { rt().addSubsystem(&input); }
  ~ControlsTest() override { rt().removeSubsystem(&input); }
  input::Input input;
};

struct SchemeCase {
  const char* name;
  int scheme;
  std::function<void(input::Input&)> act;
  VehicleInput expected;
};
void PrintTo(const SchemeCase& c, std::ostream* os) { *os << c.name; }

class SchemeInput : public ControlsTest, public ::testing::WithParamInterface<SchemeCase> {};

TEST_P(SchemeInput, CombinesTouchAndKeyboard) {
  const SchemeCase& c = GetParam();
  VehicleControls::setScheme(c.scheme);
  c.act(input);
  step(1);  // the keyboard takes effect at the next poll
  EXPECT_EQ(VehicleControls::read(), c.expected);
}

using input::Key;
const SchemeCase kSchemeCases[] = {
    {"NothingHeld", 0, [](input::Input&) {}, {}},
    {"ArrowsGasAndRight", 0,
     [](input::Input&) {
       VehicleControls::setHeld(DriveControl::Gas, true);
       VehicleControls::setHeld(DriveControl::Right, true);
     },
     {.steer = 1, .throttle = 1}},
    {"ArrowsBrakePedalReverses", 0, [](input::Input&) { VehicleControls::setHeld(DriveControl::Brake, true); },
     {.throttle = -1}},
    {"ArrowsBothPedalsCancel", 0,
     [](input::Input&) {
       VehicleControls::setHeld(DriveControl::Gas, true);
       VehicleControls::setHeld(DriveControl::Brake, true);
     },
     {}},
    {"WheelSchemeIgnoresArrowButtons", 2,
     [](input::Input&) {
       VehicleControls::setHeld(DriveControl::Left, true);
       VehicleControls::setWheel(0.5f);
     },
     {.steer = 0.5f}},
    {"TiltFromTheAccelerometer", 1, [](input::Input& in) { in.setAcceleration({0.25f, 0, -0.97f}); },
     {.steer = 0.5f}},
    {"TiltGivenByTheDevice", 1, [](input::Input&) { VehicleControls::setTilt(-2.0f); }, {.steer = -1}},
    {"JoystickInsideDeadZoneIsStill", 3, [](input::Input&) { VehicleControls::setJoystick({0.1f, -0.15f}); }, {}},
    {"JoystickFullDeflection", 3, [](input::Input&) { VehicleControls::setJoystick({-1, 1}); },
     {.steer = -1, .throttle = 1}},
    {"KeyboardUnderAnyScheme", 2,
     [](input::Input& in) {
       in.keyDown(Key::W);
       in.keyDown(Key::A);
       in.keyDown(Key::Space);
     },
     {.steer = -1, .throttle = 1, .handbrake = true}},
    {"ArrowKeysReverse", 0, [](input::Input& in) { in.keyDown(Key::Down); }, {.throttle = -1}},
    {"PadStickSteersAndTriggersDrive", 0,
     [](input::Input& in) {
       in.setPadCount(1);
       in.padAxisMoved(input::PadAxis::LeftX, -1);
       in.padAxisMoved(input::PadAxis::RightTrigger, 1);
     },
     {.steer = -1, .throttle = 1}},
    {"PadLeftTriggerBrakesThenReverses", 0,
     [](input::Input& in) {
       in.setPadCount(1);
       in.padAxisMoved(input::PadAxis::LeftTrigger, 0.5f);
     },
     {.throttle = -0.5f}},
    {"PadStickInsideDeadZoneIsStill", 0,
     [](input::Input& in) {
       in.setPadCount(1);
       in.padAxisMoved(input::PadAxis::LeftX, 0.1f);
     },
     {}},
    {"PadButtonsDriveLikeKeys", 1,
     [](input::Input& in) {
       in.setPadCount(1);
       in.padButtonDown(input::PadButton::DpadRight);
       in.padButtonDown(input::PadButton::A);
       in.padButtonDown(input::PadButton::B);
     },
     {.steer = 1, .throttle = 1, .handbrake = true}},
    {"PadPulledOutLetsGo", 0,
     [](input::Input& in) {
       in.setPadCount(1);
       in.padAxisMoved(input::PadAxis::RightTrigger, 1);
       in.padButtonDown(input::PadButton::DpadLeft);
       in.setPadCount(0);
     },
     {}},
    {"ReboundKeyDrivesAndItsOldKeyNoLonger", 0,
     [](input::Input& in) {
       input::Bindings::setKey(input::Action::Accelerate, 0, Key::I);
       input::Bindings::setKey(input::Action::Handbrake, 0, Key::W);  // taken from Accelerate
       in.keyDown(Key::I);
       in.keyDown(Key::W);
       in.keyDown(Key::Up);
     },
     {.throttle = 1, .handbrake = true}},
    {"ReboundAwayKeyDoesNothing", 0,
     [](input::Input& in) {
       input::Bindings::setKey(input::Action::SteerLeft, 0, Key::J);
       in.keyDown(Key::Left);
     },
     {}},
    {"StrongerOfKeyboardAndTouchWins", 2,
     [](input::Input& in) {
       VehicleControls::setWheel(0.3f);
       in.keyDown(Key::Left);
     },
     {.steer = -1}},
};
INSTANTIATE_TEST_SUITE_P(Schemes, SchemeInput, ::testing::ValuesIn(kSchemeCases),
                         [](const ::testing::TestParamInfo<SchemeCase>& p) { return std::string(p.param.name); });

TEST_F(ControlsTest, SchemeOutlivesScenesAndIgnoresUnknownValues) {
  EXPECT_EQ(VehicleControls::scheme(), 0) << "first launch";
  VehicleControls::setScheme(2);
  VehicleControls::setScheme(4);
  VehicleControls::setScheme(-1);
  EXPECT_EQ(VehicleControls::scheme(), 2);
  addScene("Next", [](Runtime& r) { r.createObject("Thing"); });
  ASSERT_TRUE(rt().loadSceneNow("Next"));
  EXPECT_EQ(VehicleControls::scheme(), 2);
}

TEST_F(ControlsTest, OnScreenButtonHoldsItsControlWhilePressed) {
  ui::Button* gas = nullptr;
  GameObject* pedal = nullptr;
  stage([&] {
    pedal = object("Gas");
    gas = pedal->addComponent<ui::Button>();
    pedal->addComponent<DriveControlButton>()->control = DriveControl::Gas;
  });
  step(1);
  EXPECT_FALSE(VehicleControls::held(DriveControl::Gas));
  gas->setPressCount(1);
  step(1);
  EXPECT_TRUE(VehicleControls::held(DriveControl::Gas));
  EXPECT_EQ(VehicleControls::read().throttle, 1);
  pedal->setActive(false);  // the canvas is hidden mid-press
  EXPECT_FALSE(VehicleControls::held(DriveControl::Gas));
}

TEST_F(ControlsTest, SteeringWheelTurnsWithADragAndSpringsBack) {
  ui::Button* face = nullptr;
  GameObject* wheel = nullptr;
  stage([&] {
    wheel = object("Wheel");
    face = wheel->addComponent<ui::Button>();
    auto* w = wheel->addComponent<SteeringWheelControl>();
    w->dragPixels = 100;
  });
  VehicleControls::setScheme(VehicleControls::kWheel);
  input.touchDown(1, {500, 100});
  face->setPressCount(1);  // the UI sees the touch land on the wheel in the same frame
  step(1);
  input.touchMove(1, {550, 100});
  step(1);
  EXPECT_NEAR(VehicleControls::read().steer, 0.5f, 1e-4);
  EXPECT_NEAR(wheel->transform().localEulerAngles().z, 360 - 0.5f * 450, 0.1f) << "turned clockwise";
  input.touchUp(1, {550, 100});
  face->setPressCount(0);
  stepFor(1.0);
  EXPECT_EQ(VehicleControls::read().steer, 0) << "back to straight";
}

TEST_F(ControlsTest, SchemeViewShowsTheControlsOfTheCurrentScheme) {
  GameObject *arrows = nullptr, *pedals = nullptr, *wheel = nullptr, *stick = nullptr;
  stage([&] {
    GameObject* canvas = object("Canvas");
    arrows = object("Arrows", canvas);
    pedals = object("Pedals", canvas);
    wheel = object("Wheel", canvas);
    stick = object("Joystick", canvas);
    auto* view = canvas->addComponent<ControlSchemeView>();
    view->arrowControls = {arrows, pedals};
    view->tiltControls = {pedals};
    view->wheelControls = {wheel, pedals};
    view->joystickControls = {stick};
  });
  struct Row {
    int scheme;
    bool arrows, pedals, wheel, stick;
  };
  const Row rows[] = {{0, true, true, false, false}, {1, false, true, false, false}, {2, false, true, true, false},
                      {3, false, false, false, true}};
  for (const Row& r : rows) {
    VehicleControls::setScheme(r.scheme);
    step(1);
    EXPECT_EQ(arrows->activeSelf(), r.arrows) << "scheme " << r.scheme;
    EXPECT_EQ(pedals->activeSelf(), r.pedals) << "scheme " << r.scheme;
    EXPECT_EQ(wheel->activeSelf(), r.wheel) << "scheme " << r.scheme;
    EXPECT_EQ(stick->activeSelf(), r.stick) << "scheme " << r.scheme;
  }
}

// ---- the driving camera

class CameraTest : public RuntimeTest {
 public:
  CameraTest() : world(std::make_unique<PhysicsWorld>(rt())) {}
  std::unique_ptr<PhysicsWorld> world;
};

TEST_F(CameraTest, FollowsTheFirstActiveVehicleFromBehindAndCatchesUpSmoothly) {
  VehicleController* car = nullptr;
  DrivingCamera* cam = nullptr;
  stage([&] {
    addRoad(rt());
    addCar(rt(), {20, 1, 0}, "Parked")->gameObject().setActive(false);
    car = addCar(rt());
    cam = object("Driving Camera")->addComponent<DrivingCamera>();
  });
  step(1);
  ASSERT_EQ(cam->target.get(), &car->gameObject()) << "the active one";
  const Vec3 start = cam->transform().position();
  EXPECT_NEAR(start.z, car->transform().position().z - cam->distance, 0.1f) << "snapped behind it";

  car->setExternalInput(VehicleInput{.throttle = 1});
  stepFor(3);
  const Vec3 carAt = car->transform().position();
  const Vec3 camAt = cam->transform().position();
  EXPECT_LT(camAt.z, carAt.z - cam->distance * 0.9f) << "lags a little behind a car that speeds away";
  EXPECT_GT(camAt.z, carAt.z - cam->distance * 3) << "but keeps up";
  EXPECT_NEAR(camAt.y - carAt.y, cam->height, 0.5f);
  const Vec3 look = cam->transform().forward();
  EXPECT_GT(glm::dot(look, glm::normalize(carAt - camAt)), 0.99f) << "looks at the car";

  rt().time().setTimeScale(0);
  const Vec3 frozen = cam->transform().position();
  step(10);
  EXPECT_EQ(cam->transform().position(), frozen);
}

}  // namespace
}  // namespace engine::test
