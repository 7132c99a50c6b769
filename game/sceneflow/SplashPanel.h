#pragma once
/// The splash: 3 s of game time after it starts, the scene at build index 1 is loaded.
#include "engine/core/component.h"

class SplashPanel : public engine::Component {
 public:
  engine::Task changeScene();

 protected:
  void onStart() override;
};
