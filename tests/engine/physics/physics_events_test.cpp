// Trigger-enter and contact-begin events: who hears them, with which other object, and
// how often (once per entry, once per new touch).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/engine/physics/physics_scene.h"
#include "tests/support/hook_probe.h"
#include "tests/support/runtime_fixture.h"

namespace engine::test {
namespace {

// Checks which objects hear trigger and contact events, what they are told about the other side,
// and how often. Tests stage bodies, colliders and trigger volumes, attach HookProbe components
// that write "label.hook" entries into the shared trace, advance the world by fixed steps and then
// count entries. Two ways of moving are covered: a body driven by its velocity, and an object
// whose transform is set before a step. Trigger events name the other collider's own object, while
// contact events name the object that carries the body.
class PhysicsEvents : public RuntimeTest {
 public:
  // The frame delta equals the fixed step, so step(n) advances physics by n steps of 0.02 s.
  PhysicsEvents() : world(std::make_unique<PhysicsWorld>(rt())) { setFrameDelta(GameTime::kFixedStep); }
  std::unique_ptr<PhysicsWorld> world;
  Trace trace;

  HookProbe* probe(GameObject& o, std::string label) { return o.addComponent<HookProbe>(trace, std::move(label)); }

  /// Moves an object by its transform, as root motion does, one stride a step.
  void walk(GameObject& o, Vec3 from, Vec3 stride, int steps) {
    for (int i = 0; i < steps; ++i) {
      // The first pass places the object at `from` itself, so `steps` passes cover steps - 1
      // strides: 100 passes of 0.1 m from x = -5 end at 4.9.
      o.transform().setLocalPosition(from + stride * static_cast<float>(i));
      step(1);
    }
  }

  /// A vehicle: the body on the root, its solid collider on a child "Hull".
  GameObject* addVehicle(Vec3 at) {
    GameObject* car = object("Car");
    car->setTag("Player");
    car->transform().setLocalPosition(at);
    auto* body = car->addComponent<RigidBody>();
    // Without gravity the car needs no ground and glides level at its starting height, so no stray
    // contact gets into the trace.
    body->setUseGravity(false);
    body->setMass(1000);
    GameObject* hull = object("Hull", car);
    hull->addComponent<BoxCollider>()->size = {2, 1, 4};
    probe(*car, "car");
    // Body and collider sit on different objects, and a probe on each shows which of them an event
    // reaches.
    probe(*hull, "hull");
    return car;
  }
};

TEST_F(PhysicsEvents, TriggerEntryIsReportedOnceToBothSidesWithTheirTags) {
  GameObject* car = nullptr;
  GameObject* volume = nullptr;
  HookProbe* carProbe = nullptr;
  HookProbe* volumeProbe = nullptr;
  stage([&] {
    car = addVehicle({-10, 0, 0});
    carProbe = car->getComponent<HookProbe>();
    volume = addVolume(rt(), "Drop", {0, 0, 0});
    volumeProbe = probe(*volume, "volume");
  });
  auto* body = car->getComponent<RigidBody>();
  body->setVelocity({10, 0, 0});
  // The hull reaches 1 m ahead of the car and the volume 2 m from its centre, so they overlap
  // while the car is between x = -3 and 3.
  step(100);  // 2 s: in at 0.7 s, out at 1.3 s
  EXPECT_EQ(trace.count("car.trigger"), 1u) << trace.joined();
  EXPECT_EQ(trace.count("hull.trigger"), 1u) << "the collider's own object hears it too";
  EXPECT_EQ(trace.count("volume.trigger"), 1u);
  ASSERT_NE(carProbe->lastOther, nullptr);
  EXPECT_EQ(carProbe->lastOther->tag(), "Drop");
  ASSERT_NE(volumeProbe->lastOther, nullptr);
  EXPECT_EQ(volumeProbe->lastOther->name(), "Hull") << "the other collider's own object";
  EXPECT_TRUE(trace.of("contact").empty()) << "a trigger never makes a contact";

  // The car stands near x = 10, clear of the volume, so the way back has to count as a fresh
  // entry.
  body->setVelocity({-10, 0, 0});  // drive back through it
  step(100);
  EXPECT_EQ(trace.count("car.trigger"), 2u) << "a second entry after leaving";
}

TEST_F(PhysicsEvents, StayingInsideIsOneEntry) {
  GameObject* car = nullptr;
  stage([&] {
    car = addVehicle({-10, 0, 0});
    addVolume(rt(), "Level_2", {0, 0, 0}, {10, 4, 10});
  });
  car->getComponent<RigidBody>()->setVelocity({10, 0, 0});
  // 1.2 s at 10 m/s brings the car to about x = 2, well within a volume that reaches 5 m to either
  // side.
  step(60);
  car->getComponent<RigidBody>()->setVelocity({0, 0, 0});
  // Four more seconds at rest inside must not repeat the event.
  step(200);
  EXPECT_EQ(trace.count("car.trigger"), 1u);
}

TEST_F(PhysicsEvents, ATriggerShownAgainAroundTheVehicleIsANewEntry) {
  GameObject* volume = nullptr;
  stage([&] {
    addVehicle({0, 0, 0});
    volume = addVolume(rt(), "Pump", {0, 0, 0});
  });
  // The car is inside from the beginning: an overlap that exists on the first step counts as an
  // entry, though nothing moved in.
  step(5);
  EXPECT_EQ(trace.count("car.trigger"), 1u);
  volume->setActive(false);
  // These steps let the world see the overlap end. The car hasn't moved, so the second entry comes
  // from the volume's return alone.
  step(5);
  volume->setActive(true);
  step(5);
  EXPECT_EQ(trace.count("car.trigger"), 2u);
}

TEST_F(PhysicsEvents, ATriggerOnABodyRidesWithIt) {
  GameObject* car = nullptr;
  HookProbe* sensorProbe = nullptr;
  stage([&] {
    car = addVehicle({-10, 0, 0});
    GameObject* sensor = object("Sensor", car);
    sensor->transform().setLocalPosition({0, 0, 0});
    auto* box = sensor->addComponent<BoxCollider>();
    box->isTrigger = true;
    box->size = {1, 1, 8};  // reaches 4 m to each side of the car, past its 2 m hull
    sensorProbe = probe(*sensor, "sensor");
    // The crate fills z = 3 to 4. The sensor reaches 4 and so sweeps through it, while the hull
    // ends at 2 and passes with 1 m to spare.
    GameObject* crate = addCrate(rt(), "Crate", {0, 0, 3.5f});
    crate->setTag("Pickable");
    // The scene has no ground, so the crate would drop out of the sensor's path if gravity acted
    // on it.
    crate->getComponent<RigidBody>()->setUseGravity(false);
  });
  car->getComponent<RigidBody>()->setVelocity({10, 0, 0});
  step(100);
  EXPECT_EQ(trace.count("sensor.trigger"), 1u) << trace.joined();
  ASSERT_NE(sensorProbe->lastOther, nullptr);
  EXPECT_EQ(sensorProbe->lastOther->tag(), "Pickable");
  EXPECT_EQ(trace.count("sensor.contact"), 0u) << "the hull passes beside the crate";
}

TEST_F(PhysicsEvents, ContactBeginsOncePerTouchAndNamesTheBodysObject) {
  GameObject* crate = nullptr;
  GameObject* ground = nullptr;
  HookProbe* crateProbe = nullptr;
  HookProbe* groundProbe = nullptr;
  stage([&] {
    ground = addGround(rt());
    groundProbe = probe(*ground, "ground");
    crate = object("Crate");
    crate->setTag("Pickable");
    crate->transform().setLocalPosition({0, 2, 0});
    crate->addComponent<RigidBody>()->setMass(5);
    GameObject* shell = object("Shell", crate);
    // The collider sits on a child without a body, so the checks below can tell the body's object
    // from the collider's.
    shell->addComponent<BoxCollider>();
    crateProbe = probe(*crate, "crate");
  });
  step(150);
  // The crate lies on the ground for much of these 3 s, yet a lasting touch stays one event.
  EXPECT_EQ(trace.count("crate.contact"), 1u) << trace.joined();
  EXPECT_EQ(trace.count("ground.contact"), 1u);
  EXPECT_EQ(crateProbe->lastOther, ground);
  EXPECT_EQ(groundProbe->lastOther, crate) << "the object that carries the body, not the child collider";

  crate->getComponent<RigidBody>()->setVelocity({0, 6, 0});  // a hop: a new touch on landing
  step(150);
  EXPECT_EQ(trace.count("crate.contact"), 2u);
}

TEST_F(PhysicsEvents, CharacterWalkingIntoAVolumeIsReported) {
  GameObject* walker = nullptr;
  HookProbe* walkerProbe = nullptr;
  stage([&] {
    walker = object("Passenger");
    walker->transform().setLocalPosition({-5, 1, 0});
    walker->addComponent<CapsuleCollider>();
    walkerProbe = probe(*walker, "walker");
    addVolume(rt(), "Walk1", {0, 1, 0}, {1, 2, 1});
  });
  // The walk runs from x = -5 to 4.9, right through a volume that spans -0.5 to 0.5. Moving the
  // transform has to be enough to raise the event.
  walk(*walker, {-5, 1, 0}, {0.1f, 0, 0}, 100);  // it has no body
  EXPECT_EQ(trace.count("walker.trigger"), 1u) << trace.joined();
  ASSERT_NE(walkerProbe->lastOther, nullptr);
  EXPECT_EQ(walkerProbe->lastOther->tag(), "Walk1");
}

TEST_F(PhysicsEvents, KinematicWalkerReportsVolumesButNotTheBuildingsItBrushes) {
  GameObject* walker = nullptr;
  stage([&] {
    walker = object("Officer");
    walker->transform().setLocalPosition({-5, 1, 0});
    walker->addComponent<RigidBody>()->setKinematic(true);
    walker->addComponent<CapsuleCollider>();
    probe(*walker, "walker");
    GameObject* wall = object("Wall");
    // The wall's near face is at z = 0.9 - 0.5 = 0.4, inside the walker's 0.5 m capsule radius.
    // The two overlap by 0.1 m along the whole walk, since the wall spans x = -10 to 10.
    wall->transform().setLocalPosition({0, 1, 0.9f});
    wall->addComponent<BoxCollider>()->size = {20, 2, 1};
    addVolume(rt(), "Officer1", {0, 1, 0}, {1, 2, 1});
  });
  walk(*walker, {-5, 1, 0}, {0.1f, 0, 0}, 100);
  EXPECT_EQ(trace.count("walker.trigger"), 1u) << trace.joined();
  EXPECT_EQ(trace.count("walker.contact"), 0u) << "brushing a wall is no contact for a kinematic body";
}

TEST_F(PhysicsEvents, SceneryInsideAVolumeIsNeverReported) {
  stage([&] {
    GameObject* building = object("Building");
    // Building, volume and ground all overlap at the origin, but none has a body and none moves,
    // so no pair may be reported.
    building->addComponent<BoxCollider>()->size = {6, 6, 6};
    probe(*building, "building");
    GameObject* v = addVolume(rt(), "Drop", {0, 0, 0});
    probe(*v, "volume");
    addGround(rt());
  });
  step(20);
  EXPECT_TRUE(trace.of("trigger").empty()) << trace.joined();
  EXPECT_TRUE(trace.of("contact").empty()) << trace.joined();
}

TEST_F(PhysicsEvents, AHandlerThatDisablesAColliderLeavesTheRestIntact) {
  GameObject* car = nullptr;
  GameObject* volume = nullptr;
  stage([&] {
    car = addVehicle({0, 0, 0});
    volume = addVolume(rt(), "Drop", {0, 0, 0});
    probe(*volume, "volume");
  });
  // The handler runs while the event is still being delivered, so the volume's collider goes away
  // in the middle of the round. The hull must still hear its event, and the hidden volume must
  // not.
  car->getComponent<HookProbe>()->onHook = [&](HookProbe&, std::string_view hook) {
    if (hook == "trigger") volume->setActive(false);
  };
  step(3);
  EXPECT_EQ(trace.count("car.trigger"), 1u);
  EXPECT_EQ(trace.count("hull.trigger"), 1u);
  EXPECT_EQ(trace.count("volume.trigger"), 0u) << "hidden before its turn";
  EXPECT_TRUE(errors().empty());
}

}  // namespace
}  // namespace engine::test
