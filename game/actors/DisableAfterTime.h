#pragma once
/// Hides its own object `time` seconds of game time (at least one frame) after each time
/// it is shown; hiding it earlier cancels the pending wait.
#include "engine/core/component.h"
#include "engine/core/task.h"

class DisableAfterTime : public engine::Component {
 public:
  float time = 0;

 protected:
  void onEnable() override;

 private:
  engine::Task hideLater();
};
