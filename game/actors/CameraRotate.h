#pragma once
/// The showcase orbit camera: dragging ("Mouse X", "Mouse Y") orbits `targetObject`, the
/// wheel zooms in proportion to the distance within [`minDistance`, `maxDistance`], and
/// rotation and distance follow with a lag of 0.02 x `zoomDampening` per frame (a fixed
/// step, not the frame time). Runs after the frame updates; pitch stays within the limits.
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

class CameraRotate : public engine::Component {
 public:
  /// The point orbited; when missing at initialisation a "Cam Target" is created.
  engine::Ref<engine::GameObject> targetObject;
  /// Shifts the camera relative to the target (subtracted after the orbit offset).
  engine::Vec3 targetOffset{0, 0, 0};
  float averageDistance = 5;
  float maxDistance = 20;
  float minDistance = 0.6f;
  /// Degrees per unit of axis input, times the 0.02 step.
  float xSpeed = 200;
  float ySpeed = 200;
  int yMinLimit = -80;
  int yMaxLimit = 80;
  int zoomSpeed = 40;
  float zoomDampening = 5;
  /// Kept for the scene author; nothing reads them.
  float panSpeed = 0.3f;
  float rotateOnOff = 1;

  /// Re-reads the orbit from the camera's pose now; creates "Cam Target" when needed.
  void Init();
  /// Wraps `angle` once into (-360, 360] and clamps it to [min, max] (degrees).
  static float ClampAngle(float angle, float min, float max);

  float desiredDistanceNow() const { return desiredDistance; }
  float currentDistanceNow() const { return currentDistance; }
  /// Yaw and pitch the orbit aims at, degrees.
  engine::Vec2 orbitDegrees() const { return {xDeg, yDeg}; }

 protected:
  void onEnable() override;
  void onStart() override;
  void onLateUpdate() override;

 private:
  float xDeg = 0;
  float yDeg = 0;
  float currentDistance = 0;
  float desiredDistance = 0;
  engine::Quat currentRotation{1, 0, 0, 0};
  engine::Quat desiredRotation{1, 0, 0, 0};
  engine::Quat rotation{1, 0, 0, 0};
  engine::Vec3 position{0, 0, 0};
  float idleTimer = 0;
  float idleSmooth = 0;
};
