#pragma once
/// Our blocky humanoid's bones: 1.8 m tall, feet at the root's origin, facing +z, arms
/// hanging. Empty child objects named as the clips and the IK look for them ("Hips",
/// "Chest", "Head", "UpperArm.L", "LowerArm.L", "Hand.L", "UpperLeg.L", "LowerLeg.L" and
/// the ".R" side, +x being right); a scene hangs its boxes on them. Index 0 is left.
#include <functional>

#include "engine/core/math.h"

namespace engine {

class GameObject;

/// Gives a bone its look: a box of full extents `size` centred at `centre` in the bone's
/// local space (the renderer's side adds a mesh there).
using BoneDresser = std::function<void(GameObject& bone, Vec3 size, Vec3 centre)>;

struct HumanoidBones {
  GameObject* hips = nullptr;
  GameObject* chest = nullptr;
  GameObject* head = nullptr;
  GameObject* upperArm[2] = {nullptr, nullptr};
  GameObject* lowerArm[2] = {nullptr, nullptr};
  GameObject* hand[2] = {nullptr, nullptr};
  GameObject* upperLeg[2] = {nullptr, nullptr};
  GameObject* lowerLeg[2] = {nullptr, nullptr};
};

/// Limb lengths, metres.
struct HumanoidSize {
  static constexpr float kUpperArm = 0.30f;
  static constexpr float kLowerArm = 0.28f;
  static constexpr float kUpperLeg = 0.45f;
  static constexpr float kLowerLeg = 0.45f;
  static constexpr float kHipHeight = 0.90f;  // the legs' length: feet on the ground
  static constexpr float kShoulderHeight = 1.45f;
  static constexpr float kShoulderHalfWidth = 0.22f;
};

/// Creates the bones under `root` (works while a scene is staged); `dress`, when given,
/// is called once for each bone with its block.
HumanoidBones createHumanoidRig(GameObject& root, const BoneDresser& dress = {});

}  // namespace engine
