#pragma once
/// Animator controllers: data-described state machines over bool parameters. A named,
/// process-wide asset; scenes name it in an Animator's `controller` field.
///
/// JSON form (what fromJson reads):
///   {"parameters": {"Walking": false, "Sitting": false},
///    "default": "Idle", "ikPass": true,
///    "states": [{"name": "Idle", "clip": "idle"},   (clips: idle walk sit wave openDoor hinge lift)
///               {"name": "Walking", "clip": "walk", "rootMotion": true},
///               {"name": "Door", "clip": "hinge", "hinge": "Hinge", "angle": 90, "speed": 120}],
///    "transitions": [{"from": "Idle", "to": "Walking", "when": {"Walking": true}},
///                    {"from": "*", "to": "Sitting", "when": {"Sitting": true}}]}
/// Transitions are tried in order, the first whose conditions all hold wins; "*" is any state.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/assets.h"
#include "engine/core/result.h"

namespace engine {

/// The procedural clips a state can play.
enum class ClipKind {
  Idle,      // stands still, limbs at rest
  Walk,      // leg and arm swing; carries the object forward when the state has root motion
  Sit,       // seated pose: thighs forward, shins down
  Wave,      // right arm up, forearm waving
  OpenDoor,  // right arm reaches forward for a handle, then pulls it in
  Hinge,     // turns the child `hinge` about local `axis` to `angle` degrees at `speed` deg/s
  Lift,      // the same motion, named for barriers (the arm lifts about its local x)
};

struct AnimatorState {
  std::string name;
  ClipKind clip = ClipKind::Idle;
  bool rootMotion = false;
  std::string hinge;  // child object turned by Hinge and Lift clips
  float angle = 0;    // degrees, the pose the hinge settles at
  float speed = 90;   // degrees per second towards `angle`
  int axis = 1;       // 0 x, 1 y, 2 z (local)
};

struct AnimatorCondition {
  std::string parameter;
  bool value = true;
};

struct AnimatorTransition {
  std::string from;  // a state name, or "*" for any
  std::string to;
  std::vector<AnimatorCondition> when;
};

class AnimatorController : public Asset {
 public:
  /// Bool parameters with their starting values.
  std::vector<std::pair<std::string, bool>> parameters;
  std::vector<AnimatorState> states;
  std::vector<AnimatorTransition> transitions;
  std::string defaultState;
  /// Whether the IK pass runs on this controller's layer.
  bool ikPass = true;

  /// Parses the JSON form above; a one-line message on any fault.
  static Result<AnimatorController> fromJson(std::string_view text);
  /// Takes the states, transitions and parameters of `other`, keeping this asset's name.
  void assign(AnimatorController&& other);
  const AnimatorState* findState(std::string_view name) const;
  bool hasParameter(std::string_view name) const;
};

/// Registers the controllers every scene may name (idempotent): "Humanoid" (Idle, Walking,
/// Sitting, Waving, OpeningDoor; "Walking", "Sitting", "Waving", "OpeningDoor"), "Door_open", "Door_Open", "Door_Open1"
/// (a hinge child "Hinge" swings open while the parameter of that name is true), "Barrier" ("BarrierOpen" lifts the
/// child "Arm").
void registerBuiltinControllers();

}  // namespace engine
