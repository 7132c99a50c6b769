// Backends made lazily: one added from inside another backend's step joins at once.
#include "engine/core/subsystem.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "tests/support/runtime_fixture.h"

namespace {

struct Counting : engine::Subsystem {
  int polls = 0, steps = 0;
  void pollInput(engine::Runtime&) override { ++polls; }
  void physicsStep(engine::Runtime&, double) override { ++steps; }
};

// Adds many backends during its first physics step, enough to move the runtime's list.
struct Spawner : engine::Subsystem {
  std::vector<std::unique_ptr<Counting>> made;
  void physicsStep(engine::Runtime& rt, double) override {
    if (!made.empty()) return;
    for (int i = 0; i < 64; ++i) {
      made.push_back(std::make_unique<Counting>());
      rt.addSubsystem(made.back().get());
    }
  }
};

using Subsystems = engine::test::RuntimeTest;

TEST_F(Subsystems, ABackendAddedDuringAStepTakesPartFromThatStepOn) {
  Spawner spawner;
  rt().addSubsystem(&spawner);
  setFrameDelta(0.02);
  step(1);
  ASSERT_EQ(spawner.made.size(), 64u);
  for (const auto& c : spawner.made) EXPECT_EQ(c->steps, 1);
  step(1);
  for (const auto& c : spawner.made) {
    EXPECT_EQ(c->steps, 2);
    EXPECT_EQ(c->polls, 1);
  }
  for (const auto& c : spawner.made) rt().removeSubsystem(c.get());
  rt().removeSubsystem(&spawner);
}

}  // namespace
