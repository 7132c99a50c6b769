#pragma once
/// Spins its object about the world vertical at 100 degrees per second of game time;
/// the pitch and roll it had at the start are kept (and written back every frame).
#include "engine/core/component.h"
#include "engine/core/math.h"

class Rotate : public engine::Component {
 protected:
  void onStart() override;
  void onUpdate() override;

 private:
  /// World Euler angles in degrees, written back every frame.
  engine::Vec3 angle{0, 0, 0};
};
