// The vehicle-selection scene as a scene file writes it: every field of the selection
// screen, the customization view and the appliers binds by its name, and the buttons
// reach their operations.
#include <gtest/gtest.h>

#include "engine/core/assets.h"
#include "engine/render/material.h"
#include "engine/scene/scene_file.h"
#include "engine/ui/register_ui.h"
#include "game/menus/PaintPalette.h"
#include "game/progress/KV_SaveData.h"
#include "game/progress/save_keys.h"
#include "tests/game/menus/garage_fixture.h"

namespace {

// References go by id, and the first object already names ids that come further down, so they can
// only be resolved once the whole list is known. The test looks objects up by name instead. The
// vehicle at position 1 has playerID 2, which keeps positions and ids apart. The bus and the view
// share both the material BusPaint and the palette ShowroomPaint, and the view's own allColors is
// left empty so that the palette has to fill it.
constexpr const char* kScene = R"({"scene": "Garage",
 "assets": {"paintPalettes": {"ShowroomPaint": {"colors": [[1, 1, 1], [0.8, 0.1, 0.1], [0.1, 0.6, 0.2]]}}},
 "objects": [
  {"id": "sel", "name": "Selection", "components": [{"type": "KV_PlayerSelection", "fields": {
    "PreviousScene": "KV_MainMenu", "NextScene": "KV_LevelSelection", "current": 0, "defaultPosition": true,
    "ifCustomization": false, "mainCamera": "cam", "cameraDefaultPosition": "rest",
    "Selection_UI": {"LoadingScreen": "loading", "Speed_Bar": "speed", "Handling_Bar": "handling",
      "Acceleration_Bar": "accel", "PlayBtn": "play", "NextBtn": "next", "PrevBtn": "prev", "BuyButton": "buy",
      "playerPrice": "price", "priceObject": "priceObj", "UnlockButton": "unlock", "UnlockLabel": "unlockText"},
    "Players": [
      {"playerID": 0, "PlayerObject": "bus", "Speed": 40, "Health": 60, "Acceleration": 50, "Locked": false,
       "playerStats": "city bus"},
      {"playerID": 2, "PlayerObject": "coach", "Speed": 90, "Health": 50, "Acceleration": 70, "Locked": true,
       "UnlockThroughGems": true, "UnlockThroughWatchVideo": false, "UnlockThroughCoins": false, "CoinsPrice": 20}],
    "onCustomization": [{"target": "view", "component": "KV_Customization", "operation": "colors"}],
    "backtoPlayerSelection": []}}]},
  {"id": "cam", "name": "Camera"}, {"id": "rest", "name": "Rest", "position": [0, 2, -6]},
  {"id": "loading", "name": "Loading", "active": false},
  {"id": "speed", "name": "Speed", "components": [{"type": "Image", "fields": {"type": "Filled", "fillAmount": 0}}]},
  {"id": "handling", "name": "Handling", "components": [{"type": "Image"}]},
  {"id": "accel", "name": "Accel", "components": [{"type": "Image"}]},
  {"id": "play", "name": "Play", "components": [{"type": "Button", "fields": {"onClick": [
    {"target": "sel", "component": "KV_PlayerSelection", "operation": "PlayLevel"}]}}]},
  {"id": "next", "name": "Next", "components": [{"type": "Button", "fields": {"onClick": [
    {"target": "sel", "component": "KV_PlayerSelection", "operation": "Next"}]}}]},
  {"id": "prev", "name": "Prev"},
  {"id": "buy", "name": "Buy", "components": [{"type": "Button"}]},
  {"id": "price", "name": "Price", "components": [{"type": "Text"}]},
  {"id": "priceObj", "name": "PriceObject", "children": [
    {"id": "unlock", "name": "Unlock", "components": [{"type": "Button", "fields": {"onClick": [
      {"target": "sel", "component": "KV_PlayerSelection", "operation": "buyPlayer"}]}}], "children": [
      {"id": "unlockText", "name": "Label", "components": [{"type": "Text"}]}]}]},
  {"id": "bus", "name": "Bus", "components": [{"type": "PlayerCustomization", "fields": {
    "playerID": 0, "defaultColor": [0.9, 0.8, 0.1], "palette": "ShowroomPaint", "paintMaterials": ["BusPaint"],
    "tyres": [{"name": "front", "Models": ["busTyre0", "busTyre1"]}], "spoilers": ["busSpoiler0"], "decals": []}}],
   "children": [{"id": "busTyre0", "name": "Tyre0"}, {"id": "busTyre1", "name": "Tyre1"},
     {"id": "busSpoiler0", "name": "Spoiler0"}]},
  {"id": "coach", "name": "Coach", "active": false, "components": [{"type": "PlayerCustomization", "fields": {
    "playerID": 2}}]},
  {"id": "view", "name": "Customization", "active": false, "components": [{"type": "KV_Customization", "fields": {
    "palette": "ShowroomPaint", "allColors": [], "UI_ColorsObj": ["colour0", "colour1"], "UI_TyresObj": [],
    "UI_SpoilersObj": [], "UI_DecalsObj": [], "Players": [{"playerMat": ["BusPaint"]}, {"playerMat": []}],
    "insufficentCash": "poor", "successfullyPurchased": "bought", "buyColorsBtn": "buyColour",
    "buyTyresBtn": "buyTyre", "buySpoilerBtn": "buySpoiler", "buyDecalsBtn": "buyDecal", "colorBar": "colourBar",
    "tyreBar": "tyreBar", "cameraColorPosition": "rest", "cameraTyrePosition": "rest",
    "cameraSpoilerPosition": "rest", "cameraDecalsPosition": "rest"}}], "children": [
    {"id": "colour0", "name": "Colour0", "children": [{"name": "Label", "components": [{"type": "Text"}]}]},
    {"id": "colour1", "name": "Colour1", "children": [{"name": "Label", "components": [{"type": "Text"}]}]},
    {"id": "poor", "name": "Poor", "active": false}, {"id": "bought", "name": "Bought", "active": false},
    {"id": "buyColour", "name": "BuyColour"}, {"id": "buyTyre", "name": "BuyTyre"},
    {"id": "buySpoiler", "name": "BuySpoiler"}, {"id": "buyDecal", "name": "BuyDecal"},
    {"id": "colourBar", "name": "ColourBar"}, {"id": "tyreBar", "name": "TyreBar"}]}
]})";

// Derives from MenuTest rather than GarageTest, since the objects come from the scene text and not
// from build().
class GarageSceneFile : public MenuTest {
 protected:
  // The scene text names Image, Button and Text as strings, so these types must be registered
  // before a test body builds it.
  GarageSceneFile() { engine::registerUiComponents(); }
};

// One continuous run whose steps depend on each other: start-up with a stored paint, a gem
// purchase through the buttons, then the customization view back on the bus.
TEST_F(GarageSceneFile, EveryFieldBindsAndTheGemVehicleUnlocksThroughItsButton) {
  // Created before the scene is built, because both the applier and the view refer to it by name.
  // Holding the reference lets the test see the colour painted on it.
  auto& paint = engine::Assets::emplace<engine::render::Material>("BusPaint");
  // Stored before the first frame so that start-up finds it. Index 2 is the third palette colour,
  // 0.1, 0.6, 0.2.
  store().setInt(keys::playerColor(0), 2);
  auto parsed = engine::scene::SceneFile::parse(kScene, "scenes/Garage.json");
  // Stops here on a parse error, since the next line uses the parsed value.
  ASSERT_TRUE(parsed.ok()) << parsed.error();
  parsed.value()->build(rt);
  // The message is evaluated only on failure, when the list has an entry, so front() is not called
  // on an empty list.
  ASSERT_TRUE(parsed.value()->problems().empty()) << parsed.value()->problems().front();
  rt.frame(1.0 / 60);

  auto* selection = rt.findObject("Selection")->getComponent<KV_PlayerSelection>();
  ASSERT_EQ(selection->Players.size(), 2u);
  // The gem vehicle's price binds through CoinsPrice as well.
  EXPECT_EQ(selection->Players[1].CoinsPrice, 20);
  EXPECT_EQ(selection->Players[0].playerStats, "city bus");
  EXPECT_EQ(paint.color, (engine::Color{0.1f, 0.6f, 0.2f, 1}));  // the stored paint, read from the palette
  // Only a colour was stored, so the bus is expected with its first tyre and without a spoiler.
  EXPECT_TRUE(rt.findObject("Tyre0")->activeSelf());
  EXPECT_FALSE(rt.findObject("Spoiler0")->activeSelf());

  // 25 gems against a price of 20 leave the 5 expected after the purchase.
  KV_SaveData::instance.Gems(25);
  // Clicking the button instead of calling Next() proves that the operation named in the scene
  // text was found and attached.
  ASSERT_TRUE(rt.findObject("Next")->getComponent<engine::ui::Button>()->click());
  EXPECT_EQ(selection->current, 1);
  EXPECT_TRUE(rt.findObject("Unlock")->activeSelf());
  EXPECT_EQ(rt.findObject("Unlock")->children()[0]->getComponent<engine::ui::Text>()->text, "Buy \u25c6 20 gems");
  ASSERT_TRUE(rt.findObject("Unlock")->getComponent<engine::ui::Button>()->click());
  EXPECT_EQ(KV_SaveData::instance.Gems(), 5);
  // The key is built from playerID 2, not from the vehicle's position 1.
  EXPECT_EQ(store().getString(keys::unlockedPlayer(2)), "Purchased");
  EXPECT_FALSE(rt.findObject("PriceObject")->activeSelf());
  EXPECT_TRUE(rt.findObject("Play")->activeSelf());

  // Returns to position 0 first, so that the view opens on the bus, whose default colour is
  // checked below.
  selection->Previous();
  // Activated by hand: the scene's customization event is bound to the colors operation, not to
  // showing the object.
  rt.findObject("Customization")->setActive(true);
  auto* view = rt.findObject("Customization")->getComponent<KV_Customization>();
  // The three colours come from the palette. Only two colour buttons exist, and the surplus colour
  // must not cause an error.
  ASSERT_EQ(view->allColors.size(), 3u);
  // Entry 0 is the bus's own default colour in place of the palette's white.
  EXPECT_EQ(view->allColors[0], (engine::Color{0.9f, 0.8f, 0.1f, 1}));
  // The label was authored without text, so this text was written when the view opened.
  EXPECT_EQ(rt.findObject("Colour1")->children()[0]->getComponent<engine::ui::Text>()->text, "Price:100");
  // Covers the whole run: no step above may have logged an error.
  EXPECT_TRUE(errors().empty()) << errors().front();
}

}  // namespace
