// The front end as a player meets it: the splash, the main menu with its settings and the
// level selection, from the game's own scene files, pressed through the UI's hit testing
// on a 16:9 screen and on a phone-shaped one.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "app/frame_loop.h"
#include "app/registration.h"
#include "engine/audio/audio_listener.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/render/quality_settings.h"
#include "engine/render/texture.h"
#include "engine/scene/scene_preparer.h"
#include "engine/scene/scene_validate.h"
#include "engine/services/house_ads.h"
#include "engine/services/marquee.h"
#include "engine/services/network_thread.h"
#include "engine/storage/kv_store.h"
#include "engine/storage/save_store.h"
#include "engine/ui/button.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "engine/ui/layout.h"
#include "engine/ui/safe_area.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/vehicle/vehicle_controls.h"
#include "game/ads/AdCalls.h"
#include "game/ads/adsManager.h"
#include "game/audio/KV_SoundManager.h"
#include "game/level/GameManager.h"
#include "game/level/KV_GameController.h"
#include "game/progress/KV_SaveData.h"
#include "game/promo/cpManager.h"
#include "game/sceneflow/LoadScene.h"
#include "game/sceneflow/scenes.h"
#include "tests/e2e/screen_session.h"
#include "tests/engine/web/local_server.h"
#include "tests/support/offscreen_gl.h"

namespace {

namespace fs = std::filesystem;
using engine::GameObject;
using engine::Vec2;

const fs::path kScenes = KERBSIDE_SCENES_DIR;
constexpr double kFrame = 1.0 / 60.0;

using e2e::kScreens;
using e2e::Screen;

// The promotions' images, served from this machine: no test waits on the outside network.
std::string tilePng() {
  engine::gl::FramePixels f;
  f.width = f.height = 32;
  for (int i = 0; i < 32 * 32; ++i) f.rgba.insert(f.rgba.end(), {40, 120, 200, 255});
  // One file per process: CTest runs the cases side by side.
  const fs::path file = fs::temp_directory_path() / ("kerbside-front-end-tile-" + std::to_string(::getpid()) + ".png");
  if (!engine::gl::writePng(f, file.string())) return {};
  std::string bytes;
  {
    std::ifstream in(file, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  fs::remove(file);
  return bytes;
}

engine::test::LocalServer& promotionServer() {
  static engine::test::LocalServer server([png = tilePng()](const engine::test::HttpRequest& r) {
    engine::test::HttpResponse out;
    if (r.path == "/tile.png") {
      out.body = png;
      out.contentType = "image/png";
    } else {
      out.status = 404;
    }
    return out;
  });
  return server;
}

// One run of the game as the executable starts one: the save file in a folder, the
// game's scene files and build list, the input state and the UI's pointer dispatch.
class GameRun : public e2e::ScreenSession {
 public:
  GameRun(const fs::path& saveDir, Screen screen) : ScreenSession(saveDir, screen, kScenes) {}

  /// One frame of the headless loop (an advert up holds the game), after the house
  /// networks have answered what they were asked.
  void frame() {
    ASSERT_TRUE(engine::ads::detail::waitForNetworkIdle());
    kerbside::stepFrame(rt, kFrame);
  }
  void seconds(double s) {
    for (int i = 0; i < static_cast<int>(std::lround(s / kFrame)); ++i) frame();
  }
  /// Frames until `done` holds; false when it still does not after `maxSeconds`.
  bool until(const std::function<bool()>& done, double maxSeconds) {
    for (int i = 0; i < static_cast<int>(maxSeconds / kFrame); ++i) {
      if (done()) return true;
      frame();
    }
    return done();
  }
  /// Frames until `done` holds, for work done off the main thread (a scene read in the
  /// background): a millisecond of real time goes by with each frame.
  bool untilLoaded(const std::function<bool()>& done, double maxRealSeconds = 20) {
    for (int i = 0; i < static_cast<int>(maxRealSeconds * 1000); ++i) {
      if (done()) return true;
      frame();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
  }
  bool inScene(std::string_view name) const { return rt.activeSceneName() == name; }
  /// The splash, as the game starts, with the promotions' addresses turned to the test
  /// server: it has their images when `promotionsOnline`, else it answers "not found".
  void startAtSplash(bool promotionsOnline = false) {
    ASSERT_TRUE(rt.loadSceneNow("KV_Splash"));
    ASSERT_NE(cpManager::instance.get(), nullptr);
    for (cpManager::Links& link : cpManager::instance->_links) {
      link.ImageUrl = promotionServer().url(promotionsOnline ? "/tile.png" : "/gone.png");
      link.TextUrl = promotionServer().url("/gone.txt");
    }
  }
  /// From the splash to the main menu it leads to by itself.
  void startAtMainMenu() {
    startAtSplash();
    ASSERT_TRUE(until([&] { return inScene("KV_MainMenu"); }, 5));
    frame();  // the menu's start hooks have run
  }

  /// The object at `path` ("MenuCanvas/PlayButton") in the active scene; a test failure
  /// and null when there is none.
  GameObject* find(std::string_view path) const {
    const engine::Scene* scene = rt.activeScene();
    if (!scene) return nullptr;
    std::vector<GameObject*> level = scene->roots();
    GameObject* found = nullptr;
    size_t start = 0;
    while (start <= path.size()) {
      const size_t end = std::min(path.find('/', start), path.size());
      const std::string_view part = path.substr(start, end - start);
      found = nullptr;
      for (GameObject* o : level)
        if (o->name() == part) {
          found = o;
          break;
        }
      if (!found) break;
      level = found->children();
      start = end + 1;
    }
    if (!found) ADD_FAILURE() << "no object " << path << " in " << rt.activeSceneName();
    return found;
  }
  GameObject& at(std::string_view path) const {
    GameObject* o = find(path);
    if (!o) throw std::runtime_error("missing object");
    return *o;
  }

  /// Mouse down and up at `p`, a frame after each, as a player's click.
  void clickAt(Vec2 p) {
    input.mouseButtonDown(engine::input::MouseButton::Left, p);
    frame();
    input.mouseButtonUp(engine::input::MouseButton::Left, p);
    frame();
  }
  void click(std::string_view path) { clickAt(rectOf(at(path)).center()); }
  /// A finger laid on the slider at `fraction` of its length, then lifted.
  void touchSlider(std::string_view path, float fraction) {
    const engine::ui::Rect r = rectOf(at(path));
    const Vec2 p{r.x + r.width * fraction, r.y + r.height / 2};
    input.touchDown(1, p);
    frame();
    input.touchUp(1, p);
    frame();
  }

  std::vector<std::string> errors() const {
    std::vector<std::string> out;
    for (const auto& l : engine::log::lines())
      if (l.level == engine::log::Level::Error) out.push_back(l.text);
    return out;
  }
};

class FrontEnd : public ::testing::Test {
 protected:
  FrontEnd() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "-" + info->name();
    for (char& c : name)
      if (c == '/') c = '-';
    saveDir_ = fs::temp_directory_path() / ("kerbside-front-end-" + name + "-" + std::to_string(::getpid()));
    fs::remove_all(saveDir_);
    engine::log::setEcho(false);
    engine::log::clear();
    // A device that takes adverts; the network answers at once.
    engine::ads::settings().primary.loadLatencySeconds = 0;
    engine::ads::settings().secondary.loadLatencySeconds = 0;
  }
  ~FrontEnd() override {
    run_.reset();
    engine::log::setEcho(true);
    fs::remove_all(saveDir_);
  }

  /// A new run of the game on this test's save folder (the one before ends first).
  GameRun& start(Screen screen = kScreens[0]) {
    run_.reset();
    run_ = std::make_unique<GameRun>(saveDir_, screen);
    return *run_;
  }

  fs::path saveDir_;
  std::unique_ptr<GameRun> run_;
};

// ---- the scene files

TEST(FrontEndScenes, EverySceneFilePassesTheSceneCheck) {
  kerbside::registerAllComponents();
  const std::vector<std::string> problems = engine::scene::validateScenes(kScenes);
  for (const std::string& p : problems) ADD_FAILURE() << p;
}

class EachScreen : public FrontEnd, public ::testing::WithParamInterface<const char*> {};

TEST_P(EachScreen, LoadsAfterTheSplashWithoutAnErrorLine) {
  GameRun& game = start();
  game.startAtSplash();
  game.seconds(1.5);  // the survivors are made and the advert facade is on
  if (std::string_view(GetParam()) != "KV_Splash") {
    ASSERT_TRUE(game.rt.loadSceneNow(GetParam()));
  }
  game.seconds(1);
  EXPECT_TRUE(game.inScene(GetParam()));
  for (const std::string& e : game.errors()) ADD_FAILURE() << e;
  // Something is on screen: at least one shown canvas with a shown graphic.
  EXPECT_GT(engine::ui::drawList(game.rt, game.size).size(), 5u);
}

INSTANTIATE_TEST_SUITE_P(FrontEnd, EachScreen,
                         ::testing::Values("KV_Splash", "KV_MainMenu", "KV_PlayerSelection", "KV_LevelSelection"),
                         [](const auto& p) { return std::string(p.param); });

// ---- the splash

TEST_F(FrontEnd, SplashLeadsToTheMainMenuByItselfAndItsSurvivorsStay) {
  GameRun& game = start();
  game.startAtSplash();
  game.seconds(2.8);
  EXPECT_TRUE(game.inScene("KV_Splash"));
  ASSERT_TRUE(game.until([&] { return game.inScene("KV_MainMenu"); }, 0.5));
  game.seconds(0.5);

  EXPECT_NE(KV_SoundManager::instance.get(), nullptr);
  EXPECT_NE(GameManager::instance.get(), nullptr);
  EXPECT_NE(adsManager::instance.get(), nullptr);
  EXPECT_NE(AdCalls::instance.get(), nullptr);
  ASSERT_NE(cpManager::instance.get(), nullptr);
  EXPECT_EQ(cpManager::instance->_links.size(), 3u);
  // The menu music plays; the gameplay music waits for a level.
  EXPECT_TRUE(KV_SoundManager::instance->mainMenuSound->activeInHierarchy());
  EXPECT_FALSE(KV_SoundManager::instance->gamePlaySound->activeInHierarchy());
  for (const std::string& e : game.errors()) ADD_FAILURE() << e;
}

TEST_F(FrontEnd, SplashBarReachesItsEndAsTheSplashLeavesAndTheMenuGivesTheDecalItsFirstValue) {
  GameRun& game = start();
  game.startAtSplash();
  const auto* bar = game.at("SplashCanvas/LoadingBar/Fill").getComponent<engine::ui::Image>();
  ASSERT_NE(bar, nullptr);
  float last = 0;
  double leftAt = 0;
  for (double t = 0; t < 4 && game.inScene("KV_Splash"); t += kFrame) {
    last = bar->fillAmount();
    // Full before the splash's own 3 s would load the menu from the bar instead.
    if (t < 2.95) {
      EXPECT_LT(last, 1.0f) << "at " << t << " s";
    }
    game.frame();
    leftAt = t + kFrame;
  }
  EXPECT_TRUE(game.inScene("KV_MainMenu"));
  EXPECT_NEAR(leftAt, 3.0, 0.05);
  EXPECT_GE(last, 0.99f) << "the bar is at its end as the splash leaves";
  game.seconds(0.2);
  EXPECT_EQ(game.store.getInt("FirstTime"), 1);
  EXPECT_EQ(game.store.getInt("Decal"), 10);
}

// ---- the main menu

TEST_F(FrontEnd, PlayButtonLeadsOnToTheGarage) {
  GameRun& game = start();
  game.startAtMainMenu();
  game.click("MenuCanvas/PlayButton");
  game.frame();
  EXPECT_TRUE(game.inScene("KV_PlayerSelection")) << game.rt.activeSceneName();
}

// The customization view needs the whole height: the banner goes while it is up, and the
// screens around it lay out above the banner again.
TEST_F(FrontEnd, TheBannerMakesWayForTheCustomizationViewAndComesBackAfter) {
  GameRun& game = start();
  game.startAtMainMenu();
  ASSERT_TRUE(game.until([] { return !engine::marquee::visibleBanners().empty(); }, 10)) << "no banner came up";
  EXPECT_GT(engine::ui::insetsFor(game.size).bottom, 0) << "the menu lays out over the banner";
  game.click("MenuCanvas/PlayButton");
  game.frame();
  ASSERT_TRUE(game.inScene("KV_PlayerSelection"));
  game.click("GarageCanvas/CustomiseButton");
  EXPECT_TRUE(engine::marquee::visibleBanners().empty()) << "the banner covers the customization strip";
  EXPECT_EQ(engine::ui::insetsFor(game.size).bottom, 0);
  game.click("CustomizationCanvas/BackButton");
  EXPECT_FALSE(engine::marquee::visibleBanners().empty()) << "the banner did not come back";
  EXPECT_GT(engine::ui::insetsFor(game.size).bottom, 0);
}

TEST_F(FrontEnd, SettingsChosenInTheMenuAreThereAfterARestart) {
  {
    GameRun& game = start();
    game.startAtMainMenu();
    game.click("MenuCanvas/SettingsButton");
    ASSERT_TRUE(game.at("MenuCanvas/SettingsDialogue").activeInHierarchy());
    const std::string panel = "MenuCanvas/SettingsDialogue/Panel/";
    game.click(panel + "SoundRow/SoundOffButton");
    game.touchSlider(panel + "SoundRow/VolumeSlider", 0.4f);
    game.click(panel + "ControlsRow/Tilt");
    game.click(panel + "GraphicsRow/Low");
    game.click(panel + "Close");
    EXPECT_FALSE(game.at("MenuCanvas/SettingsDialogue").activeInHierarchy());

    EXPECT_EQ(game.store.getString("sound"), "off");
    EXPECT_NEAR(game.store.getFloat("audio"), 0.4f, 0.01f);
    EXPECT_EQ(game.store.getInt("cntrol"), 1);
    EXPECT_EQ(game.store.getString("QualityLevel"), "Low");
    for (const std::string& e : game.errors()) ADD_FAILURE() << e;
  }

  GameRun& again = start();  // a new process on the same save folder
  EXPECT_EQ(engine::render::QualitySettings::qualityLevel(), engine::render::QualitySettings::kDefaultLevel);
  again.startAtMainMenu();
  const std::string panel = "MenuCanvas/SettingsDialogue/Panel/";
  // Sound off: the switch shows its "off" face and nothing is heard.
  EXPECT_TRUE(again.at(panel + "SoundRow/SoundOnButton").activeSelf());
  EXPECT_FALSE(again.at(panel + "SoundRow/SoundOffButton").activeSelf());
  EXPECT_FLOAT_EQ(engine::audio::AudioListener::volume(), 0.0f);
  EXPECT_NEAR(again.at(panel + "SoundRow/VolumeSlider").getComponent<engine::ui::Slider>()->value(), 0.4f, 0.01f);
  // Tilt is marked and handed to the driving controls.
  EXPECT_TRUE(again.at(panel + "ControlsRow/Tilt/Mark").activeSelf());
  EXPECT_FALSE(again.at(panel + "ControlsRow/Arrows/Mark").activeSelf());
  EXPECT_EQ(engine::VehicleControls::scheme(), engine::VehicleControls::kTilt);
  // Low quality is applied as the menu opens, not only once the panel is.
  EXPECT_EQ(engine::render::QualitySettings::qualityLevel(), 1);
  EXPECT_TRUE(again.at(panel + "GraphicsRow/Low/Selected").activeSelf());
  EXPECT_FALSE(again.at(panel + "GraphicsRow/High/Selected").activeSelf());
  EXPECT_TRUE(again.at(panel + "GraphicsRow/High/NotSelected").activeSelf());
}

TEST_F(FrontEnd, ExitQuestionStaysOrQuits) {
  GameRun& game = start();
  game.startAtMainMenu();
  game.click("MenuCanvas/QuitButton");
  ASSERT_TRUE(game.at("MenuCanvas/ExitDialogue").activeInHierarchy());
  game.click("MenuCanvas/ExitDialogue/Panel/Stay");
  EXPECT_FALSE(game.at("MenuCanvas/ExitDialogue").activeInHierarchy());
  EXPECT_FALSE(game.rt.quitRequested());
  game.click("MenuCanvas/QuitButton");
  game.click("MenuCanvas/ExitDialogue/Panel/Quit");
  EXPECT_TRUE(game.rt.quitRequested());
}

// ---- the garage

TEST_F(FrontEnd, GarageSellsAVehicleForCoinsAndContinuesToTheLevelSelectionWithIt) {
  GameRun& game = start();
  game.store.setInt("coins", 2000);
  game.startAtMainMenu();
  game.click("MenuCanvas/PlayButton");
  game.frame();
  ASSERT_TRUE(game.inScene("KV_PlayerSelection"));
  EXPECT_FALSE(game.at("GarageCanvas/PrevButton").activeSelf());  // the first vehicle

  game.click("GarageCanvas/NextButton");
  ASSERT_TRUE(game.at("GarageCanvas/Price").activeSelf());
  EXPECT_FALSE(game.at("GarageCanvas/ContinueButton").activeSelf());
  EXPECT_EQ(game.at("GarageCanvas/Price/BuyButton/Amount").getComponent<engine::ui::Text>()->text, "1500");
  game.click("GarageCanvas/Price/BuyButton");
  EXPECT_EQ(game.store.getInt("coins"), 500);
  EXPECT_EQ(game.store.getString("UnlockedPlayer1"), "Purchased");
  EXPECT_EQ(game.at("GarageCanvas/Coins/Amount").getComponent<engine::ui::Text>()->text, "500");
  ASSERT_TRUE(game.at("GarageCanvas/ContinueButton").activeSelf());

  game.click("GarageCanvas/ContinueButton");
  ASSERT_TRUE(game.untilLoaded([&] { return game.inScene("KV_LevelSelection"); }));
  EXPECT_EQ(game.store.getInt("selectedPlayer"), 1);
  game.click("LevelCanvas/ModeSelection/BackButton");  // and back again, through the loading panel
  ASSERT_TRUE(game.untilLoaded([&] { return game.at("LevelCanvas/LoadingScreen/ContinueButton").activeSelf(); }));
  game.click("LevelCanvas/LoadingScreen/ContinueButton");
  ASSERT_TRUE(game.until([&] { return game.inScene("KV_PlayerSelection"); }, 1));
  // The advert break of the continue button covers the screen, then its advert.
  ASSERT_TRUE(game.until(
      [] { return !adsManager::instance->overlayShowing() && !engine::ads::AdScreen::current().showing(); }, 20));
  game.click("GarageCanvas/BackButton");
  game.frame();
  EXPECT_TRUE(game.inScene("KV_MainMenu"));
}

// ---- the level selection

TEST_F(FrontEnd, CareerOpensTheGridWithProgressLocksAndAnOpenLevelGoesToTheLoadingPanel) {
  GameRun& game = start();
  game.store.setInt("Level", 3);
  game.startAtMainMenu();
  ASSERT_TRUE(game.rt.loadSceneNow("KV_LevelSelection"));
  game.frame();
  const std::string grid = "LevelCanvas/Levels/LevelButtons/";
  ASSERT_TRUE(game.at("LevelCanvas/ModeSelection").activeSelf());

  game.click("LevelCanvas/ModeSelection/Mode1");
  ASSERT_FALSE(game.at("LevelCanvas/ModeSelection").activeSelf());
  for (int n = 1; n <= 10; ++n) {
    GameObject& b = game.at(grid + std::to_string(n));
    EXPECT_EQ(b.getComponent<engine::ui::Button>()->interactable, n <= 3) << "level " << n;
    EXPECT_EQ(b.children().at(1)->activeSelf(), n > 3) << "lock mark of level " << n;
  }
  // A locked level does nothing; the grid's back brings the modes up again.
  game.click(grid + "7");
  EXPECT_FALSE(game.at("LevelCanvas/LoadingScreen").activeSelf());
  game.click("LevelCanvas/Levels/BackButton");
  ASSERT_TRUE(game.at("LevelCanvas/ModeSelection").activeSelf());
  game.click("LevelCanvas/ModeSelection/Mode1");

  game.click(grid + "3");
  EXPECT_TRUE(game.at("LevelCanvas/LoadingScreen").activeSelf());
  EXPECT_EQ(LoadScene::SceneName, "KV_Gameplay");
  EXPECT_EQ(KV_SaveData::instance.CurrentLevel, 2);
  ASSERT_NE(GameManager::instance.get(), nullptr);
  EXPECT_EQ(GameManager::instance->LevelNo, 2);
  EXPECT_EQ(game.store.getInt("playMode"), 1);
}

TEST_F(FrontEnd, ChosenLevelStartsInTheGameplaySceneWithTheGameplayMusic) {
  GameRun& game = start();
  game.store.setInt("Level", 2);
  game.startAtMainMenu();
  ASSERT_TRUE(game.rt.loadSceneNow("KV_LevelSelection"));
  game.frame();
  game.click("LevelCanvas/ModeSelection/Mode1");
  game.click("LevelCanvas/Levels/LevelButtons/2");
  GameObject& next = game.at("LevelCanvas/LoadingScreen/ContinueButton");
  ASSERT_TRUE(game.untilLoaded([&] { return next.activeSelf(); }));
  game.click("LevelCanvas/LoadingScreen/ContinueButton");
  ASSERT_TRUE(game.until([&] { return game.inScene("KV_Gameplay"); }, 1));
  game.seconds(0.5);
  ASSERT_NE(KV_GameController::instance.get(), nullptr);
  EXPECT_EQ(KV_SaveData::instance.CurrentLevel, 1);
  EXPECT_EQ(GameManager::instance->LevelNo, 1);
  EXPECT_FALSE(KV_SoundManager::instance->mainMenuSound->activeInHierarchy());
  EXPECT_TRUE(KV_SoundManager::instance->gamePlaySound->activeInHierarchy());
  for (const std::string& e : game.errors()) ADD_FAILURE() << e;
}

TEST_F(FrontEnd, BackFromTheModesGoesThroughTheLoadingPanelToTheGarage) {
  GameRun& game = start();
  game.startAtMainMenu();
  ASSERT_TRUE(game.rt.loadSceneNow("KV_LevelSelection"));
  game.frame();
  game.click("LevelCanvas/ModeSelection/BackButton");
  ASSERT_TRUE(game.at("LevelCanvas/LoadingScreen").activeSelf());
  GameObject& next = game.at("LevelCanvas/LoadingScreen/ContinueButton");
  ASSERT_TRUE(game.untilLoaded([&] { return next.activeSelf(); }));
  EXPECT_FALSE(game.at("LevelCanvas/LoadingScreen/Caption").activeSelf());
  game.click("LevelCanvas/LoadingScreen/ContinueButton");
  ASSERT_TRUE(game.until([&] { return game.inScene("KV_PlayerSelection"); }, 2));
  // The advert break of the continue button is up over the next screen.
  EXPECT_TRUE(adsManager::instance->overlayShowing());
}

TEST_F(FrontEnd, LockedModeUnlocksForGoodThroughARewardedAdvert) {
  GameRun& game = start();
  game.startAtMainMenu();
  game.seconds(6);  // the first network has its rewarded advert by now
  ASSERT_TRUE(game.rt.loadSceneNow("KV_LevelSelection"));
  game.frame();
  EXPECT_TRUE(game.at("LevelCanvas/ModeSelection/Mode3/Lock").activeSelf());

  game.click("LevelCanvas/ModeSelection/Mode3");
  ASSERT_TRUE(engine::ads::AdScreen::current().showing());
  ASSERT_TRUE(game.until([] { return !engine::ads::AdScreen::current().showing(); }, 20));
  game.seconds(0.2);
  EXPECT_EQ(game.store.getInt("UnlockMode3"), 2);
  EXPECT_EQ(game.store.getInt("UnlockMode4"), 0);
  EXPECT_TRUE(game.at("LevelCanvas/LoadingScreen").activeSelf());
  EXPECT_EQ(LoadScene::SceneName, "KV_Gameplay");

  // The next visit shows mode 3 open and mode 4 still asking for an advert.
  ASSERT_TRUE(game.rt.loadSceneNow("KV_LevelSelection"));
  game.frame();
  EXPECT_FALSE(game.at("LevelCanvas/ModeSelection/Mode3/Lock").activeSelf());
  EXPECT_TRUE(game.at("LevelCanvas/ModeSelection/Mode4/Lock").activeSelf());
  for (const std::string& e : game.errors()) ADD_FAILURE() << e;
}

// ---- every button within reach, on both screen shapes

// The menu again, its promotions' images now reachable: the tiles show.
void showPromotions(GameRun& g) {
  for (cpManager::Links& link : cpManager::instance->_links) link.ImageUrl = promotionServer().url("/tile.png");
  EXPECT_TRUE(g.rt.loadSceneNow("KV_MainMenu"));
  for (const char* tile : {"MenuCanvas/MoreGames/Tile1", "MenuCanvas/MoreGames/Tile2", "MenuCanvas/MoreGames/Tile3"}) {
    GameObject& caption = *g.at(tile).children().at(0);
    EXPECT_TRUE(g.untilLoaded([&] { return caption.activeSelf(); })) << tile;
  }
}

struct View {
  const char* name;
  const char* scene;
  /// Brings the view up from the scene's first frame.
  std::function<void(GameRun&)> open;
  /// The part of the screen on top, whose buttons must all be reachable.
  const char* top;
};

const View kViews[] = {
    {"MainMenu", "KV_MainMenu", [](GameRun&) {}, "MenuCanvas"},
    {"MainMenuWithPromotions", "KV_MainMenu", showPromotions, "MenuCanvas/MoreGames"},
    {"Settings", "KV_MainMenu", [](GameRun& g) { g.click("MenuCanvas/SettingsButton"); },
     "MenuCanvas/SettingsDialogue"},
    {"ExitQuestion", "KV_MainMenu", [](GameRun& g) { g.click("MenuCanvas/QuitButton"); }, "MenuCanvas/ExitDialogue"},
    {"Garage", "KV_PlayerSelection", [](GameRun&) {}, "GarageCanvas"},
    {"GarageCoinVehicle", "KV_PlayerSelection", [](GameRun& g) { g.click("GarageCanvas/NextButton"); }, "GarageCanvas"},
    {"GarageAdvertVehicle", "KV_PlayerSelection",
     [](GameRun& g) {
       for (int i = 0; i < 3; ++i) g.click("GarageCanvas/NextButton");
     },
     "GarageCanvas"},
    {"Modes", "KV_LevelSelection", [](GameRun&) {}, "LevelCanvas/ModeSelection"},
    {"LoadingPanel", "KV_LevelSelection",
     [](GameRun& g) {
       g.click("LevelCanvas/ModeSelection/BackButton");
       GameObject& next = g.at("LevelCanvas/LoadingScreen/ContinueButton");
       EXPECT_TRUE(g.untilLoaded([&] { return next.activeSelf(); }));
     },
     "LevelCanvas/LoadingScreen"},
    {"LevelGrid", "KV_LevelSelection", [](GameRun& g) { g.click("LevelCanvas/ModeSelection/Mode1"); },
     "LevelCanvas/Levels"},
};

struct ViewOnScreen {
  const View* view;
  Screen screen;
};

void PrintTo(const ViewOnScreen& v, std::ostream* os) { *os << v.view->name << " on " << v.screen.name; }

class Reach : public FrontEnd, public ::testing::WithParamInterface<ViewOnScreen> {};

// A button drawn somewhere: some graphic of its own is shown.
TEST_P(Reach, EveryButtonIsOnScreenBigEnoughForAThumbAndOnTop) {
  const View& view = *GetParam().view;
  GameRun& game = start(GetParam().screen);
  game.startAtMainMenu();
  if (!game.inScene(view.scene)) {
    ASSERT_TRUE(game.rt.loadSceneNow(view.scene));
  }
  game.frame();
  view.open(game);

  std::vector<engine::ui::Button*> buttons;
  e2e::collectButtons(game.at(view.top), buttons);
  ASSERT_FALSE(buttons.empty());
  for (engine::ui::Button* b : buttons) e2e::expectWithinReach(game, *b);
}

std::vector<ViewOnScreen> allViews() {
  std::vector<ViewOnScreen> out;
  for (const View& v : kViews)
    for (const Screen& s : kScreens) out.push_back({&v, s});
  return out;
}

INSTANTIATE_TEST_SUITE_P(FrontEnd, Reach, ::testing::ValuesIn(allViews()),
                         [](const auto& p) { return std::string(p.param.view->name) + "On" + p.param.screen.name; });

// ---- what the player sees: the frame drawn in a window of each shape

// The colour the topmost opaque plain image (or one-colour promotion tile) at `p` is drawn
// in, or none when what lies there is see-through, filled, textured or not an image.
std::optional<engine::Color> imageColourAt(const GameRun& game, Vec2 p) {
  const std::vector<engine::ui::UiElement> list = engine::ui::drawList(game.rt, game.size);
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    if (!it->rect.contains(p)) continue;
    if (const auto* raw = it->object->getComponent<engine::ui::RawImage>(); raw && raw->isActiveAndEnabled()) {
      // A promotion tile: its images are of one colour.
      if (!raw->texture || raw->texture->pixels.size() < 4) return std::nullopt;
      const auto& px = raw->texture->pixels;
      const engine::Color tint = raw->drawColor();
      return engine::Color{px[0] / 255.0f * tint.r, px[1] / 255.0f * tint.g, px[2] / 255.0f * tint.b, 1};
    }
    const auto* image = it->object->getComponent<engine::ui::Image>();
    if (!image || !image->isActiveAndEnabled()) continue;
    const engine::Color c = image->drawColor();
    if (c.a < 0.99f || image->sprite || image->type == engine::ui::ImageType::Filled) return std::nullopt;
    return c;
  }
  return std::nullopt;
}

class Pictures : public FrontEnd, public ::testing::WithParamInterface<ViewOnScreen> {};

// Set KERBSIDE_SCREENS_DIR to keep the pictures (one PNG per view and screen shape).
TEST_P(Pictures, FrameIsNotBlankAndEachButtonIsDrawnWhereItIsPressed) {
  const View& view = *GetParam().view;
  const Screen screen = GetParam().screen;
  auto gl = engine::test::OffscreenGl::open(screen.width, screen.height);
  ASSERT_TRUE(gl) << gl.error();
  {
    GameRun& game = start(screen);
    game.startAtMainMenu();
    if (!game.inScene(view.scene)) {
      ASSERT_TRUE(game.rt.loadSceneNow(view.scene));
    }
    game.frame();
    view.open(game);
    game.frame();
    const engine::gl::FramePixels frame = (*gl)->draw(game.rt);
    ASSERT_EQ(frame.width, screen.width);
    if (const char* dir = std::getenv("KERBSIDE_SCREENS_DIR")) {
      const fs::path file = fs::path(dir) / (std::string(view.name) + "-" + screen.name + ".png");
      EXPECT_TRUE(engine::gl::writePng(frame, file.string()));
    }

    // Not blank: colours besides the background across the frame.
    std::vector<std::array<int, 4>> seen;
    for (int y = 10; y < frame.height; y += 37)
      for (int x = 10; x < frame.width; x += 41)
        if (std::find(seen.begin(), seen.end(), frame.at(x, y)) == seen.end()) seen.push_back(frame.at(x, y));
    EXPECT_GE(seen.size(), 3u);

    std::vector<engine::ui::Button*> buttons;
    e2e::collectButtons(game.at(view.top), buttons);
    int checked = 0;
    for (engine::ui::Button* b : buttons) {
      const engine::ui::Rect r = game.rectOf(b->gameObject());
      // Near the top-left corner: clear of centred labels and of the darker bottom edge.
      const Vec2 p{r.x + 0.06f * r.width + 2, r.y + 0.85f * r.height};
      const std::optional<engine::Color> want = imageColourAt(game, p);
      if (!want) continue;
      ++checked;
      const auto got = frame.at(static_cast<int>(p.x), static_cast<int>(p.y));
      const int expected[3] = {static_cast<int>(std::lround(want->r * 255)),
                               static_cast<int>(std::lround(want->g * 255)),
                               static_cast<int>(std::lround(want->b * 255))};
      for (int ch = 0; ch < 3; ++ch)
        EXPECT_NEAR(got[static_cast<size_t>(ch)], expected[ch], 12) << b->gameObject().path() << " channel " << ch;
    }
    EXPECT_GE(checked * 2, static_cast<int>(buttons.size())) << "too few buttons could be checked";
  }
  run_.reset();  // the runtime goes before the renderer and its window
}

INSTANTIATE_TEST_SUITE_P(FrontEnd, Pictures, ::testing::ValuesIn(allViews()),
                         [](const auto& p) { return std::string(p.param.view->name) + "On" + p.param.screen.name; });

}  // namespace
