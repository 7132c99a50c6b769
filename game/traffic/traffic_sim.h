#pragma once
/// The traffic itself, apart from the scene: cars moved along the lane network by their
/// own rules. A car keeps its cruising speed on the open road, slows for curves, keeps its
/// distance to whatever is ahead on its path (another car, the player's vehicle, someone
/// crossing), and waits at a junction's line until the junction is its own: one car at a
/// time crosses a junction or the roundabout, in the order they arrived, and only when its
/// way out has room. Cars are placed and removed out of the viewer's sight. Everything is
/// decided by the step's inputs and the simulation's own seeded generator.
#include <cstdint>
#include <limits>
#include <vector>

#include "game/traffic/lane_network.h"

namespace traffic {

/// Something on the road cars must not drive into: its rear and front points and half
/// its width; `moving` when it goes at more than walking pace.
struct Obstacle {
  Vec2 rear{0, 0}, front{0, 0};
  float halfWidth = 1;
};

struct CarTraits {
  float length = 4.4f, width = 1.8f;
  float cruise = 11;  ///< m/s on the open road
  int model = 0;      ///< body shape and colour, for the scene
};

struct Car {
  int id = 0;
  CarTraits traits;
  std::vector<int> route;  ///< route[0] is the track it is on, then what follows
  float s = 0;             ///< its centre's distance along route[0]
  float speed = 0;
  int gate = -1;           ///< the junction it holds (crossing it)
  int asked = -1;          ///< the junction it is queued at
  bool held = false;       ///< kept still from outside (a test's stopping car)
  float stillSeconds = 0;  ///< how long it has stood
  float facedSeconds = 0;  ///< how long something from outside has stood against it, close
  Vec2 position{0, 0}, direction{0, 1};
};

/// Where the player looks from: what is inside this cone (or very near) is in sight.
struct View {
  Vec2 position{0, 0};
  Vec2 forward{0, 1};
  float halfAngleCos = 0.45f;
  float sightDistance = 320;
  bool sees(Vec2 p) const;
};

/// Small deterministic generator (SplitMix64), so a seed gives the same traffic anywhere.
struct Dice {
  uint64_t state;
  uint64_t next();
  float unit() { return static_cast<float>(next() >> 40) / static_cast<float>(1ull << 24); }
  int below(int n) { return n <= 0 ? 0 : static_cast<int>(next() % static_cast<uint64_t>(n)); }
};

class TrafficSim {
 public:
  TrafficSim(LaneNetwork network, uint64_t seed);

  static constexpr float kMinGap = 3.0f;     ///< bumper to bumper, standing
  static constexpr float kBrake = 3.5f;      ///< planned deceleration, m/s^2
  static constexpr float kHardBrake = 9.0f;  ///< the most a car brakes
  static constexpr float kAccel = 3.0f;
  static constexpr float kLook = 55;  ///< how far ahead a car looks, m
  /// Farther than this from the viewer and out of sight, a car is taken away.
  static constexpr float kFar = 230;
  /// New cars come no nearer than this to the viewer.
  static constexpr float kNear = 45;
  /// A car held up close by the player's vehicle coming against it, or in its junction,
  /// backs off this fast, m/s.
  static constexpr float kBackOff = 1.5f;
  /// It never backs nearer its lane's start than this (the junction's way out), m.
  static constexpr float kClearOfJunction = 8;
  /// ... and, once it has, stands while the player's vehicle is still this near, against it.
  static constexpr float kStayBack = 14;

  /// Puts a car on `track` with its centre `s` metres along; -1 if it would overlap another.
  int addCar(int track, float s, const CarTraits& traits, float speed = 0);
  void removeCar(int id);
  void hold(int id, bool held);

  /// One step of `dt` seconds; `obstacles` are the other things on the road.
  void step(float dt, const std::vector<Obstacle>& obstacles);
  /// Keeps `target` cars about the viewer: takes away far ones out of sight, adds new ones
  /// out of sight (a few tries per call), never on or next to an obstacle.
  void maintain(int target, const View& view, const std::vector<Obstacle>& obstacles,
                const std::vector<CarTraits>& kinds, int tries = 8);

  const std::vector<Car>& cars() const { return cars_; }
  const Car* car(int id) const;
  LaneNetwork& network() { return net_; }
  const LaneNetwork& network() const { return net_; }
  /// Cars on the connectors of junction `node`.
  int carsCrossing(int node) const;
  /// The car holding junction `node`, or -1.
  int holder(int node) const { return holders_[static_cast<size_t>(node)]; }

  /// For a vehicle driving along `path` (from its front): how far it can go before a car
  /// in its way, up to `reach` (infinity when clear). A car counts when it moves, or when
  /// it stands heading the same way (a queue to wait behind); a car standing across or
  /// against the path is waiting for the vehicle itself, which drives on.
  struct Clearance {
    float follow = std::numeric_limits<float>::infinity();    ///< to a car to keep behind or wait for
    float standing = std::numeric_limits<float>::infinity();  ///< to a car standing against the path
  };
  Clearance clearAlong(const std::vector<Vec2>& path, float halfWidth, float reach) const;

 private:
  struct Probe;
  /// The speed the car aims at (-1: stand at once); `faced` when what stops it is an
  /// outside obstacle close ahead, heading against it or in the junction it crosses.
  float targetSpeed(Car& c, const std::vector<Obstacle>& near, size_t firstOutside, bool* faced) const;
  bool roomBehind(const Car& c) const;
  void extendRoute(Car& c);
  void grantGates(const std::vector<Obstacle>& obstacles);
  bool exitHasRoom(const Car& c, int connector) const;
  /// Whether something from outside in the junction (the player's vehicle) holds the car
  /// at its line: anything standing in the junction does, except a vehicle right against
  /// the car, behind or beside it, that is not on its way through (waiting for a vehicle
  /// that waits for it would hold both for good).
  bool wayThroughBlocked(const Car& c, int connector, const std::vector<Obstacle>& obstacles) const;
  void place(Car& c);
  static Obstacle body(const Car& c);

  LaneNetwork net_;
  Dice dice_;
  std::vector<Car> cars_;
  std::vector<int> holders_;              // per node: car id holding it, or -1
  std::vector<std::vector<int>> queues_;  // per node: car ids waiting, in arrival order
  int nextId_ = 1;
};

/// Distance from p to the segment ab.
float distanceToSegment(Vec2 p, Vec2 a, Vec2 b);

}  // namespace traffic
