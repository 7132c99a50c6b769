#pragma once
/// The checkpoint officer: walks six way-points with the shared walk ("Officer1" to
/// "Officer5" remove the first five, "Officer6" stops the walk so he keeps facing
/// `target6`) and, while `ikActive`, turns his head to `lookObj` in the IK pass.
#include "engine/animation/animator.h"
#include "game/actors/WayPointWalker.h"

class PoliceofficerCheckung : public WayPointWalker {
 public:
  PoliceofficerCheckung();
  WayPoint target1, target2, target3, target4, target5, target6;
  /// The officer's own animator, fetched at the start.
  engine::Ref<engine::Animator> animator;
  bool ikActive = false;
  engine::Ref<engine::GameObject> lookObj;

 protected:
  void onStart() override;
  void onIkPass() override;
};
