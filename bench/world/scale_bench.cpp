// How the gameplay scene's cost grows with the amount of town: the shipped scene (1 town),
// and the same scene with the town generated 4 and 16 times, in a square of towns 540 m
// apart (the extra towns have their own seeds, no bus shelters, and sit beside the first,
// which stays where it is, so level 2 plays as shipped). The scene files of the larger
// towns are written to a temporary folder by this program; the shipped one is untouched.
//   LP_NUM_THREADS=2 SDL_VIDEODRIVER=offscreen build/bench/world/kerbside_scale_bench
// Per size: the load (parse, build, first frame with the navigation mesh bake), the
// headless gameplay frame (physics and logic, the bus driving under the autopilot), the
// frame drawn offscreen at 1280 x 720 on quality 3, and the memory the scene takes.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>
#include <malloc.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "bench/render/render_timing.h"
#include "bench/world/gameplay_fixture.h"
#include "engine/core/log.h"
#include "engine/render/quality_settings.h"
#include "game/world/town_layout.h"

namespace {

namespace fs = std::filesystem;

// A scenes folder per size: links to the shipped scene files, and a KV_Gameplay.json with
// the extra towns. Removed when the program ends.
class ScaledScenes {
 public:
  ~ScaledScenes() {
    std::error_code ignored;
    if (!root_.empty()) fs::remove_all(root_, ignored);
  }

  fs::path folder(int towns) {
    if (towns == 1) return KERBSIDE_SCENES;
    auto it = folders_.find(towns);
    if (it != folders_.end()) return it->second;
    if (root_.empty()) root_ = fs::temp_directory_path() / ("kerbside-scale-" + std::to_string(getpid()));
    const fs::path dir = root_ / ("towns-" + std::to_string(towns));
    fs::create_directories(dir);
    for (const auto& entry : fs::directory_iterator(KERBSIDE_SCENES))
      if (entry.path().filename() != "KV_Gameplay.json")
        fs::create_symlink(entry.path(), dir / entry.path().filename());
    std::ifstream in(fs::path(KERBSIDE_SCENES) / "KV_Gameplay.json");
    nlohmann::json scene = nlohmann::json::parse(in);
    addTowns(scene, towns);
    std::ofstream(dir / "KV_Gameplay.json") << scene.dump();
    return folders_[towns] = dir;
  }

 private:
  // The square of towns: 2 x 2 with the first in a corner, 4 x 4 with it one in from the
  // corner, so the view from level 2's roads sees towns on more than one side.
  static void addTowns(nlohmann::json& scene, int towns) {
    nlohmann::json& generators = scene.at("generators");
    nlohmann::json first;
    for (const auto& g : generators)
      if (g.value("type", "") == "Town") first = g;
    if (first.is_null()) throw std::runtime_error("no Town generator in KV_Gameplay.json");
    const int side = static_cast<int>(std::lround(std::sqrt(towns)));
    const int lo = -(side - 1) / 2;
    const float spacing = 2 * world::kGroundHalf;
    for (int i = lo; i < lo + side; ++i) {
      for (int j = lo; j < lo + side; ++j) {
        if (i == 0 && j == 0) continue;
        nlohmann::json town = first;
        town.erase("id");
        town.erase("shelters");
        town["name"] = "Town_" + std::to_string(i) + "_" + std::to_string(j);
        town["seed"] = 100 + (i - lo) * side + (j - lo);
        town["position"] = {i * spacing, 0, j * spacing};
        generators.push_back(std::move(town));
      }
    }
  }

  fs::path root_;
  std::map<int, fs::path> folders_;
};

ScaledScenes& scenes() {
  static ScaledScenes s;
  return s;
}

struct Game : bench::GameplayFixture {
  explicit Game(int towns) : GameplayFixture(2, scenes().folder(towns)) {}
};

// Resident memory now; free heap pages go back to the system first, so a scene loaded
// after another one shows its own size.
double residentMb() {
  malloc_trim(0);
  long pages = 0, resident = 0;
  if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// The process's peak resident memory (VmHWM); bench/run runs each size in a process of its
// own, so this is the peak with that many towns, loaded, played and drawn.
double peakMb() {
  double kb = 0;
  if (std::FILE* f = std::fopen("/proc/self/status", "r")) {
    char line[256];
    while (std::fgets(line, sizeof line, f))
      if (std::sscanf(line, "VmHWM: %lf kB", &kb) == 1) break;
    std::fclose(f);
  }
  return kb / 1024;
}

void BM_TownLoad(benchmark::State& state) {
  engine::log::setEcho(false);
  const int towns = static_cast<int>(state.range(0));
  scenes().folder(towns);  // written before the clock starts
  for (auto _ : state) {
    state.PauseTiming();
    Game game(towns);
    state.ResumeTiming();
    if (!game.rt->loadSceneNow("KV_Gameplay")) state.SkipWithError("the gameplay scene did not load");
    game.rt->frame(1.0 / 60);  // the first frame starts the level and bakes the mesh
    state.PauseTiming();
    game.rt.reset();
    state.ResumeTiming();
  }
}

void BM_TownGameplayFrame(benchmark::State& state) {
  engine::log::setEcho(false);
  const int towns = static_cast<int>(state.range(0));
  scenes().folder(towns);
  const double before = residentMb();
  Game game(towns);
  game.rt->loadSceneNow("KV_Gameplay");
  game.rt->runFor(3.0);  // on its way to the pickup
  state.counters["scene_mb"] = residentMb() - before;
  for (auto _ : state) game.rt->frame(1.0 / 60);
  state.counters["game_s"] = game.rt->time().time();
}

void BM_TownRenderFrame(benchmark::State& state) {
  engine::log::setEcho(false);
  const int towns = static_cast<int>(state.range(0));
  engine::gl::Renderer* renderer = bench::freshRenderer(state);
  if (!renderer) return;
  scenes().folder(towns);
  Game game(towns);
  game.rt->loadSceneNow("KV_Gameplay");
  game.rt->runFor(3.0);
  engine::render::QualitySettings::setQualityLevel(3);
  const double before = residentMb();
  renderer->drawFrame(*game.rt);  // builds the batches and uploads the meshes once
  glFinish();
  state.counters["render_mb"] = residentMb() - before;

  bench::FrameTimes frames;
  for (auto _ : state) {
    game.rt->frame(1.0 / 60);  // the bus moves on: physics and logic, not timed
    frames.draw(*renderer, *game.rt);
  }
  frames.report(state, *renderer);
  state.counters["culled"] = renderer->lastFrame().objectsCulled;
  state.counters["peak_mb"] = peakMb();
}

void Towns(benchmark::internal::Benchmark* b) {
  b->ArgName("towns");
  for (int towns : {1, 4, 16}) b->Arg(towns);
}
BENCHMARK(BM_TownLoad)->Apply(Towns)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_TownGameplayFrame)->Apply(Towns)->Unit(benchmark::kMicrosecond)->Iterations(600);
BENCHMARK(BM_TownRenderFrame)->Apply(Towns)->Unit(benchmark::kMillisecond)->Iterations(90);

}  // namespace

int main(int argc, char** argv) { return bench::runRenderBenchmarks(argc, argv); }
