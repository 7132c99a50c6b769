#pragma once
/// IK pass steps shared by the characters that pin a hand or steer the gaze. Weights are
/// 0 or 1 at once: nothing blends over time.
#include "engine/animation/animator.h"
#include "engine/core/object.h"

/// Position and rotation weights of `hand` to 0: the animation has the hand back.
void releaseHand(engine::Animator& animator, engine::AvatarIKGoal hand);
/// Position and rotation weights of `hand` to 1.
void holdHand(engine::Animator& animator, engine::AvatarIKGoal hand);
/// The hand's position and rotation goals to `target`'s world pose.
void setHandGoal(engine::Animator& animator, engine::AvatarIKGoal hand, const engine::GameObject& target);
/// Look at `target` at full weight; a missing target leaves the look-at to the animation.
void lookAtIfSet(engine::Animator& animator, const engine::Ref<engine::GameObject>& target);
