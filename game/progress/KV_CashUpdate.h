#pragma once
/// A currency label: shows the coins (when `cash`) or else the gems (when `gems`) in plain
/// decimal, refreshes before its first frame and on every change of that currency while
/// it is enabled. With both flags set it shows coins; with neither it does nothing.
#include "engine/core/component.h"
#include "engine/ui/text.h"

class KV_SaveData;

class KV_CashUpdate : public engine::Component {
 public:
  engine::Ref<engine::ui::Text> CashText;  ///< the coin label
  engine::Ref<engine::ui::Text> GemsText;  ///< the gem label
  bool cash = false;
  bool gems = false;

  /// Refresh the label from the store now; also the callback of the change events.
  void updateCash();

 protected:
  void onCreate() override;
  void onEnable() override;
  void onDisable() override;
  void onStart() override;

 private:
  KV_SaveData* database = nullptr;
};
