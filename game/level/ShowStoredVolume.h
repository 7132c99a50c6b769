#pragma once
/// On a volume slider: each time the slider is shown it shows the stored master volume,
/// without raising its change event (the pause menu's slider opened at full volume
/// whatever the player had set).
#include "engine/core/component.h"

class ShowStoredVolume : public engine::Component {
 protected:
  void onEnable() override;
};
