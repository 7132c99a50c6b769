#pragma once
/// Vector types of the engine. Conventions: y is up, +z is an object's forward and +x its
/// right (a left-handed frame); angles in the API are degrees; Euler rotations apply about
/// z, then x, then y.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <numbers>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

inline constexpr float kPi = std::numbers::pi_v<float>;

/// RGBA, each channel 0..1.
struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  friend bool operator==(const Color&, const Color&) = default;
  static constexpr Color red() { return {1, 0, 0, 1}; }
  static constexpr Color white() { return {1, 1, 1, 1}; }
  static constexpr Color black() { return {0, 0, 0, 1}; }
};

inline Vec4 toVec4(Color c) { return {c.r, c.g, c.b, c.a}; }

/// Rotation from Euler angles in degrees: z first, then x, then y.
Quat quatFromEuler(Vec3 degrees);
/// Euler angles in degrees (each 0..360) of a rotation, the inverse of quatFromEuler.
Vec3 eulerFromQuat(Quat q);
/// Rotation whose forward (+z) points along `direction` with its up as close to `up` as it gets.
Quat lookRotation(Vec3 direction, Vec3 up = {0, 1, 0});

}  // namespace engine
