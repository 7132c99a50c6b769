// The store's semantics, checked on the save file and on the in-memory store alike, so the
// two cannot drift apart.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>

#include "engine/core/log.h"
#include "engine/storage/memory_kv_store.h"
#include "engine/storage/sqlite_kv_store.h"
#include "temp_dir.h"

namespace {
using engine::KvStore;
using storage_test::TempDir;

// Runs one set of checks against each store listed in kKinds, seeing it only through the KvStore
// interface. A StoreKind pairs a name for the test output with a factory; the fixture calls that
// factory with its own temporary directory, so each test begins with a new, empty store. The last
// test stands apart: it covers the process-wide current store, which install() replaces.
struct StoreKind {
  const char* name;
  std::function<std::unique_ptr<KvStore>(const TempDir&)> make;
};

const StoreKind kKinds[] = {
    {"Memory", [](const TempDir&) -> std::unique_ptr<KvStore> { return std::make_unique<engine::MemoryKvStore>(); }},
    {"Sqlite",
     [](const TempDir& dir) -> std::unique_ptr<KvStore> {
       // A failed open leaves the store null, which SetUp() turns into a test failure.
       return std::move(engine::SqliteKvStore::open(dir.file("kerbside.db")).store);
     }},
};

class KvStoreSemantics : public ::testing::TestWithParam<StoreKind> {
 protected:
  // A fatal failure in SetUp() keeps the test body from running, so the bodies may dereference
  // store_ without a check.
  void SetUp() override {
    store_ = GetParam().make(dir_);
    ASSERT_NE(store_, nullptr);
  }
  // Declared before store_ so that it is destroyed after it: the save file is closed before its
  // directory object goes.
  TempDir dir_;
  std::unique_ptr<KvStore> store_;
};

// The default belongs to the single read, not to the key. Without one, a read gives 0, 0.0f or an
// empty string.
TEST_P(KvStoreSemantics, AbsentKeysReadAsTheDefaultOfTheRead) {
  KvStore& s = *store_;
  EXPECT_FALSE(s.hasKey("coins"));
  EXPECT_EQ(s.getInt("coins"), 0);
  EXPECT_EQ(s.getInt("Level", 1), 1);
  EXPECT_EQ(s.getFloat("audio"), 0.0f);
  EXPECT_EQ(s.getFloat("audio", 1.0f), 1.0f);
  EXPECT_EQ(s.getString("sound"), "");
  EXPECT_EQ(s.getString("QualityLevel", "High"), "High");
}

TEST_P(KvStoreSemantics, EachTypeReadsBackWhatWasStored) {
  KvStore& s = *store_;
  // A negative number and both ends of the 32-bit range show that neither sign nor width is lost.
  s.setInt("coins", -350);
  s.setInt("max", std::numeric_limits<int32_t>::max());
  s.setInt("min", std::numeric_limits<int32_t>::min());
  s.setFloat("audio", 0.3f);
  s.setString("sound", "off");
  EXPECT_EQ(s.getInt("coins", 7), -350);
  EXPECT_EQ(s.getInt("max"), std::numeric_limits<int32_t>::max());
  EXPECT_EQ(s.getInt("min"), std::numeric_limits<int32_t>::min());
  EXPECT_EQ(s.getFloat("audio", 1.0f), 0.3f);  // exactly the float, not a rounded double
  EXPECT_EQ(s.getString("sound", "on"), "off");
  EXPECT_TRUE(s.hasKey("coins"));
  EXPECT_TRUE(s.hasKey("sound"));
}

TEST_P(KvStoreSemantics, SpecialFloatsSurvive) {
  KvStore& s = *store_;
  // The smallest denormal would read back as 0 if it were flushed on the way, and the largest
  // float would show any narrowing of the range.
  const float values[] = {-0.0f, std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                          std::numeric_limits<float>::denorm_min(), std::numeric_limits<float>::max()};
  for (float v : values) {
    s.setFloat("f", v);
    EXPECT_EQ(s.getFloat("f", 9.0f), v) << v;
    // -0.0f equals 0.0f under ==, so a lost sign shows up only here.
    EXPECT_EQ(std::signbit(s.getFloat("f", 9.0f)), std::signbit(v)) << v;
  }
  s.setFloat("f", std::numeric_limits<float>::quiet_NaN());
  // NaN is unequal even to itself, so it needs isnan(). SQLite turns a NaN bound as a real into
  // NULL, which makes this the value most easily lost; getting the default 9 back would fail here.
  EXPECT_TRUE(std::isnan(s.getFloat("f", 9.0f)));
  EXPECT_TRUE(s.hasKey("f"));
}

TEST_P(KvStoreSemantics, AKeyOfAnotherTypeReadsAsTheDefault) {
  KvStore& s = *store_;
  s.setInt("i", 5);
  s.setFloat("f", 2.5f);
  s.setString("s", "12");
  // Numbers do not convert either: the int 5 is not read as 5.0f, nor the float 2.5 as 2. Each
  // default differs from what a conversion would give, so one would be noticed.
  EXPECT_EQ(s.getFloat("i", -1.0f), -1.0f);
  EXPECT_EQ(s.getString("i", "d"), "d");
  EXPECT_EQ(s.getInt("f", -1), -1);
  EXPECT_EQ(s.getString("f", "d"), "d");
  EXPECT_EQ(s.getInt("s", -1), -1);  // "12" is text, not a number
  EXPECT_EQ(s.getFloat("s", -1.0f), -1.0f);

  // A write of another type replaces the value and its type.
  s.setString("i", "five");
  EXPECT_EQ(s.getInt("i", -1), -1);
  EXPECT_EQ(s.getString("i"), "five");
}

TEST_P(KvStoreSemantics, DeleteRemovesOneKeyAndDeleteAllEvery) {
  KvStore& s = *store_;
  s.setInt("a", 1);
  s.setInt("b", 2);
  s.setString("c", "3");
  s.deleteKey("a");
  // Deleting a key that does not exist is allowed and leaves the others alone.
  s.deleteKey("never-written");
  EXPECT_FALSE(s.hasKey("a"));
  EXPECT_EQ(s.getInt("a", 9), 9);
  EXPECT_EQ(s.getInt("b"), 2);
  s.deleteAll();
  EXPECT_FALSE(s.hasKey("b"));
  EXPECT_FALSE(s.hasKey("c"));
  s.setInt("a", 4);  // the store still works after a wipe
  EXPECT_EQ(s.getInt("a"), 4);
}

TEST_P(KvStoreSemantics, KeysAndTextAreStoredVerbatim) {
  KvStore& s = *store_;
  const std::string keys[] = {
      "",                       // empty key is a key like any other
      "it's",                   // quote
      "\"double\"",             // double quotes
      "100%_done",              // LIKE wildcards
      "a'; DROP TABLE kv; --",  // would break SQL built from text
      "Größe-車-🚌",             // unicode
      "trailing space ",
      "coins",
  };
  // Each value holds its key and index, as in "it's|1", and everything is written before anything
  // is read. If a store took two keys for one, the later write would show up under the earlier
  // key.
  for (size_t i = 0; i < std::size(keys); ++i) s.setString(keys[i], keys[i] + "|" + std::to_string(i));
  for (size_t i = 0; i < std::size(keys); ++i) {
    EXPECT_TRUE(s.hasKey(keys[i])) << keys[i];
    EXPECT_EQ(s.getString(keys[i]), keys[i] + "|" + std::to_string(i)) << keys[i];
  }
  // Case and look-alikes are different keys.
  EXPECT_FALSE(s.hasKey("Coins"));
  // As a LIKE pattern this would match "100%_done"; keys must be compared exactly.
  EXPECT_FALSE(s.hasKey("100%"));
  EXPECT_FALSE(s.hasKey("trailing space"));
  s.setInt("level", 3);
  EXPECT_EQ(s.getInt("Level", 1), 1);

  // The length is given because a plain C string would end at the NUL and leave just "a".
  const std::string withNul("a\0b", 3);
  s.setString("bytes", withNul);
  EXPECT_EQ(s.getString("bytes"), withNul);
}

INSTANTIATE_TEST_SUITE_P(Stores, KvStoreSemantics, ::testing::ValuesIn(kKinds),
                         [](const ::testing::TestParamInfo<StoreKind>& kind) { return std::string(kind.param.name); });

TEST(KvStoreCurrent, IsInMemoryUntilAStoreIsInstalled) {
  // Removes whatever an earlier test installed, so the result does not depend on test order.
  engine::KvStore::install(nullptr);  // back to "nothing installed"
  KvStore& first = KvStore::current();
  first.setInt("coins", 5);
  // A second call to current() must reach the same store, not a new empty one.
  EXPECT_EQ(KvStore::current().getInt("coins"), 5);

  TempDir dir;
  auto opened = engine::SqliteKvStore::open(dir.file("kerbside.db"));
  ASSERT_NE(opened.store, nullptr);
  // Written before the store is installed, and different from the 5 above, so reading 40 later
  // proves that the reads moved to this store.
  opened.store->setInt("coins", 40);
  engine::KvStore::install(std::move(opened.store));
  EXPECT_EQ(KvStore::current().getInt("coins"), 40);
  EXPECT_NE(dynamic_cast<engine::SqliteKvStore*>(&KvStore::current()), nullptr);

  // Replaces the SQLite store while its directory still exists, and leaves later tests a store in
  // memory. The missing key shows that installing carries nothing over from the store before.
  engine::KvStore::install(std::make_unique<engine::MemoryKvStore>());
  EXPECT_FALSE(KvStore::current().hasKey("coins"));
}

}  // namespace
