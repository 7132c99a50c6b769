/*
 * Builds the per-vehicle, per-item and per-level storage keys by appending decimal numbers to a
 * fixed prefix. The key functions all go through compose, so a change there, or to a prefix, makes
 * values already saved under the old text unreachable.
 */
#include "game/progress/save_keys.h"

namespace keys {

namespace {
// std::to_string writes plain decimal: no grouping, no leading zeros, '-' when negative.
std::string compose(std::string_view prefix, int a) { return std::string(prefix) + std::to_string(a); }
// The first number goes through the one-number form and the second is appended: ("colorPurchased",
// 3, 0) becomes "colorPurchased3", then "colorPurchased30".
std::string compose(std::string_view prefix, int a, int b) { return compose(prefix, a) + std::to_string(b); }
}  // namespace

std::string unlockedPlayer(int vehicleId) { return compose("UnlockedPlayer", vehicleId); }
// The suffix comes after the number, so id 4 gives "PlayerColor4playerStats".
std::string playerColor(int vehicleId) { return compose("PlayerColor", vehicleId) + "playerStats"; }
std::string colorPurchased(int vehicleId, int colourIndex) { return compose("colorPurchased", vehicleId, colourIndex); }
std::string playerTyres(int vehicleId) { return compose("PlayerTyres", vehicleId); }
std::string tyrePurchased(int vehicleId, int tyreIndex) { return compose("tyrePurchased", vehicleId, tyreIndex); }
std::string playerSpoilers(int vehicleId) { return compose("PlayerSpoilers", vehicleId); }
std::string spoilerPurchased(int vehicleId, int spoilerIndex) {
  return compose("spoilerPurchased", vehicleId, spoilerIndex);
}
std::string playerDecals(int vehicleId) { return compose("PlayerDecals", vehicleId); }
std::string decalsPurchased(int vehicleId, int decalIndex) { return compose("decalsPurchased", vehicleId, decalIndex); }
std::string levelId(int levelIndex) { return compose("level_id", levelIndex); }

}  // namespace keys
