// Every screen of the game laid out on a 16:9 monitor, a 19.5:9 phone and a 4:3 tablet:
// no two texts or buttons a player sees at once collide, no text runs off the screen or
// out of its button. Each screen is brought up the way the game brings it up; then every
// hidden panel, popup and label of its canvases is shown in turn over it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "app/frame_loop.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/services/house_ads.h"
#include "engine/services/marquee.h"
#include "engine/services/network_thread.h"
#include "engine/ui/safe_area.h"
#include "engine/ui/slider.h"
#include "game/ads/adsManager.h"
#include "game/level/GameManager.h"
#include "game/level/KV_GameController.h"
#include "game/progress/KV_SaveData.h"
#include "tests/e2e/layout_check.h"
#include "tests/e2e/screen_session.h"
#include "tests/support/offscreen_gl.h"

namespace {

namespace fs = std::filesystem;
using engine::GameObject;

const fs::path kScenes = KERBSIDE_SCENES_DIR;
constexpr double kFrame = 1.0 / 60.0;

constexpr e2e::Screen kShapes[] = {{"Wide16x9", 1280, 720}, {"Phone19x9", 1560, 720}, {"Tablet4x3", 960, 720}};

class Session : public e2e::ScreenSession {
 public:
  Session(const fs::path& saveDir, e2e::Screen screen) : ScreenSession(saveDir, screen, kScenes) {}
  void seconds(double s) {
    for (int i = 0; i < static_cast<int>(s / kFrame); ++i) rt.frame(kFrame);
  }
  GameObject& at(std::string_view path) const {
    std::vector<GameObject*> level = rt.activeScene()->roots();
    GameObject* found = nullptr;
    for (size_t start = 0; start <= path.size();) {
      const size_t end = std::min(path.find('/', start), path.size());
      found = nullptr;
      for (GameObject* o : level)
        if (o->name() == path.substr(start, end - start)) found = o;
      if (!found) throw std::runtime_error("no object " + std::string(path) + " in " + rt.activeSceneName());
      level = found->children();
      start = end + 1;
    }
    return *found;
  }
  void click(std::string_view path) {
    const engine::Vec2 p = rectOf(at(path)).center();
    input.mouseButtonDown(engine::input::MouseButton::Left, p);
    rt.frame(kFrame);
    input.mouseButtonUp(engine::input::MouseButton::Left, p);
    rt.frame(kFrame);
  }
  KV_GameController& controller() const { return *KV_GameController::instance; }
};

struct Screenful {
  const char* name;
  const char* scene;
  /// Brings the screen up from the scene's first second.
  std::function<void(Session&)> open;
  /// Also show each hidden object of its canvases over it, one at a time.
  bool sweep = false;
};

const Screenful kScreenfuls[] = {
    {"Splash", "KV_Splash", [](Session&) {}, true},
    {"MainMenu", "KV_MainMenu", [](Session&) {}, true},
    {"Settings", "KV_MainMenu", [](Session& s) { s.click("MenuCanvas/SettingsButton"); }},
    {"ExitQuestion", "KV_MainMenu", [](Session& s) { s.click("MenuCanvas/QuitButton"); }},
    {"Garage", "KV_PlayerSelection", [](Session&) {}, true},
    {"GarageLastVehicle", "KV_PlayerSelection",
     [](Session& s) {
       for (int i = 0; i < 3; ++i) s.click("GarageCanvas/NextButton");
     }},
    {"GarageGemVehicle", "KV_PlayerSelection",
     [](Session& s) {
       for (int i = 0; i < 2; ++i) s.click("GarageCanvas/NextButton");
     }},
    {"Customization", "KV_PlayerSelection", [](Session& s) { s.click("GarageCanvas/CustomiseButton"); }, true},
    {"CustomizationTyres", "KV_PlayerSelection",
     [](Session& s) {
       s.click("GarageCanvas/CustomiseButton");
       s.click("CustomizationCanvas/TyresTab");
       s.seconds(3);  // the camera has come to the tyres' pose
     }},
    {"CustomizationNotOwned", "KV_PlayerSelection",
     [](Session& s) {
       s.click("GarageCanvas/NextButton");
       s.click("GarageCanvas/CustomiseButton");
     }},
    {"CustomizationTaxiTyres", "KV_PlayerSelection",
     [](Session& s) {
       for (int i = 0; i < 3; ++i) s.click("GarageCanvas/NextButton");
       s.click("GarageCanvas/CustomiseButton");
       s.click("CustomizationCanvas/TyresTab");
       s.seconds(3);
     }},
    {"Modes", "KV_LevelSelection", [](Session&) {}, true},
    {"Levels", "KV_LevelSelection", [](Session& s) { s.click("LevelCanvas/ModeSelection/Mode1"); }, true},
    {"LevelLoading", "KV_LevelSelection",
     [](Session& s) {
       s.click("LevelCanvas/ModeSelection/Mode1");
       s.click("LevelCanvas/Levels/LevelButtons/1");
     }},
    {"Driving", "KV_Gameplay", [](Session&) {}, true},
    // Level 1's welcome, over the hint and the objective it starts with.
    {"Welcome", "KV_Gameplay", [](Session& s) { s.at("HUD/Level1Message").setActive(true); }},
    {"Paused", "KV_Gameplay", [](Session& s) { s.controller().gamePause(); }},
    {"Complete", "KV_Gameplay",
     [](Session& s) {
       s.controller().levelCompleted();
       s.seconds(2.5);
     }},
    // Level 3 pays gems too: the double reward's button says so.
    {"CompleteWithGems", "KV_Gameplay",
     [](Session& s) {
       KV_SaveData::Instance().CurrentLevel = 2;
       s.controller().levelCompleted();
       s.seconds(2.5);
     }},
    {"Failed", "KV_Gameplay",
     [](Session& s) {
       s.controller().failedLevel();
       s.seconds(1.5);
     }},
};

struct Case {
  const Screenful* screenful;
  e2e::Screen shape;
  bool banner = false;  // a banner along the bottom
};
void PrintTo(const Case& c, std::ostream* os) {
  *os << c.screenful->name << " on " << c.shape.name << (c.banner ? " over a banner" : "");
}

// The glyphs are laid out by the renderer's own atlas, which needs a GL context.
struct GlyphContext {
  GlyphContext() {
    auto opened = engine::test::OffscreenGl::open(64, 64);
    if (!opened) throw std::runtime_error(opened.error());
    gl = std::move(*opened);
    atlas = std::make_unique<engine::gl::GlyphAtlas>();
  }
  std::unique_ptr<engine::test::OffscreenGl> gl;
  std::unique_ptr<engine::gl::GlyphAtlas> atlas;
};

class Layout : public ::testing::TestWithParam<Case> {
 protected:
  Layout() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->name());
    for (char& c : name)
      if (c == '/') c = '-';
    saveDir_ = fs::temp_directory_path() / ("kerbside-layout-" + name + "-" + std::to_string(::getpid()));
    fs::remove_all(saveDir_);
    engine::log::setEcho(false);
  }
  ~Layout() override {
    session_.reset();
    engine::log::setEcho(true);
    fs::remove_all(saveDir_);
  }

  Session& open(const Screenful& s, e2e::Screen shape) {
    session_.reset();  // one runtime at a time
    session_ = std::make_unique<Session>(saveDir_, shape);
    Session& game = *session_;
    if (std::string_view(s.scene) == "KV_Gameplay") {
      // As level selection leaves things: the level number that survives the load.
      GameObject* manager = game.rt.createObject("GameManager");
      manager->addComponent<GameManager>();
      KV_SaveData::Instance().CurrentLevel = 0;
    }
    if (!game.rt.loadSceneNow(s.scene)) throw std::runtime_error(std::string("cannot load ") + s.scene);
    if (GetParam().banner) showBanner(game);
    game.seconds(1);
    s.open(game);
    game.rt.frame(kFrame);
    return game;
  }

  // A banner of the first network, as the game requests one.
  void showBanner(Session& game) {
    namespace marquee = engine::marquee;
    engine::ads::settings().primary.loadLatencySeconds = 0;
    marquee::initialize(nullptr);
    ASSERT_TRUE(engine::ads::detail::waitForNetworkIdle());
    banner_ = marquee::BannerView::create(marquee::kTestBannerUnit, marquee::AdSize::SmartBanner,
                                          marquee::AdPosition::Bottom);
    banner_->load({});
    ASSERT_TRUE(engine::ads::detail::waitForNetworkIdle());
    game.rt.frame(kFrame);
    ASSERT_TRUE(banner_->visible());
    ASSERT_GT(engine::ui::insetsFor(game.size).bottom, 0) << "the banner keeps no strip";
  }

  void expectClean(Session& game, const std::string& what, const GameObject* onlyUnder = nullptr) {
    const auto seen = e2e::seenOnScreen(game.rt, game.size, *glyphs().atlas);
    for (const std::string& f : e2e::layoutFaults(seen, game.size, onlyUnder)) ADD_FAILURE() << what << ": " << f;
    // Nothing a player reads or presses lies under a banner's strip.
    const float strip = engine::ui::insetsFor(game.size).bottom;
    for (const e2e::Seen& s : seen)
      if ((!onlyUnder || e2e::within(*s.object, *onlyUnder)) && s.box.y < strip - 1)
        ADD_FAILURE() << what << ": " << s.object->path() << " is under the banner";
  }

  // Each hidden object under a canvas (a hidden canvas too) shown with the hidden objects
  // above it, its own layout checked, then hidden again. What shows it over what else is
  // the game's to say: the screenfuls above bring those up as the game does.
  void sweep(Session& game) {
    std::vector<GameObject*> hidden;
    std::function<void(GameObject&, bool)> walk = [&](GameObject& o, bool underCanvas) {
      underCanvas = underCanvas || o.getComponent<engine::ui::Canvas>();
      if (underCanvas && !o.activeSelf() && hasTextOrButton(o)) hidden.push_back(&o);
      for (GameObject* c : o.children()) walk(*c, underCanvas);
    };
    for (GameObject* root : game.rt.activeScene()->roots()) walk(*root, false);
    for (GameObject* o : hidden) {
      std::vector<GameObject*> opened;
      for (GameObject* p = o; p; p = p->parent())
        if (!p->activeSelf()) opened.insert(opened.begin(), p);
      for (GameObject* p : opened) p->setActive(true);
      expectClean(game, "with " + o->path() + " shown", o);
      for (auto it = opened.rbegin(); it != opened.rend(); ++it) (*it)->setActive(false);
    }
  }

  static bool hasTextOrButton(const GameObject& o) {
    if (o.getComponent<engine::ui::Text>() || o.getComponent<engine::ui::Button>()) return true;
    for (const GameObject* c : o.children())
      if (hasTextOrButton(*c)) return true;
    return false;
  }

  static GlyphContext& glyphs() {
    static GlyphContext context;
    return context;
  }

  fs::path saveDir_;
  std::unique_ptr<Session> session_;
  std::shared_ptr<engine::marquee::BannerView> banner_;
};

// Set KERBSIDE_SCREENS_DIR to keep a picture of each screen on each shape.
void keepPicture(Session& game, const std::string& name, e2e::Screen shape) {
  const char* dir = std::getenv("KERBSIDE_SCREENS_DIR");
  if (!dir) return;
  auto gl = engine::test::OffscreenGl::open(shape.width, shape.height);
  ASSERT_TRUE(gl) << gl.error();
  const fs::path file = fs::path(dir) / (name + "-" + shape.name + ".png");
  EXPECT_TRUE((*gl)->drawToPng(game.rt, file.string()));
}

TEST_P(Layout, NoTwoThingsSeenAtOnceCollide) {
  const Screenful& s = *GetParam().screenful;
  Session& game = open(s, GetParam().shape);
  keepPicture(game, std::string(s.name) + (GetParam().banner ? "-banner" : ""), GetParam().shape);
  expectClean(game, s.name);
  if (s.sweep) sweep(game);
}

class Objectives : public Layout {};

// Each level's objective, in the panel the level starts with.
TEST_P(Objectives, EveryLevelsObjectiveFitsItsPanel) {
  Session& game = open(*GetParam().screenful, GetParam().shape);
  KV_GameController& c = game.controller();
  ASSERT_TRUE(c.Game_Elements.objectivePanel && c.Game_Elements.objectiveText);
  c.Game_Elements.objectivePanel->setActive(true);
  const engine::ui::Rect panel = game.rectOf(*c.Game_Elements.objectivePanel);
  for (size_t i = 0; i < c.levels.size(); ++i) {
    c.Game_Elements.objectiveText->setText(c.levels[i].Objectives);
    const engine::GameObject& label = c.Game_Elements.objectiveText->gameObject();
    const float scale = engine::ui::rootCanvasOf(label)->scaleFor(game.size);
    const auto ink = e2e::inkOf(*glyphs().atlas, *c.Game_Elements.objectiveText, game.rectOf(label), scale);
    ASSERT_TRUE(ink) << "level " << i + 1;
    EXPECT_TRUE(e2e::contains(panel, *ink, 2)) << "level " << i + 1 << "'s objective runs out of its panel";
    expectClean(game, "level " + std::to_string(i + 1) + "'s objective");
  }
}

std::vector<Case> casesOf(std::string_view only = {}, bool withBanner = false) {
  std::vector<Case> out;
  for (const Screenful& s : kScreenfuls)
    if (only.empty() || only == s.name)
      for (const e2e::Screen& shape : kShapes) {
        out.push_back({&s, shape});
        if (withBanner) out.push_back({&s, shape, true});
      }
  return out;
}

std::string caseName(const ::testing::TestParamInfo<Case>& p) {
  return std::string(p.param.screenful->name) + "On" + p.param.shape.name + (p.param.banner ? "OverABanner" : "");
}

// ---- the gameplay screen's own faults, as a player met them

class Gameplay : public Layout {};

TEST_P(Gameplay, PauseMenuShowsTheStoredVolume) {
  Session& game = open(*GetParam().screenful, GetParam().shape);
  game.store.setFloat("audio", 0.42f);
  game.controller().gamePause();
  auto* slider = game.at("Dialogs/PauseMenu/Panel/VolumeSlider").getComponent<engine::ui::Slider>();
  ASSERT_NE(slider, nullptr);
  EXPECT_FLOAT_EQ(slider->value(), 0.42f);
  EXPECT_FLOAT_EQ(game.store.getFloat("audio", 1), 0.42f) << "showing the setting changed it";
}

struct Outcome {
  const char* name;
  std::function<void(KV_GameController&)> end;
  double wait;
  const char* panel;
};

TEST_P(Gameplay, DrivingControlsLeaveWithTheLevelsOutcomeAndComeBackAfter) {
  const Outcome outcomes[] = {
      {"complete", [](KV_GameController& c) { c.levelCompleted(); }, 2.5, "Dialogs/LevelComplete"},
      {"failed", [](KV_GameController& c) { c.failedLevel(); }, 1.5, "Dialogs/LevelFailed"}};
  for (const Outcome& o : outcomes) {
    Session& game = open(*GetParam().screenful, GetParam().shape);
    GameObject& controls = game.at("DrivingCanvas");
    ASSERT_TRUE(controls.activeInHierarchy());
    o.end(game.controller());
    game.seconds(o.wait);
    ASSERT_TRUE(game.at(o.panel).activeInHierarchy()) << o.name;
    EXPECT_FALSE(controls.activeInHierarchy()) << "the driving controls under the " << o.name << " panel";
    game.at(o.panel).setActive(false);
    EXPECT_TRUE(controls.activeInHierarchy()) << "the driving controls after the " << o.name << " panel";
  }
}

TEST_P(Gameplay, EachOnScreenControlLightsUpWithItsKey) {
  Session& game = open(*GetParam().screenful, GetParam().shape);
  struct Pair {
    engine::input::Key key;
    const char* button;
  };
  const Pair pairs[] = {{engine::input::Key::Up, "DrivingCanvas/Pedals/Gas"},
                        {engine::input::Key::S, "DrivingCanvas/Pedals/Brake"},
                        {engine::input::Key::Left, "DrivingCanvas/Arrows/Left"},
                        {engine::input::Key::D, "DrivingCanvas/Arrows/Right"}};
  auto alpha = [&](const char* path) { return game.at(path).getComponent<engine::ui::Image>()->color.a; };
  for (const Pair& p : pairs) {
    const float rest = alpha(p.button);
    game.input.keyDown(p.key);
    game.rt.frame(kFrame);
    for (const Pair& other : pairs)
      if (other.button == p.button)
        EXPECT_GT(alpha(other.button), rest + 0.2f) << p.button << " is not lit";
      else
        EXPECT_LT(alpha(other.button), 0.8f) << other.button << " is lit by the wrong key";
    game.input.keyUp(p.key);
    game.rt.frame(kFrame);
    EXPECT_FLOAT_EQ(alpha(p.button), rest) << p.button << " stays lit";
  }
}

// The level starts under the loading panel's advert break: the objective's seconds count
// from when the break's overlay comes down.
TEST_P(Gameplay, ObjectiveStaysItsTimeInSightAfterTheStartOfLevelBreak) {
  session_.reset();
  session_ = std::make_unique<Session>(saveDir_, GetParam().shape);
  Session& game = *session_;
  ASSERT_TRUE(game.rt.loadSceneNow("KV_Splash"));  // the survivors, the advert break among them
  KV_SaveData::Instance().CurrentLevel = 1;
  ASSERT_TRUE(game.rt.loadSceneNow("KV_Gameplay"));
  ASSERT_NE(adsManager::instance.get(), nullptr);
  adsManager::instance->showAds();
  GameObject& objective = game.at("HUD/ObjectivePanel");
  auto run = [&](double s) {
    for (int i = 0; i < static_cast<int>(std::lround(s / kFrame)); ++i) kerbside::stepFrame(game.rt, kFrame);
  };
  run(0.5);
  ASSERT_TRUE(objective.activeInHierarchy());
  ASSERT_TRUE(adsManager::instance->overlayShowing());
  run(2.6);
  ASSERT_FALSE(adsManager::instance->overlayShowing());
  run(6.5);
  EXPECT_TRUE(objective.activeInHierarchy()) << "hidden before it was in sight for its seconds";
  run(1);
  EXPECT_FALSE(objective.activeInHierarchy()) << "still up after its seconds in sight";
}

// Pausing brings an advert break and, when the cap allows, an interstitial over the pause
// panel; once it has gone, the player's first press on Restart restarts.
TEST_P(Gameplay, AnInterstitialOverThePausePanelLeavesItsClicksAlone) {
  engine::ads::settings().primary.loadLatencySeconds = 0;
  engine::ads::settings().secondary.loadLatencySeconds = 0;
  engine::ads::settings().pacing = {0, 0};
  session_.reset();
  session_ = std::make_unique<Session>(saveDir_, GetParam().shape);
  Session& game = *session_;
  auto run = [&](double s) {
    for (int i = 0; i < static_cast<int>(std::lround(s / kFrame)); ++i) {
      ASSERT_TRUE(engine::ads::detail::waitForNetworkIdle());
      kerbside::stepFrame(game.rt, kFrame);
    }
  };
  ASSERT_TRUE(game.rt.loadSceneNow("KV_Splash"));
  run(1.5);  // the advert facade is on
  ASSERT_TRUE(game.rt.loadSceneNow("KV_Gameplay"));
  run(5);  // the first network's interstitial exists
  ASSERT_NE(KV_GameController::instance.get(), nullptr);
  game.click("HUD/PauseButton");
  const int shown = engine::ads::AdScreen::current().shownCount();
  run(3.2);  // the break comes down and the interstitial goes up
  ASSERT_EQ(engine::ads::AdScreen::current().shownCount(), shown + 1) << "no interstitial over the pause panel";
  run(engine::ads::settings().advertSeconds + 0.5);  // watched to the end
  ASSERT_FALSE(engine::ads::AdScreen::current().showing());
  ASSERT_TRUE(game.at("Dialogs/PauseMenu").activeInHierarchy());
  game.click("Dialogs/PauseMenu/Panel/Restart");
  run(0.1);
  // The level started again: a fresh scene, its pause panel down and its clock running.
  EXPECT_FALSE(game.at("Dialogs/PauseMenu").activeInHierarchy()) << "the first press on Restart did not restart";
  EXPECT_GT(game.rt.time().timeScale(), 0.0f);
}

INSTANTIATE_TEST_SUITE_P(EveryScreen, Layout, ::testing::ValuesIn(casesOf({}, true)), caseName);
INSTANTIATE_TEST_SUITE_P(EveryShape, Objectives, ::testing::ValuesIn(casesOf("Driving")), caseName);
INSTANTIATE_TEST_SUITE_P(Wide, Gameplay, ::testing::Values(casesOf("Driving").front()), caseName);

}  // namespace
