// Animator parameters and the IK goals recorded during each pass. The state machine,
// root motion and rig posing run in AnimationSystem (animation_system.cpp).
#include "engine/animation/animator.h"

#include <algorithm>

#include "engine/animation/animation_system.h"
#include "engine/animation/animator_controller.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/runtime.h"

namespace engine {

namespace {
float clamp01(float w) { return std::clamp(w, 0.0f, 1.0f); }
}  // namespace

void Animator::ensureController() {
  if (boundController_ == controller) return;
  // A new controller brings its declared parameters; values already set are kept, so a
  // scene that sets a parameter before the controller is bound loses nothing.
  boundController_ = controller;
  if (!controller) return;
  for (const auto& param : controller->parameters) {
    auto it = std::find_if(params_.begin(), params_.end(), [&](const auto& p) { return p.first == param.first; });
    if (it == params_.end()) params_.emplace_back(param.first, param.second);
  }
  if (!controller->findState(state_)) {
    state_ = controller->defaultState;
    stateTime_ = 0;
  }
}

void Animator::setBool(std::string_view name, bool value) {
  ensureController();
  auto it = std::find_if(params_.begin(), params_.end(), [&](const auto& p) { return p.first == name; });
  if (it != params_.end()) {
    it->second = value;
    return;
  }
  if (controller && !controller->hasParameter(name))
    log::error("Animator on " + gameObject().path() + ": controller " + controller->name() + " has no parameter \"" +
               std::string(name) + "\"");
  params_.emplace_back(std::string(name), value);
}

bool Animator::getBool(std::string_view name) const {
  for (const auto& [n, v] : params_)
    if (n == name) return v;
  if (controller)
    for (const auto& [n, v] : controller->parameters)
      if (n == name) return v;
  return false;
}

void Animator::setIKPosition(AvatarIKGoal goal, Vec3 p) {
  if (!acceptIk()) return;
  goals_[index(goal)].position = p;
  ikCalls_.push_back({IkCall::Kind::Position, goal, Vec4(p, 0)});
}

void Animator::setIKRotation(AvatarIKGoal goal, Quat q) {
  if (!acceptIk()) return;
  goals_[index(goal)].rotation = glm::normalize(q);
  ikCalls_.push_back({IkCall::Kind::Rotation, goal, Vec4(q.x, q.y, q.z, q.w)});
}

void Animator::setIKPositionWeight(AvatarIKGoal goal, float w) {
  if (!acceptIk()) return;
  goals_[index(goal)].positionWeight = clamp01(w);
  ikCalls_.push_back({IkCall::Kind::PositionWeight, goal, Vec4(clamp01(w), 0, 0, 0)});
}

void Animator::setIKRotationWeight(AvatarIKGoal goal, float w) {
  if (!acceptIk()) return;
  goals_[index(goal)].rotationWeight = clamp01(w);
  ikCalls_.push_back({IkCall::Kind::RotationWeight, goal, Vec4(clamp01(w), 0, 0, 0)});
}

void Animator::setLookAtPosition(Vec3 p) {
  if (!acceptIk()) return;
  lookAt_ = p;
  ikCalls_.push_back({IkCall::Kind::LookAtPosition, AvatarIKGoal::LeftHand, Vec4(p, 0)});
}

void Animator::setLookAtWeight(float w) {
  if (!acceptIk()) return;
  lookAtWeight_ = clamp01(w);
  ikCalls_.push_back({IkCall::Kind::LookAtWeight, AvatarIKGoal::LeftHand, Vec4(clamp01(w), 0, 0, 0)});
}

bool Animator::acceptIk() {
  if (ikOpen_) return true;
  if (!warnedOutsidePass_)
    log::error("Animator on " + gameObject().path() + ": IK goals set outside its IK pass are ignored");
  warnedOutsidePass_ = true;
  return false;
}

void Animator::beginIkPass() {
  // Goals hold for one pass only: a component that stops setting them lets the
  // animation have the limb back on the next frame.
  for (Goal& g : goals_) g.positionWeight = g.rotationWeight = 0;
  lookAtWeight_ = 0;
  ikCalls_.clear();
  ++ikPasses_;
  ikOpen_ = true;
}

// Made as soon as an animator exists, even a disabled one, so that its gate keeps the IK
// pass from the components of an object whose animator is off.
void Animator::onCreate() { AnimationSystem::of(runtime()); }

void Animator::onEnable() {
  ensureController();
  AnimationSystem::of(runtime()).add(*this);
}

void Animator::onDisable() {
  ikOpen_ = false;
  if (auto* sys = AnimationSystem::find(runtime())) sys->remove(*this);
}

Animator::~Animator() {
  if (Runtime::exists())
    if (auto* sys = AnimationSystem::find(Runtime::current())) sys->remove(*this);
}

}  // namespace engine
