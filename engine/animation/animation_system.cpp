// The animation backend: one per runtime, plugged into the frame loop on first use.
#include "engine/animation/animation_system.h"

#include <algorithm>
#include <memory>

#include "engine/animation/animator.h"
#include "engine/animation/animator_controller.h"
#include "engine/animation/clips.h"
#include "engine/animation/tween.h"
#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/core/static_event.h"

namespace engine {

namespace {
std::unique_ptr<AnimationSystem> gSystem;
Runtime* gOwner = nullptr;
}  // namespace

AnimationSystem* AnimationSystem::find(Runtime& rt) { return gOwner == &rt ? gSystem.get() : nullptr; }

AnimationSystem& AnimationSystem::of(Runtime& rt) {
  if (AnimationSystem* s = find(rt)) return *s;
  static const bool hooked = [] {
    // The system ends with its runtime (statics are reset when a runtime ends).
    detail::registerStaticReset([] {
      gSystem.reset();
      gOwner = nullptr;
    });
    return true;
  }();
  (void)hooked;
  gSystem.reset(new AnimationSystem(rt));
  gOwner = &rt;
  return *gSystem;
}

AnimationSystem::AnimationSystem(Runtime& rt) : rt_(rt) {
  rt.addSubsystem(this);
  // Only the objects whose animator opened a pass this frame (in animate, just before).
  rt.setIkPassObjects([this](std::vector<const GameObject*>& objects) {
    for (const Animator* a : animators_)
      if (a->ikOpen_) objects.push_back(&a->gameObject());
  });
}

AnimationSystem::~AnimationSystem() {
  rt_.removeSubsystem(this);
  rt_.setIkPassObjects({});
}

void AnimationSystem::add(Animator& a) {
  if (std::find(animators_.begin(), animators_.end(), &a) == animators_.end()) animators_.push_back(&a);
}

void AnimationSystem::remove(Animator& a) { std::erase(animators_, &a); }

bool AnimationSystem::ikPassAllowed(const Component& c) {
  const Animator* a = c.gameObject().getComponent<Animator>();
  if (!a || !a->isActiveAndEnabled()) return false;
  return !a->controller || a->controller->ikPass;
}

void AnimationSystem::animate(Runtime& rt, double dt) {
  tween::advance(rt, dt);
  const auto walk = animators_;  // a clip may not add or remove animators, but be safe
  for (Animator* a : walk) {
    if (!a->isActiveAndEnabled()) continue;
    rt.guard(a, "animate", [&] { AnimatorDriver::step(*a, static_cast<float>(dt)); });
    if (ikPassAllowed(*a)) a->beginIkPass();
  }
}

void AnimationSystem::applyIk(Runtime& rt) {
  const auto walk = animators_;
  for (Animator* a : walk) {
    if (!a->ikOpen_) continue;
    a->ikOpen_ = false;
    if (a->isActiveAndEnabled()) rt.guard(a, "apply IK", [&] { AnimatorDriver::applyIk(*a); });
  }
}

}  // namespace engine
