// Destruction: asked for at any time, carried out at the frame's destruction flush.
//
// Nothing is freed while a list of the runtime may still point at it: destroyed objects
// and components go to a graveyard, the live list and the start queue drop them in one
// pass, and only then is their memory released. That keeps a scene unload of thousands
// of components linear, and no address is reused while a stale pointer to it remains.
#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/runtime_internal.h"

namespace engine {

void Runtime::destroy(GameObject* object) {
  if (!object || object->destroyRequested_) return;
  object->destroyRequested_ = true;
  destroyQueue_.emplace_back(object);
}

void Runtime::destroy(Component* component) {
  if (!component || component->destroyRequested_) return;
  component->destroyRequested_ = true;
  destroyComponentQueue_.emplace_back(component);
}

void Runtime::flushDestroyed() {
  if (flushing_) return;  // a hook of the flush asked for another: the loop below takes it
  flushing_ = true;
  // The queues hold handles: an entry freed earlier in this flush (a child whose parent
  // went first, a component whose object went first) reads as missing and is skipped.
  while (!destroyQueue_.empty() || !destroyComponentQueue_.empty()) {
    auto objects = std::exchange(destroyQueue_, {});
    for (const Ref<GameObject>& o : objects)
      if (GameObject* obj = o.get()) destroyNow(*obj);
    auto comps = std::exchange(destroyComponentQueue_, {});
    for (const Ref<Component>& c : comps)
      if (Component* comp = c.get()) destroyComponentNow(*comp);
  }
  freeGraveyard();
  flushing_ = false;
}

void Runtime::retire(Component& c) {
  c.destroyRequested_ = true;
  if (c.live_) ++liveChanges_;
  c.live_ = false;
  if (c.sequenceCount_ > 0) stopSequences(c);
  // Scheduled calls of a component whose handle reads missing are dropped by the next
  // walk of step 5; there is nothing to free for them here.
  releaseSlot(c);
  buriedComponents_ = true;
}

void Runtime::destroyComponentNow(Component& c) {
  goDead(c);
  if (c.created_) guarded(&c, "destroyed", [&] { c.onDestroy(); });
  retire(c);
  auto& list = c.object_->components_;
  auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &c; });
  if (it == list.end()) return;
  graveyardComponents_.push_back(std::move(*it));
  list.erase(it);
}

void Runtime::destroyNow(GameObject& obj) {
  obj.destroyRequested_ = true;
  // Children first, then this object: each disabled, then destroyed.
  for (GameObject* child : std::vector<GameObject*>(obj.children_)) destroyNow(*child);
  std::vector<Component*> comps;
  comps.reserve(obj.components_.size());
  for (auto& c : obj.components_) comps.push_back(c.get());
  for (Component* c : comps) goDead(*c);
  for (Component* c : comps) {
    c->destroyRequested_ = true;
    if (c->created_) guarded(c, "destroyed", [&] { c->onDestroy(); });
  }
  // What those hooks hung under this object goes with it.
  while (!obj.children_.empty()) destroyNow(*obj.children_.back());
  forEachSubsystem([&](Subsystem& s) { s.objectDestroyed(*this, obj); });
  for (auto& c : obj.components_) retire(*c);

  if (obj.parent_)
    std::erase(obj.parent_->children_, &obj);
  else if (obj.scene_)
    removeRoot(obj);
  else
    std::erase(staged_, &obj);
  releaseSlot(obj);
  // Swap-remove from the owner list; the object moves to the graveyard until the purge.
  const size_t at = obj.ownerIndex_;
  graveyardObjects_.push_back(std::move(objects_[at]));
  if (at + 1 != objects_.size()) {
    objects_[at] = std::move(objects_.back());
    objects_[at]->ownerIndex_ = at;
  }
  objects_.pop_back();
}

void Runtime::freeGraveyard() {
  if (buriedComponents_) {
    // A retired component has no slot any more; its memory is still held here.
    const auto retired = [](const Component* c) { return c->slot_ == 0; };
    std::erase_if(live_, retired);
    std::erase_if(pendingStart_, retired);
    updateListStale_.fill(true);
    buriedComponents_ = false;
  }
  graveyardComponents_.clear();
  graveyardObjects_.clear();
}

void Runtime::unloadActiveScene() {
  if (!active_) return;
  flushDestroyed();
  flushing_ = true;
  // The loader stages while the old scene goes, so objects its hooks create join the
  // next scene instead of the dying one. A hook may still move an object up to a root
  // of the dying scene: go round until none is left (a few rounds at most in practice).
  for (int round = 0; round < 8 && !active_->roots_.empty(); ++round) {
    std::vector<Ref<GameObject>> roots(active_->roots_.begin(), active_->roots_.end());
    for (const Ref<GameObject>& r : roots)
      if (GameObject* o = r.get(); o && o->scene_ == active_.get() && !o->parent_) destroyNow(*o);
  }
  flushing_ = false;
  flushDestroyed();  // what the unload's hooks asked for elsewhere, then the graveyard
  if (!active_->roots_.empty()) {
    log::error("scene " + active_->name() + " kept making root objects while it unloaded; they move to the next");
    for (GameObject* r : std::exchange(active_->roots_, {})) {
      placeInScene(*r, nullptr);
      staged_.push_back(r);
    }
  }
}

}  // namespace engine
