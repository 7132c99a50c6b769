#pragma once
/// Registers the audio components (AudioSource, AudioListener, EngineSound) and the
/// scene-file asset kinds "audioClips" and "audioMixers", and makes the default audio
/// assets (below) so scene files can name them without declaring them. Idempotent; call
/// once at start-up.
namespace engine {
void registerAudioComponents();
}

namespace engine::audio {
/// Name of the mixer installDefaultAudioAssets makes: groups "Music" (parameter
/// "MusicVol", ducking 6 dB under clicks) and "Effects" (parameter "EffectsVol"), both
/// at 0 dB.
inline constexpr const char* kDefaultMixer = "GameMixer";
/// The synthesised clips (synth.h) and the default mixer, for a game with no sound files.
/// Existing assets keep their objects.
void installDefaultAudioAssets();
}  // namespace engine::audio
