#pragma once
/// Test harness: one fresh runtime per test, a quiet log, scenes built in code (staged, so
/// fields are set before any hook), fixed-delta frames, injected physics events, and the
/// log lines a test reads. It needs only the core, so the tests of the modules below the
/// engine's top link just those.
///
///   class FuelTest : public engine::test::RuntimeTest {};
///   TEST_F(FuelTest, EmptyTankStopsTheCar) {
///     GameObject* car = nullptr;
///     stage([&] { car = object("Car"); car->addComponent<Fuel>()->litres = 3; });
///     step(10);                               // ten frames of 1/60 s
///     trigger(*car, *object("Pump"));         // both hear of each other
///     EXPECT_TRUE(errors().empty());
///   }
///
/// Everything injected between frames lands as the frame's own step would deliver it
/// (physics events after a physics step, clicks at step 1), but at once, before the next
/// frame. For buttons and pointers pressed on screen positions, see ui_fixture.h.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/runtime.h"

namespace engine::test {

/// Names parameterised cases after the `name` field of their parameter:
///   INSTANTIATE_TEST_SUITE_P(Core, Stops, ::testing::ValuesIn(kCases), CaseName{});
struct CaseName {
  template <class Info>
  std::string operator()(const Info& info) const {
    return std::string(info.param.name);
  }
};

class RuntimeTest : public ::testing::Test {
 public:  // public, so tables of cases can drive a test through lambdas
  /// The fixed real delta of step(): 60 frames a second.
  static constexpr double kFrame = 1.0 / 60.0;

  /// Clears the log (echo off), drops every asset, then makes the runtime.
  RuntimeTest();
  /// Ends the runtime (static events are cleared with it) and turns log echo back on.
  ~RuntimeTest() override;

  Runtime& rt() { return *runtime_; }

  // ---- scenes built in code
  /// Run `build` with staging on: objects it creates get no hooks until it returns.
  void stage(const std::function<void()>& build);
  /// A new object (a root unless `parent` is given).
  GameObject* object(std::string name, GameObject* parent = nullptr);
  /// Register a scene made by `build` (staged by the runtime's loader) under `name`.
  void addScene(std::string name, std::function<void(Runtime&)> build);

  // ---- frames
  /// Run `frames` frames of frameDelta() real seconds each.
  void step(int frames = 1);
  /// Run the frames that cover `realSeconds` at frameDelta() (the count does not depend
  /// on the time scale, so it also ends at time scale 0).
  void stepFor(double realSeconds);
  void setFrameDelta(double realSeconds) { frameDelta_ = realSeconds; }
  double frameDelta() const { return frameDelta_; }

  /// Run frames until `done` holds (checked before each frame); false when it still does
  /// not after `maxFrames`.
  bool stepUntil(const std::function<bool()>& done, int maxFrames = 600);

  // ---- physics events, delivered as the physics backend does after a step: `a` hears
  // of `b`, then `b` of `a` (only active, enabled components hear anything)
  void trigger(GameObject& a, GameObject& b);
  void contact(GameObject& a, GameObject& b);

  // ---- the log
  std::vector<std::string> errors() const;
  std::vector<std::string> infos() const;
  /// Lines (of either level) that contain `fragment`.
  size_t logCount(std::string_view fragment) const;
  bool logged(std::string_view fragment) const { return logCount(fragment) > 0; }
  void clearLog() { log::clear(); }

 private:
  std::unique_ptr<Runtime> runtime_;
  double frameDelta_ = kFrame;
};

}  // namespace engine::test
