/*
 * Builds the town's lanes as a directed graph of polylines and answers questions about it. town
 * places a node at each junction, addRoad lays two opposite lanes per street, and connect then
 * joins the lanes at every node with short connector tracks, so it has to run last. Lanes and
 * connectors share one list and are named by their index in it; a lane's next holds connectors, a
 * connector's next holds one lane. measure fills in the distances and speed limits that the
 * lookups rely on, and addTrack runs it for each stored track. Closing only sets a flag, so
 * indices stay valid.
 */
#include "game/traffic/lane_network.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

#include "game/world/town_layout.h"

namespace traffic {
namespace {

using engine::kPi;

// Positive when b lies anticlockwise of a, and near zero when the two are almost parallel.
float cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }
Vec2 rightOf(Vec2 d) { return {d.y, -d.x}; }  // +x is right of +z
Vec2 unit(Vec2 v) {
  const float l = glm::length(v);
  // A vector too short to have a direction becomes +z instead of dividing by zero.
  return l > 1e-6f ? v / l : Vec2(0, 1);
}

/// The polyline moved `offset` to the right of its direction of travel.
std::vector<Vec2> offsetRight(const std::vector<Vec2>& line, float offset) {
  std::vector<Vec2> out;
  for (size_t i = 0; i < line.size(); ++i) {
    // Needs at least two points. The first and last point have one neighbouring piece, which then
    // serves as both directions.
    const Vec2 in = unit(i == 0 ? line[1] - line[0] : line[i] - line[i - 1]);
    const Vec2 on = i + 1 < line.size() ? unit(line[i + 1] - line[i]) : in;
    const Vec2 normal = unit(rightOf(in) + rightOf(on));
    // Mitred, so the straight parts keep their distance from the centre line.
    const float c = std::max(0.5f, glm::dot(normal, rightOf(on)));
    out.push_back(line[i] + normal * (offset / c));
  }
  return out;
}

/// The polyline with `from` metres cut off its start and `to` off its end.
std::vector<Vec2> trimmed(const std::vector<Vec2>& line, float from, float to) {
  float total = 0;
  for (size_t i = 1; i < line.size(); ++i) total += glm::length(line[i] - line[i - 1]);
  // Keeps the end at least 0.1 past the start even if the two cuts would meet. A 100 m line cut by
  // 8 and 10 runs from 8 to 90.
  const float end = std::max(from + 0.1f, total - to);
  Track t;
  t.points = line;
  measure(t);
  std::vector<Vec2> out{t.at(from)};
  for (size_t i = 1; i + 1 < line.size(); ++i)
    if (t.along[i] > from && t.along[i] < end) out.push_back(line[i]);
  out.push_back(t.at(end));
  return out;
}

// A quadratic curve of steps + 1 points that leaves a towards control and arrives at b from it.
std::vector<Vec2> bezier(Vec2 a, Vec2 control, Vec2 b, int steps) {
  std::vector<Vec2> out;
  for (int i = 0; i <= steps; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(steps);
    out.push_back((1 - t) * (1 - t) * a + 2 * (1 - t) * t * control + t * t * b);
  }
  return out;
}

}  // namespace

// Must run again whenever the points change, since at and limitAt search along and limit by the
// same index.
void measure(Track& t) {
  const size_t n = t.points.size();
  t.along.assign(n, 0);
  for (size_t i = 1; i < n; ++i) t.along[i] = t.along[i - 1] + glm::length(t.points[i] - t.points[i - 1]);
  constexpr float kOpenRoad = 40;
  t.limit.assign(n, kOpenRoad);
  for (size_t i = 1; i + 1 < n; ++i) {
    const Vec2 a = t.points[i] - t.points[i - 1], b = t.points[i + 1] - t.points[i];
    const float la = glm::length(a), lb = glm::length(b);
    if (la < 1e-4f || lb < 1e-4f) continue;
    const float turn = std::acos(std::clamp(glm::dot(a / la, b / lb), -1.0f, 1.0f));
    const float curvature = turn / (0.5f * (la + lb));
    // Curvature is the turn divided by the mean length of the two pieces: 0.2 rad between pieces
    // of 2 m is 0.1, a radius of 10 m. The speed follows from v * v * curvature = grip, capped at
    // the open road's 40.
    if (curvature > 1e-4f) t.limit[i] = std::min(kOpenRoad, std::sqrt(LaneNetwork::kCurveGrip / curvature));
  }
  if (n >= 3) {
    // The ends have no turn of their own, so they take their neighbour's limit; a track of two
    // points stays at 40.
    t.limit.front() = t.limit[1];
    t.limit.back() = t.limit[n - 2];
  }
}

Vec2 Track::at(float s, Vec2* direction) const {
  if (points.size() < 2) {
    if (direction) *direction = {0, 1};
    return points.empty() ? Vec2(0) : points.front();
  }
  s = std::clamp(s, 0.0f, length());
  size_t i = static_cast<size_t>(std::upper_bound(along.begin(), along.end(), s) - along.begin());
  // With along at 0, 10, 25, s = 10 finds i = 2 and lands on the middle point, already facing
  // along the second piece. s = 25 would run past the end, and the clamp brings it back to the
  // last piece.
  i = std::clamp<size_t>(i, 1, points.size() - 1);
  const float seg = along[i] - along[i - 1];
  const float f = seg > 1e-6f ? (s - along[i - 1]) / seg : 0;
  if (direction) *direction = unit(points[i] - points[i - 1]);
  return points[i - 1] + (points[i] - points[i - 1]) * f;
}

float Track::limitAt(float s) const {
  if (points.size() < 2) return 40;
  size_t i = static_cast<size_t>(std::upper_bound(along.begin(), along.end(), s) - along.begin());
  i = std::clamp<size_t>(i, 1, points.size() - 1);
  // The lower of the piece's two ends, so a bend's limit already holds on the piece leading up to
  // it.
  return std::min(limit[i - 1], limit[i]);
}

int LaneNetwork::addNode(Vec2 centre, float radius, bool roundabout) {
  Node n;
  n.centre = centre;
  n.radius = radius;
  n.roundabout = roundabout;
  nodes_.push_back(n);
  return static_cast<int>(nodes_.size()) - 1;
}

int LaneNetwork::addTrack(Track t) {
  measure(t);
  tracks_.push_back(std::move(t));
  return static_cast<int>(tracks_.size()) - 1;
}

void LaneNetwork::addRoad(int a, int b, std::vector<Vec2> centreline, float laneOffset, float trimA, float trimB) {
  const int road = roads_++;
  // The second way runs the reversed line with its trims swapped, so trimA stays at node a. Moving
  // both to their own right puts the two lanes on opposite sides of the centre line.
  for (int way = 0; way < 2; ++way) {
    std::vector<Vec2> line = centreline;
    if (way == 1) std::reverse(line.begin(), line.end());
    Track t;
    t.points = trimmed(offsetRight(line, laneOffset), way == 0 ? trimA : trimB, way == 0 ? trimB : trimA);
    t.fromNode = way == 0 ? a : b;
    t.toNode = way == 0 ? b : a;
    // Both ways share this number, by which connect recognises a U-turn.
    t.road = road;
    const int id = addTrack(std::move(t));
    lanes_.push_back(id);
    nodes_[static_cast<size_t>(tracks_[static_cast<size_t>(id)].fromNode)].out.push_back(id);
    nodes_[static_cast<size_t>(tracks_[static_cast<size_t>(id)].toNode)].in.push_back(id);
  }
}

void LaneNetwork::connect() {
  for (size_t n = 0; n < nodes_.size(); ++n) {
    // A copy, so the loops do not depend on nodes_[n] while connectors are added to it.
    const Node node = nodes_[n];
    for (int in : node.in)
      for (int out : node.out) {
        const Track& a = tracks_[static_cast<size_t>(in)];
        const Track& b = tracks_[static_cast<size_t>(out)];
        if (a.road == b.road) continue;  // no U-turns
        const Vec2 p0 = a.points.back(), p2 = b.points.front();
        Vec2 d0, d2;
        a.at(a.length(), &d0);
        b.at(0, &d2);
        Track c;
        c.node = static_cast<int>(n);
        c.next = {out};
        if (node.roundabout) {
          // Round the island anticlockwise (seen from above), on the middle of the ring.
          const float ring = (world::kIslandRadius + world::kRoundaboutRadius) / 2;
          const Vec2 o = node.centre;
          // The track joins the ring 0.45 rad (about 26 degrees) after the entry and leaves it as
          // much before the exit. Ignoring the lane offset, in at -90 and out at 90 degrees gives
          // an arc from about -64 to 64.
          const float enter = std::atan2(p0.y - o.y, p0.x - o.x) + 0.45f;
          float leave = std::atan2(p2.y - o.y, p2.x - o.x) - 0.45f;
          while (leave <= enter) leave += 2 * kPi;
          c.points.push_back(p0);
          // About 10 degrees per step, and at least three steps on a short arc.
          const int steps = std::max(3, static_cast<int>((leave - enter) / 0.17f));
          for (int i = 0; i <= steps; ++i) {
            const float t = enter + (leave - enter) * static_cast<float>(i) / static_cast<float>(steps);
            c.points.push_back(o + Vec2(std::cos(t), std::sin(t)) * ring);
          }
          c.points.push_back(p2);
        } else if (std::abs(cross(d0, d2)) < 0.1f) {
          c.points = {p0, (p0 + p2) * 0.5f, p2};
        } else {
          // Where the two lanes' lines meet is the bend's control point.
          const float t = cross(p2 - p0, d2) / cross(d0, d2);
          c.points = bezier(p0, p0 + d0 * t, p2, 10);
        }
        // a and b refer into tracks_, which addTrack extends, so neither is used from here on.
        const int id = addTrack(std::move(c));
        tracks_[static_cast<size_t>(in)].next.push_back(id);
        nodes_[n].connectors.push_back(id);
      }
  }
}

int LaneNetwork::closeNear(Vec2 centre, Vec2 axisX, Vec2 axisZ, Vec2 halfSize, float margin) {
  int closed = 0;
  for (Track& t : tracks_) {
    // Tracks that are closed already are passed over and not counted again, so overlapping boxes
    // can be summed.
    if (t.closed || !trackNearBox(t, centre, axisX, axisZ, halfSize, margin)) continue;
    t.closed = true;
    ++closed;
  }
  return closed;
}

bool trackNearBox(const Track& t, Vec2 centre, Vec2 axisX, Vec2 axisZ, Vec2 halfSize, float margin) {
  // Tests a point per metre, not the exact line. The extra half metre, clamped by at, brings the
  // last sample within 0.5 of the track's end. The axes must be unit vectors, as the projections
  // are compared with metres.
  for (float s = 0; s <= t.length() + 0.5f; s += 1.0f) {
    const Vec2 d = t.at(s) - centre;
    if (std::abs(glm::dot(d, axisX)) < halfSize.x + margin && std::abs(glm::dot(d, axisZ)) < halfSize.y + margin)
      return true;
  }
  return false;
}

bool LaneNetwork::leadsOn(int lane) const {
  // For lanes, not connectors: a way on needs an open connector and an open lane behind it. front
  // is valid because connect gives each connector exactly one next lane.
  for (int c : tracks_[static_cast<size_t>(lane)].next)
    if (!tracks_[static_cast<size_t>(c)].closed &&
        !tracks_[static_cast<size_t>(tracks_[static_cast<size_t>(c)].next.front())].closed)
      return true;
  return false;
}

bool LaneNetwork::nearestLanePoint(Vec2 p, Vec2 direction, float reach, Vec2* out) const {
  float best = reach;
  bool found = false;
  const Vec2 want = unit(direction);
  for (int id : lanes_) {
    const Track& t = tracks_[static_cast<size_t>(id)];
    if (t.closed) continue;
    for (size_t i = 1; i < t.points.size(); ++i) {
      const Vec2 a = t.points[i - 1], seg = t.points[i] - a;
      const float len2 = glm::dot(seg, seg);
      // Skips pieces heading more than 40 degrees away from the wanted direction, which rules out
      // the oncoming lane even when it is nearer.
      if (len2 < 1e-6f || glm::dot(seg, want) < std::cos(40 * kPi / 180) * std::sqrt(len2)) continue;
      const float f = std::clamp(glm::dot(p - a, seg) / len2, 0.0f, 1.0f);
      const Vec2 q = a + seg * f;
      const float d = glm::length(p - q);
      // best starts at reach, so a point exactly that far away does not count, and *out stays
      // untouched if nothing is nearer.
      if (d < best) {
        best = d;
        *out = q;
        found = true;
      }
    }
  }
  return found;
}

std::vector<engine::Vec3> keepRight(const LaneNetwork& net, const std::vector<engine::Vec3>& corners, float reach,
                                    float keepEnd) {
  if (corners.size() < 2) return corners;
  float total = 0;
  for (size_t i = 1; i < corners.size(); ++i) total += glm::length(corners[i] - corners[i - 1]);
  constexpr float kStep = 3;
  constexpr float kSnap = 10.5f;  // farther from a lane than this, the route is off the streets
  std::vector<engine::Vec3> out{corners.front()};
  float along = 0;
  for (size_t i = 1; i < corners.size() && along < reach; ++i) {
    const engine::Vec3 a = corners[i - 1], b = corners[i];
    const float len = glm::length(b - a);
    if (len < 1e-3f) continue;
    const Vec2 dir{(b - a).x / len, (b - a).z / len};
    // Steps start afresh at each corner: a leg of 10 m gives points at 3, 6 and 9.
    for (float f = kStep; f <= len && along + f < reach; f += kStep) {
      const engine::Vec3 p = a + (b - a) * (f / len);
      Vec2 q;
      // The last keepEnd metres stay on the given route, so it can leave the lane for its goal.
      // Elsewhere the point moves onto the lane and keeps its height, or stays put when no open
      // lane is in range.
      if (total - (along + f) > keepEnd && net.nearestLanePoint({p.x, p.z}, dir, kSnap, &q))
        out.push_back({q.x, p.y, q.y});
      else
        out.push_back(p);
    }
    along += len;
  }
  if (along >= total - 1e-3f) out.push_back(corners.back());
  return out;
}

LaneNetwork LaneNetwork::town() {
  using namespace world;
  constexpr float kLineBack = 6;
  LaneNetwork net;
  const float west = kRoadsX.front(), east = kRoadsX.back(), north = kRoadsZ.back();
  const auto half = [](float z) { return (z == 0 ? kAvenueWidth : kRoadWidth) / 2; };
  const auto isBend = [&](float x, float z) { return (x == west || x == east) && z == north; };
  const auto isRoundabout = [](float x, float z) { return x == kRoundaboutX && z == kRoundaboutZ; };
  // Junction position to node index. Looking up a missing position would silently insert index 0,
  // so the loops below skip the bends, which have no node.
  std::map<std::pair<float, float>, int> at;
  for (float x : kRoadsX)
    for (float z : kRoadsZ) {
      if (isBend(x, z)) continue;
      at[{x, z}] = isRoundabout(x, z) ? net.addNode({x, z}, kRoundaboutRadius + 1, true)
                                      : net.addNode({x, z}, std::max(half(z), kRoadWidth / 2) + 1.5f);
    }
  // How far short of a junction's centre a street's lanes stop: clear of the crossing road
  // and of a bus swinging wide round the corner.
  const auto trimNS = [&](float x, float z) {
    // A north-south street stops short of the road it crosses, so the width of the road at that z
    // counts, wider on the avenue at z = 0.
    return isRoundabout(x, z) ? kRoundaboutRadius + 2 : half(z) + kLineBack;
  };
  const auto trimEW = [&](float x, float z) {
    return isRoundabout(x, z) ? kRoundaboutRadius + 2 : kRoadWidth / 2 + kLineBack;
  };
  const auto lane = [](float z) { return z == 0 ? 4.0f : kLaneOffset; };
  for (float x : kRoadsX)
    for (size_t j = 0; j + 1 < kRoadsZ.size(); ++j) {
      const float z0 = kRoadsZ[j], z1 = kRoadsZ[j + 1];
      // The last stretch up to a bend is left out here, as is the top street beside it; the bend's
      // own road further down covers both.
      if (isBend(x, z1)) continue;
      net.addRoad(at[{x, z0}], at[{x, z1}], {{x, z0}, {x, z1}}, kLaneOffset, trimNS(x, z0), trimNS(x, z1));
    }
  for (float z : kRoadsZ)
    for (size_t i = 0; i + 1 < kRoadsX.size(); ++i) {
      const float x0 = kRoadsX[i], x1 = kRoadsX[i + 1];
      if (isBend(x0, z) || isBend(x1, z)) continue;
      net.addRoad(at[{x0, z}], at[{x1, z}], {{x0, z}, {x1, z}}, lane(z), trimEW(x0, z), trimEW(x1, z));
    }
  // The ring's two bends: up the side, round the arc, along the top to the next junction.
  for (float side : {west, east}) {
    const float inward = side == west ? 1.0f : -1.0f;
    const Vec2 centre{side + inward * kBendRadius, north - kBendRadius};
    const float below = kRoadsZ[kRoadsZ.size() - 2];
    // Has to match a value of kRoadsX exactly, or the lookup in at would yield node 0.
    const float nextX = side + inward * 80;
    std::vector<Vec2> line{{side, below}};
    // On the west side the angle falls from 180 to 90 degrees, on the east it rises from 0 to 90.
    // Both arcs start on the side street and end on the top one, in 12 pieces of 7.5 degrees.
    const float a0 = side == west ? kPi : 0.0f, a1 = kPi / 2;
    constexpr int kPieces = 12;
    for (int k = 0; k <= kPieces; ++k) {
      const float a = a0 + (a1 - a0) * static_cast<float>(k) / kPieces;
      line.push_back(centre + Vec2(std::cos(a), std::sin(a)) * kBendRadius);
    }
    line.push_back({nextX, north});
    net.addRoad(at[{side, below}], at[{nextX, north}], line, kLaneOffset, trimNS(side, below), trimEW(nextX, north));
  }
  // Only now does every node know all its lanes; a road added later would get no connectors.
  net.connect();
  return net;
}

}  // namespace traffic
