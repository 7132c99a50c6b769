// The refuelling scene: the gauge that fills to exactly 1, the glide of `lerp` while its
// flag is set, and the attendant's pinned hand.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/animation/animator.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_layout.h"
#include "game/actors/FuelHand.h"
#include "game/actors/PetrolFillingBar.h"
#include "game/actors/lerp.h"
#include "tests/game/actors/actor_fixture.h"

namespace {

using engine::GameObject;
using engine::Vec3;

// Exercises a filling gauge, a glide from one point to another and a hand pinned by IK, each on a
// stage of its own. The gauge and glide tests fix the real frame delta and scale time, so a frame
// is worth a chosen amount of game time and the expected fill or position can be worked out by
// hand. Gauge::build() doesn't step, so the first frame a test runs also starts the component.
// Attendant::build() does step, so one IK pass is already there to read.
class Gauge : public ActorTest {
 public:
  void build(float fill, float speed = 0.1f) {
    stage([&] {
      gauge = object("Fuel gauge");
      gauge->addComponent<engine::ui::RectLayout>();
      image = gauge->addComponent<engine::ui::Image>();
      image->type = engine::ui::ImageType::Filled;
      image->setFillAmount(fill);
      // `speed` is the fill gained per game second, so 0.1 takes an empty gauge to full in ten
      // seconds.
      gauge->addComponent<PetrolFillingBar>()->speed = speed;
    });
  }
  // Game time in frames of exactly `gameSeconds` (the real delta is capped, the time
  // scale makes up the rest).
  void runFrames(int frames, float gameSeconds) {
    setFrameDelta(0.25);
    // For one game second per frame the scale is 1 / 0.25 = 4. It stays in force for the steps
    // that follow.
    rt().time().setTimeScale(gameSeconds / 0.25f);
    step(frames);
  }
  GameObject* gauge = nullptr;
  engine::ui::Image* image = nullptr;
};

TEST_F(Gauge, TheLastStepLandsOnExactlyOneAndTheGaugeThenStaysFull) {
  build(0.95f);
  runFrames(1, 1.0f);  // 0.95 + 0.1 x 1 s
  // The sum would be 1.05, so the fill has to be cut off at 1. The comparison is exact because the
  // full gauge must not stop just short of 1 or just past it.
  EXPECT_EQ(image->fillAmount(), 1.0f);
  runFrames(5, 1.0f);
  EXPECT_EQ(image->fillAmount(), 1.0f);
}

TEST_F(Gauge, AnEmptyGaugeFillsInTenSecondsAtTheDefaultSpeed) {
  build(0.0f);
  runFrames(9, 1.0f);
  EXPECT_NEAR(image->fillAmount(), 0.9f, 1e-5f);
  runFrames(1, 1.0f);
  // Ten float additions of 0.1 needn't add up to exactly 1, so this check has a tolerance. One
  // more frame has to land on 1 exactly.
  EXPECT_NEAR(image->fillAmount(), 1.0f, 1e-5f);
  runFrames(1, 1.0f);
  EXPECT_EQ(image->fillAmount(), 1.0f);
}

TEST_F(Gauge, AHiddenGaugePausesAndResumesFromItsFill) {
  build(0.2f);
  runFrames(2, 1.0f);
  EXPECT_NEAR(image->fillAmount(), 0.4f, 1e-5f);
  gauge->setActive(false);
  // Had these three hidden frames counted, the fill would have reached 0.7. It has to go on from
  // 0.4 to 0.5 after the gauge is shown, neither catching up nor starting again from empty.
  runFrames(3, 1.0f);
  EXPECT_NEAR(image->fillAmount(), 0.4f, 1e-5f);
  gauge->setActive(true);
  runFrames(1, 1.0f);
  EXPECT_NEAR(image->fillAmount(), 0.5f, 1e-5f);
}

TEST_F(Gauge, AFullGaugeShownAgainStaysFull) {
  build(1.0f);
  gauge->setActive(false);
  // Hidden and shown with no frame in between, before the gauge has run at all; being shown again
  // must not empty it.
  gauge->setActive(true);
  runFrames(2, 1.0f);
  EXPECT_EQ(image->fillAmount(), 1.0f);
}

TEST_F(Gauge, AtTimeScaleZeroTheGaugeStandsStill) {
  build(0.3f);
  // Set before the first frame, so the gauge also starts while no game time passes.
  rt().time().setTimeScale(0);
  step(30);
  EXPECT_FLOAT_EQ(image->fillAmount(), 0.3f);
}

// ---- lerp

struct GlideCase {
  const char* name;
  // Multiplied by frameSeconds this gives t, the share of the remaining way covered in the frame:
  // 0.5 x 0.5 = 0.25.
  float interpolateAmount;
  float frameSeconds;  // game time of the one frame
  bool star;
  float fractionCovered;  // of the way from A to B
};
void PrintTo(const GlideCase& c, std::ostream* os) { *os << c.name; }

class Glide : public ActorTest, public ::testing::WithParamInterface<GlideCase> {};

TEST_P(Glide, CoversTheFractionTOfTheRemainingWayInOneFrame) {
  const GlideCase& c = GetParam();
  GameObject* a = nullptr;
  GameObject* b = nullptr;
  stage([&] {
    a = object("Nozzle");
    b = object("Nozzle place");
    b->transform().setPosition({4, 2, -8});
    // The component sits on a third object and moves pointA, not the object it belongs to.
    auto* glide = object("Pump scene")->addComponent<lerp>();
    glide->pointA = a;
    glide->pointB = b;
    glide->interpolateAmount = c.interpolateAmount;
    glide->star = c.star;
  });
  setFrameDelta(0.25);
  rt().time().setTimeScale(c.frameSeconds / 0.25f);
  step();
  // A starts at the origin, so the expected point is simply B scaled by the fraction: a quarter of
  // the way is (1, 0.5, -2).
  const Vec3 expected = Vec3(4, 2, -8) * c.fractionCovered;
  // From t = 1 upwards A has to take B's position itself, so this case is compared exactly and the
  // others within a tolerance.
  if (c.fractionCovered == 1.0f) {
    EXPECT_EQ(a->transform().position(), b->transform().position()) << "snaps exactly onto B";
  } else {
    EXPECT_NEAR(glm::distance(a->transform().position(), expected), 0, 1e-5f);
  }
}

// t is held to the range 0 to 1: 10 x 1 = 10 counts as 1, and -3 x 0.5 = -1.5 counts as 0, so A
// neither overshoots B nor backs away from it.
INSTANTIATE_TEST_SUITE_P(Lerp, Glide,
                         ::testing::Values(GlideCase{"Quarter", 0.5f, 0.5f, true, 0.25f},
                                           GlideCase{"ExactlyOneSnaps", 2.0f, 0.5f, true, 1.0f},
                                           GlideCase{"BeyondOneSnapsWithoutOvershoot", 10.0f, 1.0f, true, 1.0f},
                                           GlideCase{"NegativeRateStaysPut", -3.0f, 0.5f, true, 0.0f},
                                           GlideCase{"TimeScaleZeroStaysPut", 5.0f, 0.0f, true, 0.0f},
                                           GlideCase{"FlagClearStaysPut", 5.0f, 1.0f, false, 0.0f}),
                         [](const ::testing::TestParamInfo<GlideCase>& i) { return std::string(i.param.name); });

TEST_F(ActorTest, LerpIgnoresAMovingPointBWhileItsFlagIsClearAndFollowsOnceSet) {
  GameObject* a = nullptr;
  GameObject* b = nullptr;
  lerp* glide = nullptr;
  stage([&] {
    a = object("A");
    b = object("B");
    glide = object("Pump scene")->addComponent<lerp>();
    glide->pointA = a;
    glide->pointB = b;
    // `star` isn't set here, so the first half of the test relies on the flag being clear by
    // default.
    glide->interpolateAmount = 3;
  });
  // B ends at (9, 0, 1) while A has to stay at the origin all along.
  for (int i = 0; i < 10; ++i) {
    b->transform().setPosition({static_cast<float>(i), 0, 1});
    step();
  }
  EXPECT_EQ(a->transform().position(), Vec3(0, 0, 0));
  glide->star = true;
  stepFor(1.0);
  const float before = glm::distance(a->transform().position(), b->transform().position());
  // A need not arrive; it only has to be nearer to B than it was when it stood at the origin.
  EXPECT_LT(before, glm::distance(Vec3(0, 0, 0), b->transform().position()));
  glide->star = false;  // the scene ends: A stays where it has got to
  const Vec3 reached = a->transform().position();
  step(5);
  EXPECT_EQ(a->transform().position(), reached);
}

// ---- the attendant's hand

class Attendant : public ActorTest {
 public:
  void build(bool ikActive, bool withTarget) {
    stage([&] {
      GameObject* man = object("Attendant");
      animator = man->addComponent<engine::Animator>();
      hand = man->addComponent<FuelHand>();
      hand->ikActive = ikActive;
      target = object("Nozzle grip");
      target->transform().setPosition({0.4f, 1.1f, 0.6f});
      target->transform().setEulerAngles({0, 90, 0});
      // The grip is made in both cases, but without this line the component has no target to pin
      // the hand to.
      if (withTarget) hand->rightHandObj = target;
    });
    step();
  }
  engine::Animator* animator = nullptr;
  FuelHand* hand = nullptr;
  GameObject* target = nullptr;
};

TEST_F(Attendant, PinsTheRightHandOnlyAtFullWeightOnItsTarget) {
  build(true, true);
  // The full list is compared, so a call for the left hand or for the look-at would fail as well.
  // The weights come before the goals.
  EXPECT_EQ(ikCalls(*animator), (std::vector<std::string>{"posW R 1", "rotW R 1", "pos R", "rot R"}));
  EXPECT_EQ(animator->ikPosition(engine::AvatarIKGoal::RightHand), target->transform().position());
  EXPECT_NEAR(std::abs(glm::dot(animator->ikRotation(engine::AvatarIKGoal::RightHand), target->transform().rotation())),
              1.0f, 1e-6f);
}

TEST_F(Attendant, ReleasesTheHandAtOnceWhenIkIsTurnedOff) {
  build(true, true);
  hand->ikActive = false;
  step();
  // The release sets both weights to 0 and gives no goal, although the target is still assigned.
  EXPECT_EQ(ikCalls(*animator), (std::vector<std::string>{"posW R 0", "rotW R 0"}));
  EXPECT_EQ(animator->ikPositionWeight(engine::AvatarIKGoal::RightHand), 0);
}

TEST_F(Attendant, WithoutATargetTheWeightsStayAsTheAnimationHasThem) {
  build(true, false);
  // Active IK with no target is not a release: the pass makes no calls, not even ones that set a
  // weight to 0.
  EXPECT_TRUE(ikCalls(*animator).empty());
}

}  // namespace
