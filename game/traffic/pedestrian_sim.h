#pragma once
/// The town's people, apart from the scene: they walk the pavement network, each keeping
/// to the right of its walkway, and now and then cross a street at a crossing. At the kerb
/// they look: with a vehicle on the crossing or coming at it too close to stop (or, for the
/// player's vehicle, one that would reach it while they are still on the road) they step
/// back from the kerb and wait, then cross once the road is clear. Vehicles never pass
/// through them: they never walk into one, they jump clear of one that comes at them, and
/// one that reaches them all the same pushes them aside (counted, when it is the player's,
/// as a near miss). Everything is decided by the step's inputs and the simulation's own
/// seeded generator.
#include <cstdint>
#include <vector>

#include "game/traffic/pavement_network.h"
#include "game/traffic/traffic_sim.h"

namespace traffic {

/// A vehicle on the ground: its centre, heading (unit), half its length and width, its
/// velocity (m/s); `player` for the player's own.
struct Vehicle {
  Vec2 centre{0, 0}, heading{0, 1};
  float halfLength = 2.2f, halfWidth = 0.9f;
  Vec2 velocity{0, 0};
  bool player = false;
  /// How far `p` is outside the body (negative inside).
  float distanceOutside(Vec2 p) const;
};

struct Pedestrian {
  enum class State { Walking, Waiting, Dodging, Returning };
  int id = 0;
  int way = 0;         ///< the walkway it is on
  float s = 0;         ///< its distance along the walkway from `from`
  int dir = 1;         ///< +1 walking from `from` to `to`, -1 back
  float speed = 1.3f;  ///< walking pace, m/s
  int look = 0;        ///< clothes, for the scene
  State state = State::Walking;
  float waited = 0;  ///< how long it has waited at the kerb or stood blocked
  float sinceBrush = 99;
  Vec2 position{0, 0}, facing{0, 1};
  bool moving = false;
  /// Whether it stands on the carriageway (between the kerbs of a crossing, or off its path).
  bool onRoad = false;
};

class PedestrianSim {
 public:
  PedestrianSim(PavementNetwork network, uint64_t seed);

  static constexpr float kBody = 0.3f;  ///< a person's radius
  /// Sideways from the walkway's middle, to the right of the way they walk.
  static constexpr float kKeepRight = 0.35f;
  static constexpr float kDodgeSpeed = 3.2f;
  /// How far ahead in time a person sees a vehicle coming at them.
  static constexpr float kDodgeLook = 1.2f;
  /// How far back from the kerb they wait.
  static constexpr float kStepBack = 1.2f;
  /// Waiting longer than this at a kerb, they give up and walk back.
  static constexpr float kGiveUp = 25;
  static constexpr float kNear = 25, kFar = 170;

  /// Puts a person on walkway `way`, `s` metres along; -1 on a closed walkway or a crossing.
  int add(int way, float s, int dir, float speed, int look);
  void remove(int id);

  void step(float dt, const std::vector<Vehicle>& vehicles);
  /// Keeps `target` people about the viewer: takes away far ones out of sight, adds new
  /// ones out of sight on open pavement, never in or next to a vehicle.
  void maintain(int target, const View& view, const std::vector<Vehicle>& vehicles, int looks, int tries = 8);

  /// Whether the street of crossing `way` is clear for someone starting across it at `speed`.
  bool roadClear(const Walkway& way, float speed, const std::vector<Vehicle>& vehicles) const;
  /// People on the carriageway, as obstacles for the traffic.
  std::vector<Obstacle> onRoad() const;

  const std::vector<Pedestrian>& people() const { return people_; }
  const Pedestrian* person(int id) const;
  PavementNetwork& network() { return net_; }
  const PavementNetwork& network() const { return net_; }
  /// How many times the player's vehicle reached someone, who had to be pushed aside.
  int nearMisses() const { return nearMisses_; }
  /// The near misses of the last step (for the scene's warning).
  int nearMissesThisStep() const { return stepMisses_; }

 private:
  Vec2 pathPoint(const Pedestrian& p, Vec2* direction = nullptr) const;
  bool blocked(Vec2 p, const std::vector<Vehicle>& vehicles) const;
  /// The vehicle that will reach p within kDodgeLook, or null.
  const Vehicle* coming(Vec2 p, const std::vector<Vehicle>& vehicles) const;
  /// One person's step; `vehicles` are those near them, `all` every one.
  void stepOne(Pedestrian& p, float dt, const std::vector<Vehicle>& vehicles, const std::vector<Vehicle>& all);
  void walk(Pedestrian& p, float dt, const std::vector<Vehicle>& vehicles, const std::vector<Vehicle>& all);
  void arrive(Pedestrian& p, float over);
  void pushClear(Pedestrian& p, float dt, const std::vector<Vehicle>& vehicles);
  void settle(Pedestrian& p) const;

  PavementNetwork net_;
  Dice dice_;
  std::vector<Pedestrian> people_;
  int nextId_ = 1;
  int nearMisses_ = 0;
  int stepMisses_ = 0;
};

}  // namespace traffic
