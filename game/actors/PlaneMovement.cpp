#include "game/actors/PlaneMovement.h"

#include "engine/core/runtime.h"

void PlaneMovement::onUpdate() {
  const float dt = runtime().time().deltaTime();
  // The x and z rates are multiplied by 0 on purpose: only the yaw of the prop moves.
  transform().rotateLocal({speedX * 0.0f * dt, speedY * 90.0f * dt, speedZ * 0.0f * dt});
}
