// Transforms: Euler angles about z, then x, then y; look-at with world up; local and world
// space through a parent; rotation in local and in world space.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "engine/core/math.h"
#include "tests/support/runtime_fixture.h"

namespace engine::test {
namespace {

::testing::AssertionResult Near(Vec3 actual, Vec3 expected, float tolerance = 1e-4f) {
  if (glm::length(actual - expected) <= tolerance) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is not ("
                                       << expected.x << ", " << expected.y << ", " << expected.z << ")";
}

struct EulerCase {
  const char* name;
  Vec3 degrees;
  Vec3 axis;      // a local axis
  Vec3 expected;  // where the rotation takes it
};

class EulerOrder : public ::testing::TestWithParam<EulerCase> {};

TEST_P(EulerOrder, TakesTheAxisWhereZThenXThenYWould) {
  const EulerCase& c = GetParam();
  EXPECT_TRUE(Near(quatFromEuler(c.degrees) * c.axis, c.expected));
}

// +z is forward, +x right, +y up.
const EulerCase kEulerCases[] = {
    {"YawTurnsForwardToTheRight", {0, 90, 0}, {0, 0, 1}, {1, 0, 0}},
    {"PitchTurnsForwardDown", {90, 0, 0}, {0, 0, 1}, {0, -1, 0}},
    {"RollTurnsRightToUp", {0, 0, 90}, {1, 0, 0}, {0, 1, 0}},
    // pitch before yaw: looking down stays looking down (yaw first would look right)
    {"PitchIsAppliedBeforeYaw", {90, 90, 0}, {0, 0, 1}, {0, -1, 0}},
    // roll before pitch: right rolls up, then pitches to forward (pitch first keeps it up)
    {"RollIsAppliedBeforePitch", {90, 0, 90}, {1, 0, 0}, {0, 0, 1}},
};

INSTANTIATE_TEST_SUITE_P(Core, EulerOrder, ::testing::ValuesIn(kEulerCases), CaseName{});

TEST(EulerAngles, ReadBackAsSetEachIn0To360) {
  for (Vec3 e : {Vec3(10, 20, 30), Vec3(350, 200, 5), Vec3(0, 270, 0), Vec3(45, 0, 300), Vec3(0, 0, 0)}) {
    const Vec3 back = eulerFromQuat(quatFromEuler(e));
    EXPECT_TRUE(Near(back, e, 1e-2f)) << "set " << e.x << " " << e.y << " " << e.z;
    for (int i = 0; i < 3; ++i) {
      EXPECT_GE(back[i], 0.0f);
      EXPECT_LT(back[i], 360.0f);
    }
  }
  EXPECT_TRUE(Near(eulerFromQuat(quatFromEuler({0, -90, 0})), {0, 270, 0}, 1e-2f));
}

class Transforms : public RuntimeTest {};

TEST_F(Transforms, LookAtPointsForwardAtTheTargetWithUpTowardsWorldUp) {
  Transform& t = object("Camera")->transform();
  t.setPosition({1, 2, 3});
  struct Case {
    Vec3 target, forward, up;
  };
  for (const Case& c : {Case{{1, 2, 10}, {0, 0, 1}, {0, 1, 0}}, Case{{11, 2, 3}, {1, 0, 0}, {0, 1, 0}},
                        Case{{1, -8, 3}, {0, -1, 0}, {0, 0, 1}}, Case{{-2, 6, 3}, {-0.6f, 0.8f, 0}, {0.8f, 0.6f, 0}}}) {
    t.lookAt(c.target);
    EXPECT_TRUE(Near(t.forward(), c.forward));
    EXPECT_TRUE(Near(t.up(), c.up));
  }
  const Quat before = t.rotation();
  t.lookAt(t.position());  // no direction: keeps its facing
  EXPECT_TRUE(Near(t.rotation() * Vec3(0, 0, 1), before * Vec3(0, 0, 1)));
}

TEST_F(Transforms, LocalAndWorldThroughAParent) {
  GameObject* bus = object("Bus");
  GameObject* door = object("Door", bus);
  bus->transform().setPosition({10, 0, 0});
  bus->transform().setEulerAngles({0, 90, 0});
  bus->transform().setLocalScale({2, 2, 2});
  door->transform().setLocalPosition({0, 0, 1});
  EXPECT_TRUE(Near(door->transform().position(), {12, 0, 0}));
  EXPECT_TRUE(Near(door->transform().forward(), {1, 0, 0}));
  door->transform().setPosition({10, 4, 0});
  EXPECT_TRUE(Near(door->transform().localPosition(), {0, 2, 0}));
  door->transform().setEulerAngles({0, 180, 0});
  EXPECT_TRUE(Near(door->transform().localEulerAngles(), {0, 90, 0}, 1e-2f));

  // re-parenting keeps the world pose, or the local one when asked
  GameObject* depot = object("Depot");
  depot->transform().setPosition({0, 0, -5});
  door->setParent(depot);
  EXPECT_TRUE(Near(door->transform().position(), {10, 4, 0}));
  EXPECT_TRUE(Near(door->transform().localPosition(), {10, 4, 5}));
  door->setParent(bus, false);
  EXPECT_TRUE(Near(door->transform().localPosition(), {10, 4, 5}));
  EXPECT_THROW(bus->setParent(door), std::invalid_argument);
}

TEST_F(Transforms, RotateLocalTurnsAboutItsOwnAxesAndWorldAxisAboutTheWorlds) {
  Transform& a = object("A")->transform();
  Transform& b = object("B")->transform();
  a.setEulerAngles({0, 90, 0});
  b.setEulerAngles({0, 90, 0});
  a.rotateLocal({90, 0, 0});               // pitch about its own right axis: looks down
  b.rotateAroundWorldAxis({1, 0, 0}, 90);  // about world x, which is its forward: a roll
  EXPECT_TRUE(Near(a.forward(), {0, -1, 0}));
  EXPECT_TRUE(Near(b.forward(), {1, 0, 0}));
  EXPECT_TRUE(Near(b.up(), {0, 0, 1}));
}

}  // namespace
}  // namespace engine::test
