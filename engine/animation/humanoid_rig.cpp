// The bone layout of our humanoid: hips carry the legs and the chest, the chest the
// head and the arms; every bone's origin is its joint.
#include "engine/animation/humanoid_rig.h"

#include <string>

#include "engine/core/object.h"
#include "engine/core/runtime.h"

namespace engine {

namespace {
struct Builder {
  const BoneDresser& dress;
  /// A bone at `localPosition` in `parent` with its block of `size` at `centre`.
  GameObject* bone(GameObject& parent, const std::string& name, Vec3 localPosition, Vec3 size, Vec3 centre) const {
    GameObject* b = parent.runtime().createObject(name, &parent);
    b->transform().setLocalPosition(localPosition);
    if (dress) dress(*b, size, centre);
    return b;
  }
};
}  // namespace

HumanoidBones createHumanoidRig(GameObject& root, const BoneDresser& dress) {
  using S = HumanoidSize;
  const Builder k{dress};
  const float torso = S::kShoulderHeight - S::kHipHeight;
  HumanoidBones b;
  b.hips = k.bone(root, "Hips", {0, S::kHipHeight, 0}, {0.34f, 0.16f, 0.2f}, {0, 0, 0});
  b.chest = k.bone(*b.hips, "Chest", {0, torso, 0}, {0.38f, torso - 0.08f, 0.22f}, {0, -torso / 2 + 0.04f, 0});
  b.head = k.bone(*b.chest, "Head", {0, 0.15f, 0}, {0.24f, 0.26f, 0.24f}, {0, 0.1f, 0});
  const char* side[2] = {".L", ".R"};
  for (int s = 0; s < 2; ++s) {
    const float x = s == 0 ? -1.0f : 1.0f;
    b.upperArm[s] = k.bone(*b.chest, std::string("UpperArm") + side[s], {x * S::kShoulderHalfWidth, 0, 0},
                           {0.1f, S::kUpperArm, 0.1f}, {0, -S::kUpperArm / 2, 0});
    b.lowerArm[s] = k.bone(*b.upperArm[s], std::string("LowerArm") + side[s], {0, -S::kUpperArm, 0},
                           {0.09f, S::kLowerArm, 0.09f}, {0, -S::kLowerArm / 2, 0});
    b.hand[s] = k.bone(*b.lowerArm[s], std::string("Hand") + side[s], {0, -S::kLowerArm, 0}, {0.08f, 0.1f, 0.05f},
                       {0, -0.05f, 0});
    b.upperLeg[s] = k.bone(*b.hips, std::string("UpperLeg") + side[s], {x * 0.1f, 0, 0}, {0.14f, S::kUpperLeg, 0.14f},
                           {0, -S::kUpperLeg / 2, 0});
    b.lowerLeg[s] = k.bone(*b.upperLeg[s], std::string("LowerLeg") + side[s], {0, -S::kUpperLeg, 0},
                           {0.12f, S::kLowerLeg, 0.12f}, {0, -S::kLowerLeg / 2, 0});
  }
  return b;
}

}  // namespace engine
