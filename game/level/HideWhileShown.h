#pragma once
/// Keeps other objects out of sight while its own object is shown: a level's outcome
/// dialogue takes the driving controls away, and they come back as they were when it goes.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"

class HideWhileShown : public engine::Component {
 public:
  std::vector<engine::Ref<engine::GameObject>> targets;

 protected:
  void onEnable() override;
  void onDisable() override;

 private:
  /// The targets this hid (those already hidden are left alone when it goes).
  std::vector<engine::Ref<engine::GameObject>> hidden_;
};
