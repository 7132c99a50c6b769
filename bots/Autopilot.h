#pragma once
/// The bot driver: every frame it takes the route line's corners (from the player's
/// vehicle to the current objective), steers towards a point a little way along them,
/// keeps a speed that drops before sharp corners and on the final approach to the
/// objective, and waits while a scripted stop holds the vehicle (its drag raised). When
/// the level's complete or failed panel shows, it prints one summary line and ends the
/// run: exit 0 on completion, 1 on failure (see `finish` for running out of time).
///   level 1 completed in 87.4 s game time, coins 100 -> 200
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {
class GameObject;
class VehicleController;
struct VehicleInput;
}  // namespace engine

class Autopilot : public engine::Component {
 public:
  /// The level's number as the player sees it, for the summary line.
  int levelNumber = 1;
  /// Cruising speed on a straight, m/s.
  float cruiseSpeed = 13;
  /// Whether a finished level ends the process (off in tests that read the outcome).
  bool quitWhenDone = true;
  /// Steering only, as a player using auto-accelerate would drive: no throttle, brake or
  /// backing off of its own (the vehicle's assists and the stops' holds do the rest).
  bool steerOnly = false;
  /// Off, the bot only watches: someone else drives (a script, a replay) and it prints the
  /// summary line when the level ends.
  bool drives = true;

  enum class Outcome { Driving, Completed, Failed };
  Outcome outcome() const { return outcome_; }
  /// The summary line, once the level has ended ("" before).
  const std::string& summary() const { return summary_; }
  /// Ends an unfinished run when its game time is up: prints the line, returns exit code 3
  /// (or the code the outcome already gave).
  int finish();

  /// The steering and pedal the bot would give at `position`/`forward` with `speed` m/s
  /// along `corners` (for tests of the controller on its own).
  struct Command {
    float steer = 0, throttle = 0, brake = 0;
  };
  static Command steerAlong(const std::vector<engine::Vec3>& corners, engine::Vec3 position, engine::Vec3 forward,
                            float speed, float cruise, float maxSteerDegrees);

 protected:
  void onUpdate() override;

 private:
  void end(Outcome outcome);
  void send(engine::VehicleController& vehicle, engine::VehicleInput input) const;
  /// With traffic on: steer along the lane on the right and keep a car's distance to the
  /// traffic ahead (the pedals of `cmd` only ever ease off).
  void keepToTraffic(Command& cmd, engine::GameObject& bus, engine::Vec3 forward, float speed, float maxSteer);
  int coinsAtStart_ = 0;
  double startTime_ = -1;
  double stuckSeconds_ = 0;
  double reverseSeconds_ = 0;
  int stuckTimes_ = 0;
  std::vector<engine::Vec3> lastCorners_;
  int lastObjective_ = 0;
  Outcome outcome_ = Outcome::Driving;
  std::string summary_;
};
