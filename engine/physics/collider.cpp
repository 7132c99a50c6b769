/*
 * Passes a collider's enabling, disabling and changes on to the physics world, and finds the body
 * it belongs to among its object and that object's parents.
 */
#include "engine/physics/collider.h"

#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"

namespace engine {

RigidBody* Collider::attachedBody() const {
  // Starts at its own object, so the nearest body that is in the world wins.
  for (GameObject* o = &gameObject(); o; o = o->parent())
    for (const auto& c : o->components())
      if (auto* b = dynamic_cast<RigidBody*>(c.get()); b && b->inWorld()) return b;
  return nullptr;
}

GameObject& Collider::bodyObject() const {
  RigidBody* b = attachedBody();
  return b ? b->gameObject() : gameObject();
}

void Collider::refresh() {
  if (PhysicsWorld* w = PhysicsWorld::of(runtime())) w->colliderChanged(*this);
}

void Collider::onEnable() {
  if (PhysicsWorld* w = PhysicsWorld::of(runtime())) w->colliderEnabled(*this);
}

void Collider::onDisable() {
  if (PhysicsWorld* w = PhysicsWorld::of(runtime())) w->colliderDisabled(*this);
}

Collider::~Collider() {
  // The runtime may be gone before the collider, so it is checked first.
  if (record_ && Runtime::exists())
    if (PhysicsWorld* w = PhysicsWorld::find()) w->colliderDisabled(*this);
}

}  // namespace engine
