#pragma once
/// Game time. delta = real delta x time scale, with the real delta capped; at time scale
/// 0 nothing that runs on game time advances (waits, scheduled calls, physics, tweens).
#include <cstdint>

namespace engine {

class GameTime {
 public:
  static constexpr double kFixedStep = 0.02;
  /// A frame never accounts for more real time than this (a stall or a breakpoint must
  /// not fire a burst of physics steps).
  static constexpr double kMaxRealDelta = 0.25;

  /// Game seconds of this frame (the fixed step while physics steps run).
  float deltaTime() const { return static_cast<float>(inFixedStep_ ? kFixedStep : delta_); }
  float unscaledDeltaTime() const { return static_cast<float>(realDelta_); }
  float fixedDeltaTime() const { return static_cast<float>(kFixedStep); }
  float timeScale() const { return static_cast<float>(scale_); }
  void setTimeScale(float scale) { scale_ = scale < 0 ? 0 : scale; }
  /// Game seconds since the runtime began, this frame's delta included.
  double time() const { return time_; }
  double realTime() const { return realTime_; }
  /// This frame's real seconds, capped, at full precision.
  double realDelta() const { return realDelta_; }
  uint64_t frameCount() const { return frame_; }

 private:
  friend class Runtime;
  double delta_ = 0;
  double realDelta_ = 0;
  double scale_ = 1;
  double time_ = 0;
  double realTime_ = 0;
  double fixedAccumulator_ = 0;
  uint64_t frame_ = 0;
  bool inFixedStep_ = false;
};

}  // namespace engine
