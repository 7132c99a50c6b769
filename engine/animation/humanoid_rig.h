#pragma once
/// Our blocky humanoid's bones: 1.8 m tall, feet at the root's origin, facing +z, arms
/// hanging. Empty child objects named as the clips and the IK look for them ("Hips",
/// "Chest", "Head", "UpperArm.L", "LowerArm.L", "Hand.L", "UpperLeg.L", "LowerLeg.L" and
/// the ".R" side, +x being right); a scene hangs its boxes on them. Index 0 is left.
namespace engine {

class GameObject;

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
  static constexpr float kHipHeight = 0.95f;
  static constexpr float kShoulderHeight = 1.45f;
  static constexpr float kShoulderHalfWidth = 0.22f;
};

/// Creates the bones under `root` (works while a scene is staged).
HumanoidBones createHumanoidRig(GameObject& root);

}  // namespace engine
