#pragma once
/// Switches the ad facade on its own object on one second after the object is created.
#include "engine/core/component.h"

class AdInvoker : public engine::Component {
 public:
  void EnableAds();

 protected:
  void onCreate() override;
};
