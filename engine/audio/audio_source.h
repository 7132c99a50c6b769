#pragma once
/// Audio source component: plays its clip (once or looping) and any number of one-shot
/// clips over it. With `playOnAwake` it starts each time it is shown (a music player plays
/// while its object is shown); hiding it stops everything it plays. The software mixer
/// advances its voices; positions are in the clip's sample frames.
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_mixer.h"
#include "engine/core/component.h"

namespace engine::audio {

class AudioSource : public Component {
 public:
  AudioClip* clip = nullptr;
  /// 0..1 (clamped when mixed).
  float volume = 1;
  /// Playback speed factor (0.5 an octave down, 2 an octave up); the engine hum follows speed.
  float pitch = 1;
  bool loop = false;
  bool playOnAwake = true;
  bool mute = false;
  /// Output mixer and its group ("Music"); null or "" to go straight to the master.
  AudioMixer* mixer = nullptr;
  std::string outputGroup;

  struct Voice {
    AudioClip* clip = nullptr;
    double position = 0;
    float gain = 1;
    bool loop = false;
  };

  /// (Re)start the clip from its beginning; one-shots go on.
  void play();
  /// Stop the clip and every one-shot.
  void stop();
  void playOneShot(AudioClip* oneShot) { playOneShot(oneShot, 1.0f); }
  /// Play `oneShot` once at `volumeScale`, over whatever this source plays already;
  /// nothing while the source is hidden or disabled.
  void playOneShot(AudioClip* oneShot, float volumeScale);
  /// The clip or a one-shot is playing.
  bool isPlaying() const { return main_.clip || !oneShots_.empty(); }
  /// Seconds into the clip (0 when it is not playing).
  double time() const;

  // ---- for the mixer
  Voice* mainVoice() { return main_.clip ? &main_ : nullptr; }
  std::vector<Voice>& oneShots() { return oneShots_; }
  bool oneShotsEmpty() const { return oneShots_.empty(); }
  /// The linear gain of this source: volume, mute and its mixer group.
  float outputGain() const;
  /// Gain of its mixer group while fully ducked (1: this source never ducks).
  float duckGain() const { return mixer && !outputGroup.empty() ? mixer->groupDuckGain(outputGroup) : 1.0f; }
  /// Drop voices that have ended.
  void endFinishedVoices();

 protected:
  void onEnable() override;
  void onDisable() override { stop(); }

 private:
  Voice main_;
  std::vector<Voice> oneShots_;
};

}  // namespace engine::audio
