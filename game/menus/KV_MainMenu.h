#pragma once
/// The main menu: play (on to vehicle selection), the settings panel with the sound
/// switch, the master volume and the driving control scheme, exit, a store-rating link,
/// arbitrary links and an advert break. Every setting is stored at once.
#include <string>

#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/sceneflow/sceneflow.h"

class KV_MainMenu : public engine::Component {
 public:
  using Obj = engine::Ref<engine::GameObject>;

  /// What the play button loads: the vehicle selection.
  Scenes NextScene = Scenes::KV_PlayerSelection;
  Obj SettingDialogue, ExitDialogue, LoadingScreen;
  engine::Ref<engine::ui::Text> totalCoins;  ///< kept for the record
  /// The sound switch's faces: soundOffBtn shows while sound is on (pressing it mutes).
  Obj soundOnBtn, soundOffBtn;
  engine::Ref<engine::audio::AudioSource> audioSrc;  ///< kept for the record
  float soundVolium = 1;                             ///< kept for the record
  /// Selection marks of the arrow buttons, steering wheel and tilt schemes.
  Obj ARROW_IMG, STEER_IMG, TLT_IMG;
  /// The volume slider (may be empty): it shows the stored volume when the menu opens.
  engine::Ref<engine::ui::Slider> volumeSlider;
  /// Where the store's details pages live; the rate button adds the page and our id.
  std::string storeAddress = "https://store.kerbside.game";

  void PlayBtn();
  void DialogueOpen(engine::GameObject* dialogue);
  void openLink(std::string link);
  void Exit();
  void rateUs();
  void soundOn();
  void soundOff();
  void SetVolium(float vol);
  void SetMobileController(int index);
  void ShowAdsMainMenu();
  void checkSound();
  void InitializeUI();
  void playBtnSound();

  /// The address rateUs opens.
  std::string storePageUrl() const;

 protected:
  void onStart() override;
  void onUpdate() override;

 private:
  void showSchemeMark(int scheme, bool hideOthers);
};
