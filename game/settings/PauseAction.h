#pragma once
/// The pause action (Escape or P, Start on a pad, as bound in Settings) during a level: it
/// opens the pause menu, as the on-screen pause button does, and a second press resumes. It
/// does nothing while an outcome panel or the loading screen is up, or the driving HUD hidden
/// (a stop's scene plays).
#include "engine/core/component.h"
#include "engine/core/handle.h"

class KV_GameController;

class PauseAction : public engine::Component {
 public:
  engine::Ref<KV_GameController> controller;

 protected:
  void onUpdate() override;
};
