// The customization view and the vehicles' appliers: price labels, previews undone by
// back, purchases at 100 coins, the composed keys, the tabs and their camera poses, and
// what an applier shows when its vehicle is enabled.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/scene/scene_hooks.h"
#include "game/menus/PaintPalette.h"
#include "game/progress/KV_SaveData.h"
#include "game/progress/save_keys.h"
#include "tests/game/menus/garage_fixture.h"

namespace {

using engine::GameObject;
using Objects = std::vector<engine::Ref<GameObject>>;

/// What tells one part category from another in a test.
struct Category {
  // Also becomes the suffix of the generated test name, so it has to be unique and may contain
  // only letters, digits and underscores.
  const char* name;
  // Pointers to members let one test body drive the four categories, as in
  // (view->*c.select)(item). A new category then needs only a row in the table below.
  void (KV_Customization::*select)(int);
  void (KV_Customization::*buy)();
  // Takes the vehicle number and gives the key of the chosen item. boughtKey takes the vehicle
  // number first and the item second; both are ints, so swapped arguments would compile and
  // address another vehicle's purchase.
  std::string (*choiceKey)(int);
  std::string (*boughtKey)(int, int);
  engine::Ref<GameObject> KV_Customization::*buyButton;
  Objects KV_Customization::*buttons;
};

// The table stores plain function pointers, which must match std::string(int) exactly and cannot
// use default arguments or convert a return type. This wrapper provides that signature for the
// paint key.
std::string colourChoiceKey(int pid) { return keys::playerColor(pid); }

const Category kCategories[] = {
    {"Paint", &KV_Customization::updateColor, &KV_Customization::buyColor, &colourChoiceKey, &keys::colorPurchased,
     &KV_Customization::buyColorsBtn, &KV_Customization::UI_ColorsObj},
    {"Tyres", &KV_Customization::updateTyres, &KV_Customization::buyTyres, &keys::playerTyres, &keys::tyrePurchased,
     &KV_Customization::buyTyresBtn, &KV_Customization::UI_TyresObj},
    {"Spoilers", &KV_Customization::updateSpoiler, &KV_Customization::buySpoiler, &keys::playerSpoilers,
     &keys::spoilerPurchased, &KV_Customization::buySpoilerBtn, &KV_Customization::UI_SpoilersObj},
    {"Decals", &KV_Customization::updateDecals, &KV_Customization::buyDecals, &keys::playerDecals,
     &keys::decalsPurchased, &KV_Customization::buyDecalsBtn, &KV_Customization::UI_DecalsObj},
};

// Fixture for the view and the appliers. A test writes stored choices first, opens the screen at a
// vehicle, previews or buys through the view, and then compares three places: the store, the
// button labels and the models or paint that the vehicle's applier shows.
class Customization : public GarageTest {
 protected:
  /// The selection screen at vehicle `position` (playerID = position) with the view shown.
  void open(int position) {
    // The selection screen has to exist, with its vehicle chosen, before the view is shown,
    // because the view takes its vehicle, prices and colours at that moment.
    build(roster(), position);
    showView();
  }
  // Both indices must exist in the lists. For a wheel whose model list may be shorter,
  // shownIndex() is used instead.
  bool tyreShown(int position, int wheel, int tyre) const {
    return applierOf(position)->tyres[static_cast<size_t>(wheel)].Models[static_cast<size_t>(tyre)]->activeSelf();
  }
  // Checks that at most one item is visible. With items 0 and 2 active, found goes from -1 to 0
  // and then to -2; once there it can't return to a valid index, so a third active item changes
  // nothing.
  static int shownIndex(const Objects& list) {
    int found = -1;
    for (size_t i = 0; i < list.size(); ++i)
      if (list[i]->activeSelf()) found = found == -1 ? static_cast<int>(i) : -2;
    return found;  // -1 none, -2 more than one
  }
};

class Purchase : public Customization, public testing::WithParamInterface<Category> {};

// The two amounts run in this order on the same view: the refused purchase at 99 must leave no
// trace, so that the one at 100 starts from an unbought item. The other way round, the item would
// already be owned.
TEST_P(Purchase, CostsAHundredCoinsOnceAndStoresTheChoiceAndTheBoughtFlagUnderComposedKeys) {
  const Category& c = GetParam();
  open(1);  // pid 1, item 3 for four-item categories, 2 for the others
  // The last item is used because item 0 is free and would never show a buy button.
  const int item = static_cast<int>((view->*c.buttons).size()) - 1;
  const std::string bought = c.boughtKey(1, item);
  for (const int coins : {99, 100}) {
    SCOPED_TRACE(std::to_string(coins) + " coins");
    KV_SaveData::instance.Coins(coins);
    // Taken before the selection, so the two checks against before + 1 show that selecting clicks
    // once and buying adds no second click.
    const size_t before = clicks();
    (view->*c.select)(item);
    EXPECT_EQ(clicks(), before + 1);
    EXPECT_TRUE(shown(view->*c.buyButton));
    EXPECT_FALSE(store().hasKey(c.choiceKey(1)));  // a preview is not a choice
    (view->*c.buy)();
    EXPECT_EQ(clicks(), before + 1);  // the buy buttons are silent
    if (coins < 100) {
      EXPECT_TRUE(shown(view->insufficentCash));
      EXPECT_EQ(KV_SaveData::instance.Coins(), 99);
      EXPECT_FALSE(store().hasKey(bought));
      EXPECT_FALSE(store().hasKey(c.choiceKey(1)));
      EXPECT_EQ(label(view->*c.buttons, item), "Price:100");
      EXPECT_FALSE(shown(view->successfullyPurchased));
    } else {
      // 100 - 100 = 0, so the exact price is enough. Having nothing left also proves at the end
      // that choosing a bought item again costs nothing.
      EXPECT_EQ(KV_SaveData::instance.Coins(), 0);
      // The value 2 marks an item as bought. Other tests write the same number into the store to
      // set up purchases.
      EXPECT_EQ(store().getInt(bought), 2);
      EXPECT_EQ(store().getInt(c.choiceKey(1)), item);
      EXPECT_EQ(label(view->*c.buttons, item), "Purchased");
      EXPECT_FALSE(shown(view->*c.buyButton));
      EXPECT_TRUE(shown(view->successfullyPurchased));
    }
  }
  // Bought: picking another item and then this one again stores it at once, for free.
  (view->*c.select)(0);
  // Item 0 needs no purchase, so selecting it replaces the stored choice immediately. This makes
  // the later return to the bought item a real change in the store.
  EXPECT_EQ(store().getInt(c.choiceKey(1)), 0);
  (view->*c.select)(item);
  EXPECT_FALSE(shown(view->*c.buyButton));
  EXPECT_EQ(store().getInt(c.choiceKey(1)), item);
  EXPECT_EQ(KV_SaveData::instance.Coins(), 0);
}

INSTANTIATE_TEST_SUITE_P(Customization, Purchase, testing::ValuesIn(kCategories),
                         [](const testing::TestParamInfo<Category>& p) { return std::string(p.param.name); });

// The keys are spelled out here instead of being taken from the key helpers, so a change to a
// helper that would orphan existing saves fails this test. Vehicle 1 and tyre 3 give
// "tyrePurchased13"; in the paint key the vehicle number stands in the middle.
TEST_F(Customization, KeysJoinTheVehicleAndItemNumbersWithoutSeparators) {
  open(1);
  // Enough for both purchases below at 100 each, so a refusal can't be the reason for a missing
  // key.
  KV_SaveData::instance.Coins(1000);
  view->updateTyres(3);
  view->buyTyres();
  EXPECT_EQ(store().getInt("tyrePurchased13"), 2);
  EXPECT_EQ(store().getInt("PlayerTyres1"), 3);
  view->updateColor(2);
  view->buyColor();
  EXPECT_EQ(store().getInt("PlayerColor1playerStats"), 2);
  EXPECT_EQ(store().getInt("colorPurchased12"), 2);
}

TEST_F(Customization, ShowingTheViewLabelsPricesSetsColourZeroAndSelectsTheColourTab) {
  // The purchases are stored before the view opens, since the labels are written while it is being
  // shown. The third one belongs to vehicle 3 and must not turn tyre 2 of vehicle 2 into
  // "Purchased".
  store().setInt(keys::spoilerPurchased(2, 1), 2);
  store().setInt(keys::colorPurchased(2, 3), 2);
  store().setInt(keys::tyrePurchased(3, 2), 2);  // another vehicle's
  open(2);
  EXPECT_EQ(PlayerCustomization::instance.get(), applierOf(2));
  // Entry 0 of the colour list is the vehicle's own paint, so it differs from one vehicle to
  // another.
  EXPECT_EQ(view->allColors[0], paintOf(2));
  // Item 0 reads "-" in each list because it is free. The paint and tyre lists have four items,
  // the spoiler and decal lists three.
  const std::pair<const Objects*, std::vector<std::string>> labels[] = {
      {&view->UI_ColorsObj, {"-", "Price:100", "Price:100", "Purchased"}},
      {&view->UI_TyresObj, {"-", "Price:100", "Price:100", "Price:100"}},
      {&view->UI_SpoilersObj, {"-", "Purchased", "Price:100"}},
      {&view->UI_DecalsObj, {"-", "Price:100", "Price:100"}}};
  for (const auto& [buttons, want] : labels)
    for (size_t n = 0; n < want.size(); ++n) EXPECT_EQ(label(*buttons, static_cast<int>(n)), want[n]) << n;
  EXPECT_TRUE(view->colorPosition);
  EXPECT_FALSE(view->tyrePosition || view->spoilerPosition || view->decalsPosition);
  // A buy button belongs to an unbought preview. Nothing has been previewed yet, so the four stay
  // hidden.
  for (auto* b : {&view->buyColorsBtn, &view->buyTyresBtn, &view->buySpoilerBtn, &view->buyDecalsBtn})
    EXPECT_FALSE(shown(*b));
  EXPECT_TRUE(shown(view->colorBar));
  EXPECT_FALSE(shown(view->tyreBar));
}

// Paint has a stored, bought choice and the other categories have none, so going back is tested
// both ways: to the stored paint 1, and to the look of a vehicle without choices, which is tyre 0
// and no spoiler or decal.
TEST_F(Customization, BackUndoesUnboughtPreviewsAndReturnsToTheSelection) {
  store().setInt(keys::colorPurchased(1, 1), 2);
  store().setInt(keys::playerColor(1), 1);
  open(1);
  int returned = 0;
  selection->backtoPlayerSelection.addListener([&](const engine::Arg&) { ++returned; });
  view->updateColor(2);  // not bought
  view->updateTyres(2);
  view->updateSpoiler(1);
  view->updateDecals(2);
  EXPECT_EQ(paintShown(1), view->allColors[2]);
  EXPECT_TRUE(tyreShown(1, 0, 2) && tyreShown(1, 1, 2));
  EXPECT_EQ(shownIndex(applierOf(1)->spoilers), 1);
  // The preview has changed the vehicle but not the store. Going back relies on this, because it
  // shows again whatever the store holds.
  EXPECT_EQ(store().getInt(keys::playerColor(1)), 1);

  const size_t before = clicks();
  view->backBtn();
  EXPECT_EQ(clicks(), before + 1);
  EXPECT_EQ(returned, 1);
  EXPECT_EQ(paintShown(1), view->allColors[1]);
  EXPECT_TRUE(tyreShown(1, 0, 0) && tyreShown(1, 1, 0));
  EXPECT_FALSE(tyreShown(1, 0, 2));
  EXPECT_EQ(shownIndex(applierOf(1)->spoilers), -1);
  EXPECT_EQ(shownIndex(applierOf(1)->decals), -1);

  // Item 0 is free: stored at once, shown from then on.
  const int coins = KV_SaveData::instance.Coins();
  // A stored 0 is different from no stored value: with no key the vehicle has no spoiler, but
  // after this selection it shows spoiler 0, even after going back.
  view->updateSpoiler(0);
  EXPECT_EQ(store().getInt(keys::playerSpoilers(1)), 0);
  view->backBtn();
  EXPECT_EQ(shownIndex(applierOf(1)->spoilers), 0);
  EXPECT_EQ(KV_SaveData::instance.Coins(), coins);
}

// Paint 40 does not exist in the palette. The vehicle falls back to its own paint and an error is
// logged, but the return event must still be raised or the player would be stuck in the view.
TEST_F(Customization, BackWithAStoredPaintOutsideThePaletteShowsTheOwnPaintAndStillReturns) {
  store().setInt(keys::playerColor(0), 40);
  open(0);
  int returned = 0;
  selection->backtoPlayerSelection.addListener([&](const engine::Arg&) { ++returned; });
  view->backBtn();
  EXPECT_EQ(returned, 1);
  EXPECT_EQ(paintShown(0), paintOf(0));
  ASSERT_FALSE(errors().empty());
}

TEST_F(Customization, TabsPickTheCameraPoseAndTheEngineTabKeepsTheSpoilerButtonAndPose) {
  struct Tab {
    // One row per tab: its method, the four flags expected after it, and the camera target. The
    // engine tab has no flag or pose of its own, so its row repeats the values of the spoiler tab.
    void (KV_Customization::*select)();
    bool color, tyre, spoiler, decals;
    engine::Ref<GameObject> KV_Customization::*pose;
  };
  const Tab tabs[] = {
      {&KV_Customization::tyres, false, true, false, false, &KV_Customization::cameraTyrePosition},
      {&KV_Customization::Decals, false, false, false, true, &KV_Customization::cameraDecalsPosition},
      {&KV_Customization::Spoilers, false, false, true, false, &KV_Customization::cameraSpoilerPosition},
      {&KV_Customization::engines, false, false, true, false, &KV_Customization::cameraSpoilerPosition},
      {&KV_Customization::colors, true, false, false, false, &KV_Customization::cameraColorPosition}};
  open(0);
  engine::Transform& camera = selection->mainCamera->transform();
  for (const Tab& t : tabs) {
    // Both previews are repeated for each tab so that two buy buttons are visible just before the
    // switch. Without them, a tab that failed to hide the buttons would go unnoticed.
    view->updateSpoiler(2);  // unbought: its buy button shows
    view->updateDecals(1);
    (view->*t.select)();
    SCOPED_TRACE(testing::Message() << "tab " << t.color << t.tyre << t.spoiler << t.decals);
    EXPECT_EQ(view->colorPosition, t.color);
    EXPECT_EQ(view->tyrePosition, t.tyre);
    EXPECT_EQ(view->spoilerPosition, t.spoiler);
    EXPECT_EQ(view->decalsPosition, t.decals);
    EXPECT_FALSE(shown(view->buyColorsBtn));
    EXPECT_FALSE(shown(view->buyTyresBtn));
    // Flags and pose can't tell the engine tab from the spoiler tab, so the method pointer is
    // compared. It is the one tab that leaves the buy buttons as they were.
    const bool engineTab = t.select == &KV_Customization::engines;
    EXPECT_EQ(shown(view->buySpoilerBtn), engineTab);
    EXPECT_EQ(shown(view->buyDecalsBtn), engineTab);
    const engine::Transform& pose = (view->*t.pose)->transform();
    // Read after the tab is chosen and before the frame runs, because the check below needs the
    // exact starting point of that single step.
    const engine::Vec3 from = camera.position();
    rt.frame(1.0 / 60);  // half the gap per frame at time scale 1
    EXPECT_NEAR(glm::length(camera.position() - (from + pose.position()) * 0.5f), 0, 1e-4);
    // Each frame halves the remaining distance, so 60 more shrink it by a factor of 2^60, far
    // below the tolerance of 1e-4.
    for (int i = 0; i < 60; ++i) rt.frame(1.0 / 60);
    EXPECT_NEAR(glm::length(camera.position() - pose.position()), 0, 1e-4);
    EXPECT_NEAR(std::abs(glm::dot(camera.rotation(), pose.rotation())), 1, 1e-5);
  }
}

// Two camera targets compete here, the view's pose and the selection's rest pose. The view has
// priority while it is shown, and no movement happens while the time scale is 0.
TEST_F(Customization, TheSelectionCameraWaitsWhileTheViewIsShownAndTimeScaleZeroHoldsIt) {
  open(0);
  engine::Transform& camera = selection->mainCamera->transform();
  rt.time().setTimeScale(0);
  const engine::Vec3 held = camera.position();
  for (int i = 0; i < 5; ++i) rt.frame(1.0 / 60);
  EXPECT_EQ(camera.position(), held);

  rt.time().setTimeScale(1);
  for (int i = 0; i < 60; ++i) rt.frame(1.0 / 60);  // the view's pose wins, not the rest pose
  EXPECT_NEAR(glm::length(camera.position() - view->cameraColorPosition->transform().position()), 0, 1e-4);

  // Set to false by hand so that the next check proves that hiding the view sets it again. It must
  // be true at once, without a frame, for the camera to start back to its rest pose.
  selection->defaultPosition = false;
  view->gameObject().setActive(false);
  EXPECT_TRUE(selection->defaultPosition);
  for (int i = 0; i < 60; ++i) rt.frame(1.0 / 60);
  EXPECT_NEAR(glm::length(camera.position() - selection->cameraDefaultPosition->transform().position()), 0, 1e-4);
}

// ---- the applier on its own

TEST_F(Customization, AVehicleEnabledForTheFirstTimeShowsTyreZeroAndNoSpoilerOrDecal) {
  // The view is not opened in this test, so whatever is visible comes from the applier reacting to
  // its vehicle being enabled, with nothing stored.
  build(roster(), 0);
  EXPECT_EQ(PlayerCustomization::instance.get(), applierOf(0));
  for (int wheel = 0; wheel < 2; ++wheel) {
    EXPECT_TRUE(tyreShown(0, wheel, 0));
    EXPECT_FALSE(tyreShown(0, wheel, 1) || tyreShown(0, wheel, 2));
  }
  EXPECT_EQ(shownIndex(applierOf(0)->spoilers), -1);
  EXPECT_EQ(shownIndex(applierOf(0)->decals), -1);

  // Another vehicle enabled becomes the instance; hiding it again leaves it so.
  selection->Players[2].PlayerObject->setActive(true);
  EXPECT_EQ(PlayerCustomization::instance.get(), applierOf(2));
  selection->Players[2].PlayerObject->setActive(false);
  EXPECT_EQ(PlayerCustomization::instance.get(), applierOf(2));
}

TEST_F(Customization, AStoredChoiceShowsOnEnableAndAShortWheelShowsNoTyre) {
  store().setInt(keys::playerTyres(1), 2);
  store().setInt(keys::playerSpoilers(1), 0);
  store().setInt(keys::playerDecals(1), 7);  // outside the list: nothing
  // Opens at vehicle 0 so that vehicle 1 is not enabled yet. Its stored choices are applied by
  // Next() below, which leaves room to shorten its wheel list first.
  build(roster(), 0);
  PlayerCustomization& a = *applierOf(1);
  a.tyres[1].Models.pop_back();  // the rear wheel has only tyres 0 and 1
  selection->Next();
  EXPECT_TRUE(tyreShown(1, 0, 2));
  // The rear wheel has no tyre 2, and it shows nothing rather than falling back to tyre 0. The
  // front wheel is not affected and shows the stored tyre.
  EXPECT_EQ(shownIndex(a.tyres[1].Models), -1);
  EXPECT_EQ(shownIndex(a.spoilers), 0);
  EXPECT_EQ(shownIndex(a.decals), -1);
}

TEST_F(Customization, TheApplierShowsTheStoredPaintFromTheSharedPaletteWhereverTheVehicleAppears) {
  auto& palette = engine::Assets::emplace<PaintPalette>("ShowroomPaint");
  // Index 0 is white on purpose: paint 0 means the vehicle's own grey, so white on the vehicle
  // would reveal that the palette entry had been used.
  palette.colors = {engine::Color::white(), {1, 0, 0, 1}, {0, 1, 0, 1}};
  auto& paint = engine::Assets::emplace<engine::render::Material>("CoachPaint");
  const engine::Color own{0.5f, 0.5f, 0.5f, 1};
  struct Case {
    int stored;
    engine::Color want;
    bool error;
  };
  // Valid palette indices are 1 and 2. Paint 0 gives the own colour without complaint, while 3,
  // one past the end, and -1 give the own colour and log an error.
  const Case cases[] = {{0, own, false}, {2, {0, 1, 0, 1}, false}, {3, own, true}, {-1, own, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE("stored paint " + std::to_string(c.stored));
    engine::log::clear();
    store().setInt(keys::playerColor(5), c.stored);
    // The material is shared by the four rounds. Black matches no expected colour, so a round in
    // which the applier did nothing would fail.
    paint.color = engine::Color::black();
    // The applier needs its vehicle number, palette and materials before it is enabled. It paints
    // as staging ends, which is why the colour is checked without running a frame.
    rt.beginStaging();
    GameObject* coach = rt.createObject("Coach");
    auto* a = coach->addComponent<PlayerCustomization>();
    a->playerID = 5;
    a->defaultColor = own;
    a->palette = &palette;
    a->paintMaterials = {&paint};
    rt.endStaging();
    EXPECT_EQ(paint.color, c.want);
    EXPECT_EQ(errors().empty(), !c.error);
    rt.destroy(coach);
    rt.frame(1.0 / 60);
  }

  // The view shown with the same palette reads the same ids.
  build(roster(), 0);
  // Assigned before the view is shown, as the colour list is built then. The list has the
  // palette's three entries, but the first is replaced by the vehicle's own paint.
  view->palette = &palette;
  showView();
  EXPECT_EQ(view->allColors.size(), 3u);
  EXPECT_EQ(view->allColors[0], paintOf(0));
  EXPECT_EQ(view->allColors[2], palette.colors[2]);
}

TEST(PaintPalettes, AreReadFromTheSceneAssetsAndABadDescriptionLeavesThemAsTheyWere) {
  // Has to come first, since it registers the asset kind that is looked up by name on the next
  // line.
  registerPaintPalettes();
  const auto kind = engine::scene::findAssetKind("paintPalettes");
  ASSERT_TRUE(kind);
  std::vector<std::string> faults;
  const engine::scene::Report report = [&](const std::string& m) { faults.push_back(m); };
  // The first colour has three numbers and gets an alpha of 1; the second states its own alpha of
  // 0.5.
  kind("Garage", nlohmann::json::parse(R"({"colors": [[1, 0, 0], [0, 0.5, 1, 0.5]]})"), report);
  PaintPalette* palette = engine::Assets::find<PaintPalette>("Garage");
  ASSERT_NE(palette, nullptr);
  ASSERT_EQ(palette->colors.size(), 2u);
  EXPECT_EQ(palette->colors[0], (engine::Color{1, 0, 0, 1}));
  EXPECT_EQ(palette->colors[1], (engine::Color{0, 0.5f, 1, 0.5f}));
  EXPECT_TRUE(faults.empty());
  // The faults are a description that is not an object, a colour with two numbers, a text in place
  // of a colour, and a missing list. Each is reported exactly once, and the palette keeps its two
  // colours even where the first entry was valid.
  for (const char* bad : {R"([1, 2])", R"({"colors": [[1, 0]]})", R"({"colors": [[1, 0, 0], "red"]})", R"({})"}) {
    faults.clear();
    kind("Garage", nlohmann::json::parse(bad), report);
    EXPECT_EQ(faults.size(), 1u) << bad;
    EXPECT_EQ(palette->colors.size(), 2u) << bad;
  }
  // This test has no fixture to tidy up after it, and the asset registry is static, so the palette
  // is removed here before other tests run.
  engine::Assets::clearAll();
}

}  // namespace
