// Ray queries against the physics world.
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include "engine/physics/collider.h"
#include "engine/physics/physics_impl.h"
#include "engine/physics/rigid_body.h"

namespace engine {

namespace {

struct RayCallback : btCollisionWorld::ClosestRayResultCallback {
  RayCallback(const btVector3& from, const btVector3& to, const btCollisionObject* skip, bool triggers)
      : ClosestRayResultCallback(from, to), ignore(skip), hitTriggers(triggers) {}
  const btCollisionObject* ignore;
  bool hitTriggers;
  int child = -1;

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (o == ignore) return false;
    const int group = proxy->m_collisionFilterGroup;
    if (!hitTriggers && (group & (physics::kStillTrigger | physics::kMovingTrigger))) return false;
    return true;
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    // A compound reports the child it hit as the "triangle" index.
    child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
  }
};

}  // namespace

bool PhysicsWorld::raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit* hit, const RigidBody* ignore,
                           bool hitTriggers) {
  impl_->sync();
  const float len = glm::length(direction);
  if (len < 1e-6f || !(maxDistance > 0)) return false;
  const Vec3 dir = direction / len;
  const btVector3 from = toBt(origin), to = toBt(origin + dir * maxDistance);
  const btCollisionObject* skip = nullptr;
  if (ignore) {
    auto it = impl_->bodies.find(const_cast<RigidBody*>(ignore));
    if (it != impl_->bodies.end()) skip = it->second->body.get();
  }
  RayCallback cb(from, to, skip, hitTriggers);
  // Bullet's default ray test against convex shapes is off by centimetres on a big box of
  // ground (a wheel would ride on air); the GJK cast is exact enough.
  cb.m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
  impl_->world.rayTest(from, to, cb);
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
        const size_t i = cb.child >= 0 && static_cast<size_t>(cb.child) < body->children.size() ? static_cast<size_t>(cb.child) : 0;
        hit->collider = body->children[i]->collider;
      }
    }
  }
  return true;
}

}  // namespace engine
