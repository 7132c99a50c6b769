#pragma once
/// The on-screen help of the driving keys: its text lists what each action is bound to now,
/// on the keyboard and (with a pad plugged in) on the pad, and follows every rebinding.
#include <string>

#include "engine/core/component.h"
#include "engine/ui/text.h"

class KeyHelp : public engine::Component {
 public:
  engine::Ref<engine::ui::Text> label;

  /// "Drive Up / W, brake Down / S, steer Left / A and Right / D, handbrake Space, ..."
  static std::string keyboardHelp();
  /// The same for the pad: "Pad: steer left stick or D-pad, drive RT or A button, ..."
  static std::string padHelp();

 protected:
  void onEnable() override { refresh(); }
  void onUpdate() override { refresh(); }

 private:
  void refresh();
};
