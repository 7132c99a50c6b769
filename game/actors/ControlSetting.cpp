#include "game/actors/ControlSetting.h"

#include <glm/gtx/norm.hpp>

#include "engine/core/object.h"

namespace {
// Vectors this close count as equal (a scene file's 0 written as 1e-7 is still 0).
bool approximatelyEqual(engine::Vec3 a, engine::Vec3 b) { return glm::length2(a - b) < 1e-10f; }
}  // namespace

void ControlSetting::onStart() {
  if (_tweenKind != TweenKind::MovementOneWay) return;
  if (approximatelyEqual(_targetLocation, {0, 0, 0})) _targetLocation = transform().position();
  // Started and forgotten: the tween runs on game time and ends by itself.
  engine::tween::move(gameObject(), _targetLocation, _mooveDuration, _moveEase);
}
