#pragma once
/// The player's progress. One instance for the whole process, created at static
/// initialisation and never replaced; every property reads or writes the key-value store
/// at once (nothing is cached). Writing Coins or Gems raises its change event every time,
/// also when the value did not change; the event carries no value.
#include <cstdint>

#include "engine/core/static_event.h"

class KV_SaveData {
 public:
  KV_SaveData(const KV_SaveData&) = delete;
  KV_SaveData& operator=(const KV_SaveData&) = delete;

  /// The single instance; lives as long as the process.
  static KV_SaveData instance;
  static KV_SaveData& Instance() { return instance; }

  /// Raised after every write of Coins / of Gems, synchronously, before the write returns.
  static engine::StaticEvent<> allCashUpdate;
  static engine::StaticEvent<> allGemsUpdate;

  /// Zero-based index of the level the gameplay scene shows; in memory only, 1 at start.
  int32_t CurrentLevel = 1;
  /// Kept for the record; nothing reads or writes it.
  int32_t CurrentPlayer = 0;

  /// "coins", 0 when absent. Any int32 is stored; callers check funds before spending.
  int32_t Coins() const;
  void Coins(int32_t value);
  /// "gems", 0 when absent.
  int32_t Gems() const;
  void Gems(int32_t value);
  /// "selectedPlayer", 0 when absent: roster position of the chosen vehicle.
  int32_t finalPlayer() const;
  void finalPlayer(int32_t value);
  /// "Level", 1 when absent: how many levels are unlocked (index i plays when i < Level).
  int32_t Level() const;
  void Level(int32_t value);
  /// Level as the unlocking reads it: never below 1. A save edited down to 0 or less would
  /// otherwise lock every level for good (completing one unlocks only at the frontier); it
  /// opens the first level instead, with one log line each time it is read so.
  int32_t unlockedLevels() const;
  /// "playMode", 1 when absent: the chosen game mode 1..4.
  int32_t ModeID() const;
  void ModeID(int32_t value);

  /// Coins += delta (negative to spend), saturating at the int32 limits; raises allCashUpdate.
  void addCoins(int32_t delta);
  /// Gems += delta, saturating at the int32 limits; raises allGemsUpdate.
  void addGems(int32_t delta);

 private:
  KV_SaveData();
};
