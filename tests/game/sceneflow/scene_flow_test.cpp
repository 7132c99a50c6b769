// Scene flow: the splash's 3 s, the loading bar that requests the main menu once, and
// the asynchronous loader whose continue button appears at 0.9 and starts an advert break.
#include <gtest/gtest.h>

#include <future>

#include "engine/ui/image.h"
#include "engine/ui/rect_layout.h"
#include "game/ads/adsManager.h"
#include "game/sceneflow/LoadScene.h"
#include "game/sceneflow/Loading.h"
#include "game/sceneflow/SplashPanel.h"
#include "game/sceneflow/scenes.h"
#include "tests/game/game_fixture.h"

namespace {

// Drives scene changes through a runtime stepped by hand, one sixtieth of a second at a time, so
// waits are counted in frames and not in real time. The base fixture registers a counting builder
// for each listed scene but gameplay, and the fixtures derived from it spawn a loading bar or a
// loader panel. Gameplay goes through a preparer that blocks on a promise until the test opens it,
// which keeps a load under way for as long as a check needs. Tests set the static scene name and
// spawn the panel before the first frame, then open the gate, wait for readiness and press
// continue.
class SceneFlow : public GameTest {
 protected:
  static constexpr double kFrame = 1.0 / 60.0;
  SceneFlow() {
    rt.setBuildList(kerbsideBuildList());
    // The gameplay scene comes from a file preparer (below), read off the main thread.
    for (const std::string& name : kerbsideBuildList())
      if (name != sceneName(Scenes::KV_Gameplay))
        rt.addSceneBuilder(name, [this, name](engine::Runtime& r) {
          // Counts how often the scene is built, so a test can tell one load from a repeated one;
          // the active scene's name alone would look the same after both.
          ++builds[name];
          r.createObject("In " + name);
        });
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) rt.frame(kFrame);
  }
  // Adding 0.5 rounds to the nearest frame: 3.1 s gives 186 frames even if the division lands a
  // hair under 186, where a bare cast would drop to 185.
  void seconds(double s) { frames(static_cast<int>(s / kFrame + 0.5)); }
  std::map<std::string, int> builds;
};

TEST_F(SceneFlow, TheSplashLoadsBuildIndexOneAfterThreeSecondsOfGameTime) {
  // The constructor has already given KV_Splash a builder that makes a plain object; this one adds
  // the SplashPanel whose timer is measured here.
  rt.addSceneBuilder("KV_Splash", [](engine::Runtime& r) { r.createObject("Splash")->addComponent<SplashPanel>(); });
  ASSERT_TRUE(rt.loadSceneNow("KV_Splash"));
  // 2.95 s is 177 frames, three short of the 180 that make 3 s.
  seconds(2.95);
  EXPECT_EQ(rt.activeSceneName(), "KV_Splash");
  rt.time().setTimeScale(0);  // game time: a frozen splash stays
  // Had these 120 frames counted, the splash would stand at 297 and have left long ago.
  frames(120);
  EXPECT_EQ(rt.activeSceneName(), "KV_Splash");
  rt.time().setTimeScale(1);
  // Brings the counted frames to 182, just past 180, with a little room for rounding in the summed
  // time and for the load itself.
  frames(5);
  EXPECT_EQ(rt.activeSceneName(), "KV_MainMenu");
  EXPECT_EQ(builds["KV_MainMenu"], 1);
}

class LoadingBar : public SceneFlow {
 protected:
  // Builds the bar by hand, with the Image left out on request. Without it the image field stays
  // null, so such a test must not read the fill.
  Loading* spawnBar(bool withImage) {
    rt.beginStaging();
    engine::GameObject* o = rt.createObject("Bar");
    o->addComponent<engine::ui::RectLayout>();
    if (withImage) image = o->addComponent<engine::ui::Image>();
    auto* bar = o->addComponent<Loading>();
    rt.endStaging();
    rt.keepAcrossLoads(o);  // so it can be watched after the load it asks for
    return bar;
  }
  engine::ui::Image* image = nullptr;
};

TEST_F(LoadingBar, RequestsTheMainMenuOnceWhenFull) {
  Loading* bar = spawnBar(true);
  ASSERT_FLOAT_EQ(image->fillAmount(), 1.0f);  // as authored
  frames(1);
  EXPECT_NEAR(image->fillAmount(), kFrame * 0.1, 1e-6);  // emptied at start, one frame filled
  // 588 frames on top of the first make 589, a fill of about 0.982: close to full, yet nothing may
  // be requested before the bar is full.
  seconds(9.8);
  EXPECT_FALSE(bar->requested());
  EXPECT_GT(image->fillAmount(), 0.97f);
  // 18 more frames make 607. At a tenth per second the bar is full at 600, and the surplus must
  // not push the fill above 1.
  seconds(0.3);
  EXPECT_TRUE(bar->requested());
  EXPECT_FLOAT_EQ(image->fillAmount(), 1.0f);
  // The bar lives on in the main menu, still full, for 300 frames; a request repeated on a full
  // bar would raise the build count above 1.
  seconds(5);
  EXPECT_EQ(builds["KV_MainMenu"], 1);
  EXPECT_EQ(rt.activeSceneName(), "KV_MainMenu");
}

TEST_F(LoadingBar, StandsStillAtTimeScaleZero) {
  spawnBar(true);
  seconds(1);
  const float at = image->fillAmount();
  rt.time().setTimeScale(0);
  frames(120);
  EXPECT_FLOAT_EQ(image->fillAmount(), at);
}

TEST_F(LoadingBar, WithoutAnImageItIsAFaultOfTheScene) {
  Loading* bar = spawnBar(false);
  // Two seconds longer than a bar with an image needs to fill, so a missing request is not just a
  // late one.
  seconds(12);
  EXPECT_FALSE(bar->requested());
  EXPECT_EQ(engine::log::lines().size(), 1u);  // one line, not one a frame
}

// A preparer held until the test releases it, so the load reads as under way.
class HeldScene final : public engine::PreparedScene {
 public:
  void instantiate(engine::Runtime& runtime) override { runtime.createObject("Loaded scene"); }
};

class Loader : public SceneFlow {
 protected:
  Loader() {
    // The gate is a shared_future because the lambda keeps a copy of it, and a plain future can't
    // be copied. get_future may be called only once per promise, so it is taken here and not on
    // each load.
    rt.setScenePreparer([gate = release.get_future().share()](
                            const std::string& name) -> engine::Result<std::unique_ptr<engine::PreparedScene>> {
      // Waits before looking at the name, so a load of an unknown scene also stays pending until
      // open() is called.
      gate.wait();
      if (name != "KV_Gameplay") return engine::Error{"no scene named " + name};
      return std::unique_ptr<engine::PreparedScene>(std::make_unique<HeldScene>());
    });
  }
  // Runs before the members and the base fixture are destroyed, so a test that ends early still
  // releases a preparer waiting at the gate before the runtime goes.
  ~Loader() override { open(); }
  void open() {
    // A second set_value on the same promise throws, and open() is called both by tests and by the
    // destructor; the flag makes the repeat harmless.
    if (!opened) release.set_value();
    opened = true;
  }
  // Builds the panel as a scene would hold it: button hidden, caption showing, bar empty. Without
  // a bar, loadingslider is left unset and the bar field stays null, which the tests use to skip
  // the fill checks.
  LoadScene* spawnPanel(bool withBar) {
    rt.beginStaging();
    engine::GameObject* panel = rt.createObject("Loading panel");
    button = rt.createObject("Continue", panel);
    caption = rt.createObject("Loading text", panel);
    button->setActive(false);
    auto* loader = panel->addComponent<LoadScene>();
    loader->ContinueButton = button;
    loader->Loadingtext = caption;
    if (withBar) {
      bar = rt.createObject("Bar", panel)->addComponent<engine::ui::Image>();
      bar->setFillAmount(0);
      loader->loadingslider = bar;
    }
    rt.endStaging();
    return loader;
  }
  /// Frames until the background parse has reported 0.9 (bounded).
  void untilReady(LoadScene* loader) {
    // The operation is null until the panel has started its load, hence the check before
    // progress(). The sleep gives the background thread real time, since frames alone pass almost
    // instantly. After 1000 tries the loop gives up, and the caller's expectations fail instead of
    // the test hanging.
    for (int i = 0; i < 1000 && !(loader->operation() && loader->operation()->progress() >= 0.9f); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      frames(1);
    }
    // Progress may have risen after the panel's turn in the last frame, so one more lets it react.
    frames(1);
  }
  std::promise<void> release;
  bool opened = false;
  engine::GameObject* button = nullptr;
  engine::GameObject* caption = nullptr;
  engine::ui::Image* bar = nullptr;
};

struct PanelCase {
  const char* name;
  // googletest finds this through the argument's type and prints the case by name in failure
  // messages instead of as raw bytes.
  friend void PrintTo(const PanelCase& c, std::ostream* os) { *os << c.name; }
  bool withBar;
};

class ContinueButton : public Loader, public ::testing::WithParamInterface<PanelCase> {};

TEST_P(ContinueButton, AppearsAtNineTenthsAndLetsTheSceneIn) {
  // The name is static and so carries over from test to test; each Loader test sets its own before
  // the panel's first frame.
  LoadScene::SceneName = "KV_Gameplay";
  LoadScene* loader = spawnPanel(GetParam().withBar);
  frames(10);
  EXPECT_FALSE(button->activeSelf());  // still reading the scene
  EXPECT_TRUE(caption->activeSelf());
  if (bar) {
    EXPECT_FLOAT_EQ(bar->fillAmount(), 0.0f);
  }
  open();
  untilReady(loader);
  EXPECT_TRUE(button->activeSelf());
  EXPECT_FALSE(caption->activeSelf());
  if (bar) {
    // The bar reads full while the operation is still held short of done, so the fill is not
    // simply a copy of its progress.
    EXPECT_FLOAT_EQ(bar->fillAmount(), 1.0f);
  }
  frames(30);  // held back until the button is pressed
  EXPECT_EQ(rt.activeSceneName(), "Untitled");
  EXPECT_FALSE(loader->operation()->isDone());
  loader->ContinueLoadScene();
  frames(1);
  EXPECT_EQ(rt.activeSceneName(), "KV_Gameplay");
  EXPECT_NE(rt.findObject("Loaded scene"), nullptr);
  EXPECT_TRUE(engine::log::lines().empty());
}

INSTANTIATE_TEST_SUITE_P(All, ContinueButton,
                         ::testing::Values(PanelCase{"WithBar", true}, PanelCase{"WithoutBar", false}),
                         [](const auto& param) { return std::string(param.param.name); });

// The panel is given no reference to the manager, yet the press must reach it. Canvas and overlay
// start inactive, so an overlay that shows can only come from the press.
TEST_F(Loader, ContinueStartsAnAdvertBreakThatOutlivesTheLoad) {
  rt.beginStaging();
  engine::GameObject* root = rt.createObject("Break");
  auto* manager = root->addComponent<adsManager>();
  engine::GameObject* canvas = rt.createObject("Canvas", root);
  engine::GameObject* overlay = rt.createObject("Overlay", canvas);
  canvas->setActive(false);
  overlay->setActive(false);
  manager->canvasObject = canvas;
  manager->adsObject = overlay;
  rt.endStaging();

  LoadScene::SceneName = "KV_Gameplay";
  LoadScene* loader = spawnPanel(true);
  open();
  untilReady(loader);
  loader->ContinueLoadScene();
  // Checked before another frame runs: the break starts inside the call itself, ahead of the scene
  // change.
  EXPECT_TRUE(manager->overlayShowing());
  frames(1);
  EXPECT_EQ(rt.activeSceneName(), "KV_Gameplay");
  // The manager is read again after the scene was replaced, so it has to survive the load for its
  // overlay to be taken down.
  seconds(3.1);
  EXPECT_FALSE(manager->overlayShowing());
  EXPECT_FLOAT_EQ(rt.time().timeScale(), 1.0f);  // the level goes on running
}

TEST_F(Loader, ANameNoSceneBearsLeavesThePanelUp) {
  LoadScene::SceneName = "KV_Nowhere";
  LoadScene* loader = spawnPanel(true);
  open();
  frames(1);  // the panel starts its load
  ASSERT_NE(loader->operation(), nullptr);
  // A failed load also ends as done; waiting for 0.9 as untilReady does could use up all its
  // tries.
  for (int i = 0; i < 1000 && !loader->operation()->isDone(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    frames(1);
  }
  EXPECT_TRUE(loader->operation()->failed());
  EXPECT_EQ(engine::log::lines().size(), 1u);
  EXPECT_NE(rt.findObject("Loading panel"), nullptr);
}

}  // namespace
