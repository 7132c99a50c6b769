// Advert breaks (the overlay, its time scale, the interstitial it asks for and shows)
// and the rewarded test offer.
#include <gtest/gtest.h>

#include "engine/ui/text.h"
#include "game/ads/AdInvoker.h"
#include "game/ads/PrimaryAds.h"
#include "game/ads/SecondaryAds.h"
#include "game/ads/adsManager.h"
#include "game/ads/callingAdsFun.h"
#include "game/ads/testReward.h"
#include "tests/game/ads/ads_game_fixture.h"

namespace {

class Breaks : public AdsGameTest {
 protected:
  Breaks() {
    rt.beginStaging();
    engine::GameObject* root = rt.createObject("Break");
    manager = root->addComponent<adsManager>();
    canvas = rt.createObject("Canvas", root);
    overlay = rt.createObject("Overlay", canvas);
    overlay->addComponent<callingAdsFun>();
    canvas->setActive(false);
    overlay->setActive(false);
    manager->canvasObject = canvas;
    manager->adsObject = overlay;
    rt.endStaging();
    loop();
  }
  bool up() const { return manager->overlayShowing(); }
  float scale() { return rt.time().timeScale(); }
  adsManager* manager = nullptr;
  engine::GameObject* canvas = nullptr;
  engine::GameObject* overlay = nullptr;
};

TEST_F(Breaks, ShowAdsHidesTheOverlayAfterThreeSecondsAndLeavesTheTimeScale) {
  EXPECT_EQ(adsManager::instance.get(), manager);
  manager->showAds();
  EXPECT_TRUE(up());
  EXPECT_TRUE(canvas->activeSelf());
  advance(2.9);
  EXPECT_TRUE(up());
  advance(0.2);
  EXPECT_FALSE(up());
  EXPECT_FALSE(canvas->activeSelf());
  EXPECT_FLOAT_EQ(scale(), 1.0f);  // a level that takes over goes on running
}

TEST_F(Breaks, ShowAdsAtTimeScaleZeroWaitsUntilTimeRunsAgain) {
  rt.time().setTimeScale(0);
  manager->showAds();
  loop(600);  // 10 s of real time, no game time
  EXPECT_TRUE(up());
  rt.time().setTimeScale(1);
  advance(3.1);
  EXPECT_FALSE(up());
}

TEST_F(Breaks, ThePausesBreakRunsAtTimeScaleOneThenFreezes) {
  rt.time().setTimeScale(0);
  manager->showAds1();
  EXPECT_FLOAT_EQ(scale(), 1.0f);
  advance(2.9);
  EXPECT_TRUE(up());
  advance(0.2);
  EXPECT_FALSE(up());
  EXPECT_FLOAT_EQ(scale(), 0.0f);
}

TEST_F(Breaks, TwoPauseBreaksOneSecondApartRunTheirOwnSequences) {
  manager->showAds1();
  advance(1.0);
  manager->showAds1();
  advance(2.1);  // 3.1 s after the first: the first has ended the break and stopped time
  EXPECT_FALSE(up());
  EXPECT_FLOAT_EQ(scale(), 0.0f);
  loop(300);  // the second waits on game time, which stands still
  EXPECT_FLOAT_EQ(scale(), 0.0f);
  rt.time().setTimeScale(1);  // a screen lets time run again
  advance(1.0);
  EXPECT_FLOAT_EQ(scale(), 0.0f);  // the second has ended too
}

TEST_F(Breaks, TwoBreaksOneSecondApartTakeTheOverlayDownAtTheFirstsEnd) {
  manager->showAds();
  advance(1.0);
  manager->showAds();
  advance(2.1);
  EXPECT_FALSE(up());
  manager->showAds();  // a third, raised after the first has ended
  advance(1.0);
  EXPECT_FALSE(up());  // the second's end took it down
  EXPECT_FLOAT_EQ(scale(), 1.0f);
}

TEST_F(Breaks, WithoutAFacadeTheBreakStillRuns) {
  manager->showAds();
  advance(3.1);
  EXPECT_FALSE(up());
  EXPECT_TRUE(engine::log::lines().empty());
}

TEST_F(Breaks, AMissingOverlayIsAnErrorLineNotACrash) {
  manager->adsObject = nullptr;
  // as a button or a scene event calls it: the runtime logs the fault in one line
  rt.guard(manager, "showAds", [&] { manager->showAds(); });
  EXPECT_EQ(engine::log::lines().size(), 1u);
  advance(3.1);
  EXPECT_EQ(engine::log::lines().size(), 1u);  // and no sequence was left behind
}

class BreakWithMediation : public Breaks {
 protected:
  void buildMediation() {
    buildAdsObject();
    advance(7.5);
  }
};

TEST_F(BreakWithMediation, TheBreakAsksForAnInterstitialAndShowsItAsTheOverlayComesDown) {
  buildMediation();
  calls->ShowInterstitialPrimaryFirst();  // use up the one loaded at start
  watchToEnd();
  ASSERT_FALSE(primary->CheckInterstitial());
  manager->showAds();  // the overlay's callingAdsFun asks for a fresh one
  loop(2);
  EXPECT_TRUE(primary->CheckInterstitial());
  EXPECT_FALSE(advertUp());
  advance(3.1);
  EXPECT_FALSE(up());
  ASSERT_TRUE(advertUp());  // shown as the overlay came down
  EXPECT_EQ(engine::ads::AdScreen::current().advert()->network, "Marquee");
  watchToEnd();
  EXPECT_FALSE(advertUp());
}

struct TagCase {
  const char* name;
  friend void PrintTo(const TagCase& c, std::ostream* os) { *os << c.name; }
  const char* tag;
  const char* label;
};

class RewardTags : public AdsGameTest, public ::testing::WithParamInterface<TagCase> {};

TEST_P(RewardTags, OnlyX2AndX4WriteTheLabel) {
  rt.beginStaging();
  engine::GameObject* o = rt.createObject("Offer");
  auto* text = o->addComponent<engine::ui::Text>();
  text->text = "cash";
  auto* offer = o->addComponent<testReward>();
  offer->cashs = text;
  rt.endStaging();
  AdCalls::OnRewardCompleted.raise(GetParam().tag);
  EXPECT_EQ(text->text, GetParam().label);
  // a disabled offer hears nothing
  text->text = "cash";
  offer->setEnabled(false);
  AdCalls::OnRewardCompleted.raise("x2");
  EXPECT_EQ(text->text, "cash");
}

INSTANTIATE_TEST_SUITE_P(All, RewardTags,
                         ::testing::Values(TagCase{"X2", "x2", "cash x2"}, TagCase{"X4", "x4", "cash x4"},
                                           TagCase{"DoubleReward", "2xReward", "cash"}, TagCase{"Upper", "X2", "cash"},
                                           TagCase{"Empty", "", "cash"}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(AdsGameTest, TheOfferOnASmallDevicePaysAtOnce) {
  device(1024);
  rt.beginStaging();
  engine::GameObject* ads = rt.createObject("Ads");
  ads->addComponent<AdCalls>();
  engine::GameObject* o = rt.createObject("Offer");
  auto* text = o->addComponent<engine::ui::Text>();
  auto* offer = o->addComponent<testReward>();
  offer->cashs = text;
  rt.endStaging();
  offer->Reward();  // no facade yet: nothing
  EXPECT_EQ(text->text, "");
  loop();
  offer->Reward();
  EXPECT_EQ(text->text, "cash x2");
  EXPECT_FALSE(advertUp());
}

}  // namespace
