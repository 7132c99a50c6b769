#include "game/actors/FuelHand.h"

#include "game/actors/ik_goals.h"

using engine::AvatarIKGoal;

void FuelHand::onStart() { animator = gameObject().getComponent<engine::Animator>(); }

void FuelHand::onIkPass() {
  engine::Animator* a = animator.get();
  if (!a) return;
  if (!ikActive) {
    releaseHand(*a, AvatarIKGoal::RightHand);
    return;
  }
  // Without a target the weights stay as the animation has them.
  const engine::GameObject* target = rightHandObj.get();
  if (!target) return;
  holdHand(*a, AvatarIKGoal::RightHand);
  setHandGoal(*a, AvatarIKGoal::RightHand, *target);
}
