// The core's per-frame costs, as the Parts' budgets state them:
//  - FrameOverhead: a whole frame at 10,000 active components whose hooks do nothing
//    (the update, physics-step, IK and late walks), per component; budget 50 ns.
//  - ResumeSequences: a frame in which 10,000 sequences come back from their wait, per
//    sequence; budget 100 ns.
//  - IdleSequences: the same sequences still waiting (a long wait), per sequence: what
//    a waiting sequence costs a frame.
// Run: build-<name>/bench/core/kerbside_core_bench (a RelWithDebInfo or Release build).
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/core/log.h"
#include "engine/core/runtime.h"

namespace {

using engine::Component;
using engine::Runtime;
using engine::Task;

constexpr int kComponents = 10'000;
constexpr int kSequences = 10'000;
constexpr double kFrame = 1.0 / 60.0;

/// A component whose hooks are all there and do nothing.
class Empty : public Component {
 protected:
  void onUpdate() override {}
  void onLateUpdate() override {}
  void onFixedUpdate() override {}
};

/// Owns sequences that wait in one of three ways, forever.
class Waiter : public Component {
 public:
  Task everyFrame() {
    for (;;) co_await engine::nextFrame();
  }
  Task shortWaits() {
    for (;;) co_await engine::waitSeconds(0.001);  // due each frame: at least one frame
  }
  Task longWait() { co_await engine::waitSeconds(1e9); }
};

/// Time per item (shown in ns): the frame's time divided by the items it handled.
void perItem(benchmark::State& state, const char* counter, int items) {
  state.counters[counter] = benchmark::Counter(static_cast<double>(state.iterations()) * items,
                                               benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void FrameOverhead(benchmark::State& state) {
  engine::log::setEcho(false);
  const int perObject = static_cast<int>(state.range(0));
  auto rt = std::make_unique<Runtime>();
  rt->beginStaging();
  for (int i = 0; i < kComponents / perObject; ++i) {
    engine::GameObject* o = rt->createObject("Prop");
    for (int k = 0; k < perObject; ++k) o->addComponent<Empty>();
  }
  rt->endStaging();
  rt->frame(kFrame);  // start hooks
  for (auto _ : state) rt->frame(kFrame);
  perItem(state, "per_component", kComponents);
}
BENCHMARK(FrameOverhead)->Arg(1)->Arg(10)->ArgName("components_per_object")->Unit(benchmark::kMicrosecond);

enum class Kind { EveryFrame, ShortWaits, LongWait };

void Sequences(benchmark::State& state, Kind kind) {
  engine::log::setEcho(false);
  auto rt = std::make_unique<Runtime>();
  // 100 owners of 100 sequences each: the frame's own walk over them is a rounding error
  constexpr int kOwners = 100;
  for (int i = 0; i < kOwners; ++i) {
    auto* w = rt->createObject("Waiter")->addComponent<Waiter>();
    for (int k = 0; k < kSequences / kOwners; ++k)
      w->startSequence(kind == Kind::EveryFrame   ? w->everyFrame()
                       : kind == Kind::ShortWaits ? w->shortWaits()
                                                  : w->longWait());
  }
  rt->frame(kFrame);
  for (auto _ : state) rt->frame(kFrame);
  if (rt->sequenceCount() != kSequences) state.SkipWithError("sequences ended");
  perItem(state, "per_sequence", kSequences);
}
BENCHMARK_CAPTURE(Sequences, ResumeNextFrame, Kind::EveryFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Sequences, ResumeShortWaits, Kind::ShortWaits)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Sequences, IdleLongWait, Kind::LongWait)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
