// Ray queries against the physics world.
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <memory>

#include "engine/physics/collider.h"
#include "engine/physics/physics_impl.h"
#include "engine/physics/rigid_body.h"

namespace engine {

namespace {

// Gathers the closest hit of one raycast(), plus the compound child it landed on, which raycast()
// needs to get from a body back to one of its colliders.
struct RayCallback : btCollisionWorld::ClosestRayResultCallback {
  RayCallback(const btVector3& from, const btVector3& to, const btCollisionObject* skip, bool triggers)
      : ClosestRayResultCallback(from, to), ignore(skip), hitTriggers(triggers) {}
  const btCollisionObject* ignore;
  bool hitTriggers;
  int child = -1;

  // Replaces Bullet's usual group and mask test, so the callback's own filter fields play no part.
  // Camera-only scenery is refused even when triggers are wanted.
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (o == ignore) return false;
    const int group = proxy->m_collisionFilterGroup;
    if (group & physics::kCameraOnly) return false;
    if (!hitTriggers && (group & (physics::kStillTrigger | physics::kMovingTrigger))) return false;
    return true;
  }
  // Runs for each accepted hit, so `child` must be overwritten every time: a plain hit in front of
  // an earlier compound hit puts it back to -1.
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    // A compound reports the child it hit as the "triangle" index.
    child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
  }
};

/// Walks the broadphase's candidates along the ray. Boxes are hit exactly by the slab
/// test: Bullet's convex cast drifts by centimetres on a box of ground hundreds of metres
/// wide, and a wheel then rides on air. Everything else goes to Bullet's own test.
class RayWalk : public btBroadphaseRayCallback {
 public:
  // Fills in what the broadphase needs to test its boxes against the ray. From (0,0,0) to
  // (0,-10,0) the direction is (0,-1,0), only the y sign is set, and m_lambda_max is 10. A zero
  // component gets a huge inverse instead of a division by zero.
  RayWalk(const btVector3& from, const btVector3& to, RayCallback& result) : from_(from), to_(to), result_(result) {
    btVector3 dir = to - from;
    dir.normalize();
    for (int i = 0; i < 3; ++i) {
      m_rayDirectionInverse[i] = dir[i] == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / dir[i];
      m_signs[i] = m_rayDirectionInverse[i] < 0;
    }
    m_lambda_max = dir.dot(to - from);
  }

  bool process(const btBroadphaseProxy* proxy) override {
    // A hit at fraction 0 cannot be beaten, so later candidates are skipped.
    if (result_.m_closestHitFraction == 0) return false;
    auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
    if (!result_.needsCollision(o->getBroadphaseHandle())) return true;
    const btCollisionShape* shape = o->getCollisionShape();
    // This matches only objects whose own shape is a box. A box on a body sits inside the body's
    // compound and takes the other branch.
    if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
      hitBox(o, static_cast<const btBoxShape&>(*shape));
    } else {
      btTransform a, b;
      a.setIdentity();
      b.setIdentity();
      a.setOrigin(from_);
      b.setOrigin(to_);
      btCollisionWorld::rayTestSingle(a, b, o, shape, o->getWorldTransform(), result_);
    }
    return true;
  }

 private:
  // Works in the box's local frame; the transform has no scale, so fractions along the ray stay
  // valid in the world. With half extents of 1 at the origin and a ray from (0,5,0) to (0,-5,0), y
  // gives 0.6 and 0.4, swapped to enter 0.4 and leave 0.6: a hit at y = 1 with normal +y.
  void hitBox(const btCollisionObject* o, const btBoxShape& box) {
    const btTransform inv = o->getWorldTransform().inverse();
    const btVector3 a = inv * from_, d = inv * to_ - a;
    const btVector3 half = box.getHalfExtentsWithMargin();
    // Starting from the best fraction so far rejects boxes behind an earlier hit, so the callback
    // is not handed a farther one.
    btScalar enter = 0, leave = result_.m_closestHitFraction;
    int axis = -1;
    for (int i = 0; i < 3; ++i) {
      // Parallel to this pair of faces: the ray either misses the box altogether or is not limited
      // by this axis.
      if (btFabs(d[i]) < 1e-12f) {
        if (a[i] < -half[i] || a[i] > half[i]) return;
        continue;
      }
      btScalar t0 = (-half[i] - a[i]) / d[i], t1 = (half[i] - a[i]) / d[i];
      if (t0 > t1) std::swap(t0, t1);
      if (t0 > enter) {
        enter = t0;
        axis = i;
      }
      leave = std::min(leave, t1);
      if (enter > leave) return;
    }
    if (axis < 0) return;  // starts inside: a ray from inside a solid sees nothing of it
    btVector3 normal(0, 0, 0);
    normal[axis] = d[axis] > 0 ? -1 : 1;
    btCollisionWorld::LocalRayResult hit(o, nullptr, o->getWorldTransform().getBasis() * normal, enter);
    result_.addSingleResult(hit, true);
  }

  btVector3 from_, to_;
  RayCallback& result_;
};

/// Sweeps and overlap tests against static scenery alone, the camera's own included.
bool isStaticScenery(const btBroadphaseProxy* proxy) {
  // Compares for equality because an object is added with a single group. Scenery that preStep()
  // has seen move is in kMovedScenery and no longer counts.
  return proxy->m_collisionFilterGroup == physics::kStatic || proxy->m_collisionFilterGroup == physics::kCameraOnly;
}

struct StaticSweep : btCollisionWorld::ClosestConvexResultCallback {
  StaticSweep(const btVector3& from, const btVector3& to) : ClosestConvexResultCallback(from, to) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override { return isStaticScenery(proxy); }
};

struct StaticOverlap : btCollisionWorld::ContactResultCallback {
  bool touching = false;
  bool needsCollision(btBroadphaseProxy* proxy) const override { return isStaticScenery(proxy); }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int,
                           const btCollisionObjectWrapper*, int, int) override {
    // Only real penetration counts; a point at distance 0 does not.
    if (cp.getDistance() < 0) touching = true;
    return 0;
  }
};

Collider* colliderOf(const btCollisionObject* o) {
  if (o && o->getUserIndex() == 1) return static_cast<physics::ColliderRecord*>(o->getUserPointer())->collider;
  return nullptr;
}

}  // namespace

bool PhysicsWorld::sphereCastStatic(Vec3 origin, Vec3 direction, float radius, float maxDistance, RaycastHit* hit) {
  impl_->sync();
  const float len = glm::length(direction);
  if (len < 1e-6f || !(maxDistance > 0) || !(radius > 0)) return false;
  // A sphere that starts in contact reports distance 0, a normal facing back along the sweep and a
  // null collider, so callers must accept true without a collider.
  if (overlapsStatic(origin, radius)) {
    if (hit) *hit = RaycastHit{origin, -direction / len, 0, nullptr};
    return true;
  }
  const Vec3 dir = direction / len;
  btSphereShape sphere(radius);
  btTransform from, to;
  from.setIdentity();
  to.setIdentity();
  from.setOrigin(toBt(origin));
  to.setOrigin(toBt(origin + dir * maxDistance));
  StaticSweep cb(from.getOrigin(), to.getOrigin());
  impl_->world.convexSweepTest(&sphere, from, to, cb);
  if (!cb.hasHit()) return false;
  if (hit) {
    hit->point = fromBt(cb.m_hitPointWorld);
    hit->normal = glm::normalize(fromBt(cb.m_hitNormalWorld));
    // This is how far the sphere's centre travels, not the distance to `point`: radius 0.3 and a
    // wall 2 m ahead give about 1.7.
    hit->distance = cb.m_closestHitFraction * maxDistance;
    hit->collider = colliderOf(cb.m_hitCollisionObject);
  }
  return true;
}

bool PhysicsWorld::overlapsStatic(Vec3 centre, float radius) {
  impl_->sync();
  // A zero or negative radius is tested as a 1 mm sphere.
  btSphereShape sphere(std::max(radius, 1e-3f));
  btCollisionObject probe;
  probe.setCollisionShape(&sphere);
  btTransform at;
  at.setIdentity();
  at.setOrigin(toBt(centre));
  probe.setWorldTransform(at);
  StaticOverlap cb;
  impl_->world.contactTest(&probe, cb);
  return cb.touching;
}

bool PhysicsWorld::raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit* hit, const RigidBody* ignore,
                           bool hitTriggers) {
  // Picks up components enabled, disabled or refreshed since the last step. A transform that
  // merely moved is not copied to Bullet until preStep().
  impl_->sync();
  const float len = glm::length(direction);
  if (len < 1e-6f || !(maxDistance > 0)) return false;
  const Vec3 dir = direction / len;
  const btVector3 from = toBt(origin), to = toBt(origin + dir * maxDistance);
  const btCollisionObject* skip = nullptr;
  // Skips the body's solid colliders, which share one Bullet object. Its triggers are separate
  // objects and can still be hit when hitTriggers is set. A body that is not enabled has no
  // record, so nothing is skipped.
  if (ignore) {
    auto it = impl_->bodies.find(const_cast<RigidBody*>(ignore));
    if (it != impl_->bodies.end()) skip = it->second->body.get();
  }
  RayCallback cb(from, to, skip, hitTriggers);
  // Bullet's default cast against other convex shapes is rougher than its GJK cast.
  cb.m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
  RayWalk walk(from, to, cb);
  impl_->world.getBroadphase()->rayTest(from, to, walk);
  if (!cb.hasHit()) return false;
  if (hit) {
    hit->point = fromBt(cb.m_hitPointWorld);
    hit->normal = glm::normalize(fromBt(cb.m_hitNormalWorld));
    hit->distance = cb.m_closestHitFraction * maxDistance;
    const btCollisionObject* o = cb.m_collisionObject;
    hit->collider = nullptr;
    if (o->getUserIndex() == 1) {
      hit->collider = static_cast<physics::ColliderRecord*>(o->getUserPointer())->collider;
    } else if (o->getUserIndex() == 2) {
      auto* body = static_cast<physics::BodyRecord*>(o->getUserPointer());
      if (!body->children.empty()) {
        // rebuildBody() adds compound children in the order of `children`, so the index fits both.
        // Without a usable index the first collider stands for the body.
        const size_t i =
            cb.child >= 0 && static_cast<size_t>(cb.child) < body->children.size() ? static_cast<size_t>(cb.child) : 0;
        hit->collider = body->children[i]->collider;
      }
    }
  }
  return true;
}

}  // namespace engine
