#include "game/actors/CameraRotate.h"

#include <algorithm>
#include <cmath>

#include "engine/core/runtime.h"
#include "engine/input/input.h"

namespace {

// The orbit is tuned per frame, not per second: the lag depends on the frame rate.
constexpr float kStep = 0.02f;

// Unsigned angle between two directions, 0..180 degrees.
float angleBetween(engine::Vec3 a, engine::Vec3 b) {
  const float d = glm::dot(glm::normalize(a), glm::normalize(b));
  return glm::degrees(std::acos(std::clamp(d, -1.0f, 1.0f)));
}

// Normalised linear interpolation along the shorter arc (q and -q are one rotation; the
// straight line between them would pass through zero).
engine::Quat nlerp(engine::Quat from, engine::Quat to, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  if (glm::dot(from, to) < 0) to = -to;
  return glm::normalize(from * (1 - t) + to * t);
}

// Clamp that stays defined when a scene author swaps the limits (the lower one wins).
float clampTo(float v, float min, float max) { return v < min ? min : (v > max ? max : v); }

struct OrbitInput {
  float x = 0, y = 0, wheel = 0;
  bool precisionZoom = false;
};

OrbitInput readInput() {
  using namespace engine::input;
  OrbitInput in;
  const Input* input = Input::find();
  if (!input) return in;  // no input device (a headless run): the camera just settles
  in.x = input->axis("Mouse X");
  in.y = input->axis("Mouse Y");
  in.wheel = input->axis("Mouse ScrollWheel");
  in.precisionZoom =
      input->mouseButton(MouseButton::Middle) && input->key(Key::LeftAlt) && input->key(Key::LeftControl);
  return in;
}

}  // namespace

void CameraRotate::onEnable() { Init(); }
void CameraRotate::onStart() { Init(); }

void CameraRotate::Init() {
  engine::Transform& camera = transform();
  if (!targetObject) {
    engine::GameObject* target = runtime().createObject("Cam Target");
    target->transform().setPosition(camera.position() + camera.forward() * averageDistance);
    targetObject = target;
  }
  currentDistance = desiredDistance = averageDistance;
  rotation = currentRotation = desiredRotation = camera.rotation();
  // Unsigned angles: a camera that starts with a negative yaw or pitched up swings to
  // the mirrored pose first.
  xDeg = angleBetween({1, 0, 0}, camera.right());
  yDeg = angleBetween({0, 1, 0}, camera.up());
}

float CameraRotate::ClampAngle(float angle, float min, float max) {
  if (angle < -360) angle += 360;
  if (angle > 360) angle -= 360;
  return clampTo(angle, min, max);
}

void CameraRotate::onLateUpdate() {
  engine::Transform& camera = transform();
  const OrbitInput in = readInput();
  const float dampening = kStep * zoomDampening;

  // Precision zoom with middle button, left Alt and left Control; the orbit below still
  // reads the same vertical drag.
  if (in.precisionZoom)
    desiredDistance -= in.y * kStep * static_cast<float>(zoomSpeed) * 0.125f * std::abs(desiredDistance);
  xDeg += in.x * xSpeed * kStep;
  yDeg -= in.y * ySpeed * kStep;
  yDeg = ClampAngle(yDeg, static_cast<float>(yMinLimit), static_cast<float>(yMaxLimit));

  desiredRotation = engine::quatFromEuler({yDeg, xDeg, 0});
  currentRotation = camera.rotation();
  rotation = nlerp(currentRotation, desiredRotation, dampening);
  camera.setRotation(rotation);
  idleTimer = 0;
  idleSmooth = 0;

  desiredDistance -= in.wheel * kStep * static_cast<float>(zoomSpeed) * std::abs(desiredDistance);
  desiredDistance = clampTo(desiredDistance, minDistance, maxDistance);
  currentDistance += (desiredDistance - currentDistance) * clampTo(dampening, 0, 1);

  position = targetObject->transform().position() - (rotation * engine::Vec3(0, 0, 1) * currentDistance + targetOffset);
  camera.setPosition(position);
}
