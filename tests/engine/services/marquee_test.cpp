// The first network: answers on a thread of its own, an executor that runs actions on the
// main thread during a frame update, fill rate, rewarded outcomes and banners.
#include "engine/services/marquee.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "engine/core/component.h"
#include "tests/engine/services/ads_fixture.h"

namespace {

namespace marquee = engine::marquee;

class MarqueeTest : public engine::test::AdsTest {
 public:
  void start() {
    marquee::initialize([this](marquee::InitializationStatus) { initThread = std::this_thread::get_id(); });
    settle();
    ASSERT_TRUE(marquee::initialized());
  }
  std::atomic<std::thread::id> initThread{};
  const std::thread::id mainThread = std::this_thread::get_id();
};

TEST_F(MarqueeTest, AnswersOnItsOwnThreadAndTheExecutorRunsOnTheMainThread) {
  start();
  EXPECT_NE(initThread.load(), mainThread);

  auto ad = marquee::InterstitialAd::create("unit-a");
  std::atomic<std::thread::id> loadedOn{};
  std::thread::id executedOn{};
  std::atomic<int> executed{0};
  ad->OnAdLoaded.add([&] {
    loadedOn = std::this_thread::get_id();
    marquee::MainThreadDispatcher::enqueue([&] {
      executedOn = std::this_thread::get_id();
      ++executed;
    });
  });
  ad->load({});
  ASSERT_TRUE(engine::ads::detail::waitForNetworkIdle());
  EXPECT_TRUE(ad->isLoaded());
  EXPECT_NE(loadedOn.load(), mainThread);
  EXPECT_EQ(executed, 0);  // nothing reaches the game until a frame update
  EXPECT_EQ(marquee::MainThreadDispatcher::pending(), 1u);
  loop(2);  // the pump object starts, then updates
  EXPECT_EQ(executed, 1);
  EXPECT_EQ(executedOn, mainThread);
}

TEST_F(MarqueeTest, FillRateSpreadsFillsEvenly) {
  start();
  engine::ads::settings().primary.fillRate = 0.5;
  auto ad = marquee::RewardedAd::create("unit-r");
  std::atomic<int> failed{0}, loaded{0};
  ad->OnAdFailedToLoad.add([&](marquee::AdError) { ++failed; });
  ad->OnAdLoaded.add([&] { ++loaded; });
  for (int i = 0; i < 4; ++i) {
    ad->load({});
    ASSERT_TRUE(engine::ads::detail::waitForNetworkIdle());
  }
  EXPECT_EQ(loaded, 2);
  EXPECT_EQ(failed, 2);
}

TEST_F(MarqueeTest, NothingLoadsBeforeInitialisation) {
  auto ad = marquee::InterstitialAd::create("unit-a");
  std::atomic<int> failed{0};
  ad->OnAdFailedToLoad.add([&](marquee::AdError) { ++failed; });
  ad->load({});
  ASSERT_TRUE(engine::ads::detail::waitForNetworkIdle());
  EXPECT_EQ(failed, 1);
  EXPECT_FALSE(ad->isLoaded());
}

TEST_F(MarqueeTest, AnAnswerToADestroyedAdvertIsDropped) {
  start();
  engine::ads::settings().primary.loadLatencySeconds = 0.05;
  auto ad = marquee::InterstitialAd::create("unit-a");
  std::atomic<int> loaded{0};
  ad->OnAdLoaded.add([&] { ++loaded; });
  ad->load({});
  ad->destroy();
  std::this_thread::sleep_for(std::chrono::milliseconds(80));
  ASSERT_TRUE(engine::ads::detail::waitForNetworkIdle());
  EXPECT_EQ(loaded, 0);
  EXPECT_FALSE(ad->isLoaded());
}

struct RewardCase {
  const char* name;
  friend void PrintTo(const RewardCase& c, std::ostream* os) { *os << c.name; }
  engine::ads::Viewer viewer;
  int rewards;
};

class RewardedOutcomes : public MarqueeTest, public ::testing::WithParamInterface<RewardCase> {};

TEST_P(RewardedOutcomes, PayOnlyWhenWatchedToTheEndAndAlwaysClose) {
  start();
  engine::ads::settings().viewer = GetParam().viewer;
  auto ad = marquee::RewardedAd::create(marquee::kTestRewardedUnit);
  std::atomic<int> rewards{0}, closed{0}, rewardsAtClose{-1};
  ad->OnUserEarnedReward.add([&](marquee::Reward) { ++rewards; });
  ad->OnAdClosed.add([&] {
    rewardsAtClose = rewards.load();
    ++closed;
  });
  ad->load({});
  settle();
  ad->show();
  ASSERT_TRUE(engine::ads::AdScreen::current().showing());
  EXPECT_EQ(engine::ads::AdScreen::current().advert()->artwork, "marquee-test-card");
  EXPECT_FALSE(ad->isLoaded());  // a shown advert is used up
  watchToEnd();
  EXPECT_EQ(rewards, GetParam().rewards);
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(rewardsAtClose, GetParam().rewards);  // the reward comes before the close
}

INSTANTIATE_TEST_SUITE_P(All, RewardedOutcomes,
                         ::testing::Values(RewardCase{"Watched", engine::ads::Viewer::Watch, 1},
                                           RewardCase{"Skipped", engine::ads::Viewer::Skip, 0}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(MarqueeTest, ShowingWhatIsNotLoadedDoesNothing) {
  start();
  auto ad = marquee::InterstitialAd::create("unit-a");
  ad->show();
  EXPECT_FALSE(engine::ads::AdScreen::current().showing());
}

TEST_F(MarqueeTest, ALoadedBannerKeepsItsStripUntilHidden) {
  start();
  auto top = marquee::BannerView::create("b1", marquee::AdSize::SmartBanner, marquee::AdPosition::Top);
  auto bottom = marquee::BannerView::create("b2", marquee::AdSize::Banner, marquee::AdPosition::Bottom);
  EXPECT_TRUE(marquee::visibleBanners().empty());
  top->load({});
  bottom->load({});
  settle();
  auto strips = marquee::visibleBanners();
  ASSERT_EQ(strips.size(), 2u);
  EXPECT_EQ(strips[0].position, marquee::AdPosition::Top);
  EXPECT_GT(strips[0].height, strips[1].height);  // the smart banner is the taller strip
  top->hide();
  ASSERT_EQ(marquee::visibleBanners().size(), 1u);
  EXPECT_EQ(marquee::visibleBanners()[0].unitId, "b2");
  bottom.reset();  // a banner whose view is gone leaves the screen
  EXPECT_TRUE(marquee::visibleBanners().empty());
}

}  // namespace

namespace {

// On the loop clock a load answers after exactly its latency in loop steps: never earlier,
// however soon the network thread could have run, and never later, however late it is
// scheduled; a time scale of 0 (a paused game) does not hold the clock.
TEST_F(MarqueeTest, OnTheLoopClockAnAnswerLandsAfterItsLatencyInStepsAtAnyTimeScale) {
  for (const float scale : {1.0f, 0.0f}) {
    engine::ads::countOnLoopSteps(true);
    start();
    engine::ads::settings().primary.loadLatencySeconds = 0.5;
    rt().time().setTimeScale(scale);
    auto ad = marquee::InterstitialAd::create("unit-a");
    ad->load({});
    loop(29);
    EXPECT_FALSE(ad->isLoaded()) << "time scale " << scale;
    loop(1);
    EXPECT_TRUE(ad->isLoaded()) << "time scale " << scale;
  }
}

}  // namespace
