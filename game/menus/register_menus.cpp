/*
 * Binds four menu components to the text names under which scene files address them. Each chain
 * starts with the component's type name, then pairs field names with data members and operation
 * names with methods through member pointers. The compiler checks the pointers but not the
 * strings: a C++ member can be renamed while its string stays, whereas changing a string cuts off
 * scene data that uses the old name. No menu is created or run here.
 */
#include "game/menus/register_menus.h"

#include "engine/scene/bind.h"
#include "game/menus/KV_GraphicSetting.h"
#include "game/menus/KV_LevelSelection.h"
#include "game/menus/KV_MainMenu.h"
#include "game/menus/PanelSwitch.h"

void registerMenuComponents() {
  using engine::scene::bind;
  // Every string in this chain repeats its member's spelling letter for letter, case and unusual
  // forms included, as in soundVolium and SetVolium. A name that differs by one letter is a
  // different string, so copy the text exactly.
  bind::component<KV_MainMenu>("KV_MainMenu")
      .field("NextScene", &KV_MainMenu::NextScene)
      .field("SettingDialogue", &KV_MainMenu::SettingDialogue)
      .field("ExitDialogue", &KV_MainMenu::ExitDialogue)
      .field("LoadingScreen", &KV_MainMenu::LoadingScreen)
      .field("totalCoins", &KV_MainMenu::totalCoins)
      .field("soundOnBtn", &KV_MainMenu::soundOnBtn)
      .field("soundOffBtn", &KV_MainMenu::soundOffBtn)
      .field("audioSrc", &KV_MainMenu::audioSrc)
      .field("soundVolium", &KV_MainMenu::soundVolium)
      .field("ARROW_IMG", &KV_MainMenu::ARROW_IMG)
      .field("STEER_IMG", &KV_MainMenu::STEER_IMG)
      .field("TLT_IMG", &KV_MainMenu::TLT_IMG)
      .field("volumeSlider", &KV_MainMenu::volumeSlider)
      .field("storeAddress", &KV_MainMenu::storeAddress)
      .op("PlayBtn", &KV_MainMenu::PlayBtn)
      .op("DialogueOpen", &KV_MainMenu::DialogueOpen)
      .op("openLink", &KV_MainMenu::openLink)
      .op("Exit", &KV_MainMenu::Exit)
      .op("rateUs", &KV_MainMenu::rateUs)
      .op("soundOn", &KV_MainMenu::soundOn)
      .op("soundOff", &KV_MainMenu::soundOff)
      .op("SetVolium", &KV_MainMenu::SetVolium)
      .op("SetMobileController", &KV_MainMenu::SetMobileController)
      .op("ShowAdsMainMenu", &KV_MainMenu::ShowAdsMainMenu)
      .op("checkSound", &KV_MainMenu::checkSound)
      .op("InitializeUI", &KV_MainMenu::InitializeUI)
      .op("playBtnSound", &KV_MainMenu::playBtnSound);
  bind::component<KV_GraphicSetting>("KV_GraphicSetting")
      .field("lowGraphic", &KV_GraphicSetting::lowGraphic)
      .field("mediumGraphic", &KV_GraphicSetting::mediumGraphic)
      .field("highGraphic", &KV_GraphicSetting::highGraphic)
      .op("updateGraphics", &KV_GraphicSetting::updateGraphics)
      .op("loadGraphic", &KV_GraphicSetting::loadGraphic)
      .op("acticveLowGraphics", &KV_GraphicSetting::acticveLowGraphics)
      .op("acticveMediumGraphics", &KV_GraphicSetting::acticveMediumGraphics)
      .op("acticveHighGraphics", &KV_GraphicSetting::acticveHighGraphics);
  // Two operations and no field: this registration lets a scene name Show and Hide but gives it no
  // value to fill in.
  bind::component<PanelSwitch>("PanelSwitch").op("Show", &PanelSwitch::Show).op("Hide", &PanelSwitch::Hide);
  // NextScene and LoadingScreen are also bound for KV_MainMenu. The names may repeat because each
  // chain belongs to its own component.
  bind::component<KV_LevelSelection>("KV_LevelSelection")
      .field("PreviousScene", &KV_LevelSelection::PreviousScene)
      .field("NextScene", &KV_LevelSelection::NextScene)
      .field("Locked", &KV_LevelSelection::Locked)
      .field("PlayableLevels", &KV_LevelSelection::PlayableLevels)
      .field("LoadingScreen", &KV_LevelSelection::LoadingScreen)
      .field("LevelsPanel", &KV_LevelSelection::LevelsPanel)
      .field("ModeSelection", &KV_LevelSelection::ModeSelection)
      .field("ModeLocks", &KV_LevelSelection::ModeLocks)
      .op("PlayLevel", &KV_LevelSelection::PlayLevel)
      .op("playMode", &KV_LevelSelection::playMode)
      .op("BackBtn", &KV_LevelSelection::BackBtn)
      .op("ShowAdsLevelSeletion", &KV_LevelSelection::ShowAdsLevelSeletion)
      .op("checkMode", &KV_LevelSelection::checkMode)
      .op("unlockMode", &KV_LevelSelection::unlockMode)
      .op("CacheButtons", &KV_LevelSelection::CacheButtons)
      .op("LevelsInit", &KV_LevelSelection::LevelsInit);
}
