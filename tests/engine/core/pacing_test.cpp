// Runs that repeat themselves: an asynchronous scene load taken at the frame a pacer names,
// however fast or slow its parse, and random numbers from one generator per purpose.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "engine/core/arrivals.h"
#include "engine/core/random.h"
#include "tests/support/runtime_fixture.h"

namespace engine::test {
namespace {

struct ParseCase {
  const char* name;
  int parseMillis;  // how long the parse takes off the main thread
};
void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.name; }

class PacedLoad : public RuntimeTest, public ::testing::WithParamInterface<ParseCase> {};

TEST_P(PacedLoad, IsTakenAtTheNamedFrameWhateverTheParseTakes) {
  const int millis = GetParam().parseMillis;
  rt().setScenePreparer([millis](const std::string&) -> Result<std::unique_ptr<PreparedScene>> {
    std::this_thread::sleep_for(std::chrono::milliseconds(millis));
    struct Empty : PreparedScene {
      void instantiate(Runtime& rt) override { rt.createObject("LevelRoot"); }
    };
    return std::unique_ptr<PreparedScene>(std::make_unique<Empty>());
  });
  FixedArrivals pacer(3, 0);
  setArrivalPacer(&pacer);
  step(1);
  auto op = rt().loadSceneAsync("Level");
  // An instant parse is done long before frame 3, a slow one long after: neither shows.
  if (millis == 0) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  std::vector<float> progress;
  for (int i = 0; i < 4; ++i) {
    step(1);
    progress.push_back(op->progress());
  }
  EXPECT_EQ(progress, (std::vector<float>{0.0f, 0.0f, 1.0f, 1.0f}));
  EXPECT_TRUE(op->isDone());
  EXPECT_EQ(rt().activeSceneName(), "Level");
  setArrivalPacer(nullptr);
}

const ParseCase kParses[] = {{"InstantParse", 0}, {"SlowParse", 300}};
INSTANTIATE_TEST_SUITE_P(Core, PacedLoad, ::testing::ValuesIn(kParses), CaseName{});

TEST(RandomStreams, ASeedAndAPurposeGiveTheSameNumbersAndPurposesDoNotShiftEachOther) {
  auto draw = [](RandomStream r) {
    std::vector<int> v;
    for (int i = 0; i < 16; ++i) v.push_back(r.range(0, 1000));
    return v;
  };
  EXPECT_EQ(draw(RandomStream(11, "next level")), draw(RandomStream(11, "next level")));
  EXPECT_NE(draw(RandomStream(11, "next level")), draw(RandomStream(12, "next level")));
  EXPECT_NE(draw(RandomStream(11, "next level")), draw(RandomStream(11, "traffic")));
  EXPECT_EQ(RandomStream(1, "x").range(5, 5), 5) << "an empty range gives its low end";
}

TEST_F(RuntimeTest, APurposesNumbersDoNotDependOnWhatOthersDrew) {
  rt().seed(11);
  const int first = rt().random("next level").range(0, 1 << 30);
  rt().seed(11);
  for (int i = 0; i < 100; ++i) rt().random("game").range(0, 10);
  EXPECT_EQ(rt().random("next level").range(0, 1 << 30), first);
}

}  // namespace
}  // namespace engine::test
