// The SDL output device: it opens on the dummy driver, keeps its queue topped up to the
// lead and no further, and a device that cannot open is a one-line failure.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/audio/audio_device.h"
#include "engine/audio/audio_source.h"
#include "engine/core/assets.h"
#include "tests/support/runtime_fixture.h"

namespace engine::audio {
namespace {

class DeviceTest : public test::RuntimeTest {};

TEST_F(DeviceTest, DummyDriverQueuesUpToTheLead) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  auto device = AudioDevice::open({kSampleRate, 2, 0.05});
  ASSERT_TRUE(device.ok()) << device.error();
  EXPECT_EQ((*device)->driverName(), "dummy");
  stage([&] {
    auto* s = object("Speaker")->addComponent<AudioSource>();
    s->clip = &Assets::emplace<AudioClip>("tone", std::vector<float>(1000, 0.5f));
    s->loop = true;
  });
  const int lead = static_cast<int>(0.05 * (*device)->mixer().sampleRate());
  const int mixed = (*device)->pump(rt());
  EXPECT_GT(mixed, 0);
  EXPECT_LE(mixed, lead);
  EXPECT_NEAR((*device)->mixer().lastPeak(), 0.5f, 1e-5f);
  // Right away again: the queue is (nearly) full, so at most what the device took since.
  const uint32_t queued = (*device)->queuedFrames();
  EXPECT_LE(queued, static_cast<uint32_t>(lead));
  EXPECT_LE((*device)->pump(rt()), lead - static_cast<int>(queued) + 4096);
}

TEST_F(DeviceTest, MissingDriverIsAOneLineError) {
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  auto device = AudioDevice::open();
  ASSERT_FALSE(device.ok());
  EXPECT_NE(device.error().find("no sound"), std::string::npos);
  EXPECT_EQ(device.error().find('\n'), std::string::npos);
}

}  // namespace
}  // namespace engine::audio
