// Composite keys: a fixed prefix followed directly by plain decimal numbers.
#include "game/progress/save_keys.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Compares save keys put together by the key functions with the exact text expected for them. The
// expected side is written out in full because a changed spelling would make values already saved
// under the old key unreachable.
struct KeyCase {
  std::string composed;
  const char* expected;
};

class CompositeKey : public ::testing::TestWithParam<KeyCase> {};

// One comparison serves every kind of key; the parameter carries the finished string, so a failure
// prints both spellings.
TEST_P(CompositeKey, HasNoSeparator) { EXPECT_EQ(GetParam().composed, GetParam().expected); }

// Two numbers simply run together: 12 and 1 give `121`, 0 and 10 give `010`. A number may also
// stand before a suffix, as in the colour keys, and a negative one keeps its minus sign.
INSTANTIATE_TEST_SUITE_P(Keys, CompositeKey,
                         ::testing::Values(KeyCase{keys::playerColor(12), "PlayerColor12playerStats"},
                                           KeyCase{keys::playerColor(3), "PlayerColor3playerStats"},
                                           KeyCase{keys::tyrePurchased(12, 1), "tyrePurchased121"},
                                           KeyCase{keys::playerTyres(3), "PlayerTyres3"},
                                           KeyCase{keys::colorPurchased(0, 10), "colorPurchased010"},
                                           KeyCase{keys::spoilerPurchased(2, 0), "spoilerPurchased20"},
                                           KeyCase{keys::playerSpoilers(7), "PlayerSpoilers7"},
                                           KeyCase{keys::playerDecals(1), "PlayerDecals1"},
                                           KeyCase{keys::decalsPurchased(11, 2), "decalsPurchased112"},
                                           KeyCase{keys::unlockedPlayer(4), "UnlockedPlayer4"},
                                           KeyCase{keys::levelId(9), "level_id9"},
                                           KeyCase{keys::unlockedPlayer(-1), "UnlockedPlayer-1"}));

}  // namespace
