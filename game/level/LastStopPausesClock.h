#pragma once
/// On each drivable vehicle: entering the volume of a level's last stop (its tag is one of
/// `stops`) is where that stop's scene takes the bus, so the countdown holds still from then
/// on (the level controller's `TimerPaused`). A bus that reaches the drop-off before the
/// clock runs out is not failed by the passengers still walking out; the level ends with
/// that scene, so nothing clears it. The scene's own steps are untouched.
#include <string>
#include <vector>

#include "engine/core/component.h"

class LastStopPausesClock : public engine::Component {
 public:
  /// The trigger tags of the levels' last stops.
  std::vector<std::string> stops;

 protected:
  void onTriggerEnter(engine::GameObject& other) override;
};
