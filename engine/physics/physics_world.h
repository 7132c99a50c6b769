#pragma once
/// The physics world of one runtime, on Bullet. Constructing it plugs it into the runtime
/// (physicsStep at the fixed 0.02 s step) and adopts every live body and collider; it must
/// be destroyed before its runtime. After each step it delivers that step's trigger-enter
/// and contact-begin events (see collider.h for who receives them).
#include <cstdint>
#include <functional>
#include <memory>

#include "engine/core/math.h"
#include "engine/core/subsystem.h"

class btActionInterface;
class btDiscreteDynamicsWorld;
class btRigidBody;

namespace engine {

class Collider;
class GameObject;
class RigidBody;

/// What a ray hit. `distance` in metres from the origin.
struct RaycastHit {
  Vec3 point{0, 0, 0};
  Vec3 normal{0, 1, 0};
  float distance = 0;
  Collider* collider = nullptr;
  /// The object of the body the collider moves with, or the collider's own object.
  GameObject* gameObject() const;
};

class PhysicsWorld final : public Subsystem {
 public:
  explicit PhysicsWorld(Runtime& runtime);
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  /// The world of the current runtime, or null.
  static PhysicsWorld* find();
  static PhysicsWorld* of(Runtime& runtime);
  /// The runtime's world, made when it has none; one made here lives until the runtime
  /// ends (the game calls this once at start-up).
  static PhysicsWorld& install(Runtime& runtime);

  /// m/s^2; (0, -9.81, 0) at first.
  Vec3 gravity() const;
  void setGravity(Vec3 metresPerSecondSquared);

  /// The nearest solid collider along the ray within `maxDistance` metres (triggers only
  /// when `hitTriggers`), skipping the colliders of `ignore`. `direction` need not be unit.
  bool raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit* hit = nullptr,
               const RigidBody* ignore = nullptr, bool hitTriggers = false);

  /// Static scenery only (solid colliders without a body that have never moved, and the
  /// camera-only ones): the first
  /// one a sphere of `radius` meets when it moves from `origin` along `direction`, within
  /// `maxDistance`. `hit->distance` is how far the sphere's centre got; `hit->point` where
  /// it touched. A sphere that starts inside scenery reports a hit at distance 0.
  bool sphereCastStatic(Vec3 origin, Vec3 direction, float radius, float maxDistance, RaycastHit* hit = nullptr);
  /// True when a sphere of `radius` at `centre` overlaps static scenery.
  bool overlapsStatic(Vec3 centre, float radius);

  /// Bodies and colliders in the world now (after pending changes are applied).
  int bodyCount();
  int colliderCount();

  void physicsStep(Runtime& runtime, double dt) override;

  // ---- for the vehicle package (links Bullet itself)
  btDiscreteDynamicsWorld& bullet();
  /// The Bullet body of `body`, or null when it is not in this world.
  btRigidBody* bulletBody(RigidBody& body);
  /// Run `action` (a vehicle) in every step while `body` is in the world. When the body
  /// leaves the world or the world ends, the action is removed and `detached` is called,
  /// so its owner drops it. False when the body is not in the world.
  bool addAction(RigidBody& body, btActionInterface* action, std::function<void()> detached);
  /// Remove an action before its owner deletes it (no `detached` call).
  void removeAction(btActionInterface* action);

 private:
  friend class RigidBody;
  friend class Collider;
  struct Impl;
  void bodyEnabled(RigidBody& body);
  void bodyDisabled(RigidBody& body);
  void colliderEnabled(Collider& collider);
  void colliderDisabled(Collider& collider);
  void colliderChanged(Collider& collider);
  void bodyChanged(RigidBody& body);
  Runtime& runtime_;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
