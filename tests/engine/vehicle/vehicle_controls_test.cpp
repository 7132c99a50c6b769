// The player's controls under each scheme, the on-screen controls that feed them, the
// scheme setting's lifetime, and the driving camera.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

#include "engine/input/bindings.h"
#include "engine/input/input.h"
#include "engine/storage/kv_store.h"
#include "engine/ui/button.h"
#include "tests/engine/vehicle/vehicle_scene.h"
#include "tests/support/runtime_fixture.h"

namespace engine::test {
namespace {

// Checks how touch controls, tilt, keyboard and pad combine into one VehicleInput, and how the
// driving camera follows, avoids scenery and remembers its view. The control tests write to the
// static VehicleControls state or to an Input subsystem, step a frame so that keys and pads are
// polled, then read the merged result. The camera tests stage a scene, move a bare target by hand
// or drive a real car, and measure the camera's position after each step. Both halves depend on
// that order: arrange, step, then read.
class ControlsTest : public RuntimeTest {
 public:
  ControlsTest() { rt().addSubsystem(&input); }
  // Members are destroyed before the base class, so the runtime must let go of its pointer to
  // input here, while both still exist.
  ~ControlsTest() override { rt().removeSubsystem(&input); }
  input::Input input;
};

// One row: act runs after the scheme is set and before the single step. Fields left out of
// expected keep their defaults, and they are compared too.
struct SchemeCase {
  const char* name;
  // In the rows 0 goes with the arrow buttons and pedals, 1 with tilt, 2 with the wheel and 3 with
  // the joystick.
  int scheme;
  std::function<void(input::Input&)> act;
  VehicleInput expected;
};
// GoogleTest finds this overload by argument lookup and prints the row's name in failures instead
// of the raw bytes of the struct.
void PrintTo(const SchemeCase& c, std::ostream* os) { *os << c.name; }

// GoogleTest builds a new fixture for each row, so no key or pad state in input carries over from
// one row to the next.
class SchemeInput : public ControlsTest, public ::testing::WithParamInterface<SchemeCase> {};

// The whole struct is compared exactly, so a stray brake or handbrake fails a row as surely as a
// wrong steer. The tilt rows pin scale and limit: an acceleration of 0.25 along x reads as steer
// 0.5, and a device tilt of -2 is held to -1.
TEST_P(SchemeInput, CombinesTouchAndKeyboard) {
  const SchemeCase& c = GetParam();
  VehicleControls::setScheme(c.scheme);
  c.act(input);
  step(1);  // the keyboard takes effect at the next poll
  EXPECT_EQ(VehicleControls::read(), c.expected);
}

using input::Key;
// clang-format off
const SchemeCase kSchemeCases[] = {
    {"NothingHeld", 0, [](input::Input&) {}, {}},
    {"ArrowsGasAndRight", 0,
     [](input::Input&) {
       // The two buttons feed separate axes, so both must come through in one read.
       VehicleControls::setHeld(DriveControl::Gas, true);
       VehicleControls::setHeld(DriveControl::Right, true);
     },
     {.steer = 1, .throttle = 1}},
    {"ArrowsBrakePedalReverses", 0, [](input::Input&) { VehicleControls::setHeld(DriveControl::Brake, true); },
     {.throttle = -1}},
    {"ArrowsBothPedalsCancel", 0,
     [](input::Input&) {
       // Gas asks for +1 and the brake pedal for -1 on the same throttle axis, so together they
       // leave 0.
       VehicleControls::setHeld(DriveControl::Gas, true);
       VehicleControls::setHeld(DriveControl::Brake, true);
     },
     {}},
    {"WheelSchemeIgnoresArrowButtons", 2,
     [](input::Input&) {
       // The held Left button must not pull the result away from the wheel's 0.5.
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
       // The scheme is the wheel's, yet the keys still count: W gives the throttle, A steers left
       // and Space is the handbrake.
       in.keyDown(Key::W);
       in.keyDown(Key::A);
       in.keyDown(Key::Space);
     },
     {.steer = -1, .throttle = 1, .handbrake = true}},
    {"ArrowKeysReverse", 0, [](input::Input& in) { in.keyDown(Key::Down); }, {.throttle = -1}},
    {"PadStickSteersAndTriggersDrive", 0,
     [](input::Input& in) {
       // The pad is reported as connected before its axes move. The row PadPulledOutLetsGo shows
       // the other side: a count of zero drops what the pad held.
       in.setPadCount(1);
       in.padAxisMoved(input::PadAxis::LeftX, -1);
       in.padAxisMoved(input::PadAxis::RightTrigger, 1);
     },
     {.steer = -1, .throttle = 1}},
    {"PadLeftTriggerBrakesThenReverses", 0,
     [](input::Input& in) {
       in.setPadCount(1);
       // The trigger's value is kept in proportion: half a pull gives throttle -0.5, with the
       // separate brake field still 0.
       in.padAxisMoved(input::PadAxis::LeftTrigger, 0.5f);
     },
     {.throttle = -0.5f}},
    {"PadStickInsideDeadZoneIsStill", 0,
     [](input::Input& in) {
       in.setPadCount(1);
       // A small offset of 0.1 must read as exactly 0, so a stick that rests slightly off centre
       // does not steer.
       in.padAxisMoved(input::PadAxis::LeftX, 0.1f);
     },
     {}},
    {"PadButtonsDriveLikeKeys", 1,
     [](input::Input& in) {
       in.setPadCount(1);
       // This row runs under the tilt scheme, so it also shows that pad buttons work whatever
       // scheme is chosen.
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
       // The trigger and the d-pad are still pressed and no release event follows, so the drop to
       // zero has to come from the pad count alone.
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
       // The new key replaces the one in slot 0, which was Left. J is not pressed, so the steer
       // stays 0.
       input::Bindings::setKey(input::Action::SteerLeft, 0, Key::J);
       in.keyDown(Key::Left);
     },
     {}},
    {"StrongerOfKeyboardAndTouchWins", 2,
     [](input::Input& in) {
       // The wheel asks for 0.3 to the right and the key for 1 to the left. The larger magnitude
       // is taken whole, giving -1; a sum would give -0.7.
       VehicleControls::setWheel(0.3f);
       in.keyDown(Key::Left);
     },
     {.steer = -1}},
};
// clang-format on
INSTANTIATE_TEST_SUITE_P(Schemes, SchemeInput, ::testing::ValuesIn(kSchemeCases),
                         [](const ::testing::TestParamInfo<SchemeCase>& p) { return std::string(p.param.name); });

TEST_F(ControlsTest, SchemeOutlivesScenesAndIgnoresUnknownValues) {
  EXPECT_EQ(VehicleControls::scheme(), 0) << "first launch";
  VehicleControls::setScheme(2);
  // 4 and -1 lie just outside the range 0 to 3. Both must be ignored and not clamped, which would
  // leave 3 or 0 instead of 2.
  VehicleControls::setScheme(4);
  VehicleControls::setScheme(-1);
  EXPECT_EQ(VehicleControls::scheme(), 2);
  addScene("Next", [](Runtime& r) { r.createObject("Thing"); });
  // A scheme kept on an object of the old scene would be lost with this load.
  ASSERT_TRUE(rt().loadSceneNow("Next"));
  EXPECT_EQ(VehicleControls::scheme(), 2);
}

TEST_F(ControlsTest, OnScreenButtonHoldsItsControlWhilePressed) {
  ui::Button* gas = nullptr;
  GameObject* pedal = nullptr;
  stage([&] {
    pedal = object("Gas");
    gas = pedal->addComponent<ui::Button>();
    // The control button sits on the same object as the ui::Button and takes its pressed state
    // from there.
    pedal->addComponent<DriveControlButton>()->control = DriveControl::Gas;
  });
  step(1);
  EXPECT_FALSE(VehicleControls::held(DriveControl::Gas));
  // Stands in for a finger on the button. The held flag follows at the next step, so one is needed
  // before it is checked.
  gas->setPressCount(1);
  step(1);
  EXPECT_TRUE(VehicleControls::held(DriveControl::Gas));
  EXPECT_EQ(VehicleControls::read().throttle, 1);
  // No release reaches a hidden button, so switching it off has to let go of the control. There is
  // no step before the check: it must happen at once, or the car would keep its gas.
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
    // With 100 pixels for full lock, the 50 pixel drag below gives a steer of 0.5.
    w->dragPixels = 100;
  });
  VehicleControls::setScheme(VehicleControls::kWheel);
  // The drag is measured from where the touch lands, here x = 500, so this point has to be in
  // place before the move.
  input.touchDown(1, {500, 100});
  face->setPressCount(1);  // the UI sees the touch land on the wheel in the same frame
  step(1);
  input.touchMove(1, {550, 100});
  step(1);
  EXPECT_NEAR(VehicleControls::read().steer, 0.5f, 1e-4);
  // Clockwise is a negative turn about z, and the angle reads back within 0 to 360. Half of 450
  // degrees is 225, so the expected value is 135.
  EXPECT_NEAR(wheel->transform().localEulerAngles().z, 360 - 0.5f * 450, 0.1f) << "turned clockwise";
  input.touchUp(1, {550, 100});
  face->setPressCount(0);
  // The check after this is for exactly 0, so the spring must arrive at the centre within the
  // second and not just creep towards it.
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
    // The pedals are in three of the four lists. Hiding the lists of the other schemes must
    // therefore not hide an object that the current scheme also names.
    view->arrowControls = {arrows, pedals};
    view->tiltControls = {pedals};
    view->wheelControls = {wheel, pedals};
    view->joystickControls = {stick};
  });
  struct Row {
    int scheme;
    bool arrows, pedals, wheel, stick;
  };
  const Row rows[] = {{0, true, true, false, false},
                      {1, false, true, false, false},
                      {2, false, true, true, false},
                      {3, false, false, false, true}};
  // State carries over from row to row, so each pass also tests the change from the scheme before
  // it: going from 2 to 3 must hide both the wheel and the pedals.
  for (const Row& r : rows) {
    VehicleControls::setScheme(r.scheme);
    // The view follows the scheme setting when it is stepped, not inside setScheme.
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
  // The world is built on the base class's runtime, which exists by now. As a member it is also
  // destroyed before that runtime.
  CameraTest() : world(std::make_unique<PhysicsWorld>(rt())) {}
  std::unique_ptr<PhysicsWorld> world;
};

TEST_F(CameraTest, FollowsTheFirstActiveVehicleFromBehindAndCatchesUpSmoothly) {
  VehicleController* car = nullptr;
  DrivingCamera* cam = nullptr;
  stage([&] {
    addRoad(rt());
    // Created first and switched off, so a search that took the first vehicle whatever its state
    // would pick this one.
    addCar(rt(), {20, 1, 0}, "Parked")->gameObject().setActive(false);
    car = addCar(rt());
    // The target is left unset on purpose: the camera has to find the car by itself in the first
    // step.
    cam = object("Driving Camera")->addComponent<DrivingCamera>();
  });
  step(1);
  ASSERT_EQ(cam->target.get(), &car->gameObject()) << "the active one";
  // One frame is too short to ease into place, so a camera already at its distance must have
  // jumped there.
  const Vec3 start = cam->transform().position();
  EXPECT_NEAR(start.z, car->transform().position().z - cam->distance, 0.1f) << "snapped behind it";

  car->setExternalInput(VehicleInput{.throttle = 1});
  stepFor(3);
  const Vec3 carAt = car->transform().position();
  const Vec3 camAt = cam->transform().position();
  // Together with the next check this keeps the gap between 0.9 and 3 times the set distance while
  // the car pulls away.
  EXPECT_LT(camAt.z, carAt.z - cam->distance * 0.9f) << "lags a little behind a car that speeds away";
  EXPECT_GT(camAt.z, carAt.z - cam->distance * 3) << "but keeps up";
  EXPECT_NEAR(camAt.y - carAt.y, cam->height, 0.5f);
  const Vec3 look = cam->transform().forward();
  // Both vectors have length 1, so the dot product is the cosine of the angle between them: 0.99
  // allows about 8 degrees.
  EXPECT_GT(glm::dot(look, glm::normalize(carAt - camAt)), 0.99f) << "looks at the car";

  // Frames still run at time scale 0 but no game time passes, so the position has to stay equal to
  // the last bit.
  rt().time().setTimeScale(0);
  const Vec3 frozen = cam->transform().position();
  step(10);
  EXPECT_EQ(cam->transform().position(), frozen);
}

// A bare target that the test turns and moves by hand, and the camera on it.
class CameraRigTest : public CameraTest {
 public:
  CameraRigTest() { rt().addSubsystem(&keys); }
  ~CameraRigTest() override { rt().removeSubsystem(&keys); }
  input::Input keys;
  GameObject* target = nullptr;
  DrivingCamera* cam = nullptr;
  // Scenery goes into the same stage call as the target and the camera, so it is there before the
  // camera first looks for a place. The step at the end gives the camera that first update.
  void build(const std::function<void()>& scenery = {}) {
    stage([&] {
      if (scenery) scenery();
      target = object("Target");
      target->transform().setLocalPosition({0, 1, 0});
      cam = object("Driving Camera")->addComponent<DrivingCamera>();
      // Set by hand because this target has no VehicleController for the camera to find.
      cam->target = target;
    });
    step(1);
  }
  /// Degrees, 0 along +z: where the camera looks from, seen from above.
  float cameraYaw() const {
    // The offset runs from the camera to the target and its height is ignored. A camera at x = -6
    // beside a target at 0 gives d.x = 6 and d.z = 0, so 90 degrees. Results lie between -180 and
    // 180.
    const Vec3 d = target->transform().position() - cam->transform().position();
    return glm::degrees(std::atan2(d.x, d.z));
  }
  // Sets an absolute heading; calls do not add up.
  void turnTarget(float degrees) { target->transform().setEulerAngles({0, degrees, 0}); }
  // The size goes on the collider and the object keeps its scale. It gets no RigidBody, which
  // leaves it static scenery.
  static GameObject* wall(Runtime& rt, Vec3 at, Vec3 size) {
    GameObject* w = rt.createObject("Wall");
    w->transform().setLocalPosition(at);
    w->addComponent<BoxCollider>()->size = size;
    return w;
  }
};

TEST_F(CameraRigTest, HeadingFollowsATurnClosePerhapsLateButNeverPastIt) {
  build();
  // A bus's quarter turn at a junction, 30 degrees a second, then straight on.
  float worstLag = 0;
  for (int i = 1; i <= 180; ++i) {
    turnTarget(90.0f * i / 180);
    step(1);
    // Taken after the step, with the target half a degree further on each frame. The lag is
    // positive while the camera trails, and only the largest is kept.
    worstLag = std::max(worstLag, 90.0f * i / 180 - cameraYaw());
  }
  EXPECT_LT(worstLag, 12) << "the view trails the turn";
  float highest = 0;
  // The target now stands still at 90, so a yaw above that can only be overshoot.
  for (int i = 0; i < 60; ++i) {
    step(1);
    highest = std::max(highest, cameraYaw());
  }
  EXPECT_LE(highest, 90.2f) << "it swung past the vehicle's heading";
  EXPECT_NEAR(cameraYaw(), 90, 1) << "a second later it is right behind";
}

TEST_F(CameraRigTest, HeadingTakesTheShortWayRoundThroughBehind) {
  build();
  turnTarget(170);
  stepFor(2);
  // From 170 to -170 the short way is 20 degrees through 180; the long way is 340 degrees through
  // 0.
  turnTarget(-170);  // 20 degrees further on, across the wrap
  float lowestAbs = 180;
  for (int i = 0; i < 120; ++i) {
    step(1);
    // On the short way the absolute yaw stays between 170 and 180, while the long way would take
    // it down to 0. The minimum over all frames therefore tells the two apart.
    lowestAbs = std::min(lowestAbs, std::abs(cameraYaw()));
  }
  EXPECT_GT(lowestAbs, 160) << "it went the long way round";
  EXPECT_NEAR(cameraYaw(), -170, 1);
}

struct SceneryCase {
  const char* name;
  Vec3 at, size;  // a static box
  DrivingCamera::View view;
  bool blocks;  // whether it stands between the target and the camera's spot
  bool roof;    // a roof over the parking view: the camera drops behind, as the chase view
};
void PrintTo(const SceneryCase& c, std::ostream* os) { *os << c.name; }

class CameraScenery : public CameraRigTest, public ::testing::WithParamInterface<SceneryCase> {};

TEST_P(CameraScenery, NeverEndsInsideStaticSceneryAndComesInFrontOfIt) {
  const SceneryCase& c = GetParam();
  build([&] { wall(rt(), c.at, c.size); });
  // toggleView flips between the two views, so it is called only when the row wants the other one.
  if (c.view != cam->view()) cam->toggleView();
  target->transform().setLocalPosition({0, 1, 5});
  // Puts the camera in its place without easing, so the gap below is its resting distance and not
  // a point on the way there.
  cam->snap();
  // From the point it looks at, lookHeight above the target.
  const float free = c.view == DrivingCamera::View::Chase
                         ? std::hypot(cam->distance, cam->height - cam->lookHeight)
                         : std::hypot(cam->parkingDistance, cam->parkingHeight - cam->lookHeight);
  // Measured from the point looked at, the same origin as free, so that the two lengths can be
  // compared.
  const auto gap = [&] {
    return glm::length(cam->transform().position() - (target->transform().position() + Vec3(0, cam->lookHeight, 0)));
  };
  const float chase = std::hypot(cam->distance, cam->height - cam->lookHeight);
  // Tested before blocks because the canopy row sets both flags. Its camera goes to the chase
  // distance, which the check for blocked rows does not describe.
  if (c.roof)
    EXPECT_NEAR(gap(), chase, 0.05f) << "under the roof it looks from behind, not from the vehicle's own roof";
  else if (c.blocks)
    EXPECT_LT(gap(), free - 0.5f) << "it came in front of the box";
  else
    EXPECT_NEAR(gap(), free, 0.05f) << "nothing in the way: the full distance";
  // The target drives on, so the camera sweeps past and through where the box is.
  for (int i = 0; i < 240; ++i) {
    // 0.05 m a frame is 3 m/s at 60 frames a second, slow enough for the camera to be checked at
    // many points around the box.
    target->transform().setLocalPosition({0, 1, 5 + i * 0.05f});
    step(1);
    // ASSERT ends the row at the first bad frame, so the message names where it began.
    ASSERT_FALSE(PhysicsWorld::of(rt())->overlapsStatic(cam->transform().position(), 0.05f))
        << "frame " << i << " at z " << cam->transform().position().z;
  }
}

// WallBehind fills z = 3.7 to 4.3, between the target at 5 and the camera's spot at -1.5.
// WallBesideTheRoad starts at x = 7.7, well clear of the line along x = 0.
const SceneryCase kScenery[] = {
    // The target starts at z = 5 and drives on to z = 17; the chase camera sits 6.5 m behind.
    {"WallBehind", {0, 2, 4}, {20, 6, 0.6f}, DrivingCamera::View::Chase, true, false},
    {"TreeTrunkInTheWay", {0, 2, 3.6f}, {0.5f, 5, 0.5f}, DrivingCamera::View::Chase, true, false},
    {"CanopyOverTheParkingView", {0, 6, 6}, {12, 0.4f, 12}, DrivingCamera::View::Parking, true, true},
    {"WallBehindTheParkingView", {0, 8, 2}, {20, 16, 0.6f}, DrivingCamera::View::Parking, true, false},
    {"WallBesideTheRoad", {8, 2, 4}, {0.6f, 6, 20}, DrivingCamera::View::Chase, false, false},
};
INSTANTIATE_TEST_SUITE_P(Camera, CameraScenery, ::testing::ValuesIn(kScenery),
                         [](const ::testing::TestParamInfo<SceneryCase>& p) { return std::string(p.param.name); });

struct BodyCase {
  const char* name;
  Vec3 at, size;  // a static box near a bus-sized target (2.5 x 3 x 11 m, its back at z = -5.5)
  bool cameraOnly;
  DrivingCamera::View view;
};
void PrintTo(const BodyCase& c, std::ostream* os) { *os << c.name; }

class CameraBody : public CameraRigTest, public ::testing::WithParamInterface<BodyCase> {};

// Only static scenery is swept; the vehicle's own body is not scenery, yet the camera must
// never end inside it, and once the way is clear again it is back at its full distance.
TEST_P(CameraBody, NeverEndsInsideItsOwnVehicleAndBacksOutOnceClear) {
  const BodyCase& c = GetParam();
  // As the game's bus: its origin at the axles, the body from 0.3 m below them up to 2.7 m
  // above, so the point the camera looks at lies inside it.
  const Vec3 half(1.25f, 1.5f, 5.5f), centre(0, 1.2f, 0);
  build([&] { wall(rt(), c.at, c.size)->getComponent<BoxCollider>()->cameraOnly = c.cameraOnly; });
  // A kinematic body is not moved by gravity or contacts, so the target stays where the loop puts
  // it even when it overlaps a box.
  target->addComponent<RigidBody>()->setKinematic(true);
  auto* box = target->addComponent<BoxCollider>();
  // The collider takes full lengths, so the half extents are doubled to 2.5 x 3 x 11 m.
  box->size = half * 2.0f;
  box->center = centre;
  if (c.view != cam->view()) cam->toggleView();
  // Set before snap, so that the first placement already uses the distances for a bus.
  cam->distance = 14, cam->height = 5.5f, cam->lookHeight = 1.8f;
  target->transform().setLocalPosition({0, 0.75f, 0});
  cam->snap();
  const auto inBody = [&] {
    // Working in the target's own space and subtracting the box centre lets each axis be compared
    // with a half extent. The 0.3 m added to each makes the camera keep that margin outside the
    // body.
    const Vec3 local = target->transform().inverseTransformPoint(cam->transform().position()) - centre;
    return std::abs(local.x) < half.x + 0.3f && std::abs(local.y) < half.y + 0.3f && std::abs(local.z) < half.z + 0.3f;
  };
  const auto gap = [&] {
    return glm::length(cam->transform().position() - (target->transform().position() + Vec3(0, cam->lookHeight, 0)));
  };
  // The target drives away from the box at 6 m/s for 3 s, then stands for a second.
  for (int i = 0; i < 240; ++i) {
    // From frame 180 on the target stands at z = 18, which leaves 60 frames for the camera to back
    // out.
    target->transform().setLocalPosition({0, 0.75f, std::min(i, 180) * 0.1f});
    step(1);
    const Vec3 at = cam->transform().position();
    ASSERT_FALSE(inBody()) << "frame " << i << " at (" << at.x << ", " << at.y << ", " << at.z << ")";
    ASSERT_FALSE(PhysicsWorld::of(rt())->overlapsStatic(cam->transform().position(), 0.05f)) << "frame " << i;
  }
  // For the chase view this is the hypotenuse of 14 m back and 5.5 - 1.8 = 3.7 m up, about 14.5 m.
  const float free = c.view == DrivingCamera::View::Chase
                         ? std::hypot(cam->distance, cam->height - cam->lookHeight)
                         : std::hypot(cam->parkingDistance, cam->parkingHeight - cam->lookHeight);
  EXPECT_NEAR(gap(), free, 0.1f) << "a second after the way cleared it is back at its full distance";
  const Vec3 d = cam->transform().position() - target->transform().position();
  // The gap alone would also fit a camera the same distance in front of the vehicle.
  EXPECT_LT(d.z, 0) << "behind the vehicle again";
}

// WallRightBehind starts at z = -5.9, just 0.4 m behind the body's back. The tree crowns reach
// down to y = 1.95 while the roof is at 0.75 + 2.7 = 3.45, so they overlap the body itself.
const BodyCase kBodyCases[] = {
    {"WallRightBehind", {0, 4, -6.2f}, {20, 8, 0.6f}, false, DrivingCamera::View::Chase},
    // Lamp posts and crowns stop only the camera, so the bus may drive through one.
    {"LampPostThroughTheBody", {0, 3, -2}, {0.3f, 6, 0.3f}, true, DrivingCamera::View::Chase},
    {"TreeCrownOverTheRoof", {0.5f, 3.2f, 0}, {3, 2.5f, 3}, true, DrivingCamera::View::Chase},
    {"TreeCrownUnderTheParkingView", {0.5f, 3.2f, 0}, {3, 2.5f, 3}, true, DrivingCamera::View::Parking},
    {"LowCanopyOverTheChaseView", {0, 5.6f, -6}, {30, 0.8f, 16}, true, DrivingCamera::View::Chase},
};
INSTANTIATE_TEST_SUITE_P(Camera, CameraBody, ::testing::ValuesIn(kBodyCases),
                         [](const ::testing::TestParamInfo<BodyCase>& p) { return std::string(p.param.name); });

TEST_F(CameraRigTest, ParkingViewIsHighAndSteepAndRemembered) {
  build();
  EXPECT_EQ(cam->view(), DrivingCamera::View::Chase);
  // The key is read from the bindings, so the press follows the action's current key. Slot 0 must
  // hold one, as it is dereferenced without a check.
  keys.keyDown(*input::Bindings::of(input::Action::Camera).keys[0]);
  // The press has to be polled once before the key goes up again, or the view would not change.
  step(1);
  keys.keyUp(*input::Bindings::of(input::Action::Camera).keys[0]);
  EXPECT_EQ(cam->view(), DrivingCamera::View::Parking) << "key C";
  stepFor(3);
  const Vec3 d = cam->transform().position() - target->transform().position();
  EXPECT_NEAR(d.y, cam->parkingHeight, 0.5f);
  // A height of more than 2.5 times the horizontal distance means looking down at over 68 degrees.
  EXPECT_GT(d.y, 2.5f * std::hypot(d.x, d.z)) << "steep: looks down on the vehicle";
  EXPECT_EQ(KvStore::prefs().getString(DrivingCamera::kViewPreference), "parking");
  EXPECT_FALSE(KvStore::current().hasKey(DrivingCamera::kViewPreference)) << "the game's keys get no new key";

  // A camera of the next scene starts in the view the player chose.
  DrivingCamera* next = nullptr;
  stage([&] {
    // This camera has never been toggled, so a parking view can only come from the stored
    // preference.
    next = object("Next Camera")->addComponent<DrivingCamera>();
    next->target = target;
  });
  EXPECT_EQ(next->view(), DrivingCamera::View::Parking);
  next->toggleView();
  // Toggling the second camera overwrites the same preference that the first one wrote.
  EXPECT_EQ(KvStore::prefs().getString(DrivingCamera::kViewPreference), "chase");
}

}  // namespace
}  // namespace engine::test
