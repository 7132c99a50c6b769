// Tweens on game time and their ease curves.
#include "engine/animation/tween.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <ostream>
#include <stdexcept>
#include <string>

#include "engine/animation/animation.h"
#include "engine/core/object.h"
#include "engine/scene/class_registry.h"
#include "tests/support/runtime_fixture.h"

namespace engine {
namespace {

// Checks the ease curves as plain functions of a fraction, then runs tweens on the test runtime's
// game time. The fixture stages one box and a callback that counts completions; tests start a
// tween, step whole frames at 60 a second, and look at the box's transform, the count and whether
// the tween still runs. Move, rotate and scale share one parameterised test for the common life
// cycle. The single tests after it cover pausing, replacing, cancelling, destroyed objects and
// callbacks that start tweens or throw.
constexpr int kEaseCount = static_cast<int>(Ease::InOutBounce) + 1;

TEST(EaseTest, EveryEaseStartsAtZeroAndEndsAtOne) {
  // Eases are walked by number, which relies on the enum running without gaps from 0 with
  // InOutBounce last. An ease added after it stays untested until kEaseCount names the new last
  // one.
  for (int i = 0; i < kEaseCount; ++i) {
    const Ease e = static_cast<Ease>(i);
    SCOPED_TRACE(std::string(easeName(e)));
    EXPECT_EQ(ease(e, 0), 0);
    EXPECT_EQ(ease(e, 1), 1);
    EXPECT_EQ(ease(e, -0.5f), 0) << "clamped before the start";
    EXPECT_EQ(ease(e, 1.5f), 1) << "clamped after the end";
    // In and out are mirror images of each other.
    if (i > 0 && (i - 1) % 3 == 0) {
      // After number 0 the eases come in threes, In, Out, InOut, so i = 1, 4, 7 and so on is an In
      // and i + 1 its Out. For the quad pair, 0.3 squared is 0.09 and Out at 0.7 is 0.91, which is
      // 1 - 0.09.
      EXPECT_NEAR(ease(e, 0.3f), 1 - ease(static_cast<Ease>(i + 1), 0.7f), 1e-5f);
    }
    EXPECT_EQ(easeNamed(easeName(e)).value(), e);
  }
}

TEST(EaseTest, CurvesHaveTheirShape) {
  EXPECT_FLOAT_EQ(ease(Ease::Linear, 0.25f), 0.25f);
  EXPECT_FLOAT_EQ(ease(Ease::InQuad, 0.5f), 0.25f);
  // OutQuad is 1 - (1 - t)^2, here 1 - 0.25.
  EXPECT_FLOAT_EQ(ease(Ease::OutQuad, 0.5f), 0.75f);
  EXPECT_FLOAT_EQ(ease(Ease::InOutCubic, 0.5f), 0.5f);
  EXPECT_LT(ease(Ease::InBack, 0.2f), 0) << "back pulls away first";
  EXPECT_GT(ease(Ease::OutBack, 0.8f), 1) << "and overshoots at the end";
  EXPECT_GT(ease(Ease::OutElastic, 0.2f), 1);
  for (float t = 0; t <= 1; t += 0.01f) {
    EXPECT_GE(ease(Ease::OutBounce, t), 0);
    // Unlike back and elastic, bounce must stay within 0 and 1; the slack at the top only allows
    // for float rounding.
    EXPECT_LE(ease(Ease::OutBounce, t), 1.0f + 1e-6f);
  }
}

TEST(EaseTest, NamesAreExactAndRegisteredForSceneFiles) {
  // The enum name starts with a capital, so a lookup that ignored case would wrongly succeed here.
  EXPECT_FALSE(easeNamed("outBounce"));
  EXPECT_NE(easeNamed("Wobble").error().find("'Wobble' is not an ease"), std::string::npos);
  registerAnimationComponents();
  const scene::EnumTable* table = scene::ClassRegistry::global().findEnum(typeid(Ease));
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->name, "Ease");
  ASSERT_NE(table->find("OutBounce"), nullptr);
  EXPECT_EQ(*table->find("OutBounce"), static_cast<long long>(Ease::OutBounce));
  EXPECT_EQ(table->values.size(), size_t(kEaseCount));
}

class TweenTest : public test::RuntimeTest {
 protected:
  void SetUp() override {
    stage([&] {
      box = object("Box");
      box->transform().setPosition({0.1f, 0.2f, 0.3f});
    });
  }
  GameObject* box = nullptr;
  int completed = 0;
  // The callback holds a pointer to the fixture, so it may only run while the test object lives.
  std::function<void()> count() {
    return [this] { ++completed; };
  }
};

struct KindCase {
  const char* name;
  // Starts a one-second tween on the object with the given completion callback and hands back its
  // id.
  std::function<TweenId(GameObject&, std::function<void()>)> start;
  std::function<bool(const GameObject&)> atEnd;
};
// GoogleTest finds this by argument lookup and prints the case name; without it a failure would
// show the struct's raw bytes.
void PrintTo(const KindCase& c, std::ostream* os) { *os << c.name; }

// The rounding matters because the tests compare with ==: a tween that ended on start + (end -
// start) would miss the target, so the last step has to place the end value itself.
const Vec3 kTarget(0.35f, -0.9f, 7.7f);  // 0.2 + (-0.9 - 0.2) rounds off -0.9 in floats
const Quat kTurn = quatFromEuler({10, 200, 30});

class TweenKindTest : public TweenTest, public ::testing::WithParamInterface<KindCase> {};

TEST_P(TweenKindTest, ReachesItsEndExactlyAndCallsBackOnce) {
  const TweenId id = GetParam().start(*box, count());
  EXPECT_TRUE(tween::isRunning(id));
  // The tween lasts 60 frames, so 30 are half of it and the next 40 run past the end with some to
  // spare. The final 60 show that an ended tween neither calls back again nor moves the box.
  step(30);
  EXPECT_FALSE(GetParam().atEnd(*box)) << "half way";
  EXPECT_EQ(completed, 0);
  step(40);
  EXPECT_TRUE(GetParam().atEnd(*box));
  EXPECT_EQ(completed, 1);
  EXPECT_FALSE(tween::isRunning(id));
  step(60);
  EXPECT_EQ(completed, 1);
  EXPECT_TRUE(GetParam().atEnd(*box));
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, TweenKindTest,
    ::testing::Values(
        KindCase{"Move", [](GameObject& o, auto cb) { return tween::move(o, kTarget, 1, Ease::OutBounce, cb); },
                 [](const GameObject& o) { return o.transform().position() == kTarget; }},
        KindCase{"Rotate", [](GameObject& o, auto cb) { return tween::rotate(o, kTurn, 1, Ease::InOutSine, cb); },
                 // a unit quaternion is exact only to its rounding
                 [](const GameObject& o) {
                   // The absolute value is needed because q and -q are the same rotation, and
                   // their dot product is then near -1.
                   return std::abs(glm::dot(o.transform().rotation(), glm::normalize(kTurn))) > 1 - 1e-6f;
                 }},
        KindCase{"Scale", [](GameObject& o, auto cb) { return tween::scale(o, kTarget, 1, Ease::OutElastic, cb); },
                 [](const GameObject& o) { return o.transform().localScale() == kTarget; }}),
    [](const ::testing::TestParamInfo<KindCase>& p) { return std::string(p.param.name); });

TEST_F(TweenTest, LinearMoveIsHalfWayAtHalfTime) {
  tween::move(*box, {10.1f, 0.2f, 0.3f}, 2);
  step(60);
  // After 60 frames one of the two seconds has passed: 0.1 + (10.1 - 0.1) / 2 = 5.1.
  EXPECT_NEAR(box->transform().position().x, 5.1f, 1e-4f);
}

TEST_F(TweenTest, TimeScaleZeroFreezesTweens) {
  tween::move(*box, kTarget, 1, Ease::Linear, count());
  step(30);
  const Vec3 held = box->transform().position();
  rt().time().setTimeScale(0);
  step(300);
  EXPECT_EQ(box->transform().position(), held);
  EXPECT_EQ(completed, 0);
  rt().time().setTimeScale(1);
  // 30 of the 60 frames ran before the freeze; 31 covers the rest plus one frame for rounding in
  // the summed time.
  step(31);
  EXPECT_EQ(box->transform().position(), kTarget);
  EXPECT_EQ(completed, 1);
}

TEST_F(TweenTest, NewMoveReplacesTheRunningOneWithoutItsCallback) {
  int first = 0;
  tween::move(*box, {50, 0, 0}, 1, Ease::Linear, [&] { ++first; });
  step(10);
  const TweenId second = tween::move(*box, kTarget, 0.5f, Ease::Linear, count());
  const TweenId turn = tween::rotate(*box, kTurn, 0.5f);  // another kind runs alongside
  // The replacement and the turn need 30 frames each, so both are over after 40.
  step(40);
  EXPECT_EQ(box->transform().position(), kTarget);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(completed, 1);
  EXPECT_FALSE(tween::isRunning(second));
  EXPECT_FALSE(tween::isRunning(turn));
  EXPECT_GT(std::abs(glm::dot(box->transform().rotation(), glm::normalize(kTurn))), 1 - 1e-6f);
}

TEST_F(TweenTest, CancelledTweenStopsWhereItIsAndNeverCallsBack) {
  const TweenId id = tween::move(*box, kTarget, 1, Ease::Linear, count());
  step(20);
  tween::cancel(id);
  // Read after the cancel, so the comparison below shows that no later step moves the box.
  const Vec3 held = box->transform().position();
  step(60);
  EXPECT_EQ(box->transform().position(), held);
  EXPECT_EQ(completed, 0);
  EXPECT_EQ(tween::running(), 0);
}

TEST_F(TweenTest, TweenOfADestroyedObjectEndsQuietly) {
  tween::move(*box, kTarget, 1, Ease::Linear, count());
  step(10);
  rt().destroy(box);
  // 50 frames of the tween were left, so its normal end falls within these steps and would have
  // called back.
  step(90);
  EXPECT_EQ(completed, 0);
  EXPECT_EQ(tween::running(), 0);
  EXPECT_TRUE(errors().empty());
}

TEST_F(TweenTest, CallbackMayStartTheNextTween) {
  tween::move(*box, {1, 0, 0}, 0.5f, Ease::Linear, [&] {
    ++completed;
    // This starts a tween of the same kind on the same object while the first is still finishing,
    // so ending the first must not remove or overwrite the new one. The two take 30 frames each,
    // 60 of the 70 stepped.
    tween::move(*box, {1, 0, 2}, 0.5f, Ease::Linear, count());
  });
  step(70);
  EXPECT_EQ(box->transform().position(), Vec3(1, 0, 2));
  EXPECT_EQ(completed, 2);
}

TEST_F(TweenTest, FailingCallbackIsLoggedAndTheTweenStillEnds) {
  tween::move(*box, kTarget, 0.2f, Ease::Linear, [] { throw std::runtime_error("the panel is gone"); });
  // 0.2 seconds are 12 frames. The exception must not escape from step(), or the test would stop
  // here.
  step(20);
  EXPECT_EQ(box->transform().position(), kTarget);
  EXPECT_EQ(logCount("the panel is gone"), 1u);
}

TEST_F(TweenTest, ZeroDurationPlacesAtTheNextStepEvenWhenPaused) {
  rt().time().setTimeScale(0);
  tween::move(*box, kTarget, 0, Ease::Linear, count());
  // Starting the tween does not move the box by itself, even with no duration; the change waits
  // for the step.
  EXPECT_NE(box->transform().position(), kTarget);
  step();
  EXPECT_EQ(box->transform().position(), kTarget);
  EXPECT_EQ(completed, 1);
}

TEST_F(TweenTest, MovesTheWorldPositionOfAChild) {
  GameObject* child = nullptr;
  stage([&] {
    GameObject* parent = object("Parent");
    parent->transform().setPosition({5, 0, 0});
    parent->transform().setLocalScale({2, 2, 2});
    child = object("Child", parent);
  });
  // The target is in world space: under a parent at x = 5 with scale 2 it is the local position
  // (-2.5, 0.5, 0). Going to local and back rounds, hence a tolerance below and not ==.
  tween::move(*child, {0, 1, 0}, 0.25f);
  step(20);
  EXPECT_LT(glm::length(child->transform().position() - Vec3(0, 1, 0)), 1e-5f);
}

}  // namespace
}  // namespace engine
