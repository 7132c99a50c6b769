#pragma once
/// The listener: the ear of the scene (a component on the camera) and the process-wide
/// master volume (0..1) and pause that every sound goes through. Reset to volume 1,
/// not paused, when a runtime ends.
#include "engine/core/component.h"

namespace engine::audio {

class AudioListener : public Component {
 public:
  static float volume();
  /// Clamped to 0..1 (not-a-number reads as 0).
  static void setVolume(float volume);
  static bool pause();
  /// While paused nothing plays and no sound advances.
  static void setPause(bool paused);
};

}  // namespace engine::audio
