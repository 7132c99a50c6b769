#pragma once
/// While `star` is set (the mission scripts set it for the fuel scene and clear it after),
/// pulls `pointA` towards `pointB` every frame by t = `interpolateAmount` x game delta,
/// clamped to 0..1: it slows as it nears, never overshoots, and at t = 1 lands on it.
#include "engine/core/component.h"
#include "engine/core/object.h"

class lerp : public engine::Component {
 public:
  engine::Ref<engine::GameObject> pointA;
  /// Only read.
  engine::Ref<engine::GameObject> pointB;
  /// Approach rate per second.
  float interpolateAmount = 0;
  bool star = false;

 protected:
  void onUpdate() override;
};
