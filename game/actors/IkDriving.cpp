#include "game/actors/IkDriving.h"

#include "game/actors/ik_goals.h"

using engine::AvatarIKGoal;

void IkDriving::onStart() { animator = gameObject().getComponent<engine::Animator>(); }

void IkDriving::onIkPass() {
  engine::Animator* a = animator.get();
  if (!a) return;
  if (!ikActive) {
    releaseHand(*a, AvatarIKGoal::LeftHand);
    releaseHand(*a, AvatarIKGoal::RightHand);
    a->setLookAtWeight(0);
    return;
  }
  lookAtIfSet(*a, lookObj);
  // One hand on the wheel and one in the air looks worse than both left to the animation.
  const engine::GameObject* right = rightHandObj.get();
  const engine::GameObject* left = leftHandObj.get();
  if (!right || !left) return;
  holdHand(*a, AvatarIKGoal::LeftHand);
  holdHand(*a, AvatarIKGoal::RightHand);
  setHandGoal(*a, AvatarIKGoal::RightHand, *right);
  setHandGoal(*a, AvatarIKGoal::LeftHand, *left);
}
