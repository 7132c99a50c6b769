#pragma once
/// `--telemetry FILE.csv`: one row per fixed physics step (0.02 s of game time) with the
/// scene, the level, the player's vehicle (position, heading, speed, the pedals and the
/// steering it used) and what happened since the row before (triggers entered, sequences
/// started or finished, the level completed or failed). Tests, benchmarks and tuning read it.
///
///   time,scene,level,x,y,z,heading,speed_kmh,throttle,brake,steer,events
///   12.34,KV_Gameplay,2,10.512,0.402,-33.190,87.5,31.62,0.62,0.00,-0.12,trigger Drop (Drop) entered by Bus
///
/// Heading is degrees clockwise from +z seen from above, 0 to 360; the vehicle's columns are
/// empty when no vehicle drives, the level's outside the gameplay scene; events are
/// separated by " | ".
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/result.h"
#include "engine/core/subsystem.h"

namespace kerbside {

class Telemetry final : public engine::Subsystem {
 public:
  /// Opens (truncates) the file and writes the header; a one-line error when it cannot.
  static engine::Result<std::unique_ptr<Telemetry>> open(const std::string& path);
  ~Telemetry() override;
  /// Starts listening to the runtime's events; stop() before the runtime goes.
  void attach(engine::Runtime& rt);
  void stop(engine::Runtime& rt);

  void physicsStep(engine::Runtime& rt, double dt) override;

  Telemetry(std::FILE* file, std::string path) : file_(file), path_(std::move(path)) {}

 private:
  void note(std::string_view what);
  std::FILE* file_;
  std::string path_;
  std::vector<char> buffer_ = std::vector<char>(1 << 16);
  std::string events_;
  uint64_t steps_ = 0;
  bool failed_ = false;
};

}  // namespace kerbside
