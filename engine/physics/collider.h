#pragma once
/// Collision shapes. A collider belongs to the nearest enabled rigid body on its object or
/// its ancestors; without one it is static scenery (or, once its transform moves, a moving
/// obstacle). A trigger collider reports entries and never pushes anything.
/// Sizes are in metres in the object's local axes, scaled by the object's world scale.
/// Shape fields (and isTrigger) are read when the collider is enabled; call refresh()
/// after changing them, or after moving a solid collider relative to its body (it keeps
/// its place on the body). Big flat ground is fine as one box or as a mesh.
///
/// Events, after the physics step that saw them, go to the components of the object that
/// carries the collider's body and of the collider's own object:
///   onTriggerEnter(other)  once per entry into a trigger (again only after leaving);
///                          `other` is the other collider's own object
///   onContactBegin(other)  each new touch of two solid colliders; `other` is the object
///                          carrying the other's body, or the other collider's object
#include <vector>

#include "engine/core/assets.h"
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class RigidBody;
class PhysicsWorld;

class Collider : public Component {
 public:
  bool isTrigger = false;
  /// Scenery that vehicles and triggers pass through but the driving camera does not (a
  /// canopy overhead, a lamp post, a tree's crown). Ignored on a body or a trigger.
  bool cameraOnly = false;
  /// Centre of the shape in the object's local space.
  Vec3 center{0, 0, 0};

  /// The enabled body this collider moves with, or null for static scenery.
  RigidBody* attachedBody() const;
  /// The object that carries the attached body, or this collider's own object.
  GameObject& bodyObject() const;
  /// Rebuild the shape after its fields changed.
  void refresh();
  bool inWorld() const { return record_ != nullptr; }

  ~Collider() override;

 protected:
  void onEnable() override;
  void onDisable() override;

 private:
  friend class PhysicsWorld;
  void* record_ = nullptr;  // the world's record of this collider, while enabled
};

/// A box of `size` (full extents).
class BoxCollider : public Collider {
 public:
  Vec3 size{1, 1, 1};
};

class SphereCollider : public Collider {
 public:
  float radius = 0.5f;
};

/// A capsule along one local axis (0 x, 1 y, 2 z); `height` includes both caps.
class CapsuleCollider : public Collider {
 public:
  float radius = 0.5f;
  float height = 2.0f;
  int direction = 1;
};

/// Triangles in local space, shared by every collider that names it.
class CollisionMesh : public Asset {
 public:
  std::vector<Vec3> vertices;
  /// Three indices per triangle.
  std::vector<int> indices;
};

/// A triangle mesh (static scenery or a kinematic body); on a dynamic body its convex hull.
class MeshCollider : public Collider {
 public:
  CollisionMesh* mesh = nullptr;
  /// Use the convex hull of the vertices (required for dynamic bodies).
  bool convex = false;
};

}  // namespace engine
