#pragma once
/// Where the town's people walk: a loop round every block along the middle of its
/// pavement, and a crossing in the middle of every street between two blocks, from one
/// loop to the other. Made from the same street plan as the town (town_layout.h). Corners
/// and the ends of the crossings are the network's nodes; a walkway runs between two.
/// Everything is on the ground plane: a point is (x, z).
#include <vector>

#include "game/traffic/lane_network.h"

namespace traffic {

struct Walkway {
  Track path;  ///< its points and lengths (the lane's fields a walkway has no use for stay unset)
  int from = -1, to = -1;
  /// Crossings only: how far along the path the road starts and ends (from `from`).
  bool crossing = false;
  float kerbIn = 0, kerbOut = 0;
  /// Closed walkways are never walked: they pass a stop, the pump, a guard volume.
  bool closed = false;
  float length() const { return path.length(); }
};

class PavementNetwork {
 public:
  /// The town's blocks and streets (the grid's; not the bridge or the south bank).
  static PavementNetwork town();

  /// How far in from the kerb the walking line runs (the lamps stand nearer the kerb,
  /// the trees farther).
  static constexpr float kKerbToWalk = 1.6f;

  int addNode(Vec2 at);
  /// A walkway from node a to node b along `points` (a's position first).
  int addWalkway(int a, int b, std::vector<Vec2> points, bool crossing = false, float kerbIn = 0, float kerbOut = 0);

  const std::vector<Walkway>& walkways() const { return ways_; }
  std::vector<Walkway>& walkways() { return ways_; }
  const std::vector<Vec2>& nodes() const { return nodes_; }
  /// The walkways meeting at a node.
  const std::vector<int>& at(int node) const { return atNode_[static_cast<size_t>(node)]; }

  /// Closes every walkway any part of which comes within `margin` of the box (its centre,
  /// unit x and z axes on the ground, half its size along them). Returns how many.
  int closeNear(Vec2 centre, Vec2 axisX, Vec2 axisZ, Vec2 halfSize, float margin);

 private:
  std::vector<Vec2> nodes_;
  std::vector<std::vector<int>> atNode_;
  std::vector<Walkway> ways_;
};

}  // namespace traffic
