/*
 * Runs the main menu: it restores the saved sound switch, volume slider and control scheme on
 * start, then answers button calls by showing panels, opening links, changing settings or loading
 * the next scene. The settings methods apply a value to the engine and write it to the player's
 * save, from which onStart reads it back. Sound on/off and volume are held under separate keys.
 */
#include "game/menus/KV_MainMenu.h"

#include "engine/audio/audio_listener.h"
#include "engine/core/app.h"
#include "engine/core/errors.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "engine/services/analytics.h"
#include "engine/storage/kv_store.h"
#include "engine/vehicle/vehicle_controls.h"
#include "game/ads/ads.h"
#include "game/audio/audio.h"
#include "game/progress/progress.h"

void KV_MainMenu::onStart() {
  engine::analytics::initialize();
  runtime().time().setTimeScale(1);
  // Panels are hidden first, so whatever state they were saved with in the scene does not show.
  InitializeUI();
  checkSound();
  // Without this the slider would show its authored value, not the volume the player set.
  if (engine::ui::Slider* slider = volumeSlider.get())
    slider->setValueWithoutNotify(playerSave().getFloat(keys::audio, keys::audioDefault));
  playMenuMusic();
  // The stored scheme is applied, not written back; the other marks stay as they are.
  const int scheme = playerSave().getInt(keys::control);
  // A stored number outside 0 to 2 has no mark, so neither the marks nor the controls are touched.
  if (scheme >= 0 && scheme <= 2) {
    showSchemeMark(scheme, false);
    engine::VehicleControls::setScheme(scheme);
  }
  engine::analytics::progressionEvent(engine::analytics::ProgressionStatus::Start, "MainMenu");
}

// The device back key brings up the exit panel.
void KV_MainMenu::onUpdate() {
  if (engine::app::platform() != engine::app::Platform::Android) return;
  const engine::input::Input* input = engine::input::Input::find();
  if (input && input->key(engine::input::Key::Escape)) ExitDialogue->setActive(true);
}

void KV_MainMenu::InitializeUI() {
  SettingDialogue->setActive(false);
  ExitDialogue->setActive(false);
  LoadingScreen->setActive(false);
}

void KV_MainMenu::playBtnSound() { playButtonSound(); }

void KV_MainMenu::PlayBtn() {
  playBtnSound();
  LoadingScreen->setActive(true);
  runtime().loadScene(sceneName(NextScene));
}

void KV_MainMenu::DialogueOpen(engine::GameObject* dialogue) {
  playBtnSound();
  // The panel comes from the button's wiring, so a missing one is raised as an error naming the
  // cause rather than dereferenced.
  if (!dialogue) throw engine::MissingReference("DialogueOpen needs a panel");
  dialogue->setActive(true);
}

void KV_MainMenu::openLink(std::string link) {
  playBtnSound();
  // A link that fails to open is logged and the menu carries on.
  if (auto opened = engine::app::openUrl(link); !opened) engine::log::error("link not opened: " + opened.error());
}

void KV_MainMenu::Exit() {
  playBtnSound();
  engine::app::quit();
}

std::string KV_MainMenu::storePageUrl() const {
  // The path begins with a slash, so storeAddress must not end in one.
  return storeAddress + "/store/apps/details?id=" + engine::app::identifier();
}

void KV_MainMenu::rateUs() {
  if (auto opened = engine::app::openUrl(storePageUrl()); !opened)
    engine::log::error("store page not opened: " + opened.error());
}

void KV_MainMenu::soundOn() {
  // Raised before the click is played, so the click can be heard.
  engine::audio::AudioListener::setVolume(1);
  soundOffBtn->setActive(true);
  soundOnBtn->setActive(false);
  playerSave().setString(keys::sound, "on");
  playBtnSound();
}

void KV_MainMenu::soundOff() {
  engine::audio::AudioListener::setVolume(0);
  soundOffBtn->setActive(false);
  soundOnBtn->setActive(true);
  playerSave().setString(keys::sound, "off");
  playBtnSound();  // inaudible: the volume is already 0
}

void KV_MainMenu::checkSound() {
  const std::string sound = playerSave().getString(keys::sound);
  // With nothing stored yet, sound counts as on, and soundOn then writes "on". Any other unknown
  // text leaves the volume and both buttons alone.
  if (sound.empty() || sound == "on")
    soundOn();
  else if (sound == "off")
    soundOff();
}

// The value is applied and stored as given, without clamping; the level and vehicle selection
// screens read the same key when they start.
void KV_MainMenu::SetVolium(float vol) {
  engine::audio::AudioListener::setVolume(vol);
  playerSave().setFloat(keys::audio, vol);
}

void KV_MainMenu::SetMobileController(int index) {
  // Only 0 to 2 are saved and marked. Index 3 skips this block, keeping the saved scheme and its
  // mark, yet still reaches setScheme below; -1 or 4 does nothing.
  if (index >= 0 && index <= 2) {
    playerSave().setInt(keys::control, index);
    showSchemeMark(index, true);
  }
  // 3, the joystick, lasts until the menu starts again and re-applies the stored scheme.
  if (index >= 0 && index <= 3) engine::VehicleControls::setScheme(index);
}

// A mark's place in the array is the stored scheme number, so reordering it would pair old saves
// with the wrong mark. Scheme 1 with hideOthers shows TLT_IMG and hides the other two; without it,
// only TLT_IMG is touched.
void KV_MainMenu::showSchemeMark(int scheme, bool hideOthers) {
  // Stored numbers: 0 arrow buttons, 1 tilt, 2 steering wheel.
  const Obj* marks[] = {&ARROW_IMG, &TLT_IMG, &STEER_IMG};
  for (int i = 0; i < 3; ++i) {
    if (i == scheme)
      (*marks[i])->setActive(true);
    else if (hideOthers)
      (*marks[i])->setActive(false);
  }
}

void KV_MainMenu::ShowAdsMainMenu() { showAdvertBreak(); }
