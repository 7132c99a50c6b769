// The player's progress survives the game being killed at any moment: a game that earns
// coins and gems, unlocks levels and buys vehicles and parts through the save it opens at
// start-up is killed from outside two hundred times, at random, on the same save folder.
// After every kill the save opens without repair and holds exactly the progress of the
// writes that had returned, or of those and the one in flight; nothing else changed. A
// purchase (coins lowered, then the item marked bought, as the garage does it) is one step:
// after a kill the coins and the item agree.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <variant>

#include "engine/core/log.h"
#include "engine/storage/save_store.h"
#include "engine/storage/sqlite_kv_store.h"
#include "game/progress/KV_SaveData.h"
#include "game/progress/player_save.h"
#include "game/progress/save_keys.h"
#include "tests/support/killed_child.h"

namespace {

// The save as its file holds it: key -> "type=value".
using Rows = std::map<std::string, std::string>;

// One step of progress each: a level's reward, a gem, the next level unlocked, a part or a
// vehicle bought (its price and the item in one transaction), coins spent.
struct EarnCoins {
  int32_t amount;
};
struct EarnGem {};
struct UnlockNextLevel {};
struct BuyPart {
  std::string key;
};
struct BuyVehicle {
  int vehicle;
};
using Step = std::variant<EarnCoins, EarnGem, UnlockNextLevel, BuyPart, BuyVehicle>;

Step stepAt(int64_t n) {
  const int k = static_cast<int>(n / 6);
  switch (n % 6) {
    case 0: return EarnCoins{250};
    case 1: return EarnGem{};
    case 2: return UnlockNextLevel{};
    case 3: return BuyPart{k % 2 ? keys::colorPurchased(k % 4, k / 4 % 8) : keys::tyrePurchased(k % 4, k / 4 % 4)};
    case 4: return BuyVehicle{k % 4};
    default: return EarnCoins{-200};
  }
}

constexpr int32_t kLastLevel = 10;
constexpr int32_t kPartPrice = 100;
constexpr int32_t kVehiclePrice = 150;

// What the game does for each step, through the save the app installed.
void play(const Step& step) {
  KV_SaveData& save = KV_SaveData::Instance();
  if (auto* earn = std::get_if<EarnCoins>(&step)) save.addCoins(earn->amount);
  if (std::holds_alternative<EarnGem>(step)) save.addGems(1);
  if (std::holds_alternative<UnlockNextLevel>(step)) save.Level(std::min(save.Level() + 1, kLastLevel));
  // The garage's order: the price first, then the item, committed together.
  if (auto* part = std::get_if<BuyPart>(&step)) {
    engine::KvStore::Transaction purchase(playerSave());
    save.addCoins(-kPartPrice);
    playerSave().setInt(part->key, keys::bought);
  }
  if (auto* buy = std::get_if<BuyVehicle>(&step)) {
    engine::KvStore::Transaction purchase(playerSave());
    save.addCoins(-kVehiclePrice);
    playerSave().setString(keys::unlockedPlayer(buy->vehicle), keys::purchased);
  }
}

// What the save should hold after each step, worked out apart from the game's code.
class Expected {
 public:
  void apply(const Step& step) {
    if (auto* earn = std::get_if<EarnCoins>(&step)) setInt(keys::coins, intAt(keys::coins, 0) + earn->amount);
    if (std::holds_alternative<EarnGem>(step)) setInt(keys::gems, intAt(keys::gems, 0) + 1);
    if (std::holds_alternative<UnlockNextLevel>(step))
      setInt(keys::level, std::min(intAt(keys::level, keys::levelDefault) + 1, kLastLevel));
    if (auto* part = std::get_if<BuyPart>(&step)) {
      setInt(keys::coins, intAt(keys::coins, 0) - kPartPrice);
      setInt(part->key, keys::bought);
    }
    if (auto* buy = std::get_if<BuyVehicle>(&step)) {
      setInt(keys::coins, intAt(keys::coins, 0) - kVehiclePrice);
      rows_[keys::unlockedPlayer(buy->vehicle)] = "string=" + std::string(keys::purchased);
    }
  }
  const Rows& rows() const { return rows_; }

 private:
  int32_t intAt(std::string_view key, int32_t fallback) const {
    auto it = rows_.find(std::string(key));
    return it == rows_.end() ? fallback : std::stoi(it->second.substr(4));
  }
  void setInt(std::string_view key, int32_t value) { rows_[std::string(key)] = "int=" + std::to_string(value); }
  Rows rows_;
};

Rows rowsOf(const std::string& file) {
  Rows rows;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT key, type || '=' || CAST(value AS TEXT) FROM kv", -1, &st, nullptr) == SQLITE_OK)
      while (sqlite3_step(st) == SQLITE_ROW)
        rows[reinterpret_cast<const char*>(sqlite3_column_text(st, 0))] =
            reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
    sqlite3_finalize(st);
  }
  sqlite3_close(db);
  return rows;
}

std::string describe(const Rows& rows) {
  std::string text;
  for (const auto& [key, value] : rows) text += key + ":" + value + " ";
  return text;
}

// In the child: the game starts on the save folder and plays on from step `next` until
// it is killed.
[[noreturn]] void playUntilKilled(const std::string& dir, int64_t next, kill_test::ChildReport& report) {
  engine::log::setEcho(false);
  engine::installSaveStore(dir);
  if (!dynamic_cast<engine::SqliteKvStore*>(&engine::KvStore::current())) _exit(3);
  report.ready();
  for (int64_t n = next;; ++n) {
    play(stepAt(n));
    report.stepReturned();
  }
}

struct TempFolder {
  std::filesystem::path path;
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kerbside-progress-XXXXXX").string();
    path = mkdtemp(pattern.data());
  }
  ~TempFolder() { std::filesystem::remove_all(path); }
};

TEST(KilledWhilePlaying, KeepsEveryProgressWriteThatReturnedAndNothingElse) {
  constexpr int kKills = 200;
  TempFolder folder;
  const std::string dir = folder.path.string();
  std::mt19937 rng(20261223);
  std::uniform_int_distribution<int> delayMicros(0, 6000);
  Expected expected;
  int64_t done = 0;  // steps the save holds
  int roundsWithWrites = 0, inFlightLanded = 0, afterAPurchase = 0;
  for (int round = 0; round < kKills; ++round) {
    // Every other kill counts its delay from the first returned write (see the save store's
    // own kill test): at least half of them land among the writes on a loaded machine.
    const auto from = round % 2 ? kill_test::DelayFrom::FirstWrite : kill_test::DelayFrom::Ready;
    const auto returned = kill_test::killAfter(
        std::chrono::microseconds(delayMicros(rng)),
        [&](kill_test::ChildReport& report) { playUntilKilled(dir, done, report); }, from);
    ASSERT_TRUE(returned) << "round " << round;
    roundsWithWrites += *returned > 0;
    // Killed with a purchase next in line: it was in flight, or about to be.
    afterAPurchase += std::holds_alternative<BuyPart>(stepAt(done + *returned)) ||
                      std::holds_alternative<BuyVehicle>(stepAt(done + *returned));
    for (int i = 0; i < *returned; ++i) expected.apply(stepAt(done++));

    engine::log::clear();
    auto store = engine::openSaveStore(dir);
    ASSERT_TRUE(engine::log::lines().empty()) << "round " << round << ": " << engine::log::lines().front().text;
    ASSERT_NE(dynamic_cast<engine::SqliteKvStore*>(store.get()), nullptr) << "round " << round;
    Rows saved = rowsOf(dir + "/" + engine::kSaveFileName);
    if (saved != expected.rows()) {
      // The write in flight when the kill came may have landed.
      expected.apply(stepAt(done++));
      ++inFlightLanded;
    }
    ASSERT_EQ(saved, expected.rows()) << "round " << round << " after " << done
                                      << " steps\nsaved:    " << describe(saved)
                                      << "\nexpected: " << describe(expected.rows());
  }
  // The kills must land among the writes, or the test would only kill games starting up.
  EXPECT_GE(roundsWithWrites, kKills / 4) << done << " steps in all, " << inFlightLanded << " landed unreported";
  EXPECT_GE(afterAPurchase, kKills / 10) << "too few kills came during a purchase";
  std::printf("%d kills, %d with writes, %d during a purchase, %d with the step in flight landed\n", kKills,
              roundsWithWrites, afterAPurchase, inFlightLanded);
}

}  // namespace
