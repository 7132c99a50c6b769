#pragma once
/// A small rewarded offer: asks for a rewarded advert tagged "x2" and shows the last
/// reward it received on its label. Pays nothing into the progress store.
#include <string>

#include "engine/core/component.h"

namespace engine::ui {
class Text;
}

class testReward : public engine::Component {
 public:
  engine::Ref<engine::ui::Text> cashs;

  void Reward();
  /// The reward handler: "x2" and "x4" write their label, other tags are ignored.
  void GiveReward(std::string rewardvalue);

 protected:
  void onEnable() override;
  void onDisable() override;
};
