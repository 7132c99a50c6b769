#pragma once
/// Turns its object about its own up axis at 90 x `speedY` degrees per second of game
/// time; `speedX` and `speedZ` are kept for the scene author and turn nothing.
#include "engine/core/component.h"

class PlaneMovement : public engine::Component {
 public:
  float speedX = 0;
  float speedY = 0;
  float speedZ = 0;

 protected:
  void onUpdate() override;
};
