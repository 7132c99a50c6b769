#pragma once
/// The inner workings of an animator's frame: state machine, procedural clips, root
/// motion and IK on the rig (bones are child objects found by name: "UpperArm.L",
/// "LowerArm.L", "Hand.L" and the ".R" side, "UpperLeg.L", "LowerLeg.L" and ".R",
/// "Head"; a door's or barrier's moving part is the child its state names).
namespace engine {

class Animator;

struct AnimatorDriver {
  /// Transitions, the current state's clip and root motion for `dt` game seconds.
  static void step(Animator& a, float dt);
  /// Two-bone IK for the hands and the head turn, from the goals of the last pass.
  static void applyIk(Animator& a);
};

}  // namespace engine
