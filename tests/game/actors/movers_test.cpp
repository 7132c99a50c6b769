// The ambient movers: the spinning sign, the turning prop, the one-way slide and the
// object that hides itself a while after it is shown.
#include <gtest/gtest.h>

#include <string>

#include "engine/animation/tween.h"
#include "game/actors/ControlSetting.h"
#include "game/actors/DisableAfterTime.h"
#include "game/actors/PlaneMovement.h"
#include "game/actors/Rotate.h"
#include "tests/game/actors/actor_fixture.h"

namespace {

using engine::GameObject;
using engine::Quat;
using engine::Vec3;

// Same rotation (q and -q are one).
::testing::AssertionResult sameRotation(Quat a, Quat b) {
  // For unit quaternions the dot product is the cosine of half the angle between the rotations,
  // and its absolute value treats q and -q alike.
  const float d = std::abs(glm::dot(glm::normalize(a), glm::normalize(b)));
  // The margin of 1e-5 on the cosine lets through a difference of about half a degree.
  if (d > 1 - 1e-5f) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "rotations differ by " << glm::degrees(2 * std::acos(std::min(d, 1.0f)))
                                       << " degrees";
}

class Movers : public ActorTest {
 public:
  // Frames of exactly `gameSeconds` of game time each.
  void runFrames(int frames, float gameSeconds) {
    setFrameDelta(0.25);
    // For frames of 0.2 s the scale is 0.2 / 0.25 = 0.8.
    rt().time().setTimeScale(gameSeconds / 0.25f);
    step(frames);
  }
};

TEST_F(Movers, RotateKeepsTheTiltItStartedWithAndSpinsOnlyItsYaw) {
  GameObject* sign = nullptr;
  stage([&] {
    sign = object("Sign");
    sign->transform().setEulerAngles({20, 30, 10});
    sign->addComponent<Rotate>();
  });
  runFrames(1, 0.2f);  // the start frame turns too
  runFrames(3, 0.2f);
  // Four frames of 0.2 s at 100 degrees per second add 80 degrees, so the yaw goes from 30 to 110
  // while pitch and roll stay at 20 and 10.
  EXPECT_TRUE(sameRotation(sign->transform().rotation(), engine::quatFromEuler({20, 30 + 100 * 0.8f, 10})));
  sign->transform().setEulerAngles({0, 0, 45});  // someone else's turn is overwritten
  runFrames(1, 0.2f);
  // The yaw is now 130, counted on from 110 and not from the pose set in between, so the component
  // must keep its own angles and not read them back from the transform.
  EXPECT_TRUE(sameRotation(sign->transform().rotation(), engine::quatFromEuler({20, 30 + 100 * 1.0f, 10})));
}

struct TurnCase {
  const char* name;
  float speedX, speedY, speedZ;
  float degreesPerSecond;
};
void PrintTo(const TurnCase& c, std::ostream* os) { *os << c.name; }

class PlaneTurn : public Movers, public ::testing::WithParamInterface<TurnCase> {};

TEST_P(PlaneTurn, YawsAboutItsOwnUpAxisAtNinetyTimesSpeedY) {
  const TurnCase& c = GetParam();
  // With an upright prop, a yaw about its own axis and one about the world's would look the same;
  // the 40 degree roll tells them apart.
  const Quat tilted = engine::quatFromEuler({0, 0, 40});  // its own up is not the world's
  GameObject* prop = nullptr;
  stage([&] {
    prop = object("Prop");
    prop->transform().setRotation(tilted);
    auto* turn = prop->addComponent<PlaneMovement>();
    turn->speedX = c.speedX;
    turn->speedY = c.speedY;
    turn->speedZ = c.speedZ;
  });
  runFrames(4, 0.25f);  // one second
  // Multiplying the yaw on the right turns the prop about its own axis; on the left it would turn
  // about the world's.
  EXPECT_TRUE(sameRotation(prop->transform().rotation(), tilted * engine::quatFromEuler({0, c.degreesPerSecond, 0})));
}

// 90 x 2 gives half a turn, which is the same rotation in either direction, so it is the -90 case
// that fixes the sign. The X and Z speeds must change nothing.
INSTANTIATE_TEST_SUITE_P(PlaneMovement, PlaneTurn,
                         ::testing::Values(TurnCase{"Still", 0, 0, 0, 0}, TurnCase{"OnlyXAndZStill", 5, 0, 7, 0},
                                           TurnCase{"SpeedTwoHalfATurn", 0, 2, 0, 180},
                                           TurnCase{"SpeedTwoWithXAndZ", 3, 2, -4, 180},
                                           TurnCase{"Backwards", 0, -1, 0, -90}),
                         [](const ::testing::TestParamInfo<TurnCase>& i) { return std::string(i.param.name); });

class Slide : public Movers {
 public:
  // No frame is run here, so a caller can still change the returned component before it starts.
  ControlSetting* build(Vec3 start, Vec3 target, float duration = 1) {
    ControlSetting* slide = nullptr;
    stage([&] {
      mover = object("Panel");
      mover->transform().setPosition(start);
      slide = mover->addComponent<ControlSetting>();
      slide->_targetLocation = target;
      slide->_mooveDuration = duration;
    });
    return slide;
  }
  GameObject* mover = nullptr;
};

TEST_F(Slide, MovesOnceToItsTargetOverItsDuration) {
  build({0, 0, 0}, {4, 0, 2}, 1);
  runFrames(1, 0.5f);  // start, then half the tween in the same frame's animation step
  EXPECT_NEAR(glm::distance(mover->transform().position(), Vec3(2, 0, 1)), 0, 1e-5f);
  runFrames(1, 0.5f);
  EXPECT_EQ(mover->transform().position(), Vec3(4, 0, 2));
  // A finished tween has to leave the running count, not just stop moving the panel.
  EXPECT_EQ(engine::tween::running(), 0);
  mover->setActive(false);
  mover->transform().setPosition({9, 9, 9});
  mover->setActive(true);  // shown again: no second move
  runFrames(4, 0.5f);
  EXPECT_EQ(mover->transform().position(), Vec3(9, 9, 9));
}

TEST_F(Slide, AZeroTargetRunsATweenOfItsDurationThatStaysPut) {
  // The start is away from the origin on purpose: a zero target means no movement, not a move to
  // (0, 0, 0).
  build({3, 1, -2}, {0, 0, 0}, 2);
  runFrames(1, 0.5f);
  EXPECT_EQ(engine::tween::running(), 1);
  EXPECT_EQ(mover->transform().position(), Vec3(3, 1, -2));
  runFrames(2, 0.5f);
  EXPECT_EQ(engine::tween::running(), 1) << "still running at 1.5 s of 2";
  // Four frames of 0.5 s make up the full 2 s, and the tween ends here.
  runFrames(1, 0.5f);
  EXPECT_EQ(engine::tween::running(), 0);
  EXPECT_EQ(mover->transform().position(), Vec3(3, 1, -2));
}

TEST_F(Slide, AnyKindButOneWayMovementDoesNothing) {
  ControlSetting* slide = build({0, 0, 0}, {5, 0, 0});
  // Takes effect because build() hasn't run a frame yet. The cast supplies a kind other than
  // MovementOneWay, and no tween may be started for it.
  slide->_tweenKind = static_cast<ControlSetting::TweenKind>(1);
  runFrames(4, 0.5f);
  EXPECT_EQ(engine::tween::running(), 0);
  EXPECT_EQ(mover->transform().position(), Vec3(0, 0, 0));
}

class HideLater : public ActorTest {
 public:
  void build(float seconds) {
    stage([&] {
      banner = object("Banner");
      // The wait is in seconds of game time.
      banner->addComponent<DisableAfterTime>()->time = seconds;
    });
  }
  GameObject* banner = nullptr;
};

TEST_F(HideLater, EachShowingWaitsAfreshAndHidingEarlyCancelsTheWait) {
  build(2);
  stepFor(1.0);
  banner->setActive(false);
  banner->setActive(true);  // the first wait would have ended 1 s from now
  // The second wait began at 1 s and ends at 3 s. This reaches 2.9 s, well past the 2 s at which
  // the first would have ended, and the next 0.15 s goes just beyond 3 s.
  stepFor(1.9);
  EXPECT_TRUE(banner->activeSelf()) << "hidden by the first showing's wait";
  stepFor(0.15);
  EXPECT_FALSE(banner->activeSelf());
}

TEST_F(HideLater, HoldsWhileGameTimeStandsStill) {
  build(0.5f);
  rt().time().setTimeScale(0);
  // Six times the wait goes by in frames, but none of it in game time, so the banner has to stay.
  stepFor(3.0);
  EXPECT_TRUE(banner->activeSelf());
  rt().time().setTimeScale(1);
  // Slightly more than the 0.5 s wait, to leave room for whole frames.
  stepFor(0.55);
  EXPECT_FALSE(banner->activeSelf());
}

}  // namespace
