#pragma once
// Inside the physics module only: the Bullet objects behind each body and collider.
#include <BulletCollision/CollisionDispatch/btConvexConvexAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <btBulletDynamicsCommon.h>

#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/math.h"
#include "engine/physics/physics_world.h"

namespace engine::physics {

// Collision groups. Static scenery never pairs with other scenery or with triggers that
// stand still, so the broadphase never even looks at building-against-trigger pairs.
// Scenery that has moved (a walking character, a swinging door) meets bodies and triggers
// but not other scenery, so only what has a body or walks into a volume is reported.
enum Group : int {
  kStatic = 1,          // a solid collider without a body that has never moved
  kBody = 2,            // the solid colliders of dynamic bodies
  kMovedScenery = 4,    // kinematic bodies, and solid colliders without a body that have moved
  kStillTrigger = 8,    // a trigger without a body that has never moved
  kMovingTrigger = 16,  // a trigger on a body, or one that has moved
  kCameraOnly = 32      // scenery that only the camera's sweeps see: it pairs with nothing
};
int maskOf(int group);

/// Watches a transform and its ancestors cheaply: local poses and parents are compared,
/// no matrices are built unless something changed.
class PoseWatch {
 public:
  void reset(const GameObject& object);
  /// True (and re-armed) when the object or an ancestor moved, turned, rescaled or was re-parented.
  bool changed(const GameObject& object);

 private:
  struct Level {
    const GameObject* object;
    Vec3 position;
    Quat rotation;
    Vec3 scale;
  };
  std::vector<Level> levels_;
};

struct BodyRecord;

/// A shape and the triangle data it points into.
struct ShapeData {
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btTriangleIndexVertexArray> triangles;
  std::unique_ptr<btTriangleInfoMap> edges;  // smooths contacts across a mesh's inner edges
  std::vector<btVector3> vertices;
  std::vector<int> indices;
};

struct ColliderRecord {
  Collider* collider = nullptr;
  uint64_t serial = 0;  // creation order: the order events go out in
  ShapeData data;
  bool attached = false;
  bool trigger = false;     // isTrigger as it was when attached
  bool cameraOnly = false;  // cameraOnly as it was when attached (never on a body)
  /// The body it moves with: a solid collider is a child of the body's compound shape,
  /// a trigger rides along as an object of its own.
  BodyRecord* body = nullptr;
  int child = -1;
  /// Triggers and colliders without a body.
  std::unique_ptr<btCollisionObject> object;
  int group = kStatic;
  PoseWatch watch;
};

/// A Bullet action (a vehicle) that lives on a body.
struct BodyAction {
  btActionInterface* action = nullptr;
  std::function<void()> detached;
};

struct BodyRecord {
  RigidBody* rigidBody = nullptr;
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btRigidBody> body;
  std::vector<ColliderRecord*> children;
  std::vector<ColliderRecord*> triggers;  // trigger colliders that ride on this body
  std::vector<BodyAction> actions;
  PoseWatch watch;             // re-armed each time the step writes the pose back
  Vec3 lastPosition{0, 0, 0};  // kinematic bodies: where the last step saw them
  bool shapeDirty = true;
};

/// A pair of colliders touching, the older record first.
using Pair = std::pair<ColliderRecord*, ColliderRecord*>;
struct PairOrder {
  bool operator()(const Pair& a, const Pair& b) const {
    if (a.first->serial != b.first->serial) return a.first->serial < b.first->serial;
    return a.second->serial < b.second->serial;
  }
  static bool same(const Pair& a, const Pair& b) { return a.first == b.first && a.second == b.second; }
};
Pair makePair(ColliderRecord* a, ColliderRecord* b);

}  // namespace engine::physics

namespace engine {

struct PhysicsWorld::Impl {
  explicit Impl(Runtime& rt);
  ~Impl();

  Runtime& runtime;
  btGjkEpaPenetrationDepthSolver epa;
  btConvexConvexAlgorithm::CreateFunc meshContacts{&epa};  // shapes against mesh triangles
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};

  std::map<RigidBody*, std::unique_ptr<physics::BodyRecord>> bodies;
  std::map<Collider*, std::unique_ptr<physics::ColliderRecord>> colliders;
  // Bodies and colliders in the order they came, so every run steps them alike.
  std::vector<physics::BodyRecord*> bodyOrder;
  std::vector<physics::ColliderRecord*> colliderOrder;
  // Pairs that touched after the last step, sorted (PairOrder); `now` is the scratch list
  // of this step, kept so a settled town allocates nothing per step.
  std::vector<physics::Pair> touching;
  std::vector<physics::Pair> now;
  std::vector<physics::ShapeData> graveyard;  // shapes a compound may still point at until sync
  uint64_t nextSerial = 1;
  uint64_t stepCount = 0;
  bool structureDirty = false;
  bool stepping = false;

  // physics_world.cpp
  void sync();
  void attach(physics::ColliderRecord& rec);
  void detach(physics::ColliderRecord& rec);
  void rebuildBody(physics::BodyRecord& rec);
  void removeBody(physics::BodyRecord& rec);
  void preStep(float dt);
  void postStep();
  void forgetPairs(const physics::ColliderRecord* rec);
  // physics_events.cpp
  void collectAndDeliver();
  // collider_shapes.cpp
  static void buildShape(physics::ShapeData& out, const Collider& collider, Vec3 worldScale, bool dynamicBody);
};

btVector3 toBt(Vec3 v);
Vec3 fromBt(const btVector3& v);
btQuaternion toBt(Quat q);
Quat fromBt(const btQuaternion& q);
btTransform poseOf(Vec3 position, Quat rotation);

}  // namespace engine
