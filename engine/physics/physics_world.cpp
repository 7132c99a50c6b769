// The physics world: Bullet objects for bodies and colliders, kept in step with the scene.
//
// Structure changes (a body or collider enabled, disabled, refreshed) only mark the world;
// sync() rebuilds what changed before the next step or query, so enabling a whole vehicle
// attaches each collider once, to the right body, whatever order the hooks ran in.
#include <algorithm>
#include <cmath>

#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/core/static_event.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_impl.h"
#include "engine/physics/rigid_body.h"

namespace engine {

using physics::BodyRecord;
using physics::ColliderRecord;

btVector3 toBt(Vec3 v) { return {v.x, v.y, v.z}; }
Vec3 fromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
btQuaternion toBt(Quat q) { return {q.x, q.y, q.z, q.w}; }
Quat fromBt(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }
btTransform poseOf(Vec3 position, Quat rotation) { return btTransform(toBt(rotation), toBt(position)); }

namespace physics {

int maskOf(int group) {
  switch (group) {
    case kStatic: return kBody;
    case kBody: return kStatic | kBody | kMovedScenery | kStillTrigger | kMovingTrigger;
    case kMovedScenery: return kBody | kStillTrigger | kMovingTrigger;
    case kStillTrigger: return kBody | kMovedScenery | kMovingTrigger;
    case kCameraOnly: return 0;
    default: return kBody | kMovedScenery | kStillTrigger | kMovingTrigger;
  }
}

Pair makePair(ColliderRecord* a, ColliderRecord* b) { return a->serial < b->serial ? Pair{a, b} : Pair{b, a}; }

void PoseWatch::reset(const GameObject& object) {
  levels_.clear();
  for (const GameObject* o = &object; o; o = o->parent()) {
    const Transform& t = o->transform();
    levels_.push_back({o, t.localPosition(), t.localRotation(), t.localScale()});
  }
}

bool PoseWatch::changed(const GameObject& object) {
  const GameObject* o = &object;
  for (const Level& l : levels_) {
    if (o != l.object) return reset(object), true;
    const Transform& t = o->transform();
    if (t.localPosition() != l.position || t.localRotation() != l.rotation || t.localScale() != l.scale)
      return reset(object), true;
    o = o->parent();
  }
  if (o) return reset(object), true;  // a new ancestor
  return false;
}

}  // namespace physics

namespace {

/// World scale of an object (lengths of its matrix's axes).
Vec3 worldScale(const GameObject& o) {
  const Mat4 m = o.transform().localToWorld();
  return {glm::length(Vec3(m[0])), glm::length(Vec3(m[1])), glm::length(Vec3(m[2]))};
}

/// World pose of a collider's shape: its object's pose moved by its centre.
btTransform colliderPose(const Collider& c) {
  const Transform& t = c.gameObject().transform();
  const Quat r = t.rotation();
  return poseOf(t.transformPoint(c.center), r);
}

btTransform bodyPose(const RigidBody& b) {
  const Transform& t = b.gameObject().transform();
  return poseOf(t.position(), t.rotation());
}

constexpr float kFriction = 0.6f;
constexpr uint64_t kSceneryCheckSteps = 4;

bool smoothMeshEdges(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int partA, int indexA,
                     const btCollisionObjectWrapper* b, int partB, int indexB) {
  // Each call only acts where its first object is a mesh triangle.
  btAdjustInternalEdgeContacts(cp, b, a, partB, indexB);
  btAdjustInternalEdgeContacts(cp, a, b, partA, indexA);
  return true;
}

}  // namespace

GameObject* RaycastHit::gameObject() const { return collider ? &collider->bodyObject() : nullptr; }

// ---- lifetime

PhysicsWorld::Impl::Impl(Runtime& rt) : runtime(rt) {
  world.setGravity(btVector3(0, -9.81f, 0));
  // Scenery is not re-boxed every step; what moves is updated where it moves.
  world.setForceUpdateAllAabbs(false);
  // A box landing on a road mesh touches each triangle at one point per step unless Bullet
  // samples a few perturbed poses; with one point it tips and skates sideways. Only shapes
  // against triangles get this: between two convex shapes it makes capsules wander.
  meshContacts.m_numPerturbationIterations = 3;
  meshContacts.m_minimumPointsPerturbationThreshold = 3;
  for (int shape : {BOX_SHAPE_PROXYTYPE, CAPSULE_SHAPE_PROXYTYPE, CONVEX_HULL_SHAPE_PROXYTYPE}) {
    dispatcher.registerCollisionCreateFunc(TRIANGLE_SHAPE_PROXYTYPE, shape, &meshContacts);
    dispatcher.registerCollisionCreateFunc(shape, TRIANGLE_SHAPE_PROXYTYPE, &meshContacts);
  }
  gContactAddedCallback = smoothMeshEdges;
}

PhysicsWorld::Impl::~Impl() {
  for (auto* b : bodyOrder) {
    for (auto& a : b->actions) {
      world.removeAction(a.action);
      if (a.detached) a.detached();
    }
    b->actions.clear();
    world.removeRigidBody(b->body.get());
  }
  for (auto* c : colliderOrder)
    if (c->object) world.removeCollisionObject(c->object.get());
}

PhysicsWorld::PhysicsWorld(Runtime& runtime) : runtime_(runtime), impl_(std::make_unique<Impl>(runtime)) {
  runtime_.addSubsystem(this);
  // Adopt what is live already: a world may come after the scene.
  runtime_.forEachLiveComponent([this](Component& c) {
    if (auto* b = dynamic_cast<RigidBody*>(&c))
      bodyEnabled(*b);
    else if (auto* col = dynamic_cast<Collider*>(&c))
      colliderEnabled(*col);
    return true;
  });
}

PhysicsWorld::~PhysicsWorld() {
  runtime_.removeSubsystem(this);
  for (auto* b : impl_->bodyOrder) {
    b->rigidBody->velocity_ = fromBt(b->body->getLinearVelocity());
    b->rigidBody->angularVelocity_ = fromBt(b->body->getAngularVelocity());
    b->rigidBody->record_ = nullptr;
  }
  for (auto* c : impl_->colliderOrder) c->collider->record_ = nullptr;
}

namespace {
std::unique_ptr<PhysicsWorld> gInstalled;  // the world install() made, until its runtime ends
}  // namespace

PhysicsWorld& PhysicsWorld::install(Runtime& runtime) {
  if (PhysicsWorld* w = of(runtime)) return *w;
  static const bool hooked = [] {
    // Runs as the runtime ends, after its objects are gone and before it is.
    detail::registerStaticReset([] { gInstalled.reset(); });
    return true;
  }();
  (void)hooked;
  gInstalled = std::make_unique<PhysicsWorld>(runtime);
  return *gInstalled;
}

PhysicsWorld* PhysicsWorld::find() { return Runtime::exists() ? of(Runtime::current()) : nullptr; }
PhysicsWorld* PhysicsWorld::of(Runtime& runtime) { return runtime.findSubsystem<PhysicsWorld>(); }

Vec3 PhysicsWorld::gravity() const { return fromBt(impl_->world.getGravity()); }

void PhysicsWorld::setGravity(Vec3 g) {
  impl_->world.setGravity(toBt(g));
  for (auto* b : impl_->bodyOrder) {
    if (b->rigidBody->useGravity() && !b->rigidBody->isKinematic()) b->body->setGravity(toBt(g));
    b->body->activate(true);
  }
}

btDiscreteDynamicsWorld& PhysicsWorld::bullet() { return impl_->world; }

btRigidBody* PhysicsWorld::bulletBody(RigidBody& body) {
  auto it = impl_->bodies.find(&body);
  return it == impl_->bodies.end() ? nullptr : it->second->body.get();
}

bool PhysicsWorld::addAction(RigidBody& body, btActionInterface* action, std::function<void()> detached) {
  auto it = impl_->bodies.find(&body);
  if (it == impl_->bodies.end() || !action) return false;
  it->second->actions.push_back({action, std::move(detached)});
  impl_->world.addAction(action);
  return true;
}

void PhysicsWorld::removeAction(btActionInterface* action) {
  for (auto* b : impl_->bodyOrder) {
    auto it = std::find_if(b->actions.begin(), b->actions.end(), [&](auto& a) { return a.action == action; });
    if (it != b->actions.end()) {
      impl_->world.removeAction(action);
      b->actions.erase(it);
      return;
    }
  }
}

int PhysicsWorld::bodyCount() {
  impl_->sync();
  return static_cast<int>(impl_->bodies.size());
}

int PhysicsWorld::colliderCount() {
  impl_->sync();
  return static_cast<int>(impl_->colliders.size());
}

// ---- components come and go

void PhysicsWorld::bodyEnabled(RigidBody& rb) {
  if (impl_->bodies.count(&rb)) return;
  auto rec = std::make_unique<BodyRecord>();
  rec->rigidBody = &rb;
  rec->compound = std::make_unique<btCompoundShape>();
  btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, rec->compound.get(), btVector3(1, 1, 1));
  info.m_friction = kFriction;
  info.m_linearDamping = 0;  // drag is ours: see preStep
  info.m_angularDamping = 0;
  rec->body = std::make_unique<btRigidBody>(info);
  rec->body->setUserPointer(rec.get());
  rec->body->setUserIndex(2);
  rec->body->setWorldTransform(bodyPose(rb));
  rec->body->setInterpolationWorldTransform(rec->body->getWorldTransform());
  rec->body->setLinearVelocity(toBt(rb.velocity_));
  rec->body->setAngularVelocity(toBt(rb.angularVelocity_));
  rec->watch.reset(rb.gameObject());
  rec->lastPosition = rb.transform().position();
  rb.record_ = rec.get();
  impl_->bodyOrder.push_back(rec.get());
  impl_->bodies.emplace(&rb, std::move(rec));
  impl_->structureDirty = true;  // colliders below it now move with it
}

void PhysicsWorld::bodyDisabled(RigidBody& rb) {
  auto it = impl_->bodies.find(&rb);
  if (it == impl_->bodies.end()) return;
  BodyRecord& rec = *it->second;
  rb.velocity_ = fromBt(rec.body->getLinearVelocity());
  rb.angularVelocity_ = fromBt(rec.body->getAngularVelocity());
  impl_->removeBody(rec);
  rb.record_ = nullptr;
  std::erase(impl_->bodyOrder, &rec);
  impl_->bodies.erase(it);
  impl_->structureDirty = true;
}

void PhysicsWorld::bodyChanged(RigidBody& rb) {
  auto it = impl_->bodies.find(&rb);
  if (it == impl_->bodies.end()) return;
  // Kinematic or not decides what a mesh becomes: rebuild the colliders too.
  auto children = it->second->children;
  auto triggers = it->second->triggers;
  for (auto* c : children) impl_->detach(*c);
  for (auto* c : triggers) impl_->detach(*c);
  it->second->shapeDirty = true;
  impl_->structureDirty = true;
}

void PhysicsWorld::colliderEnabled(Collider& c) {
  if (impl_->colliders.count(&c)) return;
  auto rec = std::make_unique<ColliderRecord>();
  rec->collider = &c;
  rec->serial = impl_->nextSerial++;
  c.record_ = rec.get();
  impl_->colliderOrder.push_back(rec.get());
  impl_->colliders.emplace(&c, std::move(rec));
  impl_->structureDirty = true;
}

void PhysicsWorld::colliderDisabled(Collider& c) {
  auto it = impl_->colliders.find(&c);
  if (it == impl_->colliders.end()) return;
  impl_->detach(*it->second);
  impl_->forgetPairs(it->second.get());
  c.record_ = nullptr;
  std::erase(impl_->colliderOrder, it->second.get());
  impl_->colliders.erase(it);
}

void PhysicsWorld::colliderChanged(Collider& c) {
  auto it = impl_->colliders.find(&c);
  if (it == impl_->colliders.end()) return;
  impl_->detach(*it->second);
  impl_->structureDirty = true;
}

// ---- structure

void PhysicsWorld::Impl::detach(ColliderRecord& rec) {
  if (!rec.attached) return;
  if (rec.object) {
    world.removeCollisionObject(rec.object.get());
    rec.object.reset();
    if (rec.body) std::erase(rec.body->triggers, &rec);
  } else if (rec.body) {
    std::erase(rec.body->children, &rec);
    rec.body->shapeDirty = true;
    structureDirty = true;
  }
  // The body's compound may still point at the shape until it is rebuilt.
  graveyard.push_back(std::move(rec.data));
  rec.data = {};
  rec.body = nullptr;
  rec.child = -1;
  rec.attached = false;
}

void PhysicsWorld::Impl::attach(ColliderRecord& rec) {
  Collider& c = *rec.collider;
  RigidBody* rb = c.attachedBody();
  BodyRecord* body = rb ? bodies.at(rb).get() : nullptr;
  rec.trigger = c.isTrigger;
  rec.cameraOnly = c.cameraOnly && !body && !c.isTrigger;
  buildShape(rec.data, c, worldScale(c.gameObject()), body && !rb->isKinematic());
  rec.attached = true;
  rec.body = body;
  if (body && !rec.trigger) {
    body->children.push_back(&rec);
    body->shapeDirty = true;
    return;
  }
  rec.object = std::make_unique<btCollisionObject>();
  btCollisionObject& o = *rec.object;
  o.setCollisionShape(rec.data.shape.get());
  o.setUserPointer(&rec);
  o.setUserIndex(1);
  o.setFriction(kFriction);
  o.setWorldTransform(colliderPose(c));
  int flags = btCollisionObject::CF_STATIC_OBJECT;
  if (rec.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  if (rec.data.edges) flags |= btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
  if (body) {
    // A trigger riding on a body follows it each step.
    flags = btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE;
    o.setActivationState(DISABLE_DEACTIVATION);
    rec.group = physics::kMovingTrigger;
    o.setIgnoreCollisionCheck(body->body.get(), true);  // nor does Bullet test it against its own body
    body->triggers.push_back(&rec);
  } else if (rec.cameraOnly) {
    flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    o.setActivationState(ISLAND_SLEEPING);
    rec.group = physics::kCameraOnly;
  } else {
    // Still scenery sleeps: Bullet neither re-boxes it nor tests it against other sleepers.
    o.setActivationState(ISLAND_SLEEPING);
    rec.group = rec.trigger ? physics::kStillTrigger : physics::kStatic;
  }
  o.setCollisionFlags(flags);
  world.addCollisionObject(&o, rec.group, physics::maskOf(rec.group));
  rec.watch.reset(c.gameObject());
}

void PhysicsWorld::Impl::rebuildBody(BodyRecord& rec) {
  RigidBody& rb = *rec.rigidBody;
  btRigidBody& body = *rec.body;
  if (body.isInWorld()) world.removeRigidBody(&body);
  auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(rec.children.size()));
  const btTransform inverseBody = bodyPose(rb).inverse();
  for (size_t i = 0; i < rec.children.size(); ++i) {
    ColliderRecord* c = rec.children[i];
    c->child = static_cast<int>(i);
    compound->addChildShape(inverseBody * colliderPose(*c->collider), c->data.shape.get());
  }
  body.setCollisionShape(compound.get());
  rec.compound = std::move(compound);

  const bool kinematic = rb.isKinematic();
  // A scene file may say 0 kg; a dynamic body needs mass (the setter's rule: 1 kg).
  const float mass = kinematic ? 0.0f : rb.mass() > 0 ? rb.mass() : 1.0f;
  btVector3 inertia(0, 0, 0);
  if (!kinematic) {
    if (rec.children.empty())
      inertia = btVector3(1, 1, 1) * mass;
    else
      rec.compound->calculateLocalInertia(mass, inertia);
  }
  body.setMassProps(mass, inertia);
  body.updateInertiaTensor();
  // Continuous collision for anything that could cross its own thickness in one step, so a
  // fast crate neither tunnels into a thin road mesh nor gets squeezed out sideways.
  if (!kinematic && !rec.children.empty()) {
    btVector3 lo, hi;
    rec.compound->getAabb(btTransform::getIdentity(), lo, hi);
    const btVector3 extent = hi - lo;
    const float thinnest = std::min({extent.x(), extent.y(), extent.z()});
    body.setCcdMotionThreshold(thinnest * 0.5f);
    body.setCcdSweptSphereRadius(thinnest * 0.4f);
  }
  int flags =
      body.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
  if (kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  body.setCollisionFlags(flags);
  body.setFlags(rb.useGravity() && !kinematic ? 0 : BT_DISABLE_WORLD_GRAVITY);
  body.forceActivationState(kinematic ? DISABLE_DEACTIVATION : ACTIVE_TAG);
  body.setDeactivationTime(0);
  // A kinematic body meets what scenery that moves meets: dynamic bodies and triggers,
  // never the buildings or another kinematic body.
  const int group = kinematic ? physics::kMovedScenery : physics::kBody;
  world.addRigidBody(&body, group, physics::maskOf(group));
  if (!rb.useGravity() || kinematic) body.setGravity(btVector3(0, 0, 0));
  rec.shapeDirty = false;
}

void PhysicsWorld::Impl::removeBody(BodyRecord& rec) {
  for (auto& a : rec.actions) {
    world.removeAction(a.action);
    if (a.detached) a.detached();
  }
  rec.actions.clear();
  auto children = rec.children;
  auto triggers = rec.triggers;
  for (auto* c : children) detach(*c);
  for (auto* c : triggers) detach(*c);
  if (rec.body->isInWorld()) world.removeRigidBody(rec.body.get());
}

void PhysicsWorld::Impl::sync() {
  if (!structureDirty || stepping) return;
  structureDirty = false;
  for (auto* rec : colliderOrder) {
    RigidBody* want = rec->collider->attachedBody();
    BodyRecord* wantRec = want ? bodies.at(want).get() : nullptr;
    if (rec->attached && (rec->body != wantRec || rec->trigger != rec->collider->isTrigger)) detach(*rec);
    if (!rec->attached) attach(*rec);
  }
  for (auto* b : bodyOrder)
    if (b->shapeDirty) rebuildBody(*b);
  graveyard.clear();
}

void PhysicsWorld::Impl::forgetPairs(const ColliderRecord* rec) {
  std::erase_if(touching, [rec](const physics::Pair& p) { return p.first == rec || p.second == rec; });
}

// ---- the step

void PhysicsWorld::Impl::preStep(float dt) {
  for (BodyRecord* b : bodyOrder) {
    RigidBody& rb = *b->rigidBody;
    btRigidBody& body = *b->body;
    GameObject& obj = rb.gameObject();
    if (rb.isKinematic()) {
      // Bullet works out a kinematic body's velocity from where it was to where it is.
      if (b->watch.changed(obj)) body.setWorldTransform(bodyPose(rb));
    } else {
      if (b->watch.changed(obj)) {
        // Moved by a script: a teleport that keeps the velocity.
        body.setWorldTransform(bodyPose(rb));
        body.setInterpolationWorldTransform(body.getWorldTransform());
        body.activate(true);
      }
      // Drag: each step scales the velocity by max(0, 1 - drag x step).
      const float keep =
          std::clamp(1.0f - rb.linearDrag() * dt, 0.0f, 1.0f);  // a negative drag from a file never speeds it up
      const float keepSpin = std::clamp(1.0f - rb.angularDrag() * dt, 0.0f, 1.0f);
      if (keep < 1) body.setLinearVelocity(body.getLinearVelocity() * keep);
      if (keepSpin < 1) body.setAngularVelocity(body.getAngularVelocity() * keepSpin);
      if (rb.pendingForce_ != Vec3(0)) {
        body.applyCentralForce(toBt(rb.pendingForce_));
        body.activate(true);
      }
    }
    rb.pendingForce_ = Vec3(0);
  }
  ++stepCount;
  for (ColliderRecord* c : colliderOrder) {
    if (!c->object) continue;
    GameObject& obj = c->collider->gameObject();
    // Scenery that has never moved is looked at every kSceneryCheckSteps-th step (spread
    // over the steps by creation order): a town is mostly buildings that never move, and a
    // character that starts walking is caught within a few centimetres. Once it has moved
    // it is checked every step.
    const bool still =
        c->group == physics::kStatic || c->group == physics::kStillTrigger || c->group == physics::kCameraOnly;
    if (still && (c->serial + stepCount) % kSceneryCheckSteps != 0) continue;
    if (!c->body && !c->watch.changed(obj)) continue;
    if (c->body && !c->body->body->isActive() && !c->watch.changed(obj)) continue;
    btCollisionObject& o = *c->object;
    o.setWorldTransform(colliderPose(*c->collider));
    if (c->group == physics::kStatic || c->group == physics::kStillTrigger) {
      // Scenery that moves (a walker, a door) becomes a moving obstacle for good.
      world.removeCollisionObject(&o);
      c->group = c->trigger ? physics::kMovingTrigger : physics::kMovedScenery;
      int flags = btCollisionObject::CF_KINEMATIC_OBJECT;
      if (c->trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
      o.setCollisionFlags(flags);
      o.forceActivationState(DISABLE_DEACTIVATION);
      world.addCollisionObject(&o, c->group, physics::maskOf(c->group));
    }
    world.updateSingleAabb(&o);
  }
}

void PhysicsWorld::Impl::postStep() {
  for (BodyRecord* b : bodyOrder) {
    RigidBody& rb = *b->rigidBody;
    if (rb.isKinematic() || !b->body->isActive()) continue;
    const btTransform& t = b->body->getWorldTransform();
    Transform& tr = rb.transform();
    tr.setPosition(fromBt(t.getOrigin()));
    tr.setRotation(fromBt(t.getRotation()));
    b->watch.reset(rb.gameObject());
  }
}

void PhysicsWorld::physicsStep(Runtime&, double dt) {
  impl_->sync();
  const float step = static_cast<float>(dt);
  impl_->preStep(step);
  impl_->stepping = true;
  // One fixed step, no sub-steps and no interpolation: the same inputs give the same run.
  impl_->world.stepSimulation(step, 0, step);
  impl_->stepping = false;
  impl_->postStep();
  impl_->collectAndDeliver();
}

}  // namespace engine
