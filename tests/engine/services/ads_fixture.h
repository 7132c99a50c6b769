#pragma once
// A fresh runtime whose frames go through the adverts' loop step, house-advert
// settings with no latency, and a way to meet the network's answers without guessing at
// timing.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/services/house_ads.h"
#include "engine/services/network_thread.h"

namespace engine::test {

class AdsTest : public ::testing::Test {
 public:
  static constexpr double kFrame = 1.0 / 60.0;

  AdsTest() {
    log::setEcho(false);
    log::clear();
    runtime_ = std::make_unique<Runtime>();
    ads::settings().primary.loadLatencySeconds = 0;
    ads::settings().secondary.loadLatencySeconds = 0;
    // Uncapped: the cap has tests of its own.
    ads::settings().pacing = {0, 0};
  }
  ~AdsTest() override {
    runtime_.reset();
    log::setEcho(true);
  }
  Runtime& rt() { return *runtime_; }
  /// Run `build` with staging on: what it creates gets its hooks when it returns.
  template <class F>
  void stage(F build) {
    rt().beginStaging();
    build();
    rt().endStaging();
  }
  GameObject* object(std::string name) { return rt().createObject(std::move(name)); }

  /// Steps of the loop as the game's runs make them: the adverts' part, then a frame
  /// unless a full-screen advert holds the game.
  void loop(int frames = 1) {
    for (int i = 0; i < frames; ++i)
      if (!ads::stepLoop(kFrame)) rt().frame(kFrame);
  }
  /// Lets the network thread answer what it was asked, then runs a loop step, `rounds`
  /// times, so answers queued for the main thread are delivered.
  void settle(int rounds = 2) {
    for (int i = 0; i < rounds; ++i) {
      ASSERT_TRUE(ads::detail::waitForNetworkIdle());
      loop();
    }
  }
  /// Loop steps until the session has run `seconds` of unscaled game time.
  void runUntilSession(double seconds) {
    while (ads::sessionSeconds() + 1e-9 < seconds) loop();
  }
  /// Loop steps until no full-screen advert is up (at most `maxFrames`), then settle.
  void watchToEnd(int maxFrames = 2000) {
    for (int i = 0; i < maxFrames && ads::AdScreen::current().showing(); ++i) loop();
    settle();
  }

 private:
  std::unique_ptr<Runtime> runtime_;
};

}  // namespace engine::test
