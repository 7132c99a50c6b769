#pragma once
/// The records of the vehicle-selection screen: one per vehicle of the roster, and the
/// bundle of the screen's widgets. Both are filled in by the scene author.
#include <cstdint>
#include <string>

#include "engine/core/object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

/// One vehicle of the roster.
struct PlayerAttributes {
  /// The vehicle's number in the unlock key (not its roster position).
  int32_t playerID = 0;
  /// The showroom model; only the shown vehicle's is active.
  engine::Ref<engine::GameObject> PlayerObject;
  /// 0..100: the targets of the speed, handling and acceleration bars.
  int32_t Speed = 0;
  int32_t Health = 0;
  int32_t Acceleration = 0;
  /// Still to be unlocked; re-read from the save for every position but the first.
  bool Locked = false;
  /// How a locked vehicle is unlocked; coins win over gems, gems over an advert.
  bool UnlockThroughGems = false;
  bool UnlockThroughWatchVideo = false;
  bool UnlockThroughCoins = false;
  /// The price, in gems for a gem vehicle.
  int32_t CoinsPrice = 0;
  /// A note for the scene author.
  std::string playerStats;
};

/// The vehicle-selection widgets.
struct Selection_Elements {
  engine::Ref<engine::GameObject> LoadingScreen;
  /// Stat bars (filled images).
  engine::Ref<engine::ui::Image> Speed_Bar, Handling_Bar, Acceleration_Bar;
  /// Continue with the shown vehicle; hidden while it is locked.
  engine::Ref<engine::ui::Button> PlayBtn;
  engine::Ref<engine::GameObject> NextBtn, PrevBtn;
  /// The coin purchase: shown only for a locked coin vehicle.
  engine::Ref<engine::ui::Button> BuyButton;
  engine::Ref<engine::ui::Text> playerPrice;
  /// The price display of a locked vehicle.
  engine::Ref<engine::GameObject> priceObject;
  /// Optional, inside priceObject and bound to buyPlayer by the scene: the unlock button of
  /// a gem or advert vehicle (hidden for coin vehicles, which have BuyButton), and its label
  /// ("20 gems" or "Watch advert").
  engine::Ref<engine::ui::Button> UnlockButton;
  engine::Ref<engine::ui::Text> UnlockLabel;
};
