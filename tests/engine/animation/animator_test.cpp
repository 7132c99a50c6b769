// Animators on our humanoid rig: state machine, root motion, IK pass, doors.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "engine/animation/animation.h"
#include "engine/core/assets.h"
#include "engine/core/object.h"
#include "tests/support/runtime_fixture.h"

namespace engine {
namespace {

/// Sets IK goals from its IK pass hook, as the game's hand and gaze components do.
class IkSetter : public Component {
 public:
  // May stay empty: the hook is then still counted in `calls`, so a test can check that the pass
  // ran without setting a goal.
  std::function<void(Animator&)> pass;
  int calls = 0;

 protected:
  // The animator is looked up on the component's own object and dereferenced at once, so `pass`
  // may only be set where an Animator sits beside it. The bench further down has none and leaves
  // `pass` empty.
  void onIkPass() override {
    ++calls;
    if (pass) pass(*gameObject().getComponent<Animator>());
  }
};

/// Where a bone points: its rest pose hangs straight down.
Vec3 down(const GameObject* bone) { return bone->transform().rotation() * Vec3(0, -1, 0); }

class AnimatorTest : public test::RuntimeTest {
 protected:
  // GoogleTest builds a new fixture for each test, so this runs before each body and the
  // Assets::find lookups by controller name below have something to find.
  AnimatorTest() { registerBuiltinControllers(); }

  /// A humanoid standing at the origin facing +z (or turned by `yawDegrees`).
  void buildCharacter(bool animatorEnabled = true, float yawDegrees = 0) {
    stage([&] {
      person = object("Person");
      person->transform().setEulerAngles({0, yawDegrees, 0});
      bones = createHumanoidRig(*person);
      animator = person->addComponent<Animator>();
      animator->controller = Assets::find<AnimatorController>("Humanoid");
      // Set in the same stage call that adds the animator, before any step, so a character built
      // disabled has not had one enabled frame. The tests that expect zero IK passes rely on that.
      animator->setEnabled(animatorEnabled);
      ik = person->addComponent<IkSetter>();
    });
  }

  // All four are filled by buildCharacter and unusable before it; tests that build their own door
  // leave them alone. In the paired bones index 0 is the left side and 1 the right.
  GameObject* person = nullptr;
  HumanoidBones bones;
  Animator* animator = nullptr;
  IkSetter* ik = nullptr;
};

// ---- state machine

struct StateCase {
  const char* name;
  std::vector<std::pair<const char*, bool>> sets;  // applied in order, a frame apart
  const char* state;
  // True when `sets` names a parameter the controller does not declare; the test then expects
  // exactly one logged error instead of none.
  bool undeclared = false;
};
// GoogleTest finds this by argument-dependent lookup and prints the case's name on failure instead
// of the raw bytes of the struct. The other case types here do the same.
void PrintTo(const StateCase& c, std::ostream* os) { *os << c.name; }

// AnimatorTest already brings in the GoogleTest fixture base, so only the parameter interface is
// added; TestWithParam would bring in a second one.
class HumanoidStateTest : public AnimatorTest, public ::testing::WithParamInterface<StateCase> {};

TEST_P(HumanoidStateTest, SetBoolDrivesTheState) {
  buildCharacter();
  step();
  EXPECT_EQ(animator->currentState(), "Idle");
  for (const auto& [param, value] : GetParam().sets) {
    animator->setBool(param, value);
    // A frame after each set lets the state in between really be entered. Without it
    // WalkingClearedStops would set true and false before any update and pass without ever having
    // walked.
    step();
  }
  EXPECT_EQ(animator->currentState(), GetParam().state);
  EXPECT_EQ(errors().size(), GetParam().undeclared ? 1u : 0u) << "an undeclared parameter is logged";
}

// Parameters keep their value until set again, which the longer rows use: Walking, then Sitting,
// gives Sitting, and clearing Sitting falls back to Walking because that one is still true. The
// lowercase row ends in Idle since "Walking" itself was never set.
INSTANTIATE_TEST_SUITE_P(
    Humanoid, HumanoidStateTest,
    ::testing::Values(StateCase{"WalkingWalks", {{"Walking", true}}, "Walking"},
                      StateCase{"WalkingClearedStops", {{"Walking", true}, {"Walking", false}}, "Idle"},
                      StateCase{"SittingWinsWhileWalkingStaysSet", {{"Walking", true}, {"Sitting", true}}, "Sitting"},
                      StateCase{"StandingUpWhileWalkingSetWalksOn",
                                {{"Walking", true}, {"Sitting", true}, {"Sitting", false}},
                                "Walking"},
                      StateCase{"Waving", {{"Waving", true}}, "Waving"},
                      StateCase{"WalkingBreaksOffAWave", {{"Waving", true}, {"Walking", true}}, "Walking"},
                      StateCase{"OpeningADoor", {{"OpeningDoor", true}}, "OpeningDoor"},
                      StateCase{"ParametersAreCaseSensitive", {{"walking", true}}, "Idle", true}),
    [](const ::testing::TestParamInfo<StateCase>& p) { return std::string(p.param.name); });

// No frame runs between the sets and the log check, so the line must come from setBool itself.
// Three sets give one line, the last value (true) is kept under the exact spelling, and the
// declared "Walking" stays false.
TEST_F(AnimatorTest, UndeclaredParameterIsLoggedOnceAndKept) {
  buildCharacter();
  animator->setBool("walking", true);
  animator->setBool("walking", false);
  animator->setBool("walking", true);
  EXPECT_EQ(logCount("no parameter \"walking\""), 1u);
  EXPECT_TRUE(animator->getBool("walking"));
  EXPECT_FALSE(animator->getBool("Walking"));
}

// The five disabled frames must move nothing, hence the exact comparison with the origin. After
// enabling, a single frame has to be enough both to enter Walking and to move along +z, the way an
// unturned character faces.
TEST_F(AnimatorTest, ParametersSetWhileDisabledTakeEffectWhenEnabled) {
  buildCharacter(false);
  animator->setBool("Walking", true);
  step(5);
  EXPECT_EQ(person->transform().position(), Vec3(0, 0, 0));
  animator->setEnabled(true);
  step();
  EXPECT_EQ(animator->currentState(), "Walking");
  EXPECT_GT(person->transform().position().z, 0);
}

// ---- root motion

struct MotionCase {
  const char* name;
  // Gets the fixture as well as the animator, because the time scale rows change the runtime's
  // clock and not the animator.
  std::function<void(AnimatorTest&, Animator&)> setUp;
  // 90 frames are 1.5 s, so 2 m/s gives 3 m; at half time scale only 0.75 s pass and the same walk
  // gives 1.5 m.
  float expectedMetres;  // after 90 frames at 1/60 s with walkSpeed 2
};
void PrintTo(const MotionCase& c, std::ostream* os) { *os << c.name; }

class RootMotionTest : public AnimatorTest, public ::testing::WithParamInterface<MotionCase> {};

// The quarter turn makes the test cover direction too: motion along the world's z instead of the
// character's own forward would show up in p.z and leave p.x short.
TEST_P(RootMotionTest, DistanceIsSpeedTimesTime) {
  buildCharacter(true, 90);  // facing +x
  animator->walkSpeed = 2;
  animator->setBool("Walking", true);
  // Runs after Walking is set and before the first frame, so a row can undo the walk (NotWalking)
  // or override it (SittingStaysPut) without a single step being taken.
  GetParam().setUp(*this, *animator);
  step(90);
  const Vec3 p = person->transform().position();
  EXPECT_NEAR(p.x, GetParam().expectedMetres, 1e-3f);
  EXPECT_NEAR(p.z, 0, 1e-3f);
  EXPECT_NEAR(p.y, 0, 1e-6f);
}

INSTANTIATE_TEST_SUITE_P(
    Walk, RootMotionTest,
    ::testing::Values(
        MotionCase{"WalkingAtItsSpeed", [](AnimatorTest&, Animator&) {}, 3.0f},
        MotionCase{"DisabledAnimatorMovesNothing", [](AnimatorTest&, Animator& a) { a.setEnabled(false); }, 0},
        MotionCase{"NotWalking", [](AnimatorTest&, Animator& a) { a.setBool("Walking", false); }, 0},
        MotionCase{"RootMotionOff", [](AnimatorTest&, Animator& a) { a.applyRootMotion = false; }, 0},
        MotionCase{"SittingStaysPut", [](AnimatorTest&, Animator& a) { a.setBool("Sitting", true); }, 0},
        MotionCase{"TimeScaleZero", [](AnimatorTest& fx, Animator&) { fx.rt().time().setTimeScale(0); }, 0},
        MotionCase{"HalfTimeScale", [](AnimatorTest& fx, Animator&) { fx.rt().time().setTimeScale(0.5f); }, 1.5f}),
    [](const ::testing::TestParamInfo<MotionCase>& p) { return std::string(p.param.name); });

// The z of a thigh's direction is positive when it swings forward. Asking for more than 0.05,
// about 3 degrees, rules out legs still at rest, and the negative product then means the two have
// opposite signs.
TEST_F(AnimatorTest, WalkingSwingsTheLegsAgainstEachOther) {
  buildCharacter();
  animator->setBool("Walking", true);
  step(10);
  const float left = down(bones.upperLeg[0]).z, right = down(bones.upperLeg[1]).z;
  EXPECT_GT(std::abs(left), 0.05f);
  EXPECT_LT(left * right, 0) << "one leg forward, the other back";
}

struct PoseCase {
  const char* name;
  const char* parameter;
  std::function<void(const HumanoidBones&)> check;
};
void PrintTo(const PoseCase& c, std::ostream* os) { *os << c.name; }

class PoseTest : public AnimatorTest, public ::testing::WithParamInterface<PoseCase> {};

// Holds the pose for 1.5 s before checking it, then clears the parameter and allows only two
// frames to return, so a slow blend back to rest would fail. A y of -1 within 1e-4 means hanging
// straight down to within about a degree.
TEST_P(PoseTest, ClipPosesTheRig) {
  buildCharacter();
  animator->setBool(GetParam().parameter, true);
  step(90);
  GetParam().check(bones);
  animator->setBool(GetParam().parameter, false);
  step(2);
  for (GameObject* b : {bones.upperArm[1], bones.lowerArm[1], bones.upperLeg[0], bones.upperLeg[1]})
    EXPECT_NEAR(down(b).y, -1, 1e-4f) << b->name() << " back at rest";
}

INSTANTIATE_TEST_SUITE_P(Humanoid, PoseTest,
                         ::testing::Values(PoseCase{"SitPutsTheThighsForward", "Sitting",
                                                    [](const HumanoidBones& b) {
                                                      // Above 0.99 is within about 8 degrees of level. The
                                                      // shin is measured in world space as well, so the
                                                      // knee has to bend back by as much as the hip lifts.
                                                      EXPECT_GT(down(b.upperLeg[0]).z, 0.99f);
                                                      EXPECT_LT(down(b.lowerLeg[0]).y, -0.99f);
                                                    }},
                                           PoseCase{"WaveRaisesTheRightHandAboveTheHead", "Waving",
                                                    [](const HumanoidBones& b) {
                                                      // Compares the hand with the head instead of a fixed
                                                      // height, so the check survives a change of the
                                                      // rig's proportions.
                                                      EXPECT_GT(b.hand[1]->transform().position().y,
                                                                b.head->transform().position().y);
                                                      EXPECT_LT(b.hand[0]->transform().position().y, 1.0f)
                                                          << "the left arm hangs";
                                                    }},
                                           PoseCase{"OpenDoorReachesForward", "OpeningDoor",
                                                    [](const HumanoidBones& b) {
                                                      EXPECT_GT(b.hand[1]->transform().position().z, 0.25f);
                                                      // The left hand must stay in the body's plane: this
                                                      // clip moves the right arm only.
                                                      EXPECT_NEAR(b.hand[0]->transform().position().z, 0, 1e-4f);
                                                    }}),
                         [](const ::testing::TestParamInfo<PoseCase>& p) { return std::string(p.param.name); });

// The callback runs once for each bone and gets the block's size and its centre in the bone's own
// space. Taking half of size.y off the world centre gives the block's bottom only because the rig
// is still in its unrotated rest pose.
TEST_F(AnimatorTest, RigBonesAreDressedOnceEachWithTheirBlock) {
  std::vector<std::string> dressed;
  float lowestFoot = 10;
  stage([&] {
    GameObject* root = object("Person");
    createHumanoidRig(*root, [&](GameObject& bone, Vec3 size, Vec3 centre) {
      dressed.push_back(bone.name());
      EXPECT_GT(size.x * size.y * size.z, 0) << bone.name();
      if (bone.name().starts_with("LowerLeg"))
        lowestFoot = std::min(lowestFoot, bone.transform().transformPoint(centre).y - size.y / 2);
    });
  });
  EXPECT_EQ(dressed.size(), 13u);
  // A set drops repeats, so equal sizes mean that no bone name was dressed twice.
  EXPECT_EQ(std::set<std::string>(dressed.begin(), dressed.end()).size(), dressed.size());
  EXPECT_NEAR(lowestFoot, 0, 1e-5f) << "the feet stand on the root's origin";
}

// ---- IK pass

TEST_F(AnimatorTest, IkGoalsAreRecordedOnlyWhileTheAnimatorIsEnabled) {
  buildCharacter(false);
  // Installed while the animator is still off, so a pass that ran by mistake would show in the
  // counters and in the recorded calls.
  ik->pass = [](Animator& a) {
    a.setIKPositionWeight(AvatarIKGoal::RightHand, 1);
    a.setIKPosition(AvatarIKGoal::RightHand, {0.3f, 1.2f, 0.4f});
    a.setLookAtWeight(1);
  };
  step(3);
  EXPECT_EQ(ik->calls, 0) << "no IK pass hook for an object whose animator is off";
  EXPECT_EQ(animator->ikPassCount(), 0);
  EXPECT_TRUE(animator->lastIkPass().empty());

  animator->setEnabled(true);
  step(3);
  EXPECT_EQ(ik->calls, 3);
  EXPECT_EQ(animator->ikPassCount(), 3);
  // The hook makes three calls a pass; a list that piled up over the three frames would hold nine.
  // The entries are then checked in the order the hook made them.
  ASSERT_EQ(animator->lastIkPass().size(), 3u) << "one pass's calls, not three passes'";
  EXPECT_EQ(animator->lastIkPass()[0].kind, IkCall::Kind::PositionWeight);
  EXPECT_EQ(animator->lastIkPass()[1].kind, IkCall::Kind::Position);
  EXPECT_EQ(animator->lastIkPass()[1].goal, AvatarIKGoal::RightHand);
  EXPECT_EQ(animator->lastIkPass()[2].kind, IkCall::Kind::LookAtWeight);
  EXPECT_EQ(animator->ikPosition(AvatarIKGoal::RightHand), Vec3(0.3f, 1.2f, 0.4f));

  // Switching off again must freeze both counters at 3, not only keep them at zero before the
  // first enable.
  animator->setEnabled(false);
  step(3);
  EXPECT_EQ(ik->calls, 3);
  EXPECT_EQ(animator->ikPassCount(), 3);
}

// Two IK components share the person's one animator, and each gets its own call per frame: two
// frames, two calls apiece.
TEST_F(AnimatorTest, ObjectsWithoutAnAnimatorGetNoIkPassWhileOthersDo) {
  buildCharacter();
  IkSetter* scenery = nullptr;
  IkSetter* second = nullptr;
  stage([&] {
    scenery = object("Bench")->addComponent<IkSetter>();
    second = person->addComponent<IkSetter>();
  });
  step(2);
  EXPECT_EQ(scenery->calls, 0) << "no animator on the bench, so no IK pass for it";
  EXPECT_EQ(ik->calls, 2);
  EXPECT_EQ(second->calls, 2) << "every IK component of the animated object, once a frame";
  EXPECT_TRUE(errors().empty());
}

TEST_F(AnimatorTest, GoalsHoldForOnePassOnly) {
  buildCharacter();
  bool pin = true;
  // Captures `pin` by reference, so the test can change what the hook does between frames without
  // installing a new one.
  ik->pass = [&](Animator& a) {
    if (pin) a.setIKPositionWeight(AvatarIKGoal::LeftHand, 0.7f);
  };
  step();
  // A goal stays readable after its frame and is dropped when the next pass starts. The second
  // pass sets nothing, so the weight reads 0 and the call list is empty.
  EXPECT_FLOAT_EQ(animator->ikPositionWeight(AvatarIKGoal::LeftHand), 0.7f);
  pin = false;
  step();
  EXPECT_EQ(animator->ikPositionWeight(AvatarIKGoal::LeftHand), 0);
  EXPECT_TRUE(animator->lastIkPass().empty());
}

// Both setters are called between frames, when no pass is running. Neither value sticks, and the
// two different calls share a single log line.
TEST_F(AnimatorTest, IkOutsideThePassIsIgnoredAndLoggedOnce) {
  buildCharacter();
  step();
  animator->setIKPositionWeight(AvatarIKGoal::RightHand, 1);
  animator->setLookAtWeight(1);
  EXPECT_EQ(animator->ikPositionWeight(AvatarIKGoal::RightHand), 0);
  EXPECT_EQ(animator->lookAtWeight(), 0);
  EXPECT_EQ(logCount("outside its IK pass"), 1u);
}

class IkReachTest : public AnimatorTest, public ::testing::WithParamInterface<float> {};

TEST_P(IkReachTest, HandGoalsReachTheRigAndTheHeadTurnsToTheLookTarget) {
  const float yaw = GetParam();
  buildCharacter(true, yaw);
  person->transform().setPosition({3, 0, -2});
  // Goals in front of the character wherever it stands and faces, and a walk under way.
  const Quat turn = quatFromEuler({0, yaw, 0});
  // Turns a point given relative to the character into a world point: rotate first, then add the
  // position. At yaw 90 the right-hand goal (0.35, 1.25, 0.35) becomes (3.35, 1.25, -2.35).
  auto place = [&](Vec3 local) { return Vec3(3, 0, -2) + turn * local; };
  const Vec3 right = place({0.35f, 1.25f, 0.35f}), left = place({-0.3f, 1.1f, 0.3f}), look = place({2, 1.6f, 3});
  const Quat grip = quatFromEuler({0, 0, 90});
  ik->pass = [&](Animator& a) {
    a.setIKPositionWeight(AvatarIKGoal::LeftHand, 1);
    a.setIKPositionWeight(AvatarIKGoal::RightHand, 1);
    a.setIKRotationWeight(AvatarIKGoal::RightHand, 1);
    a.setIKPosition(AvatarIKGoal::RightHand, right);
    a.setIKRotation(AvatarIKGoal::RightHand, grip);
    a.setIKPosition(AvatarIKGoal::LeftHand, left);
    a.setLookAtWeight(1);
    a.setLookAtPosition(look);
  };
  // The goals are fixed world points, so the character must stay at (3, 0, -2). With root motion
  // on, the walk would carry it away from them during the seven frames, while the leg and arm
  // swing is still wanted here.
  animator->applyRootMotion = false;
  animator->setBool("Walking", true);
  step(7);
  EXPECT_LT(glm::length(bones.hand[1]->transform().position() - right), 0.01f);
  EXPECT_LT(glm::length(bones.hand[0]->transform().position() - left), 0.01f);
  // A quaternion and its negative are the same rotation, so the sign of the dot product is
  // ignored.
  EXPECT_GT(std::abs(glm::dot(bones.hand[1]->transform().rotation(), grip)), 0.9999f);
  const Vec3 facing = bones.head->transform().rotation() * Vec3(0, 0, 1);
  // The cosine of the angle between the head's forward axis and the line to the target; 0.999
  // allows about 2.5 degrees.
  EXPECT_GT(glm::dot(facing, glm::normalize(look - bones.head->transform().position())), 0.999f);
  // The upper arm stays its length from the shoulder: the chain bent, it did not stretch.
  EXPECT_NEAR(glm::length(bones.lowerArm[1]->transform().position() - bones.upperArm[1]->transform().position()),
              HumanoidSize::kUpperArm, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Facing, IkReachTest, ::testing::Values(0.0f, 90.0f, 200.0f),
                         [](const ::testing::TestParamInfo<float>& p) {
                           // Test names may not hold a dot, and to_string of the float 90 would
                           // give "90.000000"; the cast makes it "Yaw90".
                           return "Yaw" + std::to_string(static_cast<int>(p.param));
                         });

// The goal lies 3 m to the side, beyond the arm's reach. The hand must end at exactly upper plus
// lower arm length from the shoulder and in the goal's direction, so the arm is straight and the
// bones keep their length.
TEST_F(AnimatorTest, UnreachableGoalStretchesTheArmTowardsItAndNoFurther) {
  buildCharacter();
  ik->pass = [](Animator& a) {
    a.setIKPositionWeight(AvatarIKGoal::RightHand, 1);
    a.setIKPosition(AvatarIKGoal::RightHand, {3, 1.45f, 0});
  };
  step(2);
  const Vec3 shoulder = bones.upperArm[1]->transform().position(), hand = bones.hand[1]->transform().position();
  EXPECT_NEAR(glm::length(hand - shoulder), HumanoidSize::kUpperArm + HumanoidSize::kLowerArm, 1e-3f);
  EXPECT_GT(glm::dot(glm::normalize(hand - shoulder), Vec3(1, 0, 0)), 0.999f);
}

TEST_F(AnimatorTest, ReleasedGoalsGiveTheLimbBackToTheClip) {
  buildCharacter();
  bool pin = true;
  ik->pass = [&](Animator& a) {
    // Returns without touching any IK setter, so the release is tested by silence and not by
    // writing a weight of 0.
    if (!pin) return;
    a.setIKPositionWeight(AvatarIKGoal::RightHand, 1);
    a.setIKPosition(AvatarIKGoal::RightHand, {0.4f, 1.3f, 0.4f});
    a.setLookAtWeight(1);
    a.setLookAtPosition({5, 1.6f, 0});
  };
  step(2);
  pin = false;
  step(2);
  EXPECT_NEAR(down(bones.lowerArm[1]).y, -1, 1e-4f);
  EXPECT_NEAR((bones.head->transform().rotation() * Vec3(0, 0, 1)).z, 1, 1e-4f);
}

// The controller is swapped before the first frame, so not even one pass of "Humanoid" can reach
// the counter. The animator stays enabled, which leaves the controller as the only reason for no
// calls.
TEST_F(AnimatorTest, ControllerWithoutIkPassRunsNoIkHooks) {
  buildCharacter();
  animator->controller = Assets::find<AnimatorController>("Door_open");
  step(2);
  EXPECT_EQ(ik->calls, 0);
}

// ---- doors and barriers

struct HingeCase {
  const char* controller;
  const char* parameter;
  const char* child;
  // Index into a Vec3: 0 is x, 1 is y.
  int axis;
  // Signed, as the barrier's arm turns the negative way about x.
  float openDegrees;
};
void PrintTo(const HingeCase& c, std::ostream* os) { *os << c.controller; }

class HingeTest : public AnimatorTest, public ::testing::WithParamInterface<HingeCase> {};

TEST_P(HingeTest, ParameterSwingsTheChildOpenAndShut) {
  const HingeCase& c = GetParam();
  GameObject* part = nullptr;
  Animator* a = nullptr;
  stage([&] {
    GameObject* door = object("Door");
    part = object(c.child, door);
    a = door->addComponent<Animator>();
    a->controller = Assets::find<AnimatorController>(c.controller);
  });
  // Reads the signed turn about one axis from the local rotation: the vector part along the axis
  // is sin(angle/2) and w is cos(angle/2). For the barrier these are the sine and cosine of -40
  // degrees, which gives back -80.
  auto angle = [&] {
    Vec3 axis(0, 0, 0);
    axis[c.axis] = 1;
    const Quat q = part->transform().localRotation();
    return glm::degrees(2 * std::atan2(glm::dot(Vec3(q.x, q.y, q.z), axis), q.w));
  };
  a->setBool(c.parameter, true);
  // Half a second in, the part must be under way but not there yet. The next 120 frames let it
  // arrive, and closing gets the same 150 frames in all.
  step(30);
  EXPECT_GT(std::abs(angle()), 5);
  EXPECT_LT(std::abs(angle()), std::abs(c.openDegrees)) << "it swings, it does not snap";
  step(120);
  EXPECT_NEAR(angle(), c.openDegrees, 0.01f);
  a->setBool(c.parameter, false);
  step(150);
  EXPECT_NEAR(angle(), 0, 0.01f);
}

// Tests are named after the parameter, which differs in each row, if only by case for "open" and
// "Open". The controller names differ by case too, so their lookup has to tell them apart.
INSTANTIATE_TEST_SUITE_P(Builtin, HingeTest,
                         ::testing::Values(HingeCase{"Door_open", "open", "Hinge", 1, 90},
                                           HingeCase{"Door_Open", "Open", "Hinge", 1, 90},
                                           HingeCase{"Door_Open1", "Open1", "Hinge", 1, 90},
                                           HingeCase{"Barrier", "BarrierOpen", "Arm", 0, -80}),
                         [](const ::testing::TestParamInfo<HingeCase>& p) { return std::string(p.param.parameter); });

// Ten frames try to turn a child that does not exist; the count shows the complaint comes once and
// not every frame.
TEST_F(AnimatorTest, DoorWithoutItsHingeChildIsLoggedOnce) {
  Animator* a = nullptr;
  stage([&] {
    a = object("Door")->addComponent<Animator>();
    a->controller = Assets::find<AnimatorController>("Door_open");
  });
  a->setBool("open", true);
  step(10);
  EXPECT_EQ(logCount("no child \"Hinge\""), 1u);
}

// ---- controller files

struct BadController {
  const char* name;
  const char* json;
  // Only a part of the expected error, searched for as a substring, so the wording around it may
  // change.
  const char* message;
};
void PrintTo(const BadController& c, std::ostream* os) { *os << c.name; }

// Parsing works on text alone, so no runtime, scene or registered controllers are needed.
class BadControllerTest : public ::testing::TestWithParam<BadController> {};

TEST_P(BadControllerTest, IsRefusedWithOneLine) {
  auto c = AnimatorController::fromJson(GetParam().json);
  // Must stop the test on failure: the error is read on the next line and exists only if parsing
  // was refused.
  ASSERT_FALSE(c);
  EXPECT_NE(c.error().find(GetParam().message), std::string::npos) << c.error();
}

// Each text has a single thing wrong, so the message can only come from the rule named. The
// condition row, for one, has both states in place and lacks just the parameter "Go". Several rows
// leave out "default" and are refused for something else, so leaving it out is no error.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadControllerTest,
    ::testing::Values(
        BadController{"NotJson", "{states", "not valid JSON"},
        BadController{"NoStates", R"({"states": []})", "non-empty \"states\""},
        BadController{"UnknownClip", R"({"states": [{"name": "A", "clip": "dance"}]})", "unknown clip \"dance\""},
        BadController{"DuplicateState", R"({"states": [{"name": "A"}, {"name": "A"}]})", "appears twice"},
        BadController{"DefaultNotAState", R"({"default": "B", "states": [{"name": "A"}]})", "default state B"},
        BadController{"TransitionToNowhere", R"({"states": [{"name": "A"}], "transitions": [{"to": "B"}]})",
                      "unknown state B"},
        BadController{
            "UndeclaredCondition",
            R"({"states": [{"name": "A"}, {"name": "B"}], "transitions": [{"to": "B", "when": {"Go": true}}]})",
            "undeclared parameter Go"},
        BadController{"HingeWithoutChild", R"({"states": [{"name": "A", "clip": "hinge"}]})", "needs a \"hinge\""},
        BadController{"ParameterNotBool", R"({"parameters": {"Go": 1}, "states": [{"name": "A"}]})", "true or false"}),
    [](const ::testing::TestParamInfo<BadController>& p) { return std::string(p.param.name); });

TEST_F(AnimatorTest, ControllerReplacedInPlaceRestartsAtItsDefault) {
  buildCharacter();
  animator->setBool("Walking", true);
  step();
  auto custom = AnimatorController::fromJson(
      R"({"parameters": {"Walking": false}, "default": "Stand", "states": [{"name": "Stand"}]})");
  ASSERT_TRUE(custom);
  // Overwrites the shared asset the animator already points to, while it is in Walking, a state
  // the new controller lacks. It has to restart at "Stand", and with no transitions declared the
  // parameter still set to true cannot lead out of it.
  Assets::find<AnimatorController>("Humanoid")->assign(std::move(*custom));
  step();
  EXPECT_EQ(animator->currentState(), "Stand");
  // The replacement JSON carries no name, so this shows that assign keeps the asset's own and
  // lookups by it go on working.
  EXPECT_EQ(Assets::find<AnimatorController>("Humanoid")->name(), "Humanoid");
}

}  // namespace
}  // namespace engine
