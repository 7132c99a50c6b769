#pragma once
/// What the renderer's benchmarks share: one 1280 x 720 offscreen window (SDL's offscreen
/// driver, Mesa's software rasteriser), opened on first use and kept to the end, with a
/// fresh renderer on it for each benchmark; frames
/// drawn and waited for (glFinish), so a frame's time is what the player waits; and the
/// counters of a run (median and 95th percentile frame, draw calls, triangles).
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/render/gl/renderer.h"
#include "tests/support/offscreen_gl.h"

namespace bench {

/// A renderer made afresh on the shared window (exits with one line when the window cannot
/// be opened); null, with the benchmark skipped and the reason given, when it fails.
inline engine::gl::Renderer* freshRenderer(benchmark::State& state) {
  static std::unique_ptr<engine::test::OffscreenGl> gl = engine::test::OffscreenGl::openOrExit("bench");
  if (auto made = gl->freshRenderer(); !made) {
    state.SkipWithError(made.error().c_str());
    return nullptr;
  }
  return gl->renderer();
}

/// Frame times in milliseconds.
class FrameTimes {
 public:
  /// Draws one frame of `rt`, waits for it and keeps its time, and the main thread's share:
  /// until the draw calls are issued, before the wait for the rasteriser's threads.
  void draw(engine::gl::Renderer& renderer, engine::Runtime& rt) {
    const auto t0 = std::chrono::steady_clock::now();
    const double cpu0 = threadCpuMs();
    renderer.drawFrame(rt);
    const auto issued = std::chrono::steady_clock::now();
    mainCpuMs_.push_back(threadCpuMs() - cpu0);
    glFinish();
    ms_.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    mainMs_.push_back(std::chrono::duration<double, std::milli>(issued - t0).count());
  }
  /// The value under which `fraction` (0..1) of the frames fall; 0 with no frames.
  double percentile(double fraction) { return percentileOf(ms_, fraction); }
  /// median_ms, p95_ms, main_ms (the main thread's median), main_cpu_ms, and the draw calls and
  /// triangles of the last frame.
  void report(benchmark::State& state, const engine::gl::Renderer& renderer) {
    const auto& s = renderer.lastFrame();
    state.counters["median_ms"] = percentile(0.5);
    state.counters["p95_ms"] = percentile(0.95);
    state.counters["main_ms"] = percentileOf(mainMs_, 0.5);
    // The main thread's own processor time over the same span: what load on the machine
    // barely moves, and without the waits for the rasteriser's threads that main_ms holds
    // (a render target that is drawn into and then sampled waits for its pixels).
    state.counters["main_cpu_ms"] = percentileOf(mainCpuMs_, 0.5);
    state.counters["draw_calls"] = s.drawCalls;
    state.counters["triangles"] = static_cast<double>(s.triangles);
  }

 private:
  static double percentileOf(std::vector<double>& v, double fraction) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const auto i = static_cast<size_t>(static_cast<double>(v.size()) * fraction);
    return v[std::min(v.size() - 1, i)];
  }
  static double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
  }
  std::vector<double> ms_, mainMs_, mainCpuMs_;
};

/// The main() of a renderer benchmark: the figures the game is judged by come from
/// llvmpipe on two threads, offscreen (either can be overridden from outside).
inline int runRenderBenchmarks(int argc, char** argv) {
  setenv("LP_NUM_THREADS", "2", 0);
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

}  // namespace bench
