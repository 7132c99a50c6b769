// The progress store: fresh-install values, write-through, change events, saturation.
#include <gtest/gtest.h>

#include <limits>

#include "game/progress/KV_SaveData.h"
#include "game/progress/currency_math.h"
#include "game/progress/save_keys.h"
#include "tests/game/game_fixture.h"

namespace {

// Drives the progress object through its getters, setters and add methods and compares the results
// with the key-value store beneath it. A setter writes to the store first and, for coins and gems,
// then raises a static event, so a handler can read the new value back. The add methods follow the
// same path but stop at the 32-bit limits, which the two pure arithmetic helpers are also checked
// for directly.
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

using SaveData = GameTest;

TEST_F(SaveData, FreshInstallReadsTheDefaults) {
  KV_SaveData& s = KV_SaveData::Instance();
  EXPECT_EQ(s.Coins(), 0);
  EXPECT_EQ(s.Gems(), 0);
  EXPECT_EQ(s.Level(), 1);
  EXPECT_EQ(s.finalPlayer(), 0);
  EXPECT_EQ(s.ModeID(), 1);
  EXPECT_EQ(s.CurrentLevel, 1);
  // the settings keys read with their own defaults
  EXPECT_FLOAT_EQ(store().getFloat(keys::audio, keys::audioDefault), 1.0f);
  EXPECT_EQ(store().getString(keys::sound), "");
  EXPECT_EQ(store().getInt(keys::control), 0);
}

TEST_F(SaveData, InstanceIsTheOneStaticInstance) { EXPECT_EQ(&KV_SaveData::Instance(), &KV_SaveData::instance); }

// Getter and setter share one name, and the types of these member pointers pick the right overload
// of the two.
struct PropertyCase {
  const char* key;
  int32_t (KV_SaveData::*get)() const;
  void (KV_SaveData::*set)(int32_t);
};

class SaveDataProperty : public GameTest, public ::testing::WithParamInterface<PropertyCase> {};

TEST_P(SaveDataProperty, WritesThroughAndReadsTheStoreAfresh) {
  const PropertyCase& p = GetParam();
  KV_SaveData& s = KV_SaveData::instance;
  (s.*p.set)(-7);
  // Reading the raw store under a literal key shows that the setter wrote through, and that a
  // negative number is kept as it is.
  EXPECT_EQ(store().getInt(p.key), -7);
  // nothing is cached: a change made behind its back is seen by the next read
  store().setInt(p.key, 42);
  EXPECT_EQ((s.*p.get)(), 42);
}

// The keys are spelled out rather than taken from the key constants, so a renamed constant fails
// here instead of silently orphaning values that players have already saved.
INSTANTIATE_TEST_SUITE_P(Properties, SaveDataProperty,
                         ::testing::Values(PropertyCase{"coins", &KV_SaveData::Coins, &KV_SaveData::Coins},
                                           PropertyCase{"gems", &KV_SaveData::Gems, &KV_SaveData::Gems},
                                           PropertyCase{"selectedPlayer", &KV_SaveData::finalPlayer,
                                                        &KV_SaveData::finalPlayer},
                                           PropertyCase{"Level", &KV_SaveData::Level, &KV_SaveData::Level},
                                           PropertyCase{"playMode", &KV_SaveData::ModeID, &KV_SaveData::ModeID}));

TEST_F(SaveData, EveryCurrencyWriteRaisesItsOwnEventEvenWithTheSameValue) {
  int cash = 0, gems = 0;
  // The handlers hold references to locals of this test, so they are valid only while its body
  // runs.
  KV_SaveData::allCashUpdate.subscribe([&] { ++cash; });
  KV_SaveData::allGemsUpdate.subscribe([&] { ++gems; });
  KV_SaveData& s = KV_SaveData::instance;
  s.Coins(100);
  // The second write of 100 changes nothing in the store but still counts, which is why two coin
  // events are expected.
  s.Coins(100);
  EXPECT_EQ(cash, 2);
  EXPECT_EQ(gems, 0);
  s.Gems(5);
  EXPECT_EQ(cash, 2);
  EXPECT_EQ(gems, 1);
  // the other properties raise nothing
  s.Level(3);
  s.finalPlayer(2);
  s.ModeID(4);
  EXPECT_EQ(cash, 2);
  EXPECT_EQ(gems, 1);
}

TEST_F(SaveData, TheEventFiresAfterTheValueIsStored) {
  // -1 is a value the test never stores, so a handler that did not run can't be mistaken for one
  // that did.
  int seen = -1;
  KV_SaveData::allCashUpdate.subscribe([&] { seen = KV_SaveData::instance.Coins(); });
  KV_SaveData::instance.Coins(250);
  EXPECT_EQ(seen, 250);
}

struct SaturationCase {
  int32_t a, b, sum, difference;
};

class Saturation : public ::testing::TestWithParam<SaturationCase> {};

// Both operations are checked on the same pair of operands, with `b` subtracted from `a` for the
// difference.
TEST_P(Saturation, AddAndSubtractStopAtTheInt32Limits) {
  const auto& c = GetParam();
  EXPECT_EQ(saturatingAdd(c.a, c.b), c.sum);
  EXPECT_EQ(saturatingSub(c.a, c.b), c.difference);
}

// The lower limit has no positive counterpart: 0 - kMin would be 2147483648, one above kMax, so it
// stops at kMax. Likewise -5 - kMax would be -2147483652, four below kMin, and stops at kMin.
INSTANTIATE_TEST_SUITE_P(Limits, Saturation,
                         ::testing::Values(SaturationCase{100, 250, 350, -150}, SaturationCase{kMax, 1, kMax, kMax - 1},
                                           SaturationCase{kMax - 10, 500, kMax, kMax - 510},
                                           SaturationCase{kMin, -1, kMin, kMin + 1},
                                           SaturationCase{0, kMin, kMin, kMax}, SaturationCase{kMax, kMax, kMax, 0},
                                           SaturationCase{kMin, kMin, kMin, 0},
                                           SaturationCase{-5, kMax, kMax - 5, kMin}));

TEST_F(SaveData, RewardsNearTheLimitSaturateInsteadOfWrapping) {
  KV_SaveData& s = KV_SaveData::instance;
  s.Coins(kMax - 100);
  // The exact sum would be 400 above the limit; a wrapped result would turn a rich player's
  // balance negative.
  s.addCoins(500);
  EXPECT_EQ(s.Coins(), kMax);
  s.Gems(kMin + 1);
  // The same at the other end: the exact sum would lie nine below kMin.
  s.addGems(-10);
  EXPECT_EQ(s.Gems(), kMin);
}

TEST_F(SaveData, AddingCurrencyRaisesItsEvent) {
  int cash = 0, gems = 0;
  KV_SaveData::allCashUpdate.subscribe([&] { ++cash; });
  KV_SaveData::allGemsUpdate.subscribe([&] { ++gems; });
  // Starting from 0, this ends at -100: adding a negative amount does not stop at zero, and it
  // raises the coin event like any other write.
  KV_SaveData::instance.addCoins(-100);
  KV_SaveData::instance.addGems(3);
  EXPECT_EQ(KV_SaveData::instance.Coins(), -100);
  EXPECT_EQ(cash, 1);
  EXPECT_EQ(gems, 1);
}

}  // namespace
