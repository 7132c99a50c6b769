// Frame cost of the renderer on the sample town at 1280 x 720, offscreen:
//   LP_NUM_THREADS=2 SDL_VIDEODRIVER=offscreen build/bench/render/kerbside_render_bench
// Each case draws the town from the driving camera behind the car and waits for the GPU
// (glFinish), so a frame's time is what the player waits. It prints the median and 95th
// percentile frame, draw calls, triangles and the number of mesh renderers.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include "bench/render/render_timing.h"
#include "engine/core/runtime.h"
#include "engine/render/gl/renderer.h"
#include "engine/render/quality_settings.h"
#include "engine/render/sample/sample_town.h"

namespace {

// Arguments: quality level, blocks per side, static town (1) or every renderer on its own
// (0); the HUD has its usual six elements plus 34 in seventeen icons, forty in all.
void BM_TownFrame(benchmark::State& state) {
  engine::gl::Renderer* renderer = bench::freshRenderer(state);
  if (!renderer) return;
  engine::render::QualitySettings::setQualityLevel(static_cast<int>(state.range(0)));
  engine::Runtime rt;
  engine::render::SampleTownOptions options;
  options.blocksPerSide = static_cast<int>(state.range(1));
  options.staticTown = state.range(2) != 0;
  options.hudIcons = 17;
  rt.beginStaging();
  const engine::render::SampleTown town = engine::render::buildSampleTown(rt, options);
  rt.endStaging();
  rt.frame(1.0 / 60);
  renderer->drawFrame(rt);  // builds the batches and uploads the meshes once
  glFinish();

  bench::FrameTimes frames;
  for (auto _ : state) frames.draw(*renderer, rt);
  frames.report(state, *renderer);
  state.counters["mesh_renderers"] = town.meshRenderers;
}

void TownCases(benchmark::internal::Benchmark* b) {
  b->ArgNames({"quality", "blocks", "static"});
  b->Args({1, 1, 1});
  for (int q : {1, 3, 4}) b->Args({q, 9, 1});
  b->Args({3, 9, 0});
  b->Unit(benchmark::kMillisecond)->MinTime(2.0);
}
BENCHMARK(BM_TownFrame)->Apply(TownCases);

}  // namespace

int main(int argc, char** argv) { return bench::runRenderBenchmarks(argc, argv); }
