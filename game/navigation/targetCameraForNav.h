#pragma once
/// The navigation view's camera: keeps a fixed world-space offset from the player's
/// vehicle. Unless the scene names the vehicle, it takes the first active vehicle
/// controller at the end of its first frame, once the level controller has removed the
/// vehicles that were not chosen.
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/task.h"

class targetCameraForNav : public engine::Component {
 public:
  engine::Ref<engine::GameObject> player;
  engine::Vec3 offset{0, 0, 0};

  engine::Task delay();
  engine::Task delayupdate();

 protected:
  void onStart() override;
  void onLateUpdate() override;
};
