#pragma once
/// One driving action in the Settings screen's key list: its keys and its pad button. A press
/// of either button waits for the next key (or pad button) and binds it to the action, taking
/// it from any other; Escape (or Back on a pad) while waiting keeps what was bound. Bindings
/// are stored in the preferences at once.
#include <cstdint>
#include <string>

#include "engine/core/component.h"
#include "engine/ui/text.h"

class BindingRow : public engine::Component {
 public:
  std::string action;                  ///< "SteerLeft", "Handbrake", ...
  engine::Ref<engine::ui::Text> keys;  ///< "Left / A"
  engine::Ref<engine::ui::Text> pad;   ///< "D-pad left"

  /// The key button: the next key pressed becomes the action's first key.
  void ListenKey();
  /// The pad button: the next pad button pressed becomes the action's button.
  void ListenPad();
  /// Every action back to its first-start keys and buttons (the reset button).
  void ResetAll();

 protected:
  void onUpdate() override;
  void onDisable() override { listening_ = Listening::No; }

 private:
  enum class Listening { No, Key, Pad };
  void refresh();
  Listening listening_ = Listening::No;
  uint64_t startFrame_ = 0;  // the press that started listening is not the key to bind
};
