#pragma once
/// Sounds made by code, mono at kSampleRate: no recorded assets ship with the game.
/// Loops (music, engine hum, footsteps) join end to start without a click: every note
/// that runs past the end of a loop carries on at its start.
#include <string_view>
#include <vector>

#include "engine/audio/audio_clip.h"

namespace engine::audio::synth {

/// 35 ms soft tick, peak about 0.25.
std::vector<float> buttonClick();
/// 10 s loop, 96 beats a minute: warm chords, bass and a slow arpeggio.
std::vector<float> menuMusic();
/// 8 s loop, 120 beats a minute: driving bass, plucked arpeggios and a soft kick.
std::vector<float> gameplayMusic();
/// 1 s loop of a low engine note at pitch 1; raise the source's pitch with speed.
std::vector<float> engineHum();
/// 1 s loop of a two-tone horn.
std::vector<float> horn();
/// 0.6 s: a latch click and a low thump.
std::vector<float> door();
/// 0.5 s bright two-note ding of a coin or a reward.
std::vector<float> coinDing();
/// 1 s loop of two soft steps.
std::vector<float> footsteps();
/// 0.35 s dull knock of a body against something solid.
std::vector<float> thump();
/// 0.9 s splash of something heavy landing in water.
std::vector<float> splash();

/// The clip of a sound by its name: "ButtonClick", "MenuMusic", "GameplayMusic",
/// "EngineHum", "Horn", "Door", "CoinDing", "Footsteps", "Thump", "Splash"; empty for any other name.
std::vector<float> byName(std::string_view name);
/// Every name byName knows, in a fixed order.
const std::vector<std::string_view>& names();

/// Adds the clip assets of every name above. A clip that exists already keeps its
/// object (sources holding it stay valid) and gets its sound back.
void installDefaultClips();

}  // namespace engine::audio::synth
