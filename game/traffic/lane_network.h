#pragma once
/// The town's roads as traffic drives them: one lane each way on every street (on the
/// right of the centre line), joined at the junctions by connector paths, turned round the
/// roundabout anticlockwise. Made from the same street plan as the town (town_layout.h).
/// Everything is on the ground plane: a point is (x, z).
#include <cstdint>
#include <vector>

#include "engine/core/math.h"

namespace traffic {

using engine::Vec2;

/// A path a car follows: a lane between two junctions, or a connector across one.
struct Track {
  std::vector<Vec2> points;
  std::vector<float> along;        ///< distance from the start to each point
  std::vector<float> limit;        ///< speed at each point a car can take the curve at, m/s
  int node = -1;                   ///< connectors: the junction crossed; lanes: -1
  int fromNode = -1, toNode = -1;  ///< lanes: the junctions at either end
  int road = -1;                   ///< lanes: the street they belong to (both directions share it)
  std::vector<int> next;           ///< what can follow: connectors after a lane, the lane after a connector
  /// Closed tracks are never driven: they run through a stop, the pump, a guard volume.
  bool closed = false;

  bool isConnector() const { return node >= 0; }
  float length() const { return along.empty() ? 0 : along.back(); }
  /// The point `s` metres along (clamped), with the direction of travel there.
  Vec2 at(float s, Vec2* direction = nullptr) const;
  /// The curve speed limit at `s`.
  float limitAt(float s) const;
};

struct Node {
  Vec2 centre{0, 0};
  /// Within this distance of the centre a vehicle is in the junction.
  float radius = 8;
  bool roundabout = false;
  std::vector<int> in, out;  ///< lanes ending here, lanes starting here
  std::vector<int> connectors;
};

class LaneNetwork {
 public:
  /// The town of town_layout.h: the grid, the avenue between the ring roads, the two
  /// bends and the roundabout (not the bridge or the south bank, where the checkpoint is).
  static LaneNetwork town();

  /// Sideways acceleration cars take curves at, m/s^2.
  static constexpr float kCurveGrip = 2.2f;
  /// How far right of a street's centre line its lanes run.
  static constexpr float kLaneOffset = 3.0f;

  int addNode(Vec2 centre, float radius, bool roundabout = false);
  /// A street from node a to node b along `centreline` (from a's centre to b's): a lane
  /// each way, each ending `trimA`/`trimB` short of the junction centres.
  void addRoad(int a, int b, std::vector<Vec2> centreline, float laneOffset, float trimA, float trimB);
  /// Builds the connectors of every junction (no U-turns); call once after the roads.
  void connect();

  const std::vector<Track>& tracks() const { return tracks_; }
  std::vector<Track>& tracks() { return tracks_; }
  const std::vector<Node>& nodes() const { return nodes_; }
  /// Lanes (not connectors), open or closed.
  const std::vector<int>& lanes() const { return lanes_; }

  /// Closes every lane and connector any part of which comes within `margin` of the box
  /// (its centre, its unit x and z axes on the ground, half its size along them).
  /// Returns how many.
  int closeNear(Vec2 centre, Vec2 axisX, Vec2 axisZ, Vec2 halfSize, float margin);
  /// Whether a car on this lane can go on: some open connector at its end leads to an open lane.
  bool leadsOn(int lane) const;

  /// The nearest point of an open lane heading within 40 degrees of `direction`, no
  /// farther than `reach`; false when there is none.
  bool nearestLanePoint(Vec2 p, Vec2 direction, float reach, Vec2* out) const;

 private:
  int addTrack(Track t);
  std::vector<Track> tracks_;
  std::vector<Node> nodes_;
  std::vector<int> lanes_;
  int roads_ = 0;
};

/// A route line's corners (x, y, z) drawn over into the lane on the right wherever they run
/// along a street, sampled every few metres for `reach` metres; the last `keepEnd` metres
/// (the final approach to a stop) and the junctions stay as they were.
std::vector<engine::Vec3> keepRight(const LaneNetwork& net, const std::vector<engine::Vec3>& corners, float reach,
                                    float keepEnd);

/// Whether any point of the track (every metre) comes within `margin` of the box: its
/// centre, its unit x and z axes on the ground, half its size along them.
bool trackNearBox(const Track& t, Vec2 centre, Vec2 axisX, Vec2 axisZ, Vec2 halfSize, float margin);

/// Fills `along` and `limit` from `points`.
void measure(Track& t);

}  // namespace traffic
