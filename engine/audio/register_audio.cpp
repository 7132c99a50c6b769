/*
 * Connects scene files to the audio classes: component fields and operations are bound to names,
 * and two readers fill clip and mixer assets from JSON. On bad input readClip reports it and
 * leaves the clip as it was, while readMixer reports a bad entry and goes on to the next.
 * Registration ends by making the default assets.
 */
#include "engine/audio/register_audio.h"

#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/engine_sound.h"
#include "engine/audio/synth.h"
#include "engine/scene/bind.h"
#include "engine/scene/scene_hooks.h"

namespace engine {

namespace {
using nlohmann::json;
using scene::Report;

// "audioClips": {"Click": {"synth": "ButtonClick"}, "ButtonClick": {}}: a clip is one of
// the synthesised sounds, named by "synth" or, when that is left out, by its own name.
void readClip(audio::AudioClip& clip, const json& desc, const Report& error) {
  if (!desc.is_object()) {
    error("an audio clip is described by an object such as {\"synth\": \"ButtonClick\"}");
    return;
  }
  std::string sound = clip.name();
  if (auto it = desc.find("synth"); it != desc.end()) {
    if (!it->is_string()) {
      error("\"synth\" must name a sound");
      return;
    }
    sound = it->get<std::string>();
  }
  std::vector<float> samples = audio::synth::byName(sound);
  // byName answers an unknown name with no samples, so emptiness is the test for a wrong name.
  if (samples.empty()) {
    std::string known;
    for (std::string_view n : audio::synth::names()) known += (known.empty() ? "" : ", ") + std::string(n);
    error("no synthesised sound named '" + sound + "' (known: " + known + ")");
    return;
  }
  clip.setSamples(std::move(samples));
  // The software mixer steps through a clip by its rate over the output rate, so a different value
  // here would shift both pitch and length.
  clip.sampleRate = audio::kSampleRate;
}

// "audioMixers": {"GameMixer": {"parameters": {"MusicVol": 0},
//                               "groups": {"Music": {"volume": "MusicVol", "duck": -6},
//                                          "Effects": ""}}}
// A group is the name of its volume parameter, or an object with it and its duck level.
void readMixer(audio::AudioMixer& mixer, const json& desc, const Report& error) {
  if (!desc.is_object()) {
    error("an audio mixer is described by an object with \"parameters\" and \"groups\"");
    return;
  }
  if (auto it = desc.find("parameters"); it != desc.end()) {
    if (!it->is_object())
      error("\"parameters\" must map names to levels in dB");
    else
      for (const auto& [name, db] : it->items()) {
        if (db.is_number())
          mixer.exposeParameter(name, db.get<float>());
        else
          error("parameter '" + name + "' must be a number of dB");
      }
  }
  if (auto it = desc.find("groups"); it != desc.end()) {
    if (!it->is_object())
      error("\"groups\" must map group names to the parameter of their volume");
    else
      for (const auto& [name, group] : it->items()) {
        // The short form passes no duck level, so addGroup sets it to 0 even where the group had
        // one.
        if (group.is_string()) {
          mixer.addGroup(name, group.get<std::string>());
          continue;
        }
        // A group that is neither string nor object becomes null here and fails the type test
        // below. A missing key gets a default that passes: {"volume": "MusicVol"} alone means duck
        // 0.
        const json volume = group.is_object() ? group.value("volume", json("")) : json();
        const json duck = group.is_object() ? group.value("duck", json(0)) : json();
        if (!volume.is_string() || !duck.is_number())
          error("group '" + name + "' must name a parameter, or be {\"volume\": name, \"duck\": dB}");
        else
          mixer.addGroup(name, volume.get<std::string>(), duck.get<float>());
      }
  }
}
}  // namespace

void registerAudioComponents() {
  using scene::bind;
  using namespace audio;
  // playOneShot is overloaded; the cast picks the form that takes only a clip and plays it at
  // scale 1.
  bind::component<AudioSource>("AudioSource")
      .field("clip", &AudioSource::clip)
      .field("volume", &AudioSource::volume)
      .field("pitch", &AudioSource::pitch)
      .field("loop", &AudioSource::loop)
      .field("playOnAwake", &AudioSource::playOnAwake)
      .field("mute", &AudioSource::mute)
      .field("mixer", &AudioSource::mixer)
      .field("outputGroup", &AudioSource::outputGroup)
      .op("Play", &AudioSource::play)
      .op("Stop", &AudioSource::stop)
      .op("PlayOneShot", static_cast<void (AudioSource::*)(AudioClip*)>(&AudioSource::playOneShot));
  // Volume and pause are static, so there is no per-object field to bind.
  bind::component<AudioListener>("AudioListener");
  bind::component<EngineSound>("EngineSound")
      .field("source", &EngineSound::source)
      .field("idlePitch", &EngineSound::idlePitch)
      .field("topPitch", &EngineSound::topPitch)
      .field("idleVolume", &EngineSound::idleVolume)
      .field("topVolume", &EngineSound::topVolume)
      .field("topSpeed", &EngineSound::topSpeed)
      .field("smoothing", &EngineSound::smoothing);
  scene::registerAssetKind<AudioClip>("audioClips", readClip);
  scene::registerAssetKind<AudioMixer>("audioMixers", readMixer);
  installDefaultAudioAssets();
}

namespace audio {
// Running this again keeps the volumes set meanwhile, but puts the groups' duck levels back to the
// ones below.
void installDefaultAudioAssets() {
  synth::installDefaultClips();
  AudioMixer& mixer = Assets::getOrCreate<AudioMixer>(kDefaultMixer);
  // Fully ducked, Music plays at 10^(-6/20), about half its amplitude. Effects has no duck level,
  // so one-shots on its sources cause the dip.
  mixer.addGroup("Music", "MusicVol", -6);
  mixer.addGroup("Effects", "EffectsVol");
}
}  // namespace audio

}  // namespace engine
