#include "game/traffic/traffic_sim.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace traffic {
namespace {

constexpr float kInfinity = std::numeric_limits<float>::infinity();
// Beside each other a car and an obstacle still touch within this much of their half widths.
constexpr float kSideClearance = 0.3f;
// The player's vehicle is behind a car or beside it while it stands within these (m): from
// its nose this far ahead of the car's front, back to this far behind it, and this far to
// either side.
constexpr float kNoseAhead = 4;
constexpr float kBehindReach = 25;
constexpr float kBesideReach = 5;

float stoppingSpeed(float room) { return std::sqrt(2 * TrafficSim::kBrake * std::max(0.0f, room)); }

}  // namespace

float distanceToSegment(Vec2 p, Vec2 a, Vec2 b) {
  const Vec2 ab = b - a;
  const float len2 = glm::dot(ab, ab);
  const float t = len2 > 1e-8f ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
  return glm::length(p - (a + ab * t));
}

uint64_t Dice::next() {
  uint64_t z = (state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

bool View::sees(Vec2 p) const {
  const Vec2 d = p - position;
  const float dist = glm::length(d);
  if (dist < 30) return true;
  if (dist > sightDistance) return false;
  return glm::dot(d / dist, forward) > halfAngleCos;
}

/// Walks a car's route ahead of its centre: the point `d` metres on, its curve limit.
struct TrafficSim::Probe {
  const LaneNetwork& net;
  const Car& car;
  size_t index = 0;
  float base = 0;  // distance from the car's centre to the start of route[index]
  Probe(const LaneNetwork& n, const Car& c) : net(n), car(c), base(-c.s) {}
  /// False past the end of the route.
  bool at(float d, Vec2* p, float* limit) {
    while (index < car.route.size()) {
      const Track& t = net.tracks()[static_cast<size_t>(car.route[index])];
      if (d - base <= t.length()) {
        *p = t.at(d - base);
        *limit = t.limitAt(d - base);
        return true;
      }
      base += t.length();
      ++index;
    }
    return false;
  }
};

TrafficSim::TrafficSim(LaneNetwork network, uint64_t seed)
    : net_(std::move(network)), dice_{seed}, holders_(net_.nodes().size(), -1), queues_(net_.nodes().size()) {}

const Car* TrafficSim::car(int id) const {
  for (const Car& c : cars_)
    if (c.id == id) return &c;
  return nullptr;
}

Obstacle TrafficSim::body(const Car& c) {
  return {c.position - c.direction * (c.traits.length / 2), c.position + c.direction * (c.traits.length / 2),
          c.traits.width / 2};
}

void TrafficSim::place(Car& c) {
  const Track& t = net_.tracks()[static_cast<size_t>(c.route.front())];
  c.position = t.at(c.s, &c.direction);
}

int TrafficSim::addCar(int track, float s, const CarTraits& traits, float speed) {
  Car c;
  c.traits = traits;
  c.route = {track};
  c.s = s;
  c.speed = speed;
  place(c);
  const Obstacle mine = body(c);
  for (const Car& other : cars_) {
    const Obstacle o = body(other);
    const float reach = mine.halfWidth + o.halfWidth + kMinGap;
    if (distanceToSegment(mine.front, o.rear, o.front) < reach ||
        distanceToSegment(mine.rear, o.rear, o.front) < reach ||
        distanceToSegment(o.front, mine.rear, mine.front) < reach)
      return -1;
  }
  c.id = nextId_++;
  extendRoute(c);
  cars_.push_back(std::move(c));
  return cars_.back().id;
}

void TrafficSim::removeCar(int id) {
  for (size_t n = 0; n < holders_.size(); ++n) {
    if (holders_[n] == id) holders_[n] = -1;
    auto& q = queues_[n];
    q.erase(std::remove(q.begin(), q.end(), id), q.end());
  }
  cars_.erase(std::remove_if(cars_.begin(), cars_.end(), [&](const Car& c) { return c.id == id; }), cars_.end());
}

void TrafficSim::hold(int id, bool held) {
  for (Car& c : cars_)
    if (c.id == id) c.held = held;
}

void TrafficSim::extendRoute(Car& c) {
  float ahead = -c.s;
  for (int t : c.route) ahead += net_.tracks()[static_cast<size_t>(t)].length();
  while (ahead < kLook + 30) {
    const Track& last = net_.tracks()[static_cast<size_t>(c.route.back())];
    int next = -1;
    if (last.isConnector()) {
      next = last.next.front();
    } else {
      // An open way out, one that goes on beyond it where there is one.
      std::vector<int> open, onward;
      for (int k : last.next) {
        const int out = net_.tracks()[static_cast<size_t>(k)].next.front();
        if (net_.tracks()[static_cast<size_t>(k)].closed || net_.tracks()[static_cast<size_t>(out)].closed) continue;
        open.push_back(k);
        if (net_.leadsOn(out)) onward.push_back(k);
      }
      if (!onward.empty()) open = onward;
      if (open.empty()) return;  // nowhere to go: it stops at the line and is taken away unseen
      next = open[static_cast<size_t>(dice_.below(static_cast<int>(open.size())))];
    }
    c.route.push_back(next);
    ahead += net_.tracks()[static_cast<size_t>(next)].length();
  }
}

int TrafficSim::carsCrossing(int node) const {
  int n = 0;
  for (const Car& c : cars_)
    if (net_.tracks()[static_cast<size_t>(c.route.front())].node == node) ++n;
  return n;
}

bool TrafficSim::exitHasRoom(const Car& c, int connector) const {
  const int out = net_.tracks()[static_cast<size_t>(connector)].next.front();
  for (const Car& other : cars_) {
    if (other.id == c.id) continue;
    if (other.route.front() == out && other.s - other.traits.length / 2 < c.traits.length + kMinGap + 1) return false;
  }
  return true;
}

bool TrafficSim::wayThroughBlocked(const Car& c, int connector, const std::vector<Obstacle>& obstacles) const {
  const Track& way = net_.tracks()[static_cast<size_t>(connector)];
  const Node& node = net_.nodes()[static_cast<size_t>(way.node)];
  const Obstacle self = body(c);
  for (const Obstacle& o : obstacles) {
    if (distanceToSegment(node.centre, o.rear, o.front) >= node.radius + o.halfWidth) continue;  // not in it
    // Anything else standing in the junction has it first, unless it stands behind this
    // car or beside it (its nose a little ahead at most): then only the car's own way counts.
    const auto nearBehind = [&](Vec2 p) {
      const Vec2 rel = p - self.front;
      const float along = glm::dot(rel, c.direction);
      const float side = std::abs(rel.x * c.direction.y - rel.y * c.direction.x);
      return along < kNoseAhead && along > -kBehindReach && side < kBesideReach;
    };
    const bool against = nearBehind(o.rear) && nearBehind(o.front);
    if (!against) return true;
    const float clear = o.halfWidth + c.traits.width / 2 + kSideClearance;
    for (float d = 0; d <= way.length(); d += 1.0f)
      if (distanceToSegment(way.at(d), o.rear, o.front) < clear) return true;
  }
  return false;
}

void TrafficSim::grantGates(const std::vector<Obstacle>& obstacles) {
  for (size_t n = 0; n < holders_.size(); ++n) {
    if (holders_[n] >= 0 || queues_[n].empty()) continue;
    for (int id : queues_[n]) {
      auto it = std::find_if(cars_.begin(), cars_.end(), [&](const Car& c) { return c.id == id; });
      if (it == cars_.end() || it->route.size() < 2) continue;
      // Only the first in its lane: the queue behind it follows it through, in turn.
      const bool first = std::none_of(cars_.begin(), cars_.end(), [&](const Car& o) {
        return o.id != id && o.route.front() == it->route.front() && o.s > it->s;
      });
      if (!first) continue;
      if (!exitHasRoom(*it, it->route[1]) || wayThroughBlocked(*it, it->route[1], obstacles)) continue;
      holders_[n] = id;
      it->gate = static_cast<int>(n);
      it->asked = -1;
      queues_[n].erase(std::find(queues_[n].begin(), queues_[n].end(), id));
      break;
    }
  }
}

bool TrafficSim::roomBehind(const Car& c) const {
  // Near the start of its lane it would back into the junction's way out, where the next
  // car across may already be coming: it stays where it is.
  const bool lane = !net_.tracks()[static_cast<size_t>(c.route.front())].isConnector();
  if (c.s < c.traits.length / 2 + (lane ? kClearOfJunction : 0.5f)) return false;
  for (const Car& o : cars_) {
    if (o.id == c.id) continue;
    const Vec2 rel = o.position - c.position;
    const float along = glm::dot(rel, c.direction);
    const float side = std::abs(rel.x * c.direction.y - rel.y * c.direction.x);
    if (along < 0 && along > -((c.traits.length + o.traits.length) / 2 + kMinGap) && side < 2) return false;
  }
  return true;
}

float TrafficSim::targetSpeed(Car& c, const std::vector<Obstacle>& near, size_t firstOutside, bool* faced) const {
  *faced = false;
  if (c.held) return 0;
  float target = c.traits.cruise;
  const float half = c.traits.length / 2;
  const float look = std::min(kLook, half + c.speed * c.speed / (2 * kBrake) + kMinGap + 14);
  Probe probe(net_, c);
  Vec2 p;
  float limit;
  bool blocked = false;
  for (float d = half; d <= std::max(look, 40.0f) && probe.at(d, &p, &limit); d += (d < half + 16 ? 1.0f : 2.0f)) {
    target = std::min(target, std::sqrt(limit * limit + 2 * kBrake * std::max(0.0f, d - half)));
    if (blocked || d > look) continue;
    for (size_t k = 0; k < near.size(); ++k) {
      const Obstacle& o = near[k];
      if (distanceToSegment(p, o.rear, o.front) < o.halfWidth + c.traits.width / 2 + kSideClearance) {
        const float gap = d - half;
        const Vec2 heading = o.front - o.rear;
        // Held up by the player's vehicle coming the other way, or standing in the junction
        // it crosses: neither moves until this car makes room.
        const bool against = glm::dot(heading, c.direction) < -0.3f * glm::length(heading);
        const bool inJunction = net_.tracks()[static_cast<size_t>(c.route.front())].isConnector();
        if (k >= firstOutside && gap < 8 && (against || inJunction)) *faced = true;
        if (gap < kMinGap * 0.6f) return -1;  // too close: stand at once
        // Once it has made room it stays back, standing, so the player's vehicle sees it
        // waiting and comes on (creeping up again would hold both where they are).
        if (k >= firstOutside && against && gap < kStayBack) return 0;
        target = std::min(target, stoppingSpeed(gap - kMinGap));
        blocked = true;
        break;
      }
    }
  }
  // Its junction line, until the junction is its own.
  const Track& on = net_.tracks()[static_cast<size_t>(c.route.front())];
  if (!on.isConnector() && c.route.size() >= 2 && c.gate < 0) {
    const float toLine = on.length() - c.s - half;
    target = std::min(target, stoppingSpeed(toLine - 0.3f));
  }
  if (!on.isConnector() && c.route.size() < 2) target = std::min(target, stoppingSpeed(on.length() - c.s - half));
  return target;
}

void TrafficSim::step(float dt, const std::vector<Obstacle>& obstacles) {
  // Queue at a junction once near enough to stop at its line.
  for (Car& c : cars_) {
    const Track& on = net_.tracks()[static_cast<size_t>(c.route.front())];
    if (on.isConnector() || c.route.size() < 2 || c.gate >= 0 || c.asked >= 0) continue;
    const float toLine = on.length() - c.s - c.traits.length / 2;
    if (toLine < c.speed * c.speed / (2 * kBrake) + 12) {
      c.asked = on.toNode;
      queues_[static_cast<size_t>(on.toNode)].push_back(c.id);
    }
  }
  grantGates(obstacles);

  std::vector<Obstacle> bodies;
  bodies.reserve(cars_.size());
  for (const Car& c : cars_) bodies.push_back(body(c));
  std::vector<float> targets(cars_.size());
  std::vector<Obstacle> near;
  for (size_t i = 0; i < cars_.size(); ++i) {
    Car& c = cars_[i];
    near.clear();
    const float reach = kLook + 8;
    for (size_t j = 0; j < cars_.size(); ++j)
      if (j != i && glm::length(cars_[j].position - c.position) < reach) near.push_back(bodies[j]);
    const size_t firstOutside = near.size();
    for (const Obstacle& o : obstacles)
      if (distanceToSegment(c.position, o.rear, o.front) < reach) near.push_back(o);
    bool faced = false;
    targets[i] = targetSpeed(c, near, firstOutside, &faced);
    c.facedSeconds = faced ? c.facedSeconds + dt : 0;
  }
  // Every car decides on the same picture of the road, then all move.
  for (size_t i = 0; i < cars_.size(); ++i) {
    Car& c = cars_[i];
    const float target = targets[i];
    // Faced by the player's vehicle turning wide into its lane: make room, as a driver would.
    if (c.facedSeconds > 1.0f && roomBehind(c))
      c.speed = -kBackOff;
    else if (target < 0)
      c.speed = 0;
    else if (c.speed < target)
      c.speed = std::min(target, c.speed + kAccel * dt);
    else
      c.speed = std::max(target, c.speed - kHardBrake * dt);
    c.stillSeconds = std::abs(c.speed) < 0.1f ? c.stillSeconds + dt : 0;
    c.s += c.speed * dt;
    if (c.speed < 0) c.s = std::max(c.s, std::min(c.s - c.speed * dt, c.traits.length / 2 + 0.5f));
    const Track& was = net_.tracks()[static_cast<size_t>(c.route.front())];
    // Never over its junction's line without the junction.
    if (!was.isConnector() && c.gate < 0) c.s = std::min(c.s, was.length() - c.traits.length / 2);
    while (c.route.size() >= 2 && c.s > net_.tracks()[static_cast<size_t>(c.route.front())].length()) {
      c.s -= net_.tracks()[static_cast<size_t>(c.route.front())].length();
      c.route.erase(c.route.begin());
    }
    const Track& on = net_.tracks()[static_cast<size_t>(c.route.front())];
    c.s = std::min(c.s, on.length());
    extendRoute(c);
    place(c);
    // Clear of the junction once past its middle with its rear out of the junction.
    if (c.gate >= 0) {
      const Node& node = net_.nodes()[static_cast<size_t>(c.gate)];
      const bool onWayOut = on.isConnector() ? c.s > on.length() / 2 : on.fromNode == c.gate;
      const Vec2 rear = c.position - c.direction * (c.traits.length / 2);
      if (onWayOut && glm::length(rear - node.centre) > node.radius + 0.5f) {
        holders_[static_cast<size_t>(c.gate)] = -1;
        c.gate = -1;
      }
    }
  }
}

void TrafficSim::maintain(int target, const View& view, const std::vector<Obstacle>& obstacles,
                          const std::vector<CarTraits>& kinds, int tries) {
  // Away: far and unseen, or standing for a minute out of sight (nowhere left to go), or
  // more than wanted (the quality went down).
  std::vector<int> gone;
  int excess = static_cast<int>(cars_.size()) - target;
  for (const Car& c : cars_) {
    if (view.sees(c.position)) continue;
    if (glm::length(c.position - view.position) > kFar || c.stillSeconds > 60 || excess > 0) {
      gone.push_back(c.id);
      --excess;
    }
  }
  for (int id : gone) removeCar(id);
  if (kinds.empty()) return;
  const auto& lanes = net_.lanes();
  for (int k = 0; k < tries && static_cast<int>(cars_.size()) < target; ++k) {
    const int lane = lanes[static_cast<size_t>(dice_.below(static_cast<int>(lanes.size())))];
    const Track& t = net_.tracks()[static_cast<size_t>(lane)];
    const CarTraits& kind = kinds[static_cast<size_t>(dice_.below(static_cast<int>(kinds.size())))];
    if (t.closed || !net_.leadsOn(lane) || t.length() < kind.length * 2 + 8) continue;
    const float s = kind.length + dice_.unit() * (t.length() - 2 * kind.length - 8);
    const Vec2 p = t.at(s);
    const float dist = glm::length(p - view.position);
    if (dist < kNear || dist > kFar || view.sees(p)) continue;
    bool clear = true;
    for (const Obstacle& o : obstacles)
      if (distanceToSegment(p, o.rear, o.front) < 15) clear = false;
    if (!clear) continue;
    CarTraits traits = kind;
    traits.cruise *= 0.85f + 0.3f * dice_.unit();
    addCar(lane, s, traits, traits.cruise * 0.6f);
  }
}

TrafficSim::Clearance TrafficSim::clearAlong(const std::vector<Vec2>& path, float halfWidth, float reach) const {
  Clearance out;
  if (path.size() < 2 || cars_.empty()) return out;
  float along = 0;
  for (size_t i = 1; i < path.size() && along < reach; ++i) {
    const Vec2 a = path[i - 1], seg = path[i] - a;
    const float len = glm::length(seg);
    if (len < 1e-4f) continue;
    const Vec2 dir = seg / len;
    for (float f = 0; f < len && along + f < reach; f += 1.5f) {
      const Vec2 p = a + dir * f;
      for (const Car& c : cars_) {
        if (glm::length(c.position - p) > c.traits.length) continue;
        const Obstacle o = body(c);
        if (distanceToSegment(p, o.rear, o.front) > o.halfWidth + halfWidth + kSideClearance) continue;
        if (std::abs(c.speed) > 0.5f || glm::dot(c.direction, dir) > 0.5f) {
          out.follow = std::min(out.follow, along + f);
          return out;
        }
        out.standing = std::min(out.standing, along + f);
      }
    }
    along += len;
  }
  return out;
}

}  // namespace traffic
