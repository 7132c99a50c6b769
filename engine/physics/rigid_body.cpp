/*
 * Gives a body the same interface whether or not the physics world holds a record of it. Enabling
 * and disabling pass the body to its runtime's world, and record_ decides where calls go: to the
 * Bullet body when there is one, otherwise to the members kept here. Changes of mass, kinematic
 * state and gravity are stored first and then reported to the world.
 */
#include "engine/physics/rigid_body.h"

#include "engine/core/runtime.h"
#include "engine/physics/physics_impl.h"

namespace engine {

namespace {
btRigidBody* bulletOf(void* record) { return record ? static_cast<physics::BodyRecord*>(record)->body.get() : nullptr; }
}  // namespace

void RigidBody::changed() {
  if (PhysicsWorld* w = PhysicsWorld::of(runtime())) w->bodyChanged(*this);
}

void RigidBody::setMass(float kg) {
  mass_ = kg > 0 ? kg : 1.0f;
  if (record_) changed();
}

void RigidBody::setKinematic(bool kinematic) {
  if (kinematic_ == kinematic) return;
  kinematic_ = kinematic;
  if (record_) changed();
}

void RigidBody::setUseGravity(bool on) {
  if (useGravity_ == on) return;
  useGravity_ = on;
  if (record_) changed();
}

Vec3 RigidBody::velocity() const {
  if (btRigidBody* b = bulletOf(record_)) return fromBt(b->getLinearVelocity());
  return velocity_;
}

void RigidBody::setVelocity(Vec3 v) {
  velocity_ = v;
  if (btRigidBody* b = bulletOf(record_)) {
    b->setLinearVelocity(toBt(v));
    // A sleeping Bullet body is not moved, so without waking it the new velocity would have no
    // effect.
    b->activate(true);
  }
}

Vec3 RigidBody::angularVelocity() const {
  if (btRigidBody* b = bulletOf(record_)) return fromBt(b->getAngularVelocity());
  return angularVelocity_;
}

void RigidBody::setAngularVelocity(Vec3 w) {
  angularVelocity_ = w;
  if (btRigidBody* b = bulletOf(record_)) {
    b->setAngularVelocity(toBt(w));
    b->activate(true);
  }
}

void RigidBody::addForce(Vec3 f) {
  // Forces add up until a step uses them; a kinematic body ignores them.
  if (!kinematic_) pendingForce_ += f;
}

void RigidBody::addImpulse(Vec3 j) {
  if (kinematic_) return;
  if (btRigidBody* b = bulletOf(record_)) {
    b->applyCentralImpulse(toBt(j));
    b->activate(true);
  } else {
    // Without a Bullet body the impulse becomes velocity directly: 10 N s on 2 kg adds 5 m/s.
    velocity_ += j / mass_;
  }
}

bool RigidBody::isSleeping() const {
  btRigidBody* b = bulletOf(record_);
  return b && !b->isActive();
}

void RigidBody::onEnable() {
  if (PhysicsWorld* w = PhysicsWorld::of(runtime())) w->bodyEnabled(*this);
}

void RigidBody::onDisable() {
  if (PhysicsWorld* w = PhysicsWorld::of(runtime())) w->bodyDisabled(*this);
}

RigidBody::~RigidBody() {
  if (record_ && Runtime::exists())
    if (PhysicsWorld* w = PhysicsWorld::find()) w->bodyDisabled(*this);
}

}  // namespace engine
