// Bodies on the physics world: falling and resting on each kind of ground, drag with the
// engine's per-step meaning, teleports that keep velocity, kinematic bodies, ray queries
// and runs that repeat exactly.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "tests/engine/physics/physics_scene.h"
#include "tests/support/runtime_fixture.h"

namespace engine::test {
namespace {

// Runs rigid bodies through falling, drag, teleports, pushing, ray queries and repeated runs, and
// compares the outcome with values worked out by hand. The fixture owns a world on the test
// runtime and advances one physics step a frame, so times in seconds turn into exact step counts.
// Scenes are staged first, then velocities or transforms are set, then steps are run and positions
// read back. Some tests drop and rebuild the world to check what happens to live objects.
constexpr double kStep = GameTime::kFixedStep;

class PhysicsTest : public RuntimeTest {
 public:
  PhysicsTest() : world(std::make_unique<PhysicsWorld>(rt())) { setFrameDelta(kStep); }  // one step a frame
  std::unique_ptr<PhysicsWorld> world;
  // Rounds because 0.5 / 0.02 may come out just under 25 in floating point, and truncation would
  // lose a step.
  void stepSeconds(double s) { step(static_cast<int>(std::lround(s / kStep))); }
};

// ---- falling and resting

struct RestCase {
  const char* name;
  // Receives the falling object and may scale it or add a child before it gives it a collider.
  std::function<void(GameObject&)> addShape;  // on the falling body
  bool meshGround;
  float restHeight;  // of the body's origin
};

void PrintTo(const RestCase& c, std::ostream* os) { *os << c.name; }

class RestsOnGround : public PhysicsTest, public ::testing::WithParamInterface<RestCase> {};

// The same flat ground as two triangles with their normals up, so that shapes are tested against a
// mesh as well as a box.
void meshGround(Runtime& rt) {
  auto& mesh = Assets::emplace<CollisionMesh>("flat");
  mesh.vertices = {{-50, 0, -50}, {50, 0, -50}, {50, 0, 50}, {-50, 0, 50}};
  mesh.indices = {0, 2, 1, 0, 3, 2};
  rt.createObject("Road")->addComponent<MeshCollider>()->mesh = &mesh;
}

TEST_P(RestsOnGround, FallsThenStaysPut) {
  const RestCase& c = GetParam();
  GameObject* body = nullptr;
  stage([&] {
    if (c.meshGround)
      meshGround(rt());
    else
      addGround(rt());
    body = object("Falling");
    body->transform().setLocalPosition({0, 5, 0});
    body->addComponent<RigidBody>()->setMass(5);
    c.addShape(*body);
  });
  stepSeconds(0.5);
  // More than a metre lost after half a second shows that the body really fell and didn't start at
  // rest.
  EXPECT_LT(body->transform().position().y, 4.0f) << "it falls";
  stepSeconds(3);
  const Vec3 p = body->transform().position();
  EXPECT_NEAR(p.y, c.restHeight, 0.05f);
  EXPECT_NEAR(p.x, 0, 0.05f);
  // The right height alone could be a moment in a bounce, so the speed must have died down too.
  EXPECT_LT(glm::length(body->getComponent<RigidBody>()->velocity()), 0.05f);
}

// Rest height is the distance from the object's origin to its lowest point. The default capsule
// stands 1 m above its foot, but lying along x it rests on its 0.5 m radius.
const RestCase kRestCases[] = {
    {"BoxOnBox", [](GameObject& o) { o.addComponent<BoxCollider>(); }, false, 0.5f},
    {"SphereOnBox", [](GameObject& o) { o.addComponent<SphereCollider>(); }, false, 0.5f},
    {"CapsuleOnBox", [](GameObject& o) { o.addComponent<CapsuleCollider>(); }, false, 1.0f},
    {"CapsuleLyingOnMesh", [](GameObject& o) { o.addComponent<CapsuleCollider>()->direction = 0; }, true, 0.5f},
    {"BoxOnMesh", [](GameObject& o) { o.addComponent<BoxCollider>(); }, true, 0.5f},
    {"ScaledBoxOnMesh",
     [](GameObject& o) {
       // Scale must reach the collider: a unit box doubled has its bottom face 1 m below the
       // origin instead of 0.5.
       o.transform().setLocalScale({2, 2, 2});
       o.addComponent<BoxCollider>();
     },
     true, 1.0f},
    {"ScaledBoxOnBox",
     [](GameObject& o) {
       o.transform().setLocalScale({2, 2, 2});
       o.addComponent<BoxCollider>();
     },
     false, 1.0f},
    {"OffsetColliderOnChild",
     [](GameObject& o) {
       GameObject* child = o.runtime().createObject("Hull", &o);
       // The box centre is 0.5 m above the child's origin and the box is 0.5 m deep below that, so
       // its bottom is level with the body's origin and the rest height is 0.
       child->addComponent<BoxCollider>()->center = {0, 0.5f, 0};
     },
     false, 0.0f},
};
INSTANTIATE_TEST_SUITE_P(Shapes, RestsOnGround, ::testing::ValuesIn(kRestCases),
                         [](const ::testing::TestParamInfo<RestCase>& p) { return std::string(p.param.name); });

// ---- drag

class Drag : public PhysicsTest, public ::testing::WithParamInterface<float> {};

TEST_P(Drag, EachStepScalesVelocityByOneMinusDragTimesStep) {
  const float drag = GetParam();
  RigidBody* body = nullptr;
  stage([&] {
    GameObject* o = object("Puck");
    body = o->addComponent<RigidBody>();
    body->setUseGravity(false);
    body->setLinearDrag(drag);
    o->addComponent<SphereCollider>();
  });
  body->setVelocity({10, 0, 0});
  const int steps = 25;
  step(steps);
  // Drag 1 gives a factor of 0.98 a step, so 10 m/s becomes about 6.03 after 25 steps; smooth
  // exponential decay would give 6.07 and fail. At drag 60 the factor would be 1 - 1.2 = -0.2, so
  // it's held at 0: the body stops and doesn't reverse.
  const double expected = 10 * std::pow(std::max(0.0, 1 - drag * kStep), steps);
  EXPECT_NEAR(body->velocity().x, expected, 1e-3 + expected * 1e-4);
}
INSTANTIATE_TEST_SUITE_P(Values, Drag, ::testing::Values(0.0f, 0.05f, 1.0f, 10.0f, 15.0f, 60.0f),
                         [](const ::testing::TestParamInfo<float>& p) {
                           // Test names can't contain a dot, and a plain cast would turn both 0
                           // and 0.05 into 0. Times 100 they become Drag0 and Drag5.
                           return "Drag" + std::to_string(static_cast<int>(p.param * 100));
                         });

TEST_F(PhysicsTest, ParkedVehicleWithDragTenComesToRestWithinASecond) {
  GameObject* car = nullptr;
  stage([&] {
    addGround(rt());
    // Half of the 1.5 m height puts the car right on the ground, so settling takes little time.
    car = addCrate(rt(), "Car", {0, 0.75f, 0}, {2, 1.5f, 4}, 1200);
  });
  stepSeconds(0.5);  // settle
  auto* body = car->getComponent<RigidBody>();
  body->setVelocity({0, 0, 15});
  body->setLinearDrag(10);
  stepSeconds(1.0);
  EXPECT_LT(glm::length(body->velocity()), 0.05f);
  const float z = car->transform().position().z;
  EXPECT_GT(z, 1.0f) << "it slid on before stopping";
  // The first step leaves 12 m/s and moves 0.24 m, and later steps shrink by 0.8. Ground friction
  // can shorten the slide, which is why the lower bound is 1 m.
  EXPECT_LT(z, 1.6f) << "15 m/s x 0.02 x 0.8 / (1 - 0.8) = 1.2 m";
}

TEST_F(PhysicsTest, MovingTheTransformTeleportsAndKeepsVelocity) {
  RigidBody* body = nullptr;
  GameObject* o = nullptr;
  stage([&] {
    o = object("Bus");
    body = o->addComponent<RigidBody>();
    body->setUseGravity(false);
    o->addComponent<BoxCollider>();
  });
  body->setVelocity({5, 0, 0});
  // The body is already under way in the world, so the new transform has to override a position
  // that physics has been writing.
  step(3);
  o->transform().setLocalPosition({100, 2, 0});
  o->transform().setLocalEulerAngles({0, 90, 0});
  step(1);
  EXPECT_NEAR(o->transform().position().x, 100 + 5 * kStep, 1e-3);
  EXPECT_NEAR(o->transform().position().y, 2, 1e-4);
  EXPECT_NEAR(o->transform().eulerAngles().y, 90, 0.01);
  // Turning the object by 90 degrees doesn't turn its velocity, which still points along world x.
  EXPECT_NEAR(body->velocity().x, 5, 1e-4);
}

TEST_F(PhysicsTest, KinematicBodyFollowsItsTransformAndPushes) {
  GameObject* pusher = nullptr;
  GameObject* crate = nullptr;
  stage([&] {
    addGround(rt());
    pusher = object("Pusher");
    pusher->transform().setLocalPosition({-3, 1, 0});
    pusher->addComponent<RigidBody>()->setKinematic(true);
    pusher->addComponent<BoxCollider>()->size = {1, 2, 2};
    crate = addCrate(rt(), "Crate", {0, 0.5f, 0});
  });
  for (int i = 0; i < 100; ++i) {
    // 0.05 m a step is 2.5 m/s. The pusher's front is 0.5 m ahead of its centre and meets the
    // crate's near face at x = -0.5, when the pusher is at -1.
    pusher->transform().setLocalPosition({-3 + i * 0.05f, 1, 0});
    step(1);
  }
  EXPECT_NEAR(pusher->transform().position().x, 1.95f, 1e-4) << "the world never moves a kinematic body";
  // The pusher ends at 1.95 with its front at 2.45, so a crate ahead of it has its centre near
  // 2.95 or beyond.
  EXPECT_GT(crate->transform().position().x, 2.0f);
}

TEST_F(PhysicsTest, WorldAdoptsBodiesThatWereLiveBeforeIt) {
  // Dropped before staging, so that the body and the colliders go live with no world to join.
  world.reset();
  GameObject* crate = nullptr;
  stage([&] {
    addGround(rt());
    crate = addCrate(rt(), "Crate", {0, 3, 0});
  });
  step(10);
  EXPECT_FLOAT_EQ(crate->transform().position().y, 3) << "no world, nothing moves";
  world = std::make_unique<PhysicsWorld>(rt());
  EXPECT_EQ(world->bodyCount(), 1);
  // The ground counts as a collider but not as a body, since it has no RigidBody.
  EXPECT_EQ(world->colliderCount(), 2);
  stepSeconds(2);
  EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.05f);
}

TEST(PhysicsInstall, TheGamesWorldLivesAsLongAsItsRuntime) {
  for (int run = 0; run < 2; ++run) {  // a second runtime gets a world of its own
    auto rt = std::make_unique<Runtime>();
    PhysicsWorld& world = PhysicsWorld::install(*rt);
    // A second install on the same runtime must hand back the existing world, not build another.
    EXPECT_EQ(&PhysicsWorld::install(*rt), &world);
    EXPECT_EQ(PhysicsWorld::find(), &world);
    GameObject* crate = addCrate(*rt, "Crate", {0, 3, 0});
    addGround(*rt);
    for (int i = 0; i < 100; ++i) rt->frame(GameTime::kFixedStep);
    EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.05f);
    // From here on `world` and `crate` refer to destroyed objects and must not be used.
    rt.reset();  // objects first, then the world, with no hook left to run
  }
}

TEST_F(PhysicsTest, DisabledBodyLeavesTheWorldAndKeepsItsVelocity) {
  GameObject* crate = nullptr;
  stage([&] { crate = addCrate(rt(), "Crate", {0, 10, 0}); });
  auto* body = crate->getComponent<RigidBody>();
  body->setUseGravity(false);
  body->setVelocity({0, 0, 3});
  step(2);
  crate->setActive(false);
  EXPECT_FALSE(body->inWorld());
  EXPECT_EQ(world->bodyCount(), 0);
  crate->setActive(true);
  step(1);
  // The velocity has to outlast the time out of the world. With gravity off and no drag set, one
  // step leaves it at 3.
  EXPECT_NEAR(body->velocity().z, 3, 1e-4);
  EXPECT_EQ(world->bodyCount(), 1);
}

// ---- rays

TEST_F(PhysicsTest, RaycastFindsTheNearestSolidCollider) {
  GameObject* crate = nullptr;
  stage([&] {
    addGround(rt());
    addVolume(rt(), "Drop", {0, 5, 0});
    crate = addCrate(rt(), "Crate", {3, 0.5f, 0});
  });
  RaycastHit hit;
  ASSERT_TRUE(world->raycast({0, 20, 0}, {0, -1, 0}, 100, &hit));
  EXPECT_NEAR(hit.distance, 20, 1e-3) << "through the trigger, onto the ground";
  EXPECT_EQ(hit.gameObject()->name(), "Ground");
  EXPECT_NEAR(hit.normal.y, 1, 1e-4);

  // No body is ignored here, and the last argument lets triggers count. The volume's top is at 5 +
  // 2 = 7, so the hit comes after 13 m.
  ASSERT_TRUE(world->raycast({0, 20, 0}, {0, -1, 0}, 100, &hit, nullptr, true));
  EXPECT_EQ(hit.gameObject()->tag(), "Drop");
  EXPECT_NEAR(hit.distance, 13, 1e-3);

  // The direction has length 2, and the ray must still land on the crate's top at y = 1.
  ASSERT_TRUE(world->raycast({3, 20, 0}, {0, -2, 0}, 100, &hit));
  EXPECT_EQ(hit.gameObject(), crate);
  EXPECT_NEAR(hit.point.y, 1, 1e-3);
  // Ignoring the crate's body lets the ray go on to the ground beneath it.
  ASSERT_TRUE(world->raycast({3, 20, 0}, {0, -1, 0}, 100, &hit, crate->getComponent<RigidBody>()));
  EXPECT_EQ(hit.gameObject()->name(), "Ground");

  // From y = 20 a 5 m ray ends at 15, above everything in the scene. The hit argument can be left
  // out.
  EXPECT_FALSE(world->raycast({0, 20, 0}, {0, -1, 0}, 5));
  EXPECT_FALSE(world->raycast({0, 20, 0}, {0, 0, 0}, 100)) << "no direction, no hit";
}

// ---- the same inputs give the same run

std::vector<Vec3> pileUp(RuntimeTest& t) {
  std::vector<GameObject*> crates;
  t.stage([&] {
    addGround(t.rt(), 200, "Ground");
    // Crates start 0.1 m apart in height and are shifted sideways in turn, so they land unevenly
    // on one another. Many contacts then shape the result, and a small difference between runs has
    // a chance to grow.
    for (int i = 0; i < 12; ++i)
      crates.push_back(addCrate(t.rt(), "Crate", {0.3f * (i % 3), 1 + 1.1f * i, 0.2f * (i % 2)}));
  });
  t.step(150);
  std::vector<Vec3> out;
  for (GameObject* c : crates) out.push_back(c->transform().position());
  return out;
}

TEST_F(PhysicsTest, SameSceneSameStepsSameResult) {
  const std::vector<Vec3> first = pileUp(*this);
  // The old world goes first, so nothing it has stored can carry over into the second run.
  world.reset();
  for (GameObject* o : {rt().findObject("Ground")}) rt().destroy(o);
  // The crates share one name, so they are looked up and destroyed one by one, with a step
  // between, until none is found.
  while (GameObject* c = rt().findObject("Crate")) {
    rt().destroy(c);
    step(1);
  }
  step(1);
  world = std::make_unique<PhysicsWorld>(rt());
  const std::vector<Vec3> second = pileUp(*this);
  ASSERT_EQ(first.size(), second.size());
  // The comparison is exact, without a tolerance: the same steps must give identical floats.
  for (size_t i = 0; i < first.size(); ++i) EXPECT_EQ(first[i], second[i]) << "crate " << i;
}

}  // namespace
}  // namespace engine::test
