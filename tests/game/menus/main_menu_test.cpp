// The main menu's settings: sound switch, control scheme, quality, links and the back key.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/audio_listener.h"
#include "engine/core/app.h"
#include "engine/input/input.h"
#include "engine/render/quality_settings.h"
#include "engine/vehicle/vehicle_controls.h"
#include "game/menus/KV_GraphicSetting.h"
#include "game/menus/KV_MainMenu.h"
#include "game/progress/save_keys.h"
#include "tests/game/menus/menu_fixture.h"

namespace {

using engine::audio::AudioListener;
using Quality = engine::render::QualitySettings;

// Builds the menu and the quality switcher separately, so a test can use either one without the
// other.
class MainMenu : public MenuTest {
 protected:
  KV_MainMenu* build() {
    rt.beginStaging();
    menu = rt.createObject("Menu")->addComponent<KV_MainMenu>();
    // Dialogues and the loading screen start visible and the control marks hidden, the opposite of
    // what start-up should leave, so the tests see that the menu changed them.
    menu->SettingDialogue = panel("Settings");
    menu->ExitDialogue = panel("Exit");
    menu->LoadingScreen = panel("Loading");
    menu->soundOnBtn = panel("SoundOn");
    menu->soundOffBtn = panel("SoundOff");
    menu->ARROW_IMG = panel("Arrows", false);
    menu->STEER_IMG = panel("Wheel", false);
    menu->TLT_IMG = panel("Tilt", false);
    rt.endStaging();
    rt.frame(1.0 / 60);
    return menu;
  }
  // Runs no frame: an enabled switcher has applied the stored level by the time this returns. A
  // disabled one leaves the level to the test's own call.
  KV_GraphicSetting* graphics(bool enabled = true) {
    rt.beginStaging();
    auto* g = rt.createObject("Quality")->addComponent<KV_GraphicSetting>();
    // Entry 0 of a list is the mark for the chosen level and entry 1 the mark for one not chosen.
    for (auto* marks : {&g->lowGraphic, &g->mediumGraphic, &g->highGraphic})
      *marks = {panel("Selected"), panel("NotSelected")};
    // Has to come before endStaging(), or the switcher would start up enabled.
    g->setEnabled(enabled);
    rt.endStaging();
    return g;
  }
  static bool on(const engine::Ref<engine::GameObject>& o) { return o->activeSelf(); }
  KV_MainMenu* menu = nullptr;
};

TEST_F(MainMenu, FirstLaunchStartsWithSoundOnOneClickArrowsAndHighQuality) {
  // A scheme other than the default is set first, so the 0 expected below can only come from the
  // menu.
  engine::VehicleControls::setScheme(2);
  build();
  EXPECT_FLOAT_EQ(AudioListener::volume(), 1);
  // The visible button offers the next action: while sound is on, the one for switching it off is
  // shown.
  EXPECT_TRUE(on(menu->soundOffBtn));
  EXPECT_FALSE(on(menu->soundOnBtn));
  EXPECT_EQ(store().getString(keys::sound), "on");
  EXPECT_EQ(clicks(), 1u);
  EXPECT_TRUE(on(menu->ARROW_IMG));
  EXPECT_EQ(engine::VehicleControls::scheme(), 0);
  EXPECT_FALSE(store().hasKey(keys::control));  // applied, not written back
  EXPECT_FALSE(on(menu->SettingDialogue) || on(menu->ExitDialogue) || on(menu->LoadingScreen));
  EXPECT_TRUE(on(manager->mainMenuSound));

  KV_GraphicSetting* g = graphics();
  // Unlike the control scheme, the default quality is written to the store.
  EXPECT_EQ(store().getString(keys::qualityLevel), "High");
  EXPECT_EQ(Quality::qualityLevel(), 4);
  EXPECT_TRUE(g->highGraphic[0]->activeSelf());
  EXPECT_FALSE(g->highGraphic[1]->activeSelf());
  EXPECT_FALSE(g->lowGraphic[0]->activeSelf());
  EXPECT_TRUE(g->lowGraphic[1]->activeSelf());
}

TEST_F(MainMenu, StoredSoundOffStartsSilentWithTheOnFaceShown) {
  // Stored before build(), since the menu reads it at start-up.
  store().setString(keys::sound, "off");
  build();
  EXPECT_FLOAT_EQ(AudioListener::volume(), 0);
  EXPECT_TRUE(on(menu->soundOnBtn));
  EXPECT_FALSE(on(menu->soundOffBtn));
  menu->soundOn();
  EXPECT_FLOAT_EQ(AudioListener::volume(), 1);
  EXPECT_EQ(store().getString(keys::sound), "on");
}

TEST_F(MainMenu, AnUnknownSoundTextChangesNothing) {
  store().setString(keys::sound, "loud");
  // 0.4 is neither the 1 of sound on nor the 0 of sound off, so a change in either direction would
  // be caught.
  AudioListener::setVolume(0.4f);
  build();
  EXPECT_FLOAT_EQ(AudioListener::volume(), 0.4f);
  EXPECT_TRUE(on(menu->soundOnBtn) && on(menu->soundOffBtn));  // as the scene had them
  EXPECT_EQ(clicks(), 0u);
}

TEST_F(MainMenu, ControlSchemeButtons) {
  build();
  struct Case {
    int index;
    int stored;  // -1: nothing stored
    const char* shown;
    int scheme;
  };
  // The rows run in order on one menu. Indexes 3 and 7 set scheme 3 but neither store it nor move
  // the mark, so they still show the 0 and Arrows left by the row before them.
  const Case cases[] = {
      {1, 1, "Tilt", 1}, {2, 2, "Wheel", 2}, {0, 0, "Arrows", 0}, {3, 0, "Arrows", 3}, {7, 0, "Arrows", 3}};
  for (const Case& c : cases) {
    menu->SetMobileController(c.index);
    // The fallback of -1 keeps a missing entry apart from a stored 0.
    EXPECT_EQ(store().getInt(keys::control, -1), c.stored) << c.index;
    for (const char* mark : {"Arrows", "Tilt", "Wheel"})
      EXPECT_EQ(rt.findObject(mark)->activeSelf(), std::string(mark) == c.shown) << c.index << " " << mark;
    EXPECT_EQ(engine::VehicleControls::scheme(), c.scheme) << c.index;
  }
  // The joystick lasts until the menu starts again.
  store().setInt(keys::control, 1);
  // A new menu applies the stored 1 over the scheme 3 that the last row left behind. The old marks
  // remain under the same names, so only the scheme is checked afterwards.
  rt.destroy(&menu->gameObject());
  rt.frame(1.0 / 60);
  build();
  EXPECT_EQ(engine::VehicleControls::scheme(), 1);
}

TEST_F(MainMenu, TheBackKeyOpensTheExitPanelOnAndroidOnly) {
  engine::input::Input input;
  rt.addSubsystem(&input);
  build();
  // Desktop has to come first: Android opens the panel and it stays open, so the reverse order
  // would fail the desktop check.
  for (auto platform : {engine::app::Platform::Desktop, engine::app::Platform::Android}) {
    engine::app::facts().platform = platform;
    input.keyDown(engine::input::Key::Escape);
    // The key is held over two frames, and the panel must be in the expected state after the
    // second, so holding must not close it again.
    rt.frame(1.0 / 60);
    rt.frame(1.0 / 60);
    EXPECT_EQ(on(menu->ExitDialogue), platform == engine::app::Platform::Android);
    // Released so that the next round's keyDown is a new press.
    input.keyUp(engine::input::Key::Escape);
    rt.frame(1.0 / 60);
  }
  EXPECT_TRUE(on(menu->ExitDialogue));  // nothing hides it again
  // The runtime was given the address of a local object, which must be taken out before it goes
  // out of scope.
  rt.removeSubsystem(&input);
}

TEST_F(MainMenu, LinksAndButtonsClickExceptTheRatingLink) {
  std::vector<std::string> opened;
  // Replaces the real opener with a recorder, so nothing is launched. It captures a local by
  // reference and must not be called after the test ends.
  engine::app::facts().launchUrl = [&](const std::string& url) -> engine::Result<void> {
    opened.push_back(url);
    return {};
  };
  engine::app::facts().identifier = "game.kerbside.test";
  build();
  // Counted after build(), because start-up plays a click of its own.
  const size_t before = clicks();
  menu->rateUs();
  EXPECT_EQ(clicks(), before);
  ASSERT_EQ(opened.size(), 1u);
  // The identifier set above becomes the id at the end of the address.
  EXPECT_EQ(opened[0], "https://store.kerbside.game/store/apps/details?id=game.kerbside.test");
  menu->openLink("https://kerbside.game/news");
  menu->openLink("file:///etc/passwd");  // refused: only web addresses open
  // One rating link and one web link; the refused address was not passed on and accounts for the
  // single error.
  EXPECT_EQ(opened.size(), 2u);
  EXPECT_EQ(errors().size(), 1u);
  menu->DialogueOpen(menu->SettingDialogue.get());
  EXPECT_TRUE(on(menu->SettingDialogue));
  menu->Exit();
  EXPECT_TRUE(rt.quitRequested());
  // The four calls after rateUs() account for the four clicks, the refused link included.
  EXPECT_EQ(clicks(), before + 4);
}

TEST_F(MainMenu, QualityButtonsAndStoredLevels) {
  struct Case {
    const char* stored;  // nullptr: set by the button instead
    int button;
    int engineLevel;
    int selected;  // 0 low, 1 medium, 2 high, -1 none
  };
  // Stored names map Low, Medium and High to engine levels 1, 3 and 4. An unknown name or button
  // index leaves the 2 that was set beforehand and selects no mark.
  const Case cases[] = {
      {"Low", -1, 1, 0},    {"Medium", -1, 3, 1}, {"High", -1, 4, 2},
      {"Ultra", -1, 2, -1}, {nullptr, 1, 3, 1},   {nullptr, 5, 2, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored ? c.stored : std::to_string(c.button));
    // No known name maps to 2, so finding 2 afterwards means that nothing was applied.
    Quality::setQualityLevel(2);
    if (c.stored) store().setString(keys::qualityLevel, c.stored);
    // Enabled only for a stored level. In the button rows it stays off, so the change comes from
    // updateGraphics() alone.
    KV_GraphicSetting* g = graphics(c.stored != nullptr);
    // All marks are cleared first, so those found later were set by the call under test. They are
    // created visible, which would spoil the rows that expect none.
    for (auto* marks : {&g->lowGraphic, &g->mediumGraphic, &g->highGraphic})
      for (auto& m : *marks) m->setActive(false);
    const size_t before = clicks();
    if (c.stored) {
      // A level started from the command line takes the stored level without the menu
      // (the enabled switcher has applied it already: start from another level).
      Quality::setQualityLevel(2);
      KV_GraphicSetting::applyStoredQuality();
      EXPECT_EQ(Quality::qualityLevel(), c.engineLevel);
      Quality::setQualityLevel(2);
      g->loadGraphic();
      EXPECT_EQ(clicks(), before);  // re-applying plays nothing
      EXPECT_EQ(store().getString(keys::qualityLevel), c.stored);
    } else {
      g->updateGraphics(c.button);
    }
    EXPECT_EQ(Quality::qualityLevel(), c.engineLevel);
    const std::vector<engine::Ref<engine::GameObject>>* all[] = {&g->lowGraphic, &g->mediumGraphic, &g->highGraphic};
    for (int i = 0; i < 3; ++i) {
      // For a known level, one list shows its selected mark and the other two their unselected
      // ones; for -1 all six stay hidden.
      EXPECT_EQ((*all[i])[0]->activeSelf(), i == c.selected) << i;
      EXPECT_EQ((*all[i])[1]->activeSelf(), c.selected >= 0 && i != c.selected) << i;
    }
    // Takes the switcher away before the next row creates another.
    rt.destroy(&g->gameObject());
    rt.frame(1.0 / 60);
  }
}

}  // namespace
