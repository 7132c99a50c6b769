#pragma once
/// Slides its object once, when it starts, to `_targetLocation` (world) with a move tween
/// of `_mooveDuration` seconds and ease `_moveEase`; (0, 0, 0) means "where it is".
/// Re-enabling the object does not start another move.
#include "engine/animation/tween.h"
#include "engine/core/component.h"
#include "engine/core/math.h"

class ControlSetting : public engine::Component {
 public:
  enum class TweenKind { MovementOneWay = 0 };

  // Set by the scene author; not read by other components.
  engine::Vec3 _targetLocation{0, 0, 0};
  float _mooveDuration = 1;
  engine::Ease _moveEase = engine::Ease::Linear;
  TweenKind _tweenKind = TweenKind::MovementOneWay;

 protected:
  void onStart() override;
};
