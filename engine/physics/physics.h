#pragma once
/// The physics module: rigid bodies, colliders, trigger and contact events.
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"

namespace engine {
/// Registers RigidBody, BoxCollider, SphereCollider, CapsuleCollider and MeshCollider for
/// scene files, and the asset kind "collisionMeshes" (idempotent).
void registerPhysicsComponents();
}  // namespace engine
