// Objects, components and the hierarchy: creation, activation, enabling, destruction.
#include <algorithm>
#include <stdexcept>

#include "engine/core/arrivals.h"
#include "engine/core/assert.h"
#include "engine/core/errors.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/core/runtime_internal.h"
#include "engine/core/static_event.h"

namespace engine {

namespace {
Runtime* gCurrent = nullptr;
uint32_t gNextGeneration = 0;  // process-wide, so stale handles from an ended runtime never match

std::vector<std::function<void()>>& staticResets() {
  static std::vector<std::function<void()>> resets;
  return resets;
}
}  // namespace

namespace detail {
Object* resolveSlot(uint32_t index, uint32_t generation) {
  return gCurrent ? gCurrent->resolve(index, generation) : nullptr;
}
void throwMissing(const char* what) { throw MissingReference(what); }
void registerStaticReset(std::function<void()> reset) { staticResets().push_back(std::move(reset)); }
void logListenerFailure(const Component* owner, const char* what) { logFailure(owner, "event listener", what); }
}  // namespace detail

void logFailure(const Component* owner, std::string_view where, std::string_view what) {
  std::string line;
  if (owner) line = owner->type().name + " on " + owner->gameObject().path() + ", ";
  line += std::string(where) + ": " + std::string(what);
  log::error(line);
}

Runtime::Runtime() {
  if (gCurrent) throw std::logic_error("only one runtime may exist at a time");
  gCurrent = this;
  slots_.push_back({});  // slot 0 is the null handle
  survivors_ = std::make_unique<Scene>("DontDestroyOnLoad", -1);
}

Runtime::~Runtime() {
  // Loads still being parsed are waited for: their threads must not outlive the runtime.
  pendingLoad_.reset();
  abandonedLoads_.clear();
  // End every sequence first: their frames may hold handles and strings, nothing more.
  for (auto& s : sequences_)
    if (s->handle) s->handle.destroy();
  sequences_.clear();
  // Every handle reads as missing before anything is freed, so a destructor that looks
  // at another object finds it gone rather than half torn down. No hooks run here: the
  // game is over, and what a hook would touch may already be gone.
  slots_.clear();
  freeSlots_.clear();
  objects_.clear();
  for (auto& reset : staticResets()) reset();
  gCurrent = nullptr;
}

Runtime& Runtime::current() {
  if (!gCurrent) throw std::logic_error("no runtime exists");
  return *gCurrent;
}
bool Runtime::exists() { return gCurrent != nullptr; }

Object* Runtime::resolve(uint32_t index, uint32_t generation) const {
  if (index >= slots_.size()) return nullptr;
  const Slot& s = slots_[index];
  return s.generation == generation ? s.object : nullptr;
}

void Runtime::registerObject(Object& o) {
  uint32_t index;
  if (!freeSlots_.empty()) {
    index = freeSlots_.back();
    freeSlots_.pop_back();
  } else {
    index = static_cast<uint32_t>(slots_.size());
    slots_.push_back({});
  }
  slots_[index] = {&o, ++gNextGeneration};
  o.slot_ = index;
  o.generation_ = slots_[index].generation;
}

void Runtime::releaseSlot(Object& o) {
  if (o.slot_ == 0 || o.slot_ >= slots_.size()) return;
  // Freeing a slot another object holds would hand that object's handles to the next one made.
  KERBSIDE_ASSERT(slots_[o.slot_].object == &o);
  slots_[o.slot_] = {};
  freeSlots_.push_back(o.slot_);
  o.slot_ = 0;
}

bool Runtime::guard(const Component* owner, std::string_view where, const std::function<void()>& fn) {
  return guarded(owner, where, fn);
}

// ---- objects

GameObject* Runtime::createObject(std::string name, GameObject* parent) {
  auto owned = std::make_unique<GameObject>(*this, std::move(name));
  GameObject* obj = owned.get();
  registerObject(*obj);
  obj->ownerIndex_ = objects_.size();
  objects_.push_back(std::move(owned));
  if (parent) {
    obj->parent_ = parent;
    parent->children_.push_back(obj);
    obj->scene_ = parent->scene_;
  } else if (staging_ > 0) {
    staged_.push_back(obj);
  } else {
    if (!active_) active_ = std::make_unique<Scene>("Untitled", -1);
    obj->scene_ = active_.get();
    active_->roots_.push_back(obj);
  }
  return obj;
}

void Runtime::addRoot(GameObject& obj) {
  if (obj.scene_) obj.scene_->roots_.push_back(&obj);
}

void Runtime::removeRoot(GameObject& obj) {
  if (obj.scene_) std::erase(obj.scene_->roots_, &obj);
}

void Runtime::placeInScene(GameObject& obj, Scene* scene) {
  obj.scene_ = scene;
  for (GameObject* c : obj.children_) placeInScene(*c, scene);
}

void Runtime::keepAcrossLoads(GameObject* object) {
  if (!object) return;
  GameObject* root = object;
  while (root->parent_) root = root->parent_;
  if (root->scene_ == survivors_.get()) return;
  if (!root->scene_) {  // still staged: it goes straight to the survivors when attached
    std::erase(staged_, root);
  } else {
    removeRoot(*root);
  }
  placeInScene(*root, survivors_.get());
  survivors_->roots_.push_back(root);
}

void Runtime::beginStaging() { ++staging_; }

void Runtime::endStaging() {
  // An end without its begin would attach the objects of a scene still being built.
  KERBSIDE_ASSERT(staging_ > 0);
  if (staging_ == 0 || --staging_ > 0) return;
  auto roots = std::exchange(staged_, {});
  if (!active_) active_ = std::make_unique<Scene>("Untitled", -1);
  // Place everything first, so a created hook can already see the whole scene.
  for (GameObject* r : roots) {
    placeInScene(*r, active_.get());
    active_->roots_.push_back(r);
  }
  for (GameObject* r : roots)
    if (Ref<GameObject>(r) && r->activeInHierarchy()) onHierarchyActivated(*r);
}

GameObject* Runtime::findObject(std::string_view name) const {
  for (const auto& o : objects_)
    if (o->name_ == name && o->scene_) return o.get();
  return nullptr;
}

// A plain recursive function: wrapped in a std::function of its own, the walk paid an
// indirect call and its set-up for every object of the town.
bool Runtime::walkLive(const GameObject& o, const std::function<bool(Component&)>& fn) {
  if (!o.activeSelf_) return true;
  for (const auto& c : o.components_)
    if (c->live_ && !fn(*c)) return false;
  for (const GameObject* child : o.children_)
    if (!walkLive(*child, fn)) return false;
  return true;
}

void Runtime::forEachLiveComponent(const std::function<bool(Component&)>& fn) const {
  for (const Scene* s : {active_.get(), survivors_.get()}) {
    if (!s) continue;
    for (const GameObject* r : s->roots_)
      if (!walkLive(*r, fn)) return;
  }
}

// ---- components

void Runtime::attachComponent(GameObject& obj, Component& c) {
  c.object_ = &obj;
  c.type_ = TypeRegistry::global().find(typeid(c));
  c.serial_ = nextSerial_++;
  registerObject(c);
  if (!obj.activeInHierarchy()) return;
  c.created_ = true;
  guarded(&c, "created", [&] { c.onCreate(); });
  if (c.enabled_ && obj.activeInHierarchy() && Ref<Component>(&c)) goLive(c);
}

void Runtime::setComponentEnabled(Component& c, bool enabled) {
  if (c.enabled_ == enabled) return;
  c.enabled_ = enabled;
  if (!c.object_->activeInHierarchy() || !c.created_) return;
  if (enabled)
    goLive(c);
  else
    goDead(c);
}

void Runtime::goLive(Component& c) {
  if (c.live_ || c.destroyRequested_) return;
  c.live_ = true;
  live_.push_back(&c);
  liveDirty_ = true;
  ++liveChanges_;
  if (!c.started_ && !c.pendingStart_) {
    c.pendingStart_ = true;
    pendingStart_.push_back(&c);
  }
  guarded(&c, "enabled", [&] { c.onEnable(); });
}

void Runtime::goDead(Component& c) {
  if (!c.live_) return;
  c.live_ = false;
  liveDirty_ = true;
  ++liveChanges_;
  guarded(&c, "disabled", [&] { c.onDisable(); });
}

void Runtime::onHierarchyActivated(GameObject& obj) {
  // Components may deactivate their own object from a hook: check again at each step.
  const std::vector<Component*> comps = [&] {
    std::vector<Component*> v;
    for (auto& c : obj.components_) v.push_back(c.get());
    return v;
  }();
  for (Component* c : comps) {
    if (!obj.activeInHierarchy()) return;
    if (!c->created_) {
      c->created_ = true;
      guarded(c, "created", [&] { c->onCreate(); });
    }
    if (c->enabled_ && obj.activeInHierarchy()) goLive(*c);
  }
  const auto children = obj.children_;
  for (GameObject* child : children)
    if (child->activeSelf_ && obj.activeInHierarchy()) onHierarchyActivated(*child);
}

void Runtime::onHierarchyDeactivated(GameObject& obj) {
  // Disabled hooks may add components or children: walk copies.
  std::vector<Component*> comps;
  comps.reserve(obj.components_.size());
  for (auto& c : obj.components_) comps.push_back(c.get());
  for (Component* c : comps) {
    if (c->sequenceCount_ > 0) stopSequences(*c);  // sequences stop with their object
    goDead(*c);
  }
  for (GameObject* child : std::vector<GameObject*>(obj.children_))
    if (child->activeSelf_) onHierarchyDeactivated(*child);
}

void Runtime::removeSubsystem(Subsystem* subsystem) { std::erase(subsystems_, subsystem); }

// ---- physics events

namespace {
template <class Hook>
void sendToLiveComponents(GameObject& receiver, GameObject& other, const char* where, Hook hook) {
  std::vector<Component*> targets;
  for (auto& p : receiver.components()) targets.push_back(p.get());
  const Ref<GameObject> otherRef(&other);
  for (Component* c : targets)
    if (c->isActiveAndEnabled() && otherRef) guarded(c, where, [&] { hook(*c); });
}
}  // namespace

void Runtime::sendTriggerEnter(GameObject& receiver, GameObject& other) {
  if (eventTapped() && receiver.activeInHierarchy() &&
      std::any_of(receiver.components().begin(), receiver.components().end(), [](const auto& c) { return c->live_; }))
    noteEvent("trigger " + other.name() + (other.tag().empty() ? "" : " (" + other.tag() + ")") + " entered by " +
              receiver.name());
  sendToLiveComponents(receiver, other, "trigger enter", [&](Component& c) { c.onTriggerEnter(other); });
}

void Runtime::sendContactBegin(GameObject& receiver, GameObject& other) {
  sendToLiveComponents(receiver, other, "contact begin", [&](Component& c) { c.onContactBegin(other); });
}

void Runtime::seed(uint64_t seed) {
  seed_ = seed;
  randoms_.clear();
}

void Runtime::setEventTap(const void* owner, std::function<void(std::string_view)> tap) {
  std::erase_if(eventTaps_, [&](const auto& t) { return t.first == owner; });
  if (tap) eventTaps_.emplace_back(owner, std::move(tap));
}

Runtime::StartPoint Runtime::startPoint() const {
  StartPoint p;
  p.time = time_.time_ - (inFrame_ ? time_.delta_ : 0);
  p.realTime = time_.realTime_ - (inFrame_ ? time_.realDelta_ : 0);
  p.frame = time_.frame_ - (inFrame_ && time_.frame_ > 0 ? 1 : 0);
  p.fixedAccumulator = time_.fixedAccumulator_;
  p.timeScale = time_.scale_;
  for (const auto& [purpose, stream] : randoms_) p.randoms[purpose] = stream.state();
  p.arrivalSerials = arrivalSerials();
  return p;
}

bool Runtime::resumeFrom(const StartPoint& p) {
  std::map<std::string, RandomStream, std::less<>> randoms;
  for (const auto& [purpose, state] : p.randoms) {
    RandomStream stream(seed_, purpose);
    if (!stream.setState(state)) return false;
    randoms.emplace(purpose, stream);
  }
  randoms_ = std::move(randoms);
  time_.time_ = p.time;
  time_.realTime_ = p.realTime;
  time_.frame_ = p.frame;
  time_.fixedAccumulator_ = p.fixedAccumulator;
  time_.scale_ = p.timeScale;
  setArrivalSerials(p.arrivalSerials);
  return true;
}

RandomStream& Runtime::random(std::string_view purpose) {
  auto it = randoms_.find(purpose);
  if (it == randoms_.end()) it = randoms_.emplace(std::string(purpose), RandomStream(seed_, purpose)).first;
  return it->second;
}

int Runtime::randomRange(int min, int maxExclusive) { return random("game").range(min, maxExclusive); }

float Runtime::randomFloat(float min, float max) { return random("game").uniform(min, max); }

}  // namespace engine
