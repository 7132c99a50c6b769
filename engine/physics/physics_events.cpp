// Trigger-enter and contact-begin events. After each step every contact manifold is read;
// a pair of colliders with a point within kTouch counts as touching. A pair that touches
// now but did not after the last step is an entry (triggers) or a new contact (solids).
// Events are collected first and delivered after the scan, oldest collider first, so a
// handler that disables a collider cannot disturb the scan or the order.
#include <algorithm>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_impl.h"

namespace engine {

using physics::BodyRecord;
using physics::ColliderRecord;

namespace {

constexpr float kTouch = 0.01f;  // m: Bullet keeps points a little apart as well

/// The collider behind one side of a contact point (a compound's child index picks the
/// collider of a body).
ColliderRecord* recordOf(const btCollisionObject* o, int index) {
  if (o->getUserIndex() == 1) return static_cast<ColliderRecord*>(o->getUserPointer());
  if (o->getUserIndex() != 2) return nullptr;
  auto* body = static_cast<BodyRecord*>(o->getUserPointer());
  if (body->children.empty()) return nullptr;
  if (index < 0 || static_cast<size_t>(index) >= body->children.size()) return body->children.front();
  return body->children[static_cast<size_t>(index)];
}

struct Event {
  bool trigger;
  Ref<GameObject> receiver;
  Ref<GameObject> other;
};

/// The objects that hear about a collider: the one carrying its body, and its own.
void addParties(std::vector<Event>& out, bool trigger, const Collider& c, GameObject& other) {
  GameObject& bodyObject = c.bodyObject();
  out.push_back({trigger, &bodyObject, &other});
  if (&c.gameObject() != &bodyObject) out.push_back({trigger, &c.gameObject(), &other});
}

}  // namespace

void PhysicsWorld::Impl::collectAndDeliver() {
  now.clear();
  const int manifolds = dispatcher.getNumManifolds();
  for (int i = 0; i < manifolds; ++i) {
    const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    for (int j = 0; j < m->getNumContacts(); ++j) {
      const btManifoldPoint& p = m->getContactPoint(j);
      if (p.getDistance() > kTouch) continue;
      ColliderRecord* a = recordOf(m->getBody0(), p.m_index0);
      ColliderRecord* b = recordOf(m->getBody1(), p.m_index1);
      // A body's own trigger inside its own hull is no entry.
      if (!a || !b || a == b || (a->body && a->body == b->body)) continue;
      const physics::Pair pair = physics::makePair(a, b);
      if (now.empty() || !physics::PairOrder::same(now.back(), pair)) now.push_back(pair);
    }
  }
  std::sort(now.begin(), now.end(), physics::PairOrder{});
  now.erase(std::unique(now.begin(), now.end(), physics::PairOrder::same), now.end());

  // New pairs: in `now` but not in `touching` (both sorted).
  std::vector<Event> events;
  auto old = touching.begin();
  for (const physics::Pair& pair : now) {
    while (old != touching.end() && physics::PairOrder{}(*old, pair)) ++old;
    if (old != touching.end() && physics::PairOrder::same(*old, pair)) continue;
    const Collider& a = *pair.first->collider;
    const Collider& b = *pair.second->collider;
    if (pair.first->trigger || pair.second->trigger) {
      // Each side hears of the other collider's own object (the volume's tag).
      addParties(events, true, a, b.gameObject());
      addParties(events, true, b, a.gameObject());
    } else {
      // Each side hears of the object that carries the other's body.
      addParties(events, false, a, b.bodyObject());
      addParties(events, false, b, a.bodyObject());
    }
  }
  std::swap(touching, now);

  for (const Event& e : events) {
    GameObject* receiver = e.receiver.get();
    GameObject* other = e.other.get();
    if (!receiver || !other) continue;
    if (e.trigger)
      runtime.sendTriggerEnter(*receiver, *other);
    else
      runtime.sendContactBegin(*receiver, *other);
  }
}

}  // namespace engine
