// The engine hum follows the speed of its object, holds its note while the game is
// paused, and takes a teleport for no speed.
#include "engine/audio/engine_sound.h"

#include <gtest/gtest.h>

#include "engine/audio/audio_source.h"
#include "engine/core/object.h"
#include "tests/support/runtime_fixture.h"

namespace engine::audio {
namespace {

class EngineSoundTest : public test::RuntimeTest {
 public:
  EngineSoundTest() {
    stage([&] {
      car = object("Car");
      source = car->addComponent<AudioSource>();
      hum = car->addComponent<EngineSound>();
      hum->smoothing = 0;
    });
  }
  /// Move the car `metresPerFrame` along x for `frames` frames.
  void drive(float metresPerFrame, int frames) {
    for (int i = 0; i < frames; ++i) {
      car->transform().setPosition(car->transform().position() + Vec3{metresPerFrame, 0, 0});
      step();
    }
  }
  GameObject* car = nullptr;
  AudioSource* source = nullptr;
  EngineSound* hum = nullptr;
};

TEST_F(EngineSoundTest, PitchAndVolumeFollowSpeed) {
  step();
  EXPECT_FLOAT_EQ(source->pitch, hum->idlePitch);
  EXPECT_FLOAT_EQ(source->volume, hum->idleVolume);
  drive(0.25f, 5);  // 15 m/s at 60 frames a second
  EXPECT_NEAR(hum->speed(), 15.0f, 0.01f);
  EXPECT_NEAR(source->pitch, 0.8f + 1.2f * 15.0f / 25.0f, 1e-3f);
  drive(1.0f, 3);  // 60 m/s: beyond the top speed the pitch stays at the top
  EXPECT_FLOAT_EQ(source->pitch, hum->topPitch);
  EXPECT_FLOAT_EQ(source->volume, hum->topVolume);
  drive(0, 2);
  EXPECT_FLOAT_EQ(source->pitch, hum->idlePitch);
}

TEST_F(EngineSoundTest, PausedGameHoldsTheNote) {
  drive(0.25f, 3);
  const float pitch = source->pitch;
  rt().time().setTimeScale(0);
  drive(0, 3);
  EXPECT_FLOAT_EQ(source->pitch, pitch);
}

TEST_F(EngineSoundTest, TeleportIsNoSpeed) {
  drive(0.1f, 3);
  const float speed = hum->speed();
  car->transform().setPosition({500, 0, 0});
  step();
  EXPECT_FLOAT_EQ(hum->speed(), speed);
}

TEST_F(EngineSoundTest, SmoothingFollowsGradually) {
  hum->smoothing = 0.5f;
  step();
  drive(0.25f, 1);
  EXPECT_GT(hum->speed(), 0.0f);
  EXPECT_LT(hum->speed(), 15.0f * 0.1f);
}

}  // namespace
}  // namespace engine::audio
