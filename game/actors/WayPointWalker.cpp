#include "game/actors/WayPointWalker.h"

#include <algorithm>
#include <string>
#include <utility>

#include "engine/animation/animator.h"
#include "engine/core/errors.h"
#include "engine/core/runtime.h"

WayPointWalker::WayPointWalker(std::vector<engine::Ref<engine::GameObject>*> route, std::span<const WalkRule> rules,
                               engine::Ref<engine::GameObject>* seated)
    : route_(std::move(route)), rules_(rules), seated_(seated) {}

engine::GameObject* WayPointWalker::currentWayPoint() const {
  // A way-point destroyed this frame is still present until the end-of-frame flush, so
  // the character turns to the next one on the following frame.
  for (const engine::Ref<engine::GameObject>* wayPoint : route_)
    if (engine::GameObject* o = wayPoint->get()) return o;
  return nullptr;
}

std::vector<engine::GameObject*> WayPointWalker::wayPoints() const {
  std::vector<engine::GameObject*> present;
  for (const engine::Ref<engine::GameObject>* wayPoint : route_)
    if (engine::GameObject* o = wayPoint->get()) present.push_back(o);
  return present;
}

void WayPointWalker::onUpdate() {
  // A full look-at with the world's up: the character tilts on the steps into a bus.
  if (engine::GameObject* wayPoint = currentWayPoint()) transform().lookAt(wayPoint->transform().position());
}

void WayPointWalker::onTriggerEnter(engine::GameObject& other) {
  const std::string& tag = other.tag();
  const auto rule = std::find_if(rules_.begin(), rules_.end(), [&](const WalkRule& r) { return r.tag == tag; });
  if (rule == rules_.end()) return;
  switch (rule->action) {
    case WalkAction::RemoveWayPoint: removeWayPoint(rule->wayPoint); break;
    case WalkAction::RemoveWayPointThenSwap:
      removeWayPoint(rule->wayPoint);
      swap();
      break;
    case WalkAction::Sit: setOwnAnimatorBool("Sitting", true); break;
    case WalkAction::Swap: swap(); break;
    case WalkAction::StopWalking: setOwnAnimatorBool("Walking", false); break;
  }
}

void WayPointWalker::removeWayPoint(int index) {
  // Walking into the same volume twice finds the way-point already going and does nothing.
  engine::GameObject* wayPoint = engine::at(route_, index)->get();
  if (wayPoint && !wayPoint->destroyRequested()) runtime().destroy(wayPoint);
}

void WayPointWalker::setOwnAnimatorBool(std::string_view name, bool value) {
  // Looked up when needed: the scene may add or swap the animator after the start.
  auto* animator = gameObject().getComponent<engine::Animator>();
  if (!animator)
    throw engine::MissingReference(gameObject().path() + " has no Animator to set \"" + std::string(name) + "\"");
  animator->setBool(name, value);
}

void WayPointWalker::swap() {
  setOwnAnimatorBool("Sitting", true);
  if (!seated_) throw engine::MissingReference(gameObject().path() + " has no seated figure to swap in");
  (*seated_)->setActive(true);
  // Hiding the walker also ends this component's part: no more facing or volumes.
  gameObject().setActive(false);
}
