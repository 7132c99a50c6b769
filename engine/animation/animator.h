#pragma once
/// The animator of a character, door or barrier: bool parameters drive the state machine
/// of its controller, whose procedural clips pose the object's rig each frame; walking
/// states carry the object forward (+z) at `walkSpeed` m/s (root motion). Its enabled
/// flag is the component's own: a disabled animator moves nothing, keeps its parameters
/// and runs no IK pass (the IK pass hooks of its object are not called).
///
/// IK: during the pass, components of the same object set hand goals and the look-at;
/// what the last pass set is kept for reading (weights 0..1, positions and rotations in
/// world space) and applied to the rig after the pass (two-bone arms, head turn). Goals
/// hold for one pass; calls outside a pass are ignored (and logged once). Foot goals are
/// recorded but not applied: our characters' feet follow their clips.
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class AnimatorController;
class AnimationSystem;
void registerAnimationComponents();

enum class AvatarIKGoal { LeftHand = 0, RightHand = 1, LeftFoot = 2, RightFoot = 3 };

/// One IK call of a pass, in call order (for checks of what a pass did).
struct IkCall {
  enum class Kind { PositionWeight, RotationWeight, Position, Rotation, LookAtPosition, LookAtWeight };
  Kind kind;
  AvatarIKGoal goal = AvatarIKGoal::LeftHand;  // unused for look-at calls
  Vec4 value{0, 0, 0, 0};                      // weight in x, a position in xyz, a rotation as (x,y,z,w)
};

class Animator : public Component {
 public:
  /// The state machine; null gives an animator with parameters and no states.
  AnimatorController* controller = nullptr;
  /// Let walking states move the object.
  bool applyRootMotion = true;
  /// Root-motion pace of walking states, m/s.
  float walkSpeed = 1.4f;

  // ---- parameters (names are exact and case-sensitive)
  /// Sets a bool parameter; a name the controller does not declare is added (and logged
  /// once), so a misspelt name in a scene shows in the log instead of failing silently.
  void setBool(std::string_view name, bool value);
  /// The parameter's value; false for a name never set nor declared.
  bool getBool(std::string_view name) const;
  /// The current state's name ("" without a controller).
  const std::string& currentState() const { return state_; }
  /// Seconds spent in the current state.
  float stateTime() const { return stateTime_; }

  // ---- IK (call during the IK pass)
  /// True between the start of this animator's IK pass and the rig being posed by it.
  bool inIkPass() const { return ikOpen_; }
  void setIKPosition(AvatarIKGoal goal, Vec3 worldPosition);
  void setIKRotation(AvatarIKGoal goal, Quat worldRotation);
  void setIKPositionWeight(AvatarIKGoal goal, float weight);
  void setIKRotationWeight(AvatarIKGoal goal, float weight);
  void setLookAtPosition(Vec3 worldPosition);
  void setLookAtWeight(float weight);

  Vec3 ikPosition(AvatarIKGoal goal) const { return goals_[index(goal)].position; }
  Quat ikRotation(AvatarIKGoal goal) const { return goals_[index(goal)].rotation; }
  float ikPositionWeight(AvatarIKGoal goal) const { return goals_[index(goal)].positionWeight; }
  float ikRotationWeight(AvatarIKGoal goal) const { return goals_[index(goal)].rotationWeight; }
  Vec3 lookAtPosition() const { return lookAt_; }
  float lookAtWeight() const { return lookAtWeight_; }
  /// The IK calls of the last pass, in order.
  const std::vector<IkCall>& lastIkPass() const { return ikCalls_; }
  /// How many IK passes have run for this animator.
  long ikPassCount() const { return ikPasses_; }

  ~Animator() override;
  /// The bones the clips and IK move (opaque outside the animation module).
  struct Rig;

 protected:
  void onCreate() override;
  void onEnable() override;
  void onDisable() override;

 private:
  friend class AnimationSystem;
  friend struct AnimatorDriver;
  friend void registerAnimationComponents();
  struct Goal {
    Vec3 position{0, 0, 0};
    Quat rotation{1, 0, 0, 0};
    float positionWeight = 0;
    float rotationWeight = 0;
  };
  static size_t index(AvatarIKGoal g) { return static_cast<size_t>(g); }
  void beginIkPass();
  bool acceptIk();
  void ensureController();

  std::vector<std::pair<std::string, bool>> params_;
  const AnimatorController* boundController_ = nullptr;
  std::string state_;
  float stateTime_ = 0;
  float cycle_ = 0;  // walk cycle phase, radians
  std::array<Goal, 4> goals_{};
  Vec3 lookAt_{0, 0, 0};
  float lookAtWeight_ = 0;
  std::vector<IkCall> ikCalls_;
  long ikPasses_ = 0;
  bool ikOpen_ = false;
  bool warnedOutsidePass_ = false;
  std::shared_ptr<Rig> rig_;  // bones found by name and their rest poses, built on first use
};

}  // namespace engine
