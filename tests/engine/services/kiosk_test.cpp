// The second network: placements that load by themselves, listener calls that arrive on
// the main thread only, completion states, and forgotten listeners.
#include "engine/services/kiosk.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "tests/engine/services/ads_fixture.h"

namespace {

namespace kiosk = engine::kiosk;

// Runs the kiosk network against one Recorder that serves as its initialization, load and show
// listener and writes down each call as a short string. Answers are made on a network thread and
// handed over during frame updates, so a test has to run loop(), settle() or watchToEnd() before
// it looks for a call. The recording has no lock, which is sound only while the calls keep to one
// thread. Shown adverts go up on the shared AdScreen, where the viewer setting decides how they
// end.
class Recorder : public kiosk::LoadListener, public kiosk::ShowListener, public kiosk::InitializationListener {
 public:
  std::vector<std::string> calls;
  std::vector<std::thread::id> threads;
  // Both vectors grow together, so threads[i] is the thread that calls[i] came on.
  void note(std::string call) {
    calls.push_back(std::move(call));
    threads.push_back(std::this_thread::get_id());
  }
  void onInitializationComplete() override { note("init"); }
  void onInitializationFailed(const std::string&) override { note("init failed"); }
  void onAdLoaded(const std::string& p) override { note("loaded " + p); }
  void onAdFailedToLoad(const std::string& p, kiosk::LoadError, const std::string&) override { note("failed " + p); }
  void onShowFailure(const std::string& p, kiosk::ShowError, const std::string&) override { note("show failed " + p); }
  void onShowStart(const std::string& p) override { note("start " + p); }
  void onShowClick(const std::string& p) override { note("click " + p); }
  // Any state other than Completed is written down as skipped.
  void onShowComplete(const std::string& p, kiosk::CompletionState s) override {
    note(std::string(s == kiosk::CompletionState::Completed ? "completed " : "skipped ") + p);
  }
  // Matches the whole string, placement name included, but says nothing about order or how often
  // the call came.
  bool saw(const std::string& call) const { return std::find(calls.begin(), calls.end(), call) != calls.end(); }
};

class KioskTest : public engine::test::AdsTest {
 public:
  // The one listener is passed for both roles that initialize() takes; the show role is given with
  // each show() call instead.
  void start(const std::string& gameId = "game-1") {
    kiosk::initialize(gameId, false, &listener, &listener);
    settle(3);
  }
  Recorder listener;
  const std::thread::id mainThread = std::this_thread::get_id();
};

TEST_F(KioskTest, PlacementsLoadByThemselvesAndEveryCallArrivesOnTheMainThread) {
  start();
  ASSERT_TRUE(kiosk::isInitialized());
  EXPECT_TRUE(listener.saw("init"));
  EXPECT_TRUE(listener.saw("loaded Interstitial_Android"));
  EXPECT_TRUE(listener.saw("loaded Rewarded_Android"));
  EXPECT_EQ(kiosk::explicitLoads(kiosk::kRewardedPlacement), 0);

  kiosk::show(kiosk::kRewardedPlacement, &listener);
  watchToEnd();
  EXPECT_TRUE(listener.saw("start Rewarded_Android"));
  EXPECT_TRUE(listener.saw("completed Rewarded_Android"));
  for (const auto& id : listener.threads) EXPECT_EQ(id, mainThread);
  // and it loads again after the show, by itself
  EXPECT_TRUE(kiosk::isReady(kiosk::kRewardedPlacement));
  EXPECT_EQ(kiosk::explicitLoads(kiosk::kRewardedPlacement), 0);
}

TEST_F(KioskTest, CallsWaitForAFrameUpdate) {
  kiosk::initialize("game-1", false, &listener, &listener);
  ASSERT_TRUE(engine::ads::detail::waitForNetworkIdle());
  EXPECT_TRUE(listener.calls.empty());  // answered on the network thread, not delivered yet
  loop(2);
  EXPECT_TRUE(listener.saw("init"));
}

TEST_F(KioskTest, ASkippedRewardedAdvertReportsSkipped) {
  engine::ads::settings().viewer = engine::ads::Viewer::Skip;
  start();
  kiosk::show(kiosk::kRewardedPlacement, &listener);
  watchToEnd();
  EXPECT_TRUE(listener.saw("skipped Rewarded_Android"));
  EXPECT_FALSE(listener.saw("completed Rewarded_Android"));
}

TEST_F(KioskTest, ShowingWhatIsNotReadyFails) {
  // This has to come before start(), because the placements begin loading as part of
  // initialization. At a rate of 0 no load is filled.
  engine::ads::settings().secondary.fillRate = 0;
  start();
  EXPECT_TRUE(listener.saw("failed Interstitial_Android"));
  // The failure is also delivered through the listener, so it is looked for only after settle().
  kiosk::show(kiosk::kInterstitialPlacement, &listener);
  settle();
  EXPECT_TRUE(listener.saw("show failed Interstitial_Android"));
  EXPECT_FALSE(engine::ads::AdScreen::current().showing());
}

TEST_F(KioskTest, NoGameIdNoNetworkUnlessInTestMode) {
  start("");
  EXPECT_TRUE(listener.saw("init failed"));
  EXPECT_FALSE(kiosk::isInitialized());
}

// The empty game id that fails in the test above is accepted here because test mode is on. The
// artwork name shows that a test card is put up.
TEST_F(KioskTest, TestModeRunsWithThePublishedGameId) {
  kiosk::initialize("", true, &listener, &listener);
  settle(3);
  EXPECT_TRUE(kiosk::isInitialized());
  EXPECT_TRUE(kiosk::testMode());
  kiosk::show(kiosk::kInterstitialPlacement, &listener);
  // Fatal on failure, since the next line dereferences the current advert.
  ASSERT_TRUE(engine::ads::AdScreen::current().showing());
  EXPECT_EQ(engine::ads::AdScreen::current().advert()->artwork, "kiosk-test-card");
}

TEST_F(KioskTest, AForgottenListenerHearsNothingMore) {
  kiosk::initialize("game-1", false, &listener, &listener);
  ASSERT_TRUE(engine::ads::detail::waitForNetworkIdle());
  // Recorder converts to all three listener types, so the cast is needed to choose the overload,
  // and each role is forgotten separately. The answers already exist by now but no frame has
  // delivered them, so forgetting must also stop calls that are waiting.
  kiosk::forget(static_cast<kiosk::LoadListener*>(&listener));
  kiosk::forget(static_cast<kiosk::InitializationListener*>(&listener));
  settle(3);
  EXPECT_TRUE(listener.calls.empty());
  EXPECT_TRUE(kiosk::isReady(kiosk::kInterstitialPlacement));  // the network itself went on
}

TEST_F(KioskTest, AListenerForgottenWhileItsAdvertIsUpHearsNoCompletion) {
  start();
  kiosk::show(kiosk::kRewardedPlacement, &listener);
  ASSERT_TRUE(engine::ads::AdScreen::current().showing());
  kiosk::forget(static_cast<kiosk::ShowListener*>(&listener));
  watchToEnd();
  EXPECT_FALSE(listener.saw("completed Rewarded_Android"));
  // The start call is missing too: no frame ran between show() and forget(), so it was still
  // waiting for delivery.
  EXPECT_FALSE(listener.saw("start Rewarded_Android"));
}

}  // namespace
