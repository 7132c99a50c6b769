/*
 * Writes IK weights and goals straight to the animator it is given, keeping no state between
 * calls.
 */
#include "game/actors/ik_goals.h"

void releaseHand(engine::Animator& animator, engine::AvatarIKGoal hand) {
  animator.setIKPositionWeight(hand, 0);
  animator.setIKRotationWeight(hand, 0);
}

void holdHand(engine::Animator& animator, engine::AvatarIKGoal hand) {
  animator.setIKPositionWeight(hand, 1);
  animator.setIKRotationWeight(hand, 1);
}

// Weights stay as holdHand or releaseHand left them, so the goal pulls the hand only after
// holdHand.
void setHandGoal(engine::Animator& animator, engine::AvatarIKGoal hand, const engine::GameObject& target) {
  animator.setIKPosition(hand, target.transform().position());
  animator.setIKRotation(hand, target.transform().rotation());
}

void lookAtIfSet(engine::Animator& animator, const engine::Ref<engine::GameObject>& target) {
  const engine::GameObject* look = target.get();
  if (!look) return;
  animator.setLookAtWeight(1);
  animator.setLookAtPosition(look->transform().position());
}
