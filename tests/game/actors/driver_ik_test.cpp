// The driver's hands on the wheel: the exact order of weights and goals of one IK pass,
// the partial-target cases, and switching IK off and on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/animation/animator.h"
#include "game/actors/IkDriving.h"
#include "tests/game/actors/actor_fixture.h"

namespace {

using engine::AvatarIKGoal;
using engine::GameObject;
using Calls = std::vector<std::string>;

// Pins down what an IkDriving component asks of its Animator in an IK pass. The call lists here
// are complete expected sequences, compared with the strings from ikCalls(), so an extra call, a
// missing one or a changed order fails. Driver::build() stages a driver with his targets and steps
// once, so a pass has already run when a test starts to look; after changing a field, a test has
// to step again. DriverPass runs the table of target combinations, and the plain Driver tests read
// poses and weights back from the animator.
const Calls kBothHandsAndLook = {"lookW 1",  "look",  "posW L 1", "rotW L 1", "posW R 1",
                                 "rotW R 1", "pos R", "rot R",    "pos L",    "rot L"};
const Calls kBothHandsOnly = {"posW L 1", "rotW L 1", "posW R 1", "rotW R 1", "pos R", "rot R", "pos L", "rot L"};
const Calls kLookOnly = {"lookW 1", "look"};
// Releasing sets weights only and no goals, and the look-at weight comes last here, whereas an
// active pass starts with it.
const Calls kReleaseAll = {"posW L 0", "rotW L 0", "posW R 0", "rotW R 0", "lookW 0"};

// The flags go to build() in this order, and `calls` is the whole sequence the pass has to make,
// with an empty list meaning no call at all.
struct PassCase {
  const char* name;
  bool ikActive, left, right, look;
  Calls calls;
};
void PrintTo(const PassCase& c, std::ostream* os) { *os << c.name; }

class Driver : public ActorTest {
 public:
  // The three target objects are made in any case; the flags only decide which of them the
  // component is given.
  void build(bool ikActive, bool left, bool right, bool look) {
    stage([&] {
      GameObject* driver = object("Driver");
      animator = driver->addComponent<engine::Animator>();
      ik = driver->addComponent<IkDriving>();
      ik->ikActive = ikActive;
      leftGrip = object("Wheel left");
      leftGrip->transform().setPosition({-0.2f, 1.0f, 0.5f});
      // The grips are rolled 30 degrees in opposite directions and mirrored in x, so swapped hands
      // would show in both the position and the rotation checks.
      leftGrip->transform().setEulerAngles({0, 0, 30});
      rightGrip = object("Wheel right");
      rightGrip->transform().setPosition({0.2f, 1.0f, 0.5f});
      rightGrip->transform().setEulerAngles({0, 0, -30});
      ahead = object("Road ahead");
      ahead->transform().setPosition({0, 1.2f, 20});
      if (left) ik->leftHandObj = leftGrip;
      if (right) ik->rightHandObj = rightGrip;
      if (look) ik->lookObj = ahead;
    });
    // The first frame starts the components and makes the first IK pass.
    step();
  }
  engine::Animator* animator = nullptr;
  IkDriving* ik = nullptr;
  GameObject *leftGrip = nullptr, *rightGrip = nullptr, *ahead = nullptr;
};

class DriverPass : public Driver, public ::testing::WithParamInterface<PassCase> {};

TEST_P(DriverPass, MakesExactlyTheseCallsInThisOrder) {
  const PassCase& c = GetParam();
  build(c.ikActive, c.left, c.right, c.look);
  EXPECT_EQ(ikCalls(*animator), c.calls);
  step();  // and again on every pass
  EXPECT_EQ(ikCalls(*animator), c.calls);
}

// The hands work as a pair: with one target missing neither hand gets a call, while the look-at
// goes on by itself. With IK off the release is the same whether or not targets are set.
INSTANTIATE_TEST_SUITE_P(IkDriving, DriverPass,
                         ::testing::Values(PassCase{"AllTargets", true, true, true, true, kBothHandsAndLook},
                                           PassCase{"LeftHandMissing", true, false, true, true, kLookOnly},
                                           PassCase{"RightHandMissing", true, true, false, true, kLookOnly},
                                           PassCase{"LookMissing", true, true, true, false, kBothHandsOnly},
                                           PassCase{"NothingSet", true, false, false, false, {}},
                                           PassCase{"IkOff", false, true, true, true, kReleaseAll},
                                           PassCase{"IkOffWithoutTargets", false, false, false, false, kReleaseAll}),
                         [](const ::testing::TestParamInfo<PassCase>& i) { return std::string(i.param.name); });

TEST_F(Driver, TheGoalsAreTheTargetsWorldPoses) {
  build(true, true, true, true);
  EXPECT_EQ(animator->ikPosition(AvatarIKGoal::LeftHand), leftGrip->transform().position());
  EXPECT_EQ(animator->ikPosition(AvatarIKGoal::RightHand), rightGrip->transform().position());
  // q and -q are the same rotation, so the absolute dot product of the two unit quaternions is
  // compared with 1.
  EXPECT_NEAR(std::abs(glm::dot(animator->ikRotation(AvatarIKGoal::LeftHand), leftGrip->transform().rotation())), 1,
              1e-6f);
  EXPECT_NEAR(std::abs(glm::dot(animator->ikRotation(AvatarIKGoal::RightHand), rightGrip->transform().rotation())), 1,
              1e-6f);
  EXPECT_EQ(animator->lookAtPosition(), ahead->transform().position());
}

TEST_F(Driver, SwitchingIkTakesFullEffectOnTheNextPass) {
  build(true, true, true, true);
  // One step has to be enough in both directions: the weights go straight to 0 and then straight
  // back to 1, with no blending over frames.
  ik->ikActive = false;
  step();
  for (AvatarIKGoal hand : {AvatarIKGoal::LeftHand, AvatarIKGoal::RightHand}) {
    EXPECT_EQ(animator->ikPositionWeight(hand), 0);
    EXPECT_EQ(animator->ikRotationWeight(hand), 0);
  }
  EXPECT_EQ(animator->lookAtWeight(), 0);
  ik->ikActive = true;
  step();
  for (AvatarIKGoal hand : {AvatarIKGoal::LeftHand, AvatarIKGoal::RightHand}) {
    EXPECT_EQ(animator->ikPositionWeight(hand), 1);
    EXPECT_EQ(animator->ikRotationWeight(hand), 1);
  }
  EXPECT_EQ(animator->lookAtWeight(), 1);
}

TEST_F(Driver, AHandTargetDestroyedMidDriveGivesBothHandsBackToTheAnimation) {
  build(true, true, true, true);
  // leftGrip is a raw pointer and mustn't be used from here on. The two steps leave time for the
  // removal to be flushed and for a pass that sees the target missing.
  rt().destroy(leftGrip);
  step(2);
  EXPECT_EQ(ikCalls(*animator), kLookOnly);
  // The last pass made no hand calls, not even a release, and the weight still reads 0, so the 1
  // set in an earlier pass must not carry over.
  EXPECT_EQ(animator->ikPositionWeight(AvatarIKGoal::RightHand), 0) << "not the right hand alone";
  EXPECT_TRUE(errors().empty());
}

}  // namespace
