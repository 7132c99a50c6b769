#pragma once
/// Shows or hides its own object from a button: the close button of a dialogue, the "no"
/// of the exit question, the back button that brings the mode panel up again.
#include "engine/core/component.h"

class PanelSwitch : public engine::Component {
 public:
  void Show();
  void Hide();
};
