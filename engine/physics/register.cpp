// Scene-file registration of the physics components.
#include "engine/physics/physics.h"
#include "engine/scene/bind.h"

namespace engine {

namespace {
/// The fields every collider shares, then its own.
template <class T>
scene::ComponentBuilder<T> collider(const char* name) {
  return scene::bind::component<T>(name)
      .field("isTrigger", &Collider::isTrigger)
      .field("center", &Collider::center)
      .op("refresh", &Collider::refresh);
}
}  // namespace

void registerPhysicsComponents() {
  scene::bind::component<RigidBody>("RigidBody")
      .field("mass", &RigidBody::mass_)
      .field("isKinematic", &RigidBody::kinematic_)
      .field("useGravity", &RigidBody::useGravity_)
      .field("linearDrag", &RigidBody::linearDrag_)
      .field("angularDrag", &RigidBody::angularDrag_)
      .op("setLinearDrag", &RigidBody::setLinearDrag);
  collider<BoxCollider>("BoxCollider").field("size", &BoxCollider::size);
  collider<SphereCollider>("SphereCollider").field("radius", &SphereCollider::radius);
  collider<CapsuleCollider>("CapsuleCollider")
      .field("radius", &CapsuleCollider::radius)
      .field("height", &CapsuleCollider::height)
      .field("direction", &CapsuleCollider::direction);
  collider<MeshCollider>("MeshCollider").field("mesh", &MeshCollider::mesh).field("convex", &MeshCollider::convex);
}

}  // namespace engine
