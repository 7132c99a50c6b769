#pragma once
/// The driving view: a camera rig that follows a vehicle from behind and above, catching
/// up smoothly in position and heading, and looks at a point above the vehicle. Runs in
/// late update on game time (at time scale 0 it stands still). Without a target it
/// follows the first active vehicle controller it finds.
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace engine {

class DrivingCamera : public Component {
 public:
  Ref<GameObject> target;       ///< the vehicle; unset: the first active vehicle controller's
  float distance = 6.5f;        ///< m behind the vehicle
  float height = 2.6f;          ///< m above it
  float lookHeight = 1.0f;      ///< m above the vehicle's origin the camera looks at
  float followSpeed = 6;        ///< 1/s: how fast the position closes the gap
  float turnSpeed = 3;          ///< 1/s: how fast the heading swings round behind the vehicle

  /// Jump straight to the resting pose behind the target (after a teleport or a cut).
  void snap();

 protected:
  void onEnable() override { snapPending_ = true; }
  void onLateUpdate() override;

 private:
  GameObject* findTarget();
  Vec3 heading_{0, 0, 1};
  bool snapPending_ = true;
};

}  // namespace engine
