#pragma once
/// The animation module: animators, controllers, tweens.
#include "engine/animation/animator.h"
#include "engine/animation/animator_controller.h"
#include "engine/animation/humanoid_rig.h"
#include "engine/animation/tween.h"

namespace engine {
/// Registers Animator (fields "controller", "applyRootMotion", "walkSpeed"), the Ease
/// enumeration, the "animatorControllers" asset kind and the built-in controllers
/// (idempotent).
void registerAnimationComponents();
}  // namespace engine
