// The advert glue as a scene file writes it: every field name and value kind binds, and
// the scene plays a rewarded offer through to its label.
#include "engine/scene/scene_file.h"

#include <gtest/gtest.h>

#include "engine/ui/image.h"
#include "engine/ui/register_ui.h"
#include "engine/ui/text.h"
#include "game/ads/adsManager.h"
#include "game/ads/testReward.h"
#include "game/promo/LoadCp.h"
#include "game/promo/cpManager.h"
#include "game/sceneflow/LoadScene.h"
#include "game/sceneflow/Loading.h"
#include "tests/game/ads/ads_game_fixture.h"

namespace {

// Builds a whole scene from JSON text and follows it from field binding to a paid offer. Parsing
// yields a file object, build creates its objects in the runtime, and problems collects what did
// not bind; the test then reads the components back and runs time forward. Objects refer to each
// other by id, while the test looks them up by name. An id may be used before the object that
// carries it, as canvas and overlay are, or by that object itself, as offer is. The facade starts
// disabled here and is switched on as time advances.
constexpr const char* kScene = R"({"scene": "AdsDemo", "objects": [
  {"id": "ads", "name": "Ads", "components": [
    {"type": "AdCalls", "enabled": false},
    {"type": "AdInvoker"},
    {"type": "PrimaryAds", "fields": {"Primary_Interstitial_Android": "inter-1", "Primary_Banner_Android1": "b1",
      "Primary_Banner_Android2": "b2", "Primary_Rewarded_Android": "r1", "_bannerType": "SmartBanner",
      "_bannerPosition1": "Top", "_bannerPosition2": "BottomLeft", "TestAds": false, "TwoBanners": true}},
    {"type": "SecondaryAds", "fields": {"SecondaryIdAndroid": "game-1", "TestAds": true}}]},
  {"name": "Break", "components": [{"type": "adsManager", "fields": {"canvasObject": "canvas", "adsObject": "overlay"}}],
   "children": [{"id": "canvas", "name": "Canvas", "active": false, "children": [
     {"id": "overlay", "name": "Overlay", "active": false, "components": [{"type": "callingAdsFun"}]}]}]},
  {"id": "offer", "name": "Offer", "components": [
    {"type": "Text", "fields": {"text": "cash"}}, {"type": "testReward", "fields": {"cashs": "offer"}}]},
  {"name": "Promotions", "components": [{"type": "cpManager", "fields": {"isAdBackendCall": false, "versionID": 2,
    "_links": [{"name": "Other game", "TextUrl": "", "ImageUrl": "", "Link": "https://example.org/other"}]}}]},
  {"id": "tile", "name": "Tile", "active": false, "components": [
    {"type": "RawImage"}, {"type": "Button"}, {"type": "LoadCp", "fields": {"CpID": 0, "YourRawImage": "tile"}}]},
  {"name": "Panel", "active": false, "components": [{"type": "LoadScene", "fields": {
    "loadingslider": "bar", "ContinueButton": "continue", "Loadingtext": "caption"}}], "children": [
    {"id": "bar", "name": "Bar", "components": [{"type": "RectLayout"}, {"type": "Image"},
      {"type": "Loading", "fields": {"speed": 0.2}}]},
    {"id": "continue", "name": "Continue", "active": false}, {"id": "caption", "name": "Caption"}]},
  {"name": "Splash", "active": false, "components": [{"type": "SplashPanel"}]}
]})";

class AdsSceneFile : public AdsGameTest {
 protected:
  // The scene also uses interface types such as Text, RawImage and Button, which have to be
  // registered before build looks up their names.
  AdsSceneFile() { engine::registerUiComponents(); }
};

TEST_F(AdsSceneFile, EveryFieldBindsAndTheOfferPaysThroughTheFirstNetwork) {
  auto parsed = engine::scene::SceneFile::parse(kScene, "scenes/AdsDemo.json");
  ASSERT_TRUE(parsed.ok()) << parsed.error();
  auto& file = *parsed.value();
  file.build(rt);
  // The streamed message is evaluated only when the assertion fails, so front() is not called on
  // an empty list.
  ASSERT_TRUE(file.problems().empty()) << file.problems().front();

  auto* primary = rt.findObject("Ads")->getComponent<PrimaryAds>();
  // Enumerations are written in the scene by the names of their values, and these two checks cover
  // two different enum types.
  EXPECT_EQ(primary->_bannerType, AdSizes::SmartBanner);
  EXPECT_EQ(primary->_bannerPosition2, engine::marquee::AdPosition::BottomLeft);
  EXPECT_TRUE(primary->TwoBanners);
  EXPECT_TRUE(rt.findObject("Ads")->getComponent<SecondaryAds>()->TestAds);
  // No frame has run yet, so the facade still has the disabled state from the file.
  EXPECT_FALSE(rt.findObject("Ads")->getComponent<AdCalls>()->enabled());
  // The instance is already set when build returns, without waiting for a frame.
  EXPECT_NE(adsManager::instance.get(), nullptr);
  auto* promotions = rt.findObject("Promotions")->getComponent<cpManager>();
  ASSERT_EQ(promotions->_links.size(), 1u);
  EXPECT_EQ(promotions->_links[0].Link, "https://example.org/other");
  EXPECT_FLOAT_EQ(rt.findObject("Bar")->getComponent<Loading>()->speed, 0.2f);
  // The id names an object with several components, and the field receives the one of its own
  // type. Panel is inactive, yet it can be found and its fields are bound.
  EXPECT_NE(rt.findObject("Panel")->getComponent<LoadScene>()->loadingslider.get(), nullptr);
  // The tile refers to its own id, so the field must hold the RawImage that sits beside it on the
  // same object.
  EXPECT_EQ(rt.findObject("Tile")->getComponent<LoadCp>()->YourRawImage.get(),
            rt.findObject("Tile")->getComponent<engine::ui::RawImage>());

  advance(7.5);  // the facade is on, the first network has its rewarded advert
  // The offer goes through the facade to the first network, and the payment comes back once the
  // advert has been watched. The cashs field points at the offer's own Text, so the label turns
  // from "cash" into "cash x2".
  rt.findObject("Offer")->getComponent<testReward>()->Reward();
  ASSERT_TRUE(advertUp());
  watchToEnd();
  EXPECT_EQ(rt.findObject("Offer")->getComponent<engine::ui::Text>()->text, "cash x2");
  // Two visible banners show that TwoBanners took effect when the adapter started, beyond being
  // bound.
  EXPECT_EQ(engine::marquee::visibleBanners().size(), 2u);
}

}  // namespace
