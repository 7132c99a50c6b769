#pragma once
/// The animation backend of a runtime (frame step 6): runs every enabled animator's state
/// machine and clips, moves walking objects (root motion), names the objects whose
/// animator is enabled as the only ones the IK pass visits, then applies the IK goals to the rigs.
/// Made and plugged in when the first animator is created (or a tween started); lives as
/// long as the runtime.
#include <vector>

#include "engine/core/subsystem.h"

namespace engine {

class Animator;
class Component;

class AnimationSystem : public Subsystem {
 public:
  static AnimationSystem& of(Runtime& rt);
  static AnimationSystem* find(Runtime& rt);
  ~AnimationSystem() override;

  void add(Animator& a);
  void remove(Animator& a);
  void animate(Runtime& rt, double dt) override;
  void applyIk(Runtime& rt) override;

  /// True when `c`'s object has an enabled animator whose controller runs the IK pass.
  static bool ikPassAllowed(const Component& c);

 private:
  explicit AnimationSystem(Runtime& rt);
  Runtime& rt_;
  std::vector<Animator*> animators_;
};

}  // namespace engine
