#pragma once
/// Hides its own object once the route line, having led to `stop`, leads on to something
/// else: the marker of a stop whose scene hides nothing (the security check, level 10's
/// pickup) goes as that scene hands the vehicle back, as every other stop's marker does.
/// It looks after the frame's timed sequences, so it goes in the frame the route moves on.
#include "engine/core/component.h"
#include "engine/core/object.h"

class HideWhenRouteMovesOn : public engine::Component {
 public:
  /// The route target the marker belongs to.
  engine::Ref<engine::GameObject> stop;

 protected:
  void onLateUpdate() override;

 private:
  bool ledHere_ = false;
};
