#pragma once
/// Position, rotation and scale of a scene object relative to its parent.
#include "engine/core/math.h"

namespace engine {

class GameObject;

class Transform {
 public:
  explicit Transform(GameObject& owner) : owner_(owner) {}

  Vec3 localPosition() const { return localPosition_; }
  void setLocalPosition(Vec3 p) { localPosition_ = p; }
  Quat localRotation() const { return localRotation_; }
  void setLocalRotation(Quat q) { localRotation_ = glm::normalize(q); }
  Vec3 localScale() const { return localScale_; }
  void setLocalScale(Vec3 s) { localScale_ = s; }
  /// Local rotation as Euler angles in degrees (z, then x, then y).
  Vec3 localEulerAngles() const { return eulerFromQuat(localRotation_); }
  void setLocalEulerAngles(Vec3 degrees) { setLocalRotation(quatFromEuler(degrees)); }

  Vec3 position() const;
  void setPosition(Vec3 world);
  Quat rotation() const;
  void setRotation(Quat world);
  Vec3 eulerAngles() const { return eulerFromQuat(rotation()); }
  void setEulerAngles(Vec3 degrees) { setRotation(quatFromEuler(degrees)); }

  Vec3 forward() const { return rotation() * Vec3(0, 0, 1); }
  Vec3 right() const { return rotation() * Vec3(1, 0, 0); }
  Vec3 up() const { return rotation() * Vec3(0, 1, 0); }

  /// Turn so that forward points at `target` (world space), up towards `worldUp`.
  void lookAt(Vec3 target, Vec3 worldUp = {0, 1, 0});
  /// Rotate by Euler angles in degrees about the object's own axes.
  void rotateLocal(Vec3 degrees) { setLocalRotation(localRotation_ * quatFromEuler(degrees)); }
  /// Rotate by `degrees` about a world-space axis through the object's own origin.
  void rotateAroundWorldAxis(Vec3 axis, float degrees);

  Mat4 localMatrix() const;
  Mat4 localToWorld() const;
  Vec3 transformPoint(Vec3 local) const;
  Vec3 inverseTransformPoint(Vec3 world) const;

  GameObject& gameObject() const { return owner_; }

 private:
  GameObject& owner_;
  Vec3 localPosition_{0, 0, 0};
  Quat localRotation_{1, 0, 0, 0};
  Vec3 localScale_{1, 1, 1};
};

}  // namespace engine
