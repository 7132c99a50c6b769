// Loading a 2,000-object scene file: parsing (which the game runs on a loader thread) and
// building (the main thread's share, which holds a frame), timed apart. The scene is made
// of engine components only, with transforms, nesting, object references and events, about
// the mix of a level: 200 blocks of ten objects each.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/scene/scene_file.h"
#include "engine/ui/register_ui.h"

namespace {
using engine::scene::SceneFile;
using nlohmann::json;

// Both benchmarks start from the same generated JSON text, so their figures describe one scene.
// One times SceneFile::parse alone; the other parses with the clock stopped and times only build()
// into a new Runtime. The UI components are registered before the text is parsed, since it names
// Text and Button. If the file object lists problems, the benchmark is skipped with the first of
// them as the reason.
constexpr int kBlocks = 200;  // ten objects each

std::string levelText() {
  json objects = json::array();
  for (int b = 0; b < kBlocks; ++b) {
    const std::string id = "block" + std::to_string(b);
    json children = json::array();
    for (int k = 0; k < 9; ++k) {
      // json::array is spelled out for lists because nlohmann reads a bare brace list of
      // string-keyed pairs as an object, and a one-element list may collapse into its element.
      children.push_back(
          {{"name", "Part" + std::to_string(k)},
           {"position", {k, 0, b}},
           {"rotation", {0, 90 * (k % 4), 0}},
           {"components", json::array({{{"type", "Text"}, {"fields", {{"text", "stop " + std::to_string(k)}}}}})}});
    }
    // Each button's event targets the block before it, so block7 refers to block6; block0 has none
    // before it and targets itself, which keeps every target an id that exists in the scene.
    json button = {{"type", "Button"},
                   {"fields",
                    {{"onClick", json::array({{{"target", b ? "block" + std::to_string(b - 1) : id},
                                               {"component", "Button"},
                                               {"operation", "SetInteractable"},
                                               {"arg", true}}})}}}};
    objects.push_back({{"id", id},
                       {"name", "Block" + std::to_string(b)},
                       {"tag", "Block"},
                       {"position", {b * 10, 0, 0}},
                       {"components", json::array({button})},
                       {"children", children}});
  }
  return json{{"scene", "Level"}, {"objects", objects}}.dump();
}

void BM_ParseScene(benchmark::State& state) {
  engine::registerUiComponents();
  const std::string text = levelText();
  for (auto _ : state) {
    auto file = SceneFile::parse(text, "scenes/Level.json", "Level");
    if (!file || !file.value()->problems().empty()) {
      state.SkipWithError(file ? file.value()->problems().front().c_str() : file.error().c_str());
      break;
    }
    benchmark::DoNotOptimize(file.value()->objects().size());
  }
  state.counters["objects"] = kBlocks * 10;
}

void BM_BuildScene(benchmark::State& state) {
  engine::registerUiComponents();
  engine::log::setEcho(false);
  const std::string text = levelText();
  for (auto _ : state) {
    state.PauseTiming();
    auto file = SceneFile::parse(text, "scenes/Level.json", "Level");
    auto runtime = std::make_unique<engine::Runtime>();
    state.ResumeTiming();
    file.value()->build(*runtime);
    state.PauseTiming();
    if (!file.value()->problems().empty()) {
      state.SkipWithError(file.value()->problems().front().c_str());
      break;
    }
    // Destroyed while the clock is stopped, so tearing down 2,000 objects doesn't count as
    // building them.
    runtime.reset();
    state.ResumeTiming();
  }
  state.counters["objects"] = kBlocks * 10;
}

BENCHMARK(BM_ParseScene)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildScene)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
