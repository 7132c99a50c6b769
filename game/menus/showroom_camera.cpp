#include "game/menus/showroom_camera.h"

#include <algorithm>

engine::Quat nlerpRotation(engine::Quat from, engine::Quat to, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  if (glm::dot(from, to) < 0) to = -to;  // q and -q are one rotation: take the short way
  return glm::normalize(from * (1 - t) + to * t);
}

void stepCameraTowards(engine::Transform& camera, const engine::Transform& pose, float timeScale, float rate) {
  const float t = std::clamp(timeScale * rate, 0.0f, 1.0f);
  // Paused (time scale 0): not even a renormalisation may nudge the camera.
  if (t <= 0) return;
  const engine::Vec3 from = camera.position();
  const engine::Vec3 to = pose.position();
  camera.setPosition(t >= 1 ? to : from + (to - from) * t);
  camera.setRotation(nlerpRotation(camera.rotation(), pose.rotation(), t));
}
