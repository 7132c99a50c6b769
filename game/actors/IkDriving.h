#pragma once
/// The seated driver: in every IK pass while `ikActive`, both hands on their wheel targets
/// and the head towards `lookObj`; with either hand target missing neither hand is pinned.
/// With `ikActive` false everything is released at once (weights 0).
#include "engine/animation/animator.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

class IkDriving : public engine::Component {
 public:
  /// The driver's own animator, fetched at the start.
  engine::Ref<engine::Animator> animator;
  bool ikActive = false;
  engine::Ref<engine::GameObject> rightHandObj;
  engine::Ref<engine::GameObject> leftHandObj;
  engine::Ref<engine::GameObject> lookObj;

 protected:
  void onStart() override;
  void onIkPass() override;
};
