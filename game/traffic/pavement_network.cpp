/*
 * Builds the graph people walk on from the town's block outlines and crossing plans. Each block's
 * outline, drawn in from the kerb, becomes a closed ring cut into walkways at its corners and side
 * middles. Only then are the crossings laid between side middles, since one needs the nodes of two
 * blocks. Nodes and walkways are referred to by index, so a walkway's nodes have to exist before
 * it, and closing a walkway marks it and leaves the indices as they were.
 */
#include "game/traffic/pavement_network.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "game/world/town_blocks.h"
#include "game/world/town_layout.h"

namespace traffic {
namespace {

// Ends closer than this along a loop are one node.
constexpr float kSameNode = 2.0f;

/// The distance along the closed polyline `loop` (cumulative `along`, closing point
/// included) of the point nearest `p`.
float nearestAlong(const std::vector<Vec2>& loop, const std::vector<float>& along, Vec2 p) {
  // Projects p onto each segment and keeps the closest hit; on a tie the earlier one stands. A
  // segment of no length counts as its start point, which avoids dividing by zero.
  float best = 1e30f, at = 0;
  for (size_t i = 0; i + 1 < loop.size(); ++i) {
    const Vec2 a = loop[i], ab = loop[i + 1] - a;
    const float len2 = glm::dot(ab, ab);
    const float t = len2 > 1e-8f ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    const float d = glm::length(p - (a + ab * t));
    if (d < best) {
      best = d;
      at = along[i] + t * (along[i + 1] - along[i]);
    }
  }
  return at;
}

/// The part of the closed polyline between distances s0 < s1 along it.
std::vector<Vec2> piece(const std::vector<Vec2>& loop, const std::vector<float>& along, float s0, float s1) {
  std::vector<Vec2> out;
  const auto pointAt = [&](float s) {
    // The last segment also takes any s beyond the end, where the clamp holds it at the closing
    // point.
    for (size_t i = 0; i + 1 < loop.size(); ++i)
      if (s <= along[i + 1] || i + 2 == loop.size()) {
        const float span = along[i + 1] - along[i];
        const float t = span > 1e-6f ? std::clamp((s - along[i]) / span, 0.0f, 1.0f) : 0.0f;
        return loop[i] + (loop[i + 1] - loop[i]) * t;
      }
    return loop.back();
  };
  out.push_back(pointAt(s0));
  // Corners within a millimetre of either cut are left out, so the cut points aren't doubled. With
  // s0 equal to s1 the result is the same point twice, which is how town() looks up one position.
  for (size_t i = 0; i < loop.size(); ++i)
    if (along[i] > s0 + 1e-3f && along[i] < s1 - 1e-3f) out.push_back(loop[i]);
  out.push_back(pointAt(s1));
  return out;
}

}  // namespace

int PavementNetwork::addNode(Vec2 at) {
  nodes_.push_back(at);
  atNode_.emplace_back();
  return static_cast<int>(nodes_.size()) - 1;
}

int PavementNetwork::addWalkway(int a, int b, std::vector<Vec2> points, bool crossing, float kerbIn, float kerbOut) {
  Walkway w;
  w.path.points = std::move(points);
  measure(w.path);
  w.from = a;
  w.to = b;
  w.crossing = crossing;
  w.kerbIn = kerbIn;
  w.kerbOut = kerbOut;
  ways_.push_back(std::move(w));
  const int id = static_cast<int>(ways_.size()) - 1;
  atNode_[static_cast<size_t>(a)].push_back(id);
  // A ring with a single node starts and ends there; it is listed once.
  if (b != a) atNode_[static_cast<size_t>(b)].push_back(id);
  return id;
}

int PavementNetwork::closeNear(Vec2 centre, Vec2 axisX, Vec2 axisZ, Vec2 halfSize, float margin) {
  int closed = 0;
  for (Walkway& w : ways_) {
    if (w.closed || !trackNearBox(w.path, centre, axisX, axisZ, halfSize, margin)) continue;
    w.closed = true;
    ++closed;
  }
  return closed;
}

PavementNetwork PavementNetwork::town() {
  using namespace world;
  PavementNetwork net;
  const std::vector<BlockPlan> blocks = townBlocks();
  // Per block, the node in the middle of each side: south, east, north, west.
  std::vector<std::array<int, 4>> sideMiddles(blocks.size());
  for (size_t b = 0; b < blocks.size(); ++b) {
    const BlockPlan& plan = blocks[b];
    std::vector<Vec2> loop = insetOutline(plan, kKerbToWalk);
    // Repeating the first point gives the closing side a segment of its own, so along.back() is
    // the whole way round.
    loop.push_back(loop.front());
    std::vector<float> along(loop.size(), 0);
    for (size_t i = 1; i < loop.size(); ++i) along[i] = along[i - 1] + glm::length(loop[i] - loop[i - 1]);
    const float x0 = plan.x0 + kKerbToWalk, x1 = plan.x1 - kKerbToWalk;
    const float z0 = plan.z0 + kKerbToWalk, z1 = plan.z1 - kKerbToWalk;
    const float xm = (x0 + x1) / 2, zm = (z0 + z1) / 2;
    // Nodes at the corners (on a rounded corner, the point of the curve nearest it) and
    // in the middle of each side, where the crossings start.
    const Vec2 middles[4] = {{xm, z0}, {x1, zm}, {xm, z1}, {x0, zm}};
    const Vec2 corners[4] = {{x0, z0}, {x1, z0}, {x1, z1}, {x0, z1}};
    struct Mark {
      float s;
      int side;  // 0..3 for a middle, -1 for a corner
    };
    std::vector<Mark> marks;
    for (int k = 0; k < 4; ++k) {
      marks.push_back({nearestAlong(loop, along, middles[k]), k});
      marks.push_back({nearestAlong(loop, along, corners[k]), -1});
    }
    // Walkways join neighbouring marks, so these have to be in order along the loop.
    std::sort(marks.begin(), marks.end(), [](const Mark& a, const Mark& c) { return a.s < c.s; });
    std::vector<Mark> kept;
    for (const Mark& m : marks) {
      if (!kept.empty() && m.s - kept.back().s < kSameNode) {
        if (m.side >= 0) kept.back().side = m.side;  // a middle on a rounded corner wins
        continue;
      }
      kept.push_back(m);
    }
    // The first and last marks can also be neighbours across the loop's start. On a 200 m loop,
    // marks at 0.5 and 199.2 are 1.3 m apart and become one.
    if (kept.size() > 1 && kept.front().s + along.back() - kept.back().s < kSameNode) {
      if (kept.back().side >= 0) kept.front().side = kept.back().side;
      kept.pop_back();
    }
    std::vector<int> ids;
    for (const Mark& m : kept) {
      const int id = net.addNode(piece(loop, along, m.s, m.s).front());
      ids.push_back(id);
      if (m.side >= 0) sideMiddles[b][static_cast<size_t>(m.side)] = id;
    }
    for (size_t k = 0; k < kept.size(); ++k) {
      const size_t n = (k + 1) % kept.size();
      const float s1 = n == 0 ? kept[n].s + along.back() : kept[n].s;
      std::vector<Vec2> pts;
      if (n == 0) {
        // Round the loop's starting point.
        pts = piece(loop, along, kept[k].s, along.back());
        std::vector<Vec2> rest = piece(loop, along, 0, kept[n].s);
        pts.insert(pts.end(), rest.begin() + 1, rest.end());
      } else {
        pts = piece(loop, along, kept[k].s, s1);
      }
      net.addWalkway(ids[k], ids[n], std::move(pts));
    }
  }
  for (const CrossingPlan& c : townCrossings()) {
    const int a = sideMiddles[c.fromBlock][static_cast<size_t>(c.fromSide)];
    const int b = sideMiddles[c.toBlock][static_cast<size_t>(c.toSide)];
    // The path runs between walking lines, so the road begins kKerbToWalk along it: a 10 m road
    // lies from 1.6 to 11.6.
    net.addWalkway(a, b, {net.nodes_[static_cast<size_t>(a)], net.nodes_[static_cast<size_t>(b)]}, true, kKerbToWalk,
                   kKerbToWalk + c.roadWidth);
  }
  return net;
}

}  // namespace traffic
