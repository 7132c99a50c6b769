#include "game/actors/lerp.h"

#include <algorithm>

#include "engine/core/runtime.h"

void lerp::onUpdate() {
  if (!star) return;
  const float t = std::clamp(interpolateAmount * runtime().time().deltaTime(), 0.0f, 1.0f);
  engine::Transform& a = pointA->transform();
  const engine::Vec3 from = a.position();
  const engine::Vec3 to = pointB->transform().position();
  // At t = 1 place it exactly: from + (to - from) x 1 can miss by a rounding step.
  a.setPosition(t >= 1.0f ? to : from + (to - from) * t);
}
