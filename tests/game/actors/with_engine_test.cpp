// The actors with the engine's own pieces: the humanoid walking animation carries a
// boarding passenger forward, the physics reports the volumes on the route, and the walk
// turns him from mark to mark until the seated figure takes his place; the driver's rig
// keeps both hands on the wheel while the bus drives.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/animation/animation.h"
#include "engine/core/assets.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_world.h"
#include "game/actors/IkDriving.h"
#include "game/actors/PassengerWalkers.h"
#include "tests/game/actors/actor_fixture.h"

namespace {

using engine::GameObject;
using engine::Vec3;

class WithEngine : public ActorTest {
 public:
  WithEngine() {
    engine::registerAnimationComponents();
    world = std::make_unique<engine::PhysicsWorld>(rt());
    setFrameDelta(1.0 / 60);
  }
  ~WithEngine() override { world.reset(); }

  // A mark on the route and the volume that consumes it, standing on the mark.
  GameObject* mark(const std::string& tag, Vec3 at) {
    GameObject* w = object("Mark " + tag);
    w->transform().setPosition(at);
    GameObject* v = object("Volume " + tag);
    v->setTag(tag);
    v->transform().setPosition(at + Vec3(0, 1, 0));
    auto* box = v->addComponent<engine::BoxCollider>();
    box->size = {1.2f, 2, 1.2f};
    box->isTrigger = true;
    return w;
  }

  std::unique_ptr<engine::PhysicsWorld> world;
};

TEST_F(WithEngine, ABoardingPassengerWalksHisRouteAndIsSwappedForTheSeatedFigure) {
  GameObject* walker = nullptr;
  GameObject* seated = nullptr;
  engine::Animator* animator = nullptr;
  stage([&] {
    walker = object("Boarding passenger");
    animator = walker->addComponent<engine::Animator>();
    animator->controller = engine::Assets::find<engine::AnimatorController>("Humanoid");
    auto* capsule = walker->addComponent<engine::CapsuleCollider>();
    capsule->radius = 0.3f;
    capsule->height = 1.8f;
    capsule->center = {0, 0.9f, 0};
    auto* walk = walker->addComponent<PassengerAnimation1>();
    // Along the kerb, round the corner, then two steps up into the bus.
    walk->target1 = mark("target1", {0, 0, 4});
    walk->target2 = mark("Stairs", {3, 0, 6});
    walk->target3 = mark("Stairs1", {3, 0.25f, 8});
    walk->target4 = mark("Stairs2", {3, 0.5f, 9.5f});
    seated = object("Seated passenger");
    seated->setActive(false);
    walk->Passenger = seated;
  });
  ASSERT_NE(animator->controller, nullptr);
  step();
  animator->setBool("Walking", true);  // as the mission script does at the stop

  // Some 11 m at walking pace: well inside half a minute of game time.
  for (int frame = 0; frame < 60 * 30 && walker->activeSelf(); ++frame) step();

  EXPECT_FALSE(walker->activeSelf()) << "still walking at " << walker->transform().position().x << ", "
                                     << walker->transform().position().z;
  EXPECT_TRUE(seated->activeSelf());
  EXPECT_TRUE(animator->getBool("Sitting"));
  for (const char* tag : {"target1", "Stairs", "Stairs1", "Stairs2"})
    EXPECT_EQ(rt().findObject(std::string("Mark ") + tag), nullptr) << tag << " was not consumed";
  EXPECT_TRUE(errors().empty()) << errors().front();
}

TEST_F(WithEngine, TheDriversHandsStayOnTheWheelWhileTheBusDrives) {
  GameObject* bus = nullptr;
  GameObject* driver = nullptr;
  GameObject* grips[2] = {nullptr, nullptr};
  engine::HumanoidBones bones;
  stage([&] {
    bus = object("Bus");
    driver = object("Driver", bus);
    bones = engine::createHumanoidRig(*driver);
    auto* animator = driver->addComponent<engine::Animator>();
    animator->controller = engine::Assets::find<engine::AnimatorController>("Humanoid");
    animator->setBool("Sitting", true);
    GameObject* wheel = object("Steering wheel", bus);
    wheel->transform().setLocalPosition({0, 1.15f, 0.35f});
    grips[0] = object("Grip left", wheel);
    grips[0]->transform().setLocalPosition({-0.18f, 0, 0});
    grips[1] = object("Grip right", wheel);
    grips[1]->transform().setLocalPosition({0.18f, 0, 0});
    auto* ik = driver->addComponent<IkDriving>();
    ik->ikActive = true;
    ik->leftHandObj = grips[0];
    ik->rightHandObj = grips[1];
  });
  for (int frame = 0; frame < 120; ++frame) {
    bus->transform().setPosition({0, 0, frame * 0.2f});
    bus->transform().setEulerAngles({0, frame * 0.5f, 0});
    step();
    for (int side = 0; side < 2; ++side)
      ASSERT_LT(glm::distance(bones.hand[side]->transform().position(), grips[side]->transform().position()), 0.02f)
          << (side ? "right" : "left") << " hand off the wheel at frame " << frame;
  }
  EXPECT_TRUE(errors().empty()) << errors().front();
}

}  // namespace
