// Cost of the UI's pointer work on a HUD-sized canvas (40 elements in nested panels):
// resolving the draw list for a screen, and hit-testing one pointer event.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/runtime.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/layout.h"

namespace {

using namespace engine;
using namespace engine::ui;

// Both benchmarks build the same HUD once, before their loop, and then query the unchanged Runtime
// at 1280 x 720, so object creation stays out of the figures. DoNotOptimize keeps the compiler
// from dropping a query whose result is otherwise unused.
void buildHud(Runtime& rt) {
  GameObject* canvas = rt.createObject("Hud");
  canvas->addComponent<Canvas>();
  for (int p = 0; p < 8; ++p) {
    GameObject* panel = rt.createObject("Panel" + std::to_string(p), canvas);
    auto* r = panel->addComponent<RectLayout>();
    r->anchorMin = r->anchorMax = {0.1f + 0.1f * p, 0.5f};
    r->sizeDelta = {180, 600};
    panel->addComponent<Image>();
    for (int b = 0; b < 4; ++b) {
      GameObject* button = rt.createObject("Button", panel);
      auto* br = button->addComponent<RectLayout>();
      // The anchors fall at 75, 225, 375 and 525 of the panel's 600 height, 150 apart, so buttons
      // 120 high leave gaps of 30 and don't overlap.
      br->anchorMin = br->anchorMax = {0.5f, 0.125f + 0.25f * b};
      br->sizeDelta = {160, 120};
      button->addComponent<Image>();
      button->addComponent<Button>();
    }
  }
  // These have a layout but no Image; the 8 panels and 32 buttons alone make up the 40 elements
  // with one.
  for (int i = 0; i < 7; ++i) rt.createObject("Label", canvas)->addComponent<RectLayout>();
}

void BM_DrawList(benchmark::State& state) {
  Runtime rt;
  buildHud(rt);
  for (auto _ : state) benchmark::DoNotOptimize(drawList(rt, {1280, 720}).size());
}
BENCHMARK(BM_DrawList)->Unit(benchmark::kMicrosecond);

void BM_HitTest(benchmark::State& state) {
  Runtime rt;
  buildHud(rt);
  for (auto _ : state) benchmark::DoNotOptimize(hitTest(rt, {1280, 720}, {200, 300}).object);
}
BENCHMARK(BM_HitTest)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
