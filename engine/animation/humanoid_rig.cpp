// The bone layout of our humanoid: hips carry the legs and the chest, the chest the
// head and the arms; every bone's origin is its joint.
#include "engine/animation/humanoid_rig.h"

#include <string>

#include "engine/core/object.h"
#include "engine/core/runtime.h"

namespace engine {

namespace {
GameObject* bone(GameObject& parent, const std::string& name, Vec3 localPosition) {
  GameObject* b = parent.runtime().createObject(name, &parent);
  b->transform().setLocalPosition(localPosition);
  return b;
}
}  // namespace

HumanoidBones createHumanoidRig(GameObject& root) {
  using S = HumanoidSize;
  HumanoidBones b;
  b.hips = bone(root, "Hips", {0, S::kHipHeight, 0});
  b.chest = bone(*b.hips, "Chest", {0, S::kShoulderHeight - S::kHipHeight, 0});
  b.head = bone(*b.chest, "Head", {0, 0.15f, 0});
  const char* side[2] = {".L", ".R"};
  for (int s = 0; s < 2; ++s) {
    const float x = s == 0 ? -1.0f : 1.0f;
    b.upperArm[s] = bone(*b.chest, std::string("UpperArm") + side[s], {x * S::kShoulderHalfWidth, 0, 0});
    b.lowerArm[s] = bone(*b.upperArm[s], std::string("LowerArm") + side[s], {0, -S::kUpperArm, 0});
    b.hand[s] = bone(*b.lowerArm[s], std::string("Hand") + side[s], {0, -S::kLowerArm, 0});
    b.upperLeg[s] = bone(*b.hips, std::string("UpperLeg") + side[s], {x * 0.1f, 0, 0});
    b.lowerLeg[s] = bone(*b.upperLeg[s], std::string("LowerLeg") + side[s], {0, -S::kUpperLeg, 0});
  }
  return b;
}

}  // namespace engine
