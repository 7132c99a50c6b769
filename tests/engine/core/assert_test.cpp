// KERBSIDE_ASSERT: a broken invariant reaches the installed handler with its expression
// and place, the default handler stops the process with that line, and the engine's own
// invariants are checked where breaking them would corrupt state without a sound.
#include "engine/core/assert.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/runtime_fixture.h"

namespace engine::test {
namespace {

std::vector<AssertFailure> caught;
void record(const AssertFailure& f) { caught.push_back(f); }

// Installs the recording handler for one test and puts the previous one back after it.
class AssertTest : public RuntimeTest {
 protected:
  AssertTest() {
    caught.clear();
    previous_ = setAssertHandler(record);
  }
  ~AssertTest() override { setAssertHandler(previous_); }

 private:
  AssertHandler previous_ = nullptr;
};

TEST_F(AssertTest, AFailedAssertReachesTheInstalledHandler) {
  int evaluated = 0;
  KERBSIDE_ASSERT(++evaluated == 1);  // holds: no call, and the condition ran once
  const int line = __LINE__ + 1;
  KERBSIDE_ASSERT(evaluated == 2);
  EXPECT_EQ(evaluated, 1);
  ASSERT_EQ(caught.size(), 1u);
  EXPECT_STREQ(caught[0].expression, "evaluated == 2");
  EXPECT_TRUE(std::string(caught[0].file).ends_with("assert_test.cpp"));
  EXPECT_EQ(caught[0].line, line);
}

TEST_F(AssertTest, AnUnbalancedEndOfStagingIsCaughtInTheRuntime) {
  rt().endStaging();  // no beginStaging before it
  ASSERT_EQ(caught.size(), 1u);
  EXPECT_STREQ(caught[0].expression, "staging_ > 0");
  EXPECT_TRUE(std::string(caught[0].file).ends_with("runtime.cpp"));
}

TEST_F(AssertTest, NullPutsTheDefaultHandlerBack) {
  EXPECT_EQ(setAssertHandler(nullptr), &record);
  // The default now: installing ours again hands it back, and it is not ours.
  const AssertHandler fallback = setAssertHandler(record);
  EXPECT_NE(fallback, &record);
  EXPECT_NE(fallback, nullptr);
}

TEST(AssertDeathTest, TheDefaultHandlerPrintsThePlaceAndAborts) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(KERBSIDE_ASSERT(2 + 2 == 5), R"(assert_test\.cpp:[0-9]+: assertion failed: 2 \+ 2 == 5)");
}

}  // namespace
}  // namespace engine::test
