#pragma once
/// On a screen that needs the whole height (the customization view with its strip of
/// parts along the bottom): the banners go while it is shown and come back when it goes.
#include "engine/core/component.h"

class BannerFreeScreen : public engine::Component {
 protected:
  void onEnable() override;
  void onDisable() override;
};
