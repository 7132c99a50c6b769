/*
 * Adds yaw to its own stored angles, overwriting rotations made elsewhere.
 */
#include "game/actors/Rotate.h"

#include "engine/core/runtime.h"

void Rotate::onStart() { angle = transform().eulerAngles(); }

void Rotate::onUpdate() {
  angle.y += 100.0f * runtime().time().deltaTime();
  transform().setEulerAngles(angle);
}
