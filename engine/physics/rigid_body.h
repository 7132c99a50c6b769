#pragma once
/// A body the physics world moves: dynamic (mass in kg > 0) or kinematic (it follows its
/// transform and pushes dynamic bodies). Its colliders are those on its object and on
/// descendants that carry no body of their own. Created in the world while enabled.
/// Its origin is the object's origin. Setting the object's transform teleports the body
/// at the next step and keeps its velocity.
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class PhysicsWorld;
void registerPhysicsComponents();

class RigidBody : public Component {
 public:
  float mass() const { return mass_; }
  /// Kilograms; values <= 0 are taken as 1 kg.
  void setMass(float kg);
  bool isKinematic() const { return kinematic_; }
  void setKinematic(bool kinematic);
  bool useGravity() const { return useGravity_; }
  void setUseGravity(bool on);

  /// Linear drag per second: each 0.02 s step scales the velocity by max(0, 1 - drag x 0.02)
  /// (0.05 while driving; 10 brings a parked vehicle to rest within about a second).
  float linearDrag() const { return linearDrag_; }
  void setLinearDrag(float drag) { linearDrag_ = drag < 0 ? 0 : drag; }
  /// Angular drag per second, applied the same way to the spin.
  float angularDrag() const { return angularDrag_; }
  void setAngularDrag(float drag) { angularDrag_ = drag < 0 ? 0 : drag; }

  /// World-space velocity in m/s.
  Vec3 velocity() const;
  void setVelocity(Vec3 metresPerSecond);
  /// World-space spin in radians per second.
  Vec3 angularVelocity() const;
  void setAngularVelocity(Vec3 radiansPerSecond);
  /// A force in newtons through the centre of mass, for the next step only.
  void addForce(Vec3 newtons);
  /// An instant change of momentum in N s through the centre of mass.
  void addImpulse(Vec3 newtonSeconds);

  /// True while the body exists in the physics world.
  bool inWorld() const { return record_ != nullptr; }
  /// At rest and skipped by the world until something touches or moves it.
  bool isSleeping() const;

 protected:
  void onEnable() override;
  void onDisable() override;

 public:
  ~RigidBody() override;

 private:
  friend class PhysicsWorld;
  friend void registerPhysicsComponents();
  void changed();
  float mass_ = 1;
  bool kinematic_ = false;
  bool useGravity_ = true;
  float linearDrag_ = 0;
  float angularDrag_ = 0.05f;
  Vec3 velocity_{0, 0, 0};  // kept while the body is out of the world
  Vec3 angularVelocity_{0, 0, 0};
  Vec3 pendingForce_{0, 0, 0};
  void* record_ = nullptr;  // the world's record of this body, while enabled
};

}  // namespace engine
