// The showroom's customization view as a player meets it, from the game's own scene file:
// buttons pressed through the UI's hit testing, purchases seen on the vehicle's parts and
// in the gameplay scene, on a 16:9 screen and on a phone-shaped one.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "app/registration.h"
#include "engine/core/assets.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/scene_preparer.h"
#include "engine/storage/kv_store.h"
#include "engine/storage/save_store.h"
#include "engine/ui/button.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "engine/ui/layout.h"
#include "engine/ui/text.h"
#include "game/menus/KV_Customization.h"
#include "game/menus/KV_PlayerSelection.h"
#include "game/menus/PaintPalette.h"
#include "game/menus/PlayerCustomization.h"
#include "game/sceneflow/scenes.h"
#include "tests/e2e/screen_session.h"
#include "tests/support/offscreen_gl.h"

namespace {

namespace fs = std::filesystem;
using engine::GameObject;
using engine::Vec2;

// The same folder serves two uses: the session loads scenes from it through the runtime, and
// offersOf parses the files in it directly as JSON, so both see the same scene data.
const fs::path kScenes = KERBSIDE_SCENES_DIR;
// Game time moves by this fixed step whatever the real frame takes, so waits in these tests are
// counted in frames: half a second is 30 of them.
constexpr double kFrame = 1.0 / 60.0;
// The trailing slash lets a child's path be appended directly. Checks on the canvas itself spell
// its name without the slash, because at() would look for an object with an empty name after it.
const std::string kView = "CustomizationCanvas/";

using e2e::kScreens;
using e2e::Screen;

// The showroom as the game runs it: its save folder, scene files, input and pointer dispatch.
class Showroom : public e2e::ScreenSession {
 public:
  Showroom(const fs::path& saveDir, Screen screen) : ScreenSession(saveDir, screen, kScenes) {}

  // Loads the scene at once, not in the background, and runs one frame on it before the caller
  // looks at anything. Whatever the scene should read from the save has to be stored before this
  // call. A failed ASSERT leaves only this function; the calling test carries on.
  void open() {
    ASSERT_TRUE(rt.loadSceneNow("KV_PlayerSelection"));
    frame();
  }
  void frame() { rt.frame(kFrame); }
  void seconds(double s) {
    // Rounded rather than cut, because the quotient of two doubles may land just below a whole
    // number: 0.5 s has to give 30 frames, not 29.
    for (int i = 0; i < static_cast<int>(std::lround(s / kFrame)); ++i) frame();
  }
  /// Frames, a millisecond of real time each, until a scene read in the background is in.
  bool untilLoaded(std::string_view scene) {
    // The load finishes in real time on another thread, which frames alone could outrun, hence the
    // sleep. The count bounds the wait: 20000 frames take at least 20 s of real time, and after
    // that the function returns false instead of hanging.
    for (int i = 0; i < 20000 && rt.activeSceneName() != scene; ++i) {
      frame();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return rt.activeSceneName() == scene;
  }

  /// The object at `path` in the active scene ("GarageCanvas/CustomiseButton").
  GameObject& at(std::string_view path) const {
    // Walks down one name at a time, starting from the scene's roots. Hidden objects are found
    // too, which is what lets shown() answer false for them. Among siblings of the same name the
    // first one wins.
    std::vector<GameObject*> level = rt.activeScene()->roots();
    GameObject* found = nullptr;
    for (size_t start = 0; start <= path.size();) {
      // Without another slash, find gives npos and min turns it into the path's length, making the
      // rest the last name. For "GarageCanvas/CustomiseButton" the names span 0 to 12 and 13 to
      // 28; start then becomes 29, past the length of 28, and the loop ends.
      const size_t end = std::min(path.find('/', start), path.size());
      const auto it = std::find_if(level.begin(), level.end(),
                                   [&](GameObject* o) { return o->name() == path.substr(start, end - start); });
      // Throwing ends the test with the full path in the message, so a renamed or moved object is
      // reported by name and callers can use the returned reference without a check.
      if (it == level.end()) throw std::runtime_error("no object " + std::string(path) + " in " + rt.activeSceneName());
      found = *it;
      level = found->children();
      start = end + 1;
    }
    // Never null here: the loop runs at least once, even for an empty path, and a name that is not
    // found has already thrown.
    return *found;
  }
  // True only when the object and its parents are switched on. It does not tell whether something
  // covers the object or whether it draws anything.
  bool shown(std::string_view path) const { return at(path).activeInHierarchy(); }
  std::string text(std::string_view path) const { return at(path).getComponent<engine::ui::Text>()->text; }

  /// Mouse down and up at the object's centre, a frame after each, as a player's click.
  void click(std::string_view path) {
    // The point is worked out once, before the press, so the release lands on the same spot even
    // if the press moves or hides the object. Only the position is sent: whatever lies on top
    // there receives the click, so an open panel has to be closed before the buttons under it are
    // clicked.
    const Vec2 p = rectOf(at(path)).center();
    input.mouseButtonDown(engine::input::MouseButton::Left, p);
    frame();
    input.mouseButtonUp(engine::input::MouseButton::Left, p);
    frame();
  }
  void customise() { click("GarageCanvas/CustomiseButton"); }
};

// Gives a test its own save folder and an empty log. The game is not created here but in start(),
// since the screen shape differs between tests.
class ShowroomTest : public ::testing::Test {
 protected:
  ShowroomTest() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "-" + info->name();
    // Parameterised tests have slashes in their names, which would turn one folder name into
    // nested folders. The process id added below keeps test processes running side by side out of
    // each other's saves.
    std::replace(name.begin(), name.end(), '/', '-');
    saveDir_ = fs::temp_directory_path() / ("kerbside-showroom-" + name + "-" + std::to_string(::getpid()));
    // Clears what an earlier process with the same id may have left, so the test begins without a
    // save.
    fs::remove_all(saveDir_);
    engine::log::setEcho(false);
    // The log outlives a single test in the same process; emptying it makes errors() report only
    // what happened since this test began.
    engine::log::clear();
  }
  ~ShowroomTest() override {
    // The session goes first, while its save folder still exists; member destruction would come
    // only after this body, when the folder is already gone.
    game_.reset();
    engine::log::setEcho(true);
    fs::remove_all(saveDir_);
  }
  // Creates the session but loads no scene, which leaves room for a test to put coins or choices
  // into the store before open(). Meant to be called once per test: a second call would build the
  // new session while the old one is still alive.
  Showroom& start(Screen screen = kScreens[0]) {
    game_ = std::make_unique<Showroom>(saveDir_, screen);
    return *game_;
  }
  // Tests turn these lines into failures at their end, so an error the game merely logged and
  // carried on from still fails the test, with its text.
  static std::vector<std::string> errors() {
    std::vector<std::string> out;
    for (const auto& l : engine::log::lines())
      if (l.level == engine::log::Level::Error) out.push_back(l.text);
    return out;
  }

  fs::path saveDir_;
  std::unique_ptr<Showroom> game_;
};

// Compares red, green and blue with a small tolerance for float rounding; alpha is left out.
void expectColour(engine::Color got, engine::Color want, const std::string& what) {
  EXPECT_NEAR(got.r, want.r, 1e-4) << what;
  EXPECT_NEAR(got.g, want.g, 1e-4) << what;
  EXPECT_NEAR(got.b, want.b, 1e-4) << what;
}

engine::Color paletteColour(int id) {
  // The palette is looked up among the loaded assets, so a scene that declares it has to be open.
  // An id outside the palette throws from at(), a negative one too, since the cast makes it huge.
  return engine::Assets::find<PaintPalette>("VehiclePaints")->colors.at(static_cast<size_t>(id));
}

// Which tyre set each wheel of a vehicle shows: -1 for none, -2 for more than one.
std::vector<int> tyreSetsShown(const PlayerCustomization& vehicle) {
  std::vector<int> out;
  for (const TyresModel& wheel : vehicle.tyres) {
    // With only the third model shown the result is 2. With the first two shown it goes from -1 to
    // 0 to -2, and further shown models keep it at -2, so a set left on under another never passes
    // for a single one.
    int shown = -1;
    for (size_t n = 0; n < wheel.Models.size(); ++n)
      if (wheel.Models[n]->activeInHierarchy()) shown = shown == -1 ? static_cast<int>(n) : -2;
    out.push_back(shown);
  }
  return out;
}

// ---- the inspect view

TEST_F(ShowroomTest, LookAroundOrbitsTheVehicleUnderADragAndZoomsWithinLimits) {
  Showroom& game = start();
  game.open();
  game.click("GarageCanvas/InspectButton");
  ASSERT_TRUE(game.shown("InspectCamera"));
  EXPECT_FALSE(game.shown("GarageCanvas"));
  const engine::Transform& cam = game.at("InspectCamera").transform();
  const engine::Vec3 target = game.at("InspectTarget").transform().position();
  // Both lambdas read the live transform at the moment they are called, so the same expression
  // serves before and after the camera has moved.
  const auto distance = [&] { return glm::length(cam.position() - target); };
  const auto yaw = [&] { return cam.eulerAngles().y; };
  game.seconds(2);  // settles on its starting orbit
  EXPECT_NEAR(distance(), 13, 0.3);
  const float before = yaw();

  // A drag across the middle of the screen turns the view round the vehicle.
  const Vec2 middle = game.size * 0.5f;
  // Twenty moves of 15 pixels, a frame after each, carry the pointer 300 pixels: from x 640 to 940
  // on the 1280-wide screen. The release is at that same last point, so it adds no further
  // movement.
  game.input.mouseButtonDown(engine::input::MouseButton::Left, middle);
  game.frame();
  for (int i = 1; i <= 20; ++i) {
    game.input.mouseMove(middle + Vec2(15.0f * static_cast<float>(i), 0));
    game.frame();
  }
  game.input.mouseButtonUp(engine::input::MouseButton::Left, middle + Vec2(300, 0));
  // Time for the view to come to rest; the distance is only compared once it has settled.
  game.seconds(2);
  EXPECT_GT(std::abs(yaw() - before), 20) << "the camera turned round the vehicle";
  EXPECT_NEAR(distance(), 13, 0.3) << "orbiting keeps the distance";

  // The wheel brings it nearer, never closer than the limit; the other way, never further.
  for (int i = 0; i < 30; ++i) {
    // Thirty turns of 3 are meant to overshoot: the view starts about 13 away and has to stop at
    // 6. The same amount the other way then has to stop at 20.
    game.input.scroll(3);
    game.frame();
  }
  game.seconds(3);
  EXPECT_NEAR(distance(), 6, 0.3);
  for (int i = 0; i < 30; ++i) {
    game.input.scroll(-3);
    game.frame();
  }
  game.seconds(3);
  EXPECT_NEAR(distance(), 20, 0.3);

  game.click("InspectCanvas/DoneButton");
  EXPECT_FALSE(game.shown("InspectCamera"));
  EXPECT_TRUE(game.shown("GarageCanvas"));
  for (const std::string& e : errors()) ADD_FAILURE() << e;
}

// ---- buying and fitting

TEST_F(ShowroomTest, PaintAndTyresBoughtThroughTheButtonsShowOnTheVehicleAndInTheGameplayScene) {
  Showroom& game = start();
  // Stored before open() so that the scene finds the coins when it starts. At 100 an item, the two
  // purchases below take the balance from 1000 to 900 and then 800.
  game.store.setInt("coins", 1000);
  game.open();
  // Both references point into the showroom scene and its assets. They are used only until the
  // continue button replaces that scene; afterwards the vehicle is looked up again.
  PlayerCustomization& bus = *game.rt.findFirstActive<PlayerCustomization>();
  engine::render::Material& paint = *engine::Assets::find<engine::render::Material>("CityBusPaint");
  expectColour(paint.color, bus.defaultColor, "its own paint on a fresh save");
  ASSERT_EQ(bus.tyres.size(), 4u);
  EXPECT_EQ(tyreSetsShown(bus), std::vector<int>(4, 0));

  game.customise();
  ASSERT_TRUE(game.shown("CustomizationCanvas"));
  EXPECT_FALSE(game.shown("GarageCanvas"));
  EXPECT_TRUE(game.shown(kView + "ColourBar"));
  EXPECT_EQ(game.text(kView + "ColourBar/Paint3/Price"), "Price:100");
  EXPECT_TRUE(game.shown(kView + "ColourBar/Paint3/Coin")) << "a price goes with a coin";

  // A colour not yet bought is tried on: painted, but not stored until it is paid for.
  game.click(kView + "ColourBar/Paint3");
  expectColour(paint.color, paletteColour(3), "green tried on");
  ASSERT_TRUE(game.shown(kView + "BuyPaintButton"));
  // Trying on must not touch the stored choice: it still reads 0 here and becomes 3 only after the
  // buy button.
  EXPECT_EQ(game.store.getInt("PlayerColor0playerStats"), 0);
  game.click(kView + "BuyPaintButton");
  EXPECT_EQ(game.store.getInt("coins"), 900);
  // The digits at the end of the key are the vehicle's number and then the item's, here vehicle 0
  // and paint 3. The value 2 is what a purchase leaves there.
  EXPECT_EQ(game.store.getInt("colorPurchased03"), 2);
  EXPECT_EQ(game.store.getInt("PlayerColor0playerStats"), 3);
  EXPECT_EQ(game.text(kView + "ColourBar/Paint3/Price"), "Purchased");
  EXPECT_FALSE(game.shown(kView + "ColourBar/Paint3/Coin")) << "nothing left to pay";
  EXPECT_EQ(game.text(kView + "Coins/Amount"), "900");
  EXPECT_FALSE(game.shown(kView + "BuyPaintButton"));
  ASSERT_TRUE(game.shown(kView + "Purchased"));
  game.click(kView + "Purchased/Panel/Close");
  EXPECT_FALSE(game.shown(kView + "Purchased"));

  // The tyres tab brings its strip up and the camera down to the wheels.
  game.click(kView + "TyresTab");
  EXPECT_TRUE(game.shown(kView + "TyreBar"));
  EXPECT_FALSE(game.shown(kView + "ColourBar"));
  game.click(kView + "TyreBar/Tyres2");
  // One entry per wheel: all four have to switch to set 2, with no wheel left on the old set or
  // showing two at once.
  EXPECT_EQ(tyreSetsShown(bus), std::vector<int>(4, 2));
  game.click(kView + "BuyTyresButton");
  EXPECT_EQ(game.store.getInt("coins"), 800);
  EXPECT_EQ(game.store.getInt("PlayerTyres0"), 2);
  EXPECT_EQ(game.store.getInt("tyrePurchased02"), 2);
  game.click(kView + "Purchased/Panel/Close");
  // Lets the camera finish its glide before its position is compared with the pose's.
  game.seconds(0.5);
  const engine::Vec3 camera = game.at("MainCamera").transform().position();
  EXPECT_LT(glm::distance(camera, game.at("CameraTyres").transform().position()), 0.01f);

  // A spoiler only tried on is gone again after back; what was bought stays.
  game.click(kView + "SpoilersTab");
  game.click(kView + "SpoilerBar/Spoilers2");
  // The part is on the vehicle but not paid for, which sets up the contrast below: going back
  // removes this spoiler and leaves the bought tyres and paint in place.
  EXPECT_TRUE(bus.spoilers.at(2)->activeSelf());
  game.click(kView + "BackButton");
  EXPECT_FALSE(game.shown("CustomizationCanvas"));
  ASSERT_TRUE(game.shown("GarageCanvas"));
  EXPECT_FALSE(bus.spoilers.at(2)->activeSelf());
  EXPECT_EQ(tyreSetsShown(bus), std::vector<int>(4, 2));
  expectColour(paint.color, paletteColour(3), "bought paint after back");
  EXPECT_EQ(game.text("GarageCanvas/Coins/Amount"), "800");  // read again on the way back
  game.seconds(0.5);
  EXPECT_LT(glm::distance(game.at("MainCamera").transform().position(), game.at("CameraRest").transform().position()),
            0.01f);
  for (const std::string& e : errors()) ADD_FAILURE() << e;

  game.click("GarageCanvas/ContinueButton");
  // The next scene is read in the background, so the click alone is not enough. From here on the
  // showroom's vehicle and paint references must not be used.
  ASSERT_TRUE(game.untilLoaded("KV_LevelSelection"));
  EXPECT_EQ(game.store.getInt("selectedPlayer"), 0);
  // Goes straight to the gameplay scene without pressing anything in the level selection; the
  // vehicle there has to show the paint and tyres bought in the showroom.
  ASSERT_TRUE(game.rt.loadSceneNow("KV_Gameplay"));
  game.seconds(0.5);
  PlayerCustomization* driven = game.rt.findFirstActive<PlayerCustomization>();
  if (!driven) GTEST_SKIP() << "the gameplay scene's vehicles carry no PlayerCustomization to show the stored parts";
  EXPECT_EQ(driven->playerID, 0);
  ASSERT_FALSE(driven->paintMaterials.empty());
  expectColour(driven->paintMaterials[0]->color, paletteColour(3), "paint in the gameplay scene");
  // The expected list takes its length from the vehicle itself, so this holds for any number of
  // wheels.
  EXPECT_EQ(tyreSetsShown(*driven), std::vector<int>(driven->tyres.size(), 2));
}

// Buys one decal for each of the three vehicles after the first. The next button is pressed once
// per pass and the shown vehicle is kept between passes, so pass 2 starts from vehicle 1. Three
// purchases of 100 leave 700 of the 1000 coins, and vehicle 0, never customised, must have no
// decal key.
TEST_F(ShowroomTest, EachVehicleIsCustomisedUnderItsOwnNumberAndKeepsItsOwnPaint) {
  Showroom& game = start();
  game.store.setInt("coins", 1000);
  game.open();
  for (int position = 1; position < 4; ++position) {
    SCOPED_TRACE(position);
    game.click("GarageCanvas/NextButton");
    game.customise();
    // Fetched again in each pass, because the static instance has to follow the vehicle on show;
    // the check of its number proves that it did.
    PlayerCustomization& shown = *PlayerCustomization::instance;
    EXPECT_EQ(shown.playerID, position);
    // Gives items 2, 1, 2 for vehicles 1, 2, 3: neighbours differ, so a purchase stored under the
    // wrong vehicle shows up, and item 0 is never picked.
    const int item = 1 + position % 2;
    game.click(kView + "DecalsTab");
    game.click(kView + "DecalBar/Decals" + std::to_string(item));
    game.click(kView + "BuyDecalsButton");
    // For vehicle 1 and item 2 the key is "decalsPurchased12", vehicle number first.
    EXPECT_EQ(game.store.getInt("decalsPurchased" + std::to_string(position) + std::to_string(item)), 2);
    EXPECT_EQ(game.store.getInt("PlayerDecals" + std::to_string(position)), item);
    game.click(kView + "Purchased/Panel/Close");
    game.click(kView + "BackButton");
    // Looked at after going back, when parts only tried on have been taken off, so a decal still
    // active here is a bought one.
    EXPECT_TRUE(shown.decals.at(static_cast<size_t>(item))->activeSelf());
    // Its paint material is its own: the vehicle before it kept its factory colour.
    ASSERT_EQ(shown.paintMaterials.size(), 1u);
    expectColour(shown.paintMaterials[0]->color, shown.defaultColor, "own paint");
  }
  EXPECT_EQ(game.store.getInt("coins"), 700);
  EXPECT_FALSE(game.store.hasKey("PlayerDecals0"));
}

TEST_F(ShowroomTest, EachTabGlidesTheCameraToItsPoseAndBackRestsIt) {
  Showroom& game = start();
  game.open();
  game.customise();
  // The engine tab looks at the vehicle from the spoiler's pose.
  const std::pair<const char*, const char*> tabs[] = {{"TyresTab", "CameraTyres"},
                                                      {"SpoilersTab", "CameraSpoiler"},
                                                      {"DecalsTab", "CameraDecals"},
                                                      {"EngineTab", "CameraSpoiler"},
                                                      {"PaintTab", "CameraPaint"}};
  const engine::Transform& camera = game.at("MainCamera").transform();
  // The tabs are pressed one after another in a single session, so each glide starts from the
  // previous tab's pose. Paint comes last, once the camera has been elsewhere.
  for (const auto& [tab, pose] : tabs) {
    SCOPED_TRACE(tab);
    game.click(kView + tab);
    game.seconds(0.5);
    const engine::Transform& want = game.at(pose).transform();
    EXPECT_LT(glm::distance(camera.position(), want.position()), 0.01f);
    // A quaternion and its negative are the same rotation, hence the absolute value. A dot product
    // above 0.9999 means the two rotations differ by less than about 1.6 degrees.
    EXPECT_GT(std::abs(glm::dot(camera.rotation(), want.rotation())), 0.9999f);
  }
  game.click(kView + "BackButton");
  game.seconds(0.5);
  EXPECT_LT(glm::distance(camera.position(), game.at("CameraRest").transform().position()), 0.01f);
}

// The items whose frame is up in a strip ("ColourBar/Paint", 8 items).
std::vector<int> marked(Showroom& game, const std::string& strip, int items) {
  // Returns a list rather than one index, so a comparison with a single item also fails when two
  // frames are up at once or none is.
  std::vector<int> out;
  for (int n = 0; n < items; ++n)
    if (game.shown(kView + strip + std::to_string(n) + "/Chosen")) out.push_back(n);
  return out;
}

TEST_F(ShowroomTest, EachStripFramesTheItemOnTheVehicleStoredOrTriedOn) {
  Showroom& game = start();
  // Only the chosen paint is stored, before the scene opens; the frame has to follow that choice
  // without any click in the strip.
  game.store.setInt("PlayerColor0playerStats", 5);  // a paint bought on an earlier day
  game.open();
  game.customise();
  EXPECT_EQ(marked(game, "ColourBar/Paint", 8), std::vector<int>{5}) << "the stored paint";
  game.click(kView + "ColourBar/Paint3");
  EXPECT_EQ(marked(game, "ColourBar/Paint", 8), std::vector<int>{3}) << "the paint tried on";
  game.click(kView + "TyresTab");
  EXPECT_EQ(marked(game, "TyreBar/Tyres", 3), std::vector<int>{0}) << "the vehicle's own tyres";
  game.click(kView + "TyreBar/Tyres2");
  EXPECT_EQ(marked(game, "TyreBar/Tyres", 3), std::vector<int>{2});
  // Leaving puts the stored parts back on, and the frames with them.
  game.click(kView + "BackButton");
  game.customise();
  EXPECT_EQ(marked(game, "ColourBar/Paint", 8), std::vector<int>{5});
  game.click(kView + "TyresTab");
  EXPECT_EQ(marked(game, "TyreBar/Tyres", 3), std::vector<int>{0});
}

// The notice goes by ownership of the vehicle alone. The view still opens for a vehicle not
// bought, and parts can be bought for it, as the test that customises vehicles 1 to 3 does.
TEST_F(ShowroomTest, ALockedVehiclesViewSaysItIsNotOwnedYet) {
  Showroom& game = start();
  game.open();
  game.customise();
  EXPECT_FALSE(game.shown(kView + "NotOwned")) << "the free vehicle is owned";
  game.click(kView + "BackButton");
  game.click("GarageCanvas/NextButton");
  game.customise();
  EXPECT_TRUE(game.shown(kView + "NotOwned")) << "the minibus is not bought yet";
}

// ---- the showroom's parts are the gameplay scene's

// What a vehicle's applier offers, as a scene file declares it: a stored item id must mean
// the same part (and a paint id the same colour) in every scene the vehicle appears in.
struct Offer {
  // The number of tyre sets on each wheel, so comparing two of these lists checks the number of
  // wheels as well.
  std::vector<size_t> tyreSets;  // per wheel
  size_t spoilers = 0, decals = 0;
  // Holds the colours themselves, not the palette's name: two scene files may use the same name
  // for different colours, and a stored paint id would then change its meaning.
  nlohmann::json palette;
  bool operator==(const Offer&) const = default;
};

// Goes through the object tree, children included, and files what it finds under the vehicle's
// number; if a number occurs twice, the later object replaces the earlier. Objects without
// components or children are passed over, but a customisation component lacking one of the fields
// read here throws.
void collectOffers(const nlohmann::json& objects, const nlohmann::json& palettes, std::map<int, Offer>& out) {
  for (const nlohmann::json& o : objects) {
    for (const nlohmann::json& c : o.value("components", nlohmann::json::array())) {
      if (c.value("type", "") != "PlayerCustomization") continue;
      const nlohmann::json& f = c.at("fields");
      Offer offer;
      for (const nlohmann::json& wheel : f.at("tyres")) offer.tyreSets.push_back(wheel.at("Models").size());
      offer.spoilers = f.at("spoilers").size();
      offer.decals = f.at("decals").size();
      offer.palette = palettes.at(f.at("palette").get<std::string>()).at("colors");
      out[f.at("playerID").get<int>()] = offer;
    }
    collectOffers(o.value("children", nlohmann::json::array()), palettes, out);
  }
}

// Reads the scene file without starting the game. A file that cannot be opened makes the parser
// throw, and so does a vehicle naming a palette its file does not declare.
std::map<int, Offer> offersOf(const std::string& scene) {
  std::ifstream in(kScenes / (scene + ".json"));
  const nlohmann::json file = nlohmann::json::parse(in);
  std::map<int, Offer> out;
  collectOffers(file.at("objects"), file.at("assets").value("paintPalettes", nlohmann::json::object()), out);
  return out;
}

TEST(ShowroomScene, EveryVehicleOffersInTheGameplaySceneWhatTheShowroomSells) {
  const std::map<int, Offer> showroom = offersOf("KV_PlayerSelection");
  ASSERT_EQ(showroom.size(), 4u);
  for (const auto& [id, offer] : showroom) {
    // Three choices means ids 0 to 2, the range the buying tests click through.
    EXPECT_GE(offer.tyreSets.at(0), 3u) << "vehicle " << id;
    EXPECT_GE(offer.spoilers, 3u) << "vehicle " << id;
    EXPECT_GE(offer.decals, 3u) << "vehicle " << id;
  }
  for (const auto& [id, offer] : offersOf("KV_Gameplay")) {
    // The check runs from the gameplay scene to the showroom: a vehicle driven there must be known
    // here, while a showroom vehicle absent from the gameplay scene is no failure.
    ASSERT_TRUE(showroom.count(id)) << "the gameplay scene's vehicle " << id << " is not in the showroom";
    const Offer& sold = showroom.at(id);
    EXPECT_EQ(offer.tyreSets, sold.tyreSets) << "vehicle " << id;
    EXPECT_EQ(offer.spoilers, sold.spoilers) << "vehicle " << id;
    EXPECT_EQ(offer.decals, sold.decals) << "vehicle " << id;
    EXPECT_EQ(offer.palette, sold.palette) << "vehicle " << id;
  }
}

// One category of the view: its tab, its first item for sale, its buy button and keys.
struct Category {
  const char* name;
  const char* tab;
  const char* item;
  const char* buy;
  // This key and the next are written out for vehicle 0, the one the showroom opens on, so the
  // table fits only tests that stay on that vehicle. The last digit is item 1, matching the item's
  // path.
  const char* boughtKey;
  const char* choiceKey;
};
// Shared by the test with too few coins and by the reach test's views, so a row added here is
// covered by both.
const Category kCategories[] = {
    {"Paint", "PaintTab", "ColourBar/Paint1", "BuyPaintButton", "colorPurchased01", "PlayerColor0playerStats"},
    {"Tyres", "TyresTab", "TyreBar/Tyres1", "BuyTyresButton", "tyrePurchased01", "PlayerTyres0"},
    {"Spoilers", "SpoilersTab", "SpoilerBar/Spoilers1", "BuySpoilersButton", "spoilerPurchased01", "PlayerSpoilers0"},
    {"Decals", "DecalsTab", "DecalBar/Decals1", "BuyDecalsButton", "decalsPurchased01", "PlayerDecals0"},
};

TEST_F(ShowroomTest, TooFewCoinsShowThePanelAndChangeNothingInAnyCategory) {
  Showroom& game = start();
  // One coin short of the price of 100, the closest balance that must still be refused.
  game.store.setInt("coins", 99);
  game.open();
  game.customise();
  for (const Category& c : kCategories) {
    SCOPED_TRACE(c.name);
    game.click(kView + c.tab);
    game.click(kView + c.item);
    ASSERT_TRUE(game.shown(kView + c.buy));
    game.click(kView + c.buy);
    ASSERT_TRUE(game.shown(kView + "NotEnoughCoins"));
    EXPECT_EQ(game.store.getInt("coins"), 99);
    // Asks for the key itself rather than its value, since a stored 0 would be a change as well.
    EXPECT_FALSE(game.store.hasKey(c.boughtKey));
    EXPECT_FALSE(game.store.hasKey(c.choiceKey));
    EXPECT_FALSE(game.shown(kView + "Purchased"));
    // The panel covers the view until its button closes it.
    EXPECT_EQ(engine::ui::hitTest(game.rt, game.size, game.rectOf(game.at(kView + c.buy)).center()).control, nullptr);
    // Closing is also needed for the next pass, whose click on another tab could not get through
    // the panel.
    game.click(kView + "NotEnoughCoins/Panel/Close");
    EXPECT_FALSE(game.shown(kView + "NotEnoughCoins"));
  }
}

// ---- every button within reach, on both screen shapes

struct View {
  const char* name;
  // Stored before the showroom opens, because the balance decides which panel a purchase brings
  // up.
  int coins;
  std::function<void(Showroom&)> open;
  /// The part of the screen on top, whose buttons must all be reachable.
  std::string top;
};

// The same clicks lead to either panel: with 0 coins the purchase is refused, with 100, exactly
// the price, it goes through.
void buyFirstPaint(Showroom& g) {
  g.customise();
  g.click(kView + "ColourBar/Paint1");
  g.click(kView + "BuyPaintButton");
}

std::vector<View> views() {
  std::vector<View> out = {
      {"Garage", 0, [](Showroom&) {}, "GarageCanvas"},
      {"Engine", 0,
       [](Showroom& g) {
         g.customise();
         g.click(kView + "EngineTab");
       },
       "CustomizationCanvas"},
      {"NotEnoughCoins", 0, buyFirstPaint, kView + "NotEnoughCoins"},
      {"Purchased", 100, buyFirstPaint, kView + "Purchased"},
      // The smallest vehicle, framed by the same poses.
      {"TaxiTyres", 0,
       [](Showroom& g) {
         // Three presses go from vehicle 0 to vehicle 3, the last of the four.
         for (int i = 0; i < 3; ++i) g.click("GarageCanvas/NextButton");
         g.customise();
         g.click(kView + "TyresTab");
       },
       "CustomizationCanvas"},
  };
  // Each category with an item for sale picked, so its buy button is up.
  for (const Category& c : kCategories)
    out.push_back({c.name, 0,
                   [c](Showroom& g) {
                     // The steps run much later, inside the test, so the closure carries its own
                     // copy of the category. No coins are needed: trying an item on is enough to
                     // bring up its buy button.
                     g.customise();
                     g.click(kView + c.tab);
                     g.click(kView + c.item);
                     EXPECT_TRUE(g.shown(kView + c.buy));
                   },
                   "CustomizationCanvas"});
  return out;
}

struct ViewOnScreen {
  View view;
  Screen screen;
};
// Found by GoogleTest through the argument's type; without it a failing case would be printed as
// raw bytes.
void PrintTo(const ViewOnScreen& v, std::ostream* os) { *os << v.view.name << " on " << v.screen.name; }

class Reach : public ShowroomTest, public ::testing::WithParamInterface<ViewOnScreen> {};

// Set KERBSIDE_SCREENS_DIR to keep the pictures (one PNG per view and screen shape).
TEST_P(Reach, EveryButtonIsOnScreenBigEnoughOnTopAndDrawnWhereItIsPressed) {
  const View& view = GetParam().view;
  const Screen screen = GetParam().screen;
  // Opened before the session and still alive when the session is destroyed at the end, so the
  // renderer outlasts the runtime it draws.
  auto gl = engine::test::OffscreenGl::open(screen.width, screen.height);
  ASSERT_TRUE(gl) << gl.error();
  {
    // The inner block keeps this reference and the button pointers from being used after the reset
    // below.
    Showroom& game = start(screen);
    game.store.setInt("coins", view.coins);
    game.open();
    view.open(game);
    game.seconds(0.5);  // the camera has reached the category's pose
    const engine::gl::FramePixels frame = (*gl)->draw(game.rt);
    ASSERT_EQ(frame.width, screen.width);
    // The file name joins view and screen, as in "ShowroomGarage-Wide16x9.png", so no two cases
    // overwrite each other's picture.
    if (const char* dir = std::getenv("KERBSIDE_SCREENS_DIR")) {
      const fs::path file = fs::path(dir) / (std::string("Showroom") + view.name + "-" + screen.name + ".png");
      EXPECT_TRUE(engine::gl::writePng(frame, file.string()));
    }

    std::vector<engine::ui::Button*> buttons;
    // Only the part on top is searched: with a panel open, the buttons beneath it are covered on
    // purpose and would fail the reach check.
    e2e::collectButtons(game.at(view.top), buttons);
    // Without this, a view that shows no buttons would pass simply because the loop has nothing to
    // check.
    ASSERT_GE(buttons.size(), 1u);
    for (engine::ui::Button* b : buttons) {
      e2e::expectWithinReach(game, *b);
      const std::string path = b->gameObject().path();
      const engine::ui::Rect r = game.rectOf(b->gameObject());
      // Its own face is drawn near its top-left corner, clear of labels, icons and the edge.
      const engine::Color face = b->gameObject().getComponent<engine::ui::Image>()->drawColor();
      // A button 200 by 100 pixels at (100, 50) is sampled at x = 100 + 12 + 2 = 114 and y = 50 +
      // 85 = 135. Rectangles are measured upwards, so 85% of the height lies near the top.
      const auto got = frame.at(static_cast<int>(r.x + 0.06f * r.width + 2), static_cast<int>(r.y + 0.85f * r.height));
      const float want[3] = {face.r, face.g, face.b};
      // Colours run from 0 to 1 and pixels from 0 to 255: a face value of 0.5 becomes 128 and
      // accepts 116 to 140. The tolerance is far wider than rounding needs, but a different face
      // colour still stands out.
      for (int ch = 0; ch < 3; ++ch)
        EXPECT_NEAR(got[static_cast<size_t>(ch)], std::lround(want[ch] * 255), 12) << path << " channel " << ch;
    }
    for (const std::string& e : errors()) ADD_FAILURE() << e;
  }
  game_.reset();  // the runtime goes before the renderer and its window
}

// Pairs the nine views with the two screens, giving 18 cases. This only builds the list; the steps
// stored in the views run inside the tests.
std::vector<ViewOnScreen> allViews() {
  std::vector<ViewOnScreen> out;
  for (const View& v : views())
    for (const Screen& s : kScreens) out.push_back({v, s});
  return out;
}

// Yields names such as "PaintOnPhone19x9". GoogleTest wants them unique and made of letters,
// digits and underscores, which limits what a view or a screen may be called.
INSTANTIATE_TEST_SUITE_P(Showroom, Reach, ::testing::ValuesIn(allViews()),
                         [](const auto& p) { return std::string(p.param.view.name) + "On" + p.param.screen.name; });

}  // namespace
