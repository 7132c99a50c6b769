#pragma once
/// The one music manager of the game: made in an early scene, it survives every scene
/// load with its two music players and its sound source, switches between the menu and
/// the gameplay music, and plays the short button sound of every screen. The first one
/// becomes `instance`; a copy met in a scene entered again destroys its own object.
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "game/audio/audio.h"

class KV_SoundManager : public engine::Component {
 public:
  /// The one live music manager; reads as absent when there is none.
  static engine::Ref<KV_SoundManager> instance;

  engine::audio::AudioClip* buttonMainSound = nullptr;  ///< the button sound
  engine::Ref<engine::audio::AudioSource> soundSource;  ///< plays the short sounds
  engine::Ref<engine::GameObject> mainMenuSound;        ///< menu music: plays while shown
  engine::Ref<engine::GameObject> gamePlaySound;        ///< gameplay music: plays while shown

  /// Show the menu music player, then hide the gameplay one.
  void playMainMenuSound();
  /// Hide the menu music player, then show the gameplay one.
  void playGamePlaySound();
  /// Play `Sound` once on the sound source, over whatever it plays already.
  void onButtonClickSound(engine::audio::AudioClip* Sound);

 protected:
  void onCreate() override;
  void onStart() override;
};
