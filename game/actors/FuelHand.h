#pragma once
/// The pump attendant's right hand, pinned to `rightHandObj` in every IK pass while
/// `ikActive`; released at once (weights 0) when it is not.
#include "engine/animation/animator.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

class FuelHand : public engine::Component {
 public:
  /// The character's own animator, fetched at the start.
  engine::Ref<engine::Animator> animator;
  bool ikActive = false;
  engine::Ref<engine::GameObject> rightHandObj;

 protected:
  void onStart() override;
  void onIkPass() override;
};
