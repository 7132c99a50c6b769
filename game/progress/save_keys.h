#pragma once
/// Every key the game keeps in the key-value store, in one place. Keys are exact,
/// case-sensitive strings; a composite key is a fixed prefix followed directly by plain
/// decimal numbers, with no separator ("tyrePurchased" + 12 + 1 -> "tyrePurchased121").
/// Screens must take their keys from here, never spell them out themselves.
#include <cstdint>
#include <string>
#include <string_view>

namespace keys {

// ---- values stored under the keys below
/// A bought or unlocked item is marked with 2 (not 1).
inline constexpr int32_t bought = 2;
/// An owned vehicle stores this text under unlockedPlayer(id).
inline constexpr std::string_view purchased = "Purchased";

// ---- plain keys (type, value when absent)
inline constexpr std::string_view coins = "coins";                    ///< int32, 0: coin balance
inline constexpr std::string_view gems = "gems";                      ///< int32, 0: gem balance
inline constexpr std::string_view level = "Level";                    ///< int32, 1: unlocked levels
inline constexpr std::string_view selectedPlayer = "selectedPlayer";  ///< int32, 0: vehicle index
inline constexpr std::string_view playMode = "playMode";              ///< int32, 1: mode 1..4
inline constexpr std::string_view mode = "Mode";                      ///< int32, 0: mode as chosen
inline constexpr std::string_view unlockMode3 = "UnlockMode3";        ///< int32, 0: 2 = unlocked
inline constexpr std::string_view unlockMode4 = "UnlockMode4";        ///< int32, 0: 2 = unlocked
inline constexpr std::string_view audio = "audio";                    ///< float, 1: master volume 0..1
inline constexpr std::string_view sound = "sound";                    ///< string, "" (= "on"): "on"/"off"
inline constexpr std::string_view control = "cntrol";                 ///< int32, 0: 0 arrows, 1 tilt, 2 wheel
inline constexpr std::string_view qualityLevel = "QualityLevel";      ///< string, "": "Low"/"Medium"/"High"
inline constexpr std::string_view firstTime = "FirstTime";            ///< int32, 0: 1 once the decal is set
inline constexpr std::string_view decal = "Decal";                    ///< int32, 0: decal selection (10)

// ---- defaults of the reads that have one
inline constexpr int32_t levelDefault = 1;
inline constexpr int32_t playModeDefault = 1;
inline constexpr float audioDefault = 1.0f;

// ---- composite keys: vehicle id = the vehicle's playerID; item index is zero-based
/// string: "Purchased" when the vehicle is owned.
std::string unlockedPlayer(int vehicleId);
/// int32: applied paint colour; the only key with text after the number.
std::string playerColor(int vehicleId);
/// int32: 2 when that colour is bought.
std::string colorPurchased(int vehicleId, int colourIndex);
/// int32: fitted tyre set.
std::string playerTyres(int vehicleId);
/// int32: 2 when that tyre set is bought.
std::string tyrePurchased(int vehicleId, int tyreIndex);
/// int32: fitted spoiler.
std::string playerSpoilers(int vehicleId);
/// int32: 2 when that spoiler is bought.
std::string spoilerPurchased(int vehicleId, int spoilerIndex);
/// int32: applied decal.
std::string playerDecals(int vehicleId);
/// int32: 2 when that decal is bought.
std::string decalsPurchased(int vehicleId, int decalIndex);
/// int32: 2, written for the level the next-level step moves to.
std::string levelId(int levelIndex);

}  // namespace keys
