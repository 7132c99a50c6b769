/*
 * Works out world placement by walking up the parent chain on each call, with nothing cached.
 * Setters convert a world value into the parent's space and store only the local result. Moving a
 * parent therefore carries its children along.
 */
#include "engine/core/transform.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/object.h"

namespace engine {

namespace {
const Transform* parentOf(const Transform& t) {
  GameObject* p = t.gameObject().parent();
  return p ? &p->transform() : nullptr;
}
}  // namespace

Mat4 Transform::localMatrix() const {
  // Scale applies first, then rotation, then translation: unrotated, with scale 2 and position
  // (5,0,0), the point (1,0,0) lands at (7,0,0).
  Mat4 m = glm::translate(Mat4(1), localPosition_) * glm::mat4_cast(localRotation_);
  return glm::scale(m, localScale_);
}

Mat4 Transform::localToWorld() const {
  const Transform* p = parentOf(*this);
  return p ? p->localToWorld() * localMatrix() : localMatrix();
}

Vec3 Transform::position() const {
  const Transform* p = parentOf(*this);
  return p ? p->transformPoint(localPosition_) : localPosition_;
}

void Transform::setPosition(Vec3 world) {
  const Transform* p = parentOf(*this);
  localPosition_ = p ? p->inverseTransformPoint(world) : world;
}

Quat Transform::rotation() const {
  const Transform* p = parentOf(*this);
  return p ? glm::normalize(p->rotation() * localRotation_) : localRotation_;
}

void Transform::setRotation(Quat world) {
  const Transform* p = parentOf(*this);
  // World is parent times local, so the parent's inverse goes on the left.
  localRotation_ = glm::normalize(p ? glm::inverse(p->rotation()) * world : world);
}

void Transform::lookAt(Vec3 target, Vec3 worldUp) {
  const Vec3 dir = target - position();
  if (glm::length(dir) < 1e-6f) return;  // already there: keep the current facing
  setRotation(lookRotation(dir, worldUp));
}

void Transform::rotateAroundWorldAxis(Vec3 axis, float degrees) {
  if (glm::length(axis) < 1e-9f) return;
  // Multiplying on the left turns about the world axis; on the right it would be the object's own.
  setRotation(glm::angleAxis(glm::radians(degrees), glm::normalize(axis)) * rotation());
}

Vec3 Transform::transformPoint(Vec3 local) const { return Vec3(localToWorld() * Vec4(local, 1)); }

// Needs an invertible matrix, so no zero scale here or on an ancestor.
Vec3 Transform::inverseTransformPoint(Vec3 world) const { return Vec3(glm::inverse(localToWorld()) * Vec4(world, 1)); }

}  // namespace engine
