/*
 * Converts between Euler degrees, quaternions and view directions; quatFromEuler and eulerFromQuat
 * must keep the same axis order, or a rotation would not survive the round trip.
 */
#include "engine/core/math.h"

#include <cmath>
#include <glm/gtx/euler_angles.hpp>

namespace engine {

Quat quatFromEuler(Vec3 degrees) {
  const Vec3 r = glm::radians(degrees);
  const Quat qx = glm::angleAxis(r.x, Vec3(1, 0, 0));
  const Quat qy = glm::angleAxis(r.y, Vec3(0, 1, 0));
  const Quat qz = glm::angleAxis(r.z, Vec3(0, 0, 1));
  // The rightmost factor acts first, so z is applied before x and y.
  return glm::normalize(qy * qx * qz);
}

namespace {
float wrapDegrees(float d) {
  d = std::fmod(d, 360.0f);
  // fmod keeps the sign: -90 stays -90 and becomes 270 here.
  if (d < 0) d += 360.0f;
  if (d >= 359.9995f) d = 0;  // keep 360 - epsilon from showing up as 360
  return d;
}
}  // namespace

Vec3 eulerFromQuat(Quat q) {
  float yaw = 0, pitch = 0, roll = 0;
  glm::extractEulerAngleYXZ(glm::mat4_cast(glm::normalize(q)), yaw, pitch, roll);
  return {wrapDegrees(glm::degrees(pitch)), wrapDegrees(glm::degrees(yaw)), wrapDegrees(glm::degrees(roll))};
}

Quat lookRotation(Vec3 direction, Vec3 up) {
  if (glm::length(direction) < 1e-6f) return Quat(1, 0, 0, 0);
  direction = glm::normalize(direction);
  // Near-parallel vectors have almost no cross product, which would leave the view's right axis
  // undefined.
  if (std::abs(glm::dot(direction, glm::normalize(up))) > 0.9999f) {
    // looking straight up or down: any up perpendicular to the view will do
    up = std::abs(direction.z) < 0.9f ? Vec3(0, 0, 1) : Vec3(1, 0, 0);
  }
  return glm::quatLookAtLH(direction, up);
}

}  // namespace engine
