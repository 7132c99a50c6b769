// The app's loop: a full-screen advert holds the game (no frame, no game time) from the
// step it is up at until the step after it has gone, and a run of game seconds ends even
// behind an advert that nobody closes.
#include "app/frame_loop.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/component.h"
#include "engine/services/house_ads.h"
#include "tests/support/runtime_fixture.h"

namespace kerbside {
namespace {

using engine::ads::AdScreen;

class Frames : public engine::Component {
 public:
  int updates = 0;

 protected:
  void onUpdate() override { ++updates; }
};

class FrameLoop : public engine::test::RuntimeTest {
 public:
  void putAdvert(double seconds) {
    engine::ads::FullScreenAdvert advert;
    advert.length = seconds;
    ASSERT_TRUE(AdScreen::current().show(advert, nullptr));
  }
};

TEST_F(FrameLoop, AnAdvertHoldsTheGameUntilTheStepAfterItHasGone) {
  Frames* frames = nullptr;
  stage([&] { frames = object("Frames")->addComponent<Frames>(); });
  ASSERT_TRUE(stepFrame(rt(), 0.25));
  putAdvert(0.5);
  // Two steps of 0.25 s count the advert down; the game waits through both.
  std::vector<bool> played;
  for (int i = 0; i < 3; ++i) played.push_back(stepFrame(rt(), 0.25));
  EXPECT_EQ(played, (std::vector<bool>{false, false, true}));
  EXPECT_FALSE(AdScreen::current().showing());
  EXPECT_EQ(frames->updates, 2);
  EXPECT_DOUBLE_EQ(rt().time().time(), 0.5);
}

TEST_F(FrameLoop, RunForEndsBehindAnAdvertThatNobodyCloses) {
  engine::ads::settings().viewer = engine::ads::Viewer::Player;
  putAdvert(5);
  runFor(rt(), 1.0, 0.25);  // returns: bounded by real time
  EXPECT_TRUE(AdScreen::current().showing());
  EXPECT_DOUBLE_EQ(rt().time().time(), 0);
}

}  // namespace
}  // namespace kerbside
