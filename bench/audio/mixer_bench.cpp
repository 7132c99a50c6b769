// Cost of making the clips at start-up, and of mixing one 60 Hz frame of stereo sound (735 frames at 44.1 kHz) with the
// sources a level plays at once: two music players (one shown), the engine hum with its
// pitch moving, footsteps, and a burst of overlapping one-shots.
#include <benchmark/benchmark.h>

#include "engine/audio/audio_source.h"
#include "engine/audio/mixer.h"
#include "engine/audio/register_audio.h"
#include "engine/core/assets.h"
#include "engine/core/runtime.h"

namespace {

using namespace engine;
using namespace engine::audio;

void BM_MixFrame(benchmark::State& state) {
  Runtime rt;
  installDefaultAudioAssets();
  auto speaker = [&](const char* clip, bool loop) {
    auto* s = rt.createObject(clip)->addComponent<AudioSource>();
    s->clip = Assets::find<AudioClip>(clip);
    s->loop = loop;
    s->play();
    return s;
  };
  speaker("GameplayMusic", true);
  AudioSource* hum = speaker("EngineHum", true);
  speaker("Footsteps", true);
  AudioSource* sounds = speaker("ButtonClick", false);
  // Components that are not sources cost the walk too: a town's worth of them.
  for (int i = 0; i < state.range(0); ++i) rt.createObject("Prop")->addComponent<Component>();
  SoftwareMixer mixer(kSampleRate, 2);
  std::vector<float> out(735 * 2);
  int frame = 0;
  for (auto _ : state) {
    hum->pitch = 1.0f + 0.5f * static_cast<float>(frame % 60) / 60.0f;
    if (frame++ % 10 == 0)
      for (int k = 0; k < 4; ++k) sounds->playOneShot(Assets::find<AudioClip>("CoinDing"));
    mixer.mix(rt, out.data(), 735);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["voices"] = mixer.lastVoiceCount();
}
BENCHMARK(BM_MixFrame)->Arg(0)->Arg(3000)->Unit(benchmark::kMicrosecond);

// Start-up cost of making every synthesised clip.
void BM_InstallClips(benchmark::State& state) {
  for (auto _ : state) installDefaultAudioAssets();
}
BENCHMARK(BM_InstallClips)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
