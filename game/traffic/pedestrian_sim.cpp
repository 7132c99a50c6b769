/*
 * Moves people along the pavement network and keeps them out of the way of vehicles. In a step,
 * someone with a vehicle coming jumps aside, someone off their line walks back to it, and
 * otherwise they walk on, picking the next walkway at a node. Then an overlap with a vehicle is
 * pushed out, and last the on-road flag is set from the state that results. The place on the path
 * (way, s, dir) is kept apart from the actual position, so a dodge doesn't lose it. Filling and
 * thinning the crowd is a separate call.
 */
#include "game/traffic/pedestrian_sim.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace traffic {
namespace {

Vec2 rightHand(Vec2 d) { return {d.y, -d.x}; }

float cross2(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }

// Zero where the segments cross. Otherwise the shortest gap touches an end of one of them, so four
// end-to-segment distances are enough; near-parallel segments go straight to those, as the
// division would blow up.
float segmentDistance(Vec2 a0, Vec2 a1, Vec2 b0, Vec2 b1) {
  const Vec2 da = a1 - a0, db = b1 - b0;
  const float denom = cross2(da, db);
  if (std::abs(denom) > 1e-6f) {
    const float t = cross2(b0 - a0, db) / denom, u = cross2(b0 - a0, da) / denom;
    if (t >= 0 && t <= 1 && u >= 0 && u <= 1) return 0;
  }
  return std::min({distanceToSegment(a0, b0, b1), distanceToSegment(a1, b0, b1), distanceToSegment(b0, a0, a1),
                   distanceToSegment(b1, a0, a1)});
}

// A person keeps this far clear of a vehicle's body when walking on.
constexpr float kWalkClear = 0.25f;
// ... and jumps clear of one that would come this close.
constexpr float kDodgeClear = 0.45f;
// Off the walking line by more than this, they walk back to it first.
constexpr float kOffPath = 0.15f;
// Stood blocked this long on the pavement, they turn round.
constexpr float kBlockedTurn = 6;
// Near misses of one person closer together than this are one.
constexpr float kBrushSeconds = 2;
// The chance of taking a crossing that starts where they are.
constexpr float kCrossChance = 0.4f;

}  // namespace

// Negative inside the body, where it is the depth to the nearest side; heading must be a unit
// vector. Past a corner by 3 m along and 4 m across, the result is 5.
float Vehicle::distanceOutside(Vec2 p) const {
  const Vec2 d = p - centre;
  const float along = std::abs(glm::dot(d, heading)) - halfLength;
  const float across = std::abs(glm::dot(d, rightHand(heading))) - halfWidth;
  if (along < 0 && across < 0) return std::max(along, across);
  return glm::length(Vec2(std::max(along, 0.0f), std::max(across, 0.0f)));
}

PedestrianSim::PedestrianSim(PavementNetwork network, uint64_t seed) : net_(std::move(network)), dice_{seed} {}

const Pedestrian* PedestrianSim::person(int id) const {
  for (const Pedestrian& p : people_)
    if (p.id == id) return &p;
  return nullptr;
}

// s is measured from the walkway's `from` end whichever way they go; dir only flips the travel
// direction. The sideways shift follows that direction, so people going opposite ways use opposite
// sides of the line.
Vec2 PedestrianSim::pathPoint(const Pedestrian& p, Vec2* direction) const {
  Vec2 along{0, 1};
  const Vec2 at = net_.walkways()[static_cast<size_t>(p.way)].path.at(p.s, &along);
  const Vec2 travel = along * static_cast<float>(p.dir);
  if (direction) *direction = travel;
  return at + rightHand(travel) * kKeepRight;
}

int PedestrianSim::add(int way, float s, int dir, float speed, int look) {
  if (way < 0 || static_cast<size_t>(way) >= net_.walkways().size()) return -1;
  const Walkway& w = net_.walkways()[static_cast<size_t>(way)];
  if (w.closed || w.crossing) return -1;
  Pedestrian p;
  p.id = nextId_++;
  p.way = way;
  p.s = std::clamp(s, 0.0f, w.length());
  p.dir = dir >= 0 ? 1 : -1;
  p.speed = speed;
  p.look = look;
  p.position = pathPoint(p, &p.facing);
  people_.push_back(p);
  return p.id;
}

void PedestrianSim::remove(int id) {
  people_.erase(std::remove_if(people_.begin(), people_.end(), [&](const Pedestrian& p) { return p.id == id; }),
                people_.end());
}

bool PedestrianSim::blocked(Vec2 p, const std::vector<Vehicle>& vehicles) const {
  for (const Vehicle& v : vehicles)
    if (v.distanceOutside(p) < kBody + kWalkClear) return true;
  return false;
}

const Vehicle* PedestrianSim::coming(Vec2 p, const std::vector<Vehicle>& vehicles) const {
  for (const Vehicle& v : vehicles) {
    const float speed = glm::length(v.velocity);
    if (speed < 0.4f) continue;
    if (glm::length(v.centre - p) > v.halfLength + v.halfWidth + speed * kDodgeLook + 2) continue;  // far off
    // Samples the vehicle moving straight on, every 0.2 s: at 10 m/s the tested positions are 2 m
    // apart. The small extra keeps rounding from dropping the last sample.
    for (float t = 0; t <= kDodgeLook + 1e-3f; t += 0.2f) {
      Vehicle ahead = v;
      ahead.centre += v.velocity * t;
      if (ahead.distanceOutside(p) < kBody + kDodgeClear) return &v;
    }
  }
  return nullptr;
}

bool PedestrianSim::roadClear(const Walkway& way, float speed, const std::vector<Vehicle>& vehicles) const {
  const Vec2 k0 = way.path.at(way.kerbIn), k1 = way.path.at(way.kerbOut);
  // Time to cross plus a second to spare: 10 m at 1.25 m/s makes 9 s.
  const float onRoadSeconds = (way.kerbOut - way.kerbIn) / std::max(0.5f, speed) + 1.0f;
  const Vec2 line = glm::normalize(k1 - k0);
  const Vec2 e0 = k0 - line * 2.5f, e1 = k1 + line * 2.5f;
  for (const Vehicle& v : vehicles) {
    const Vec2 rear = v.centre - v.heading * v.halfLength, front = v.centre + v.heading * v.halfLength;
    if (segmentDistance(rear, front, k0, k1) - v.halfWidth < 2.0f) return false;  // on it or at it
    const float vs = glm::length(v.velocity);
    if (vs < 0.5f) continue;
    // Where the vehicle's way meets the crossing, and how far it has to go there.
    const Vec2 dir = v.velocity / vs;
    const float denom = cross2(dir, e1 - e0);
    if (std::abs(denom) < 1e-5f) continue;
    // dir is a unit vector, so d is in metres from the front of the vehicle; u is the fraction
    // along the stretched line. Negative d means the front has passed it.
    const float d = cross2(e0 - front, e1 - e0) / denom, u = cross2(e0 - front, dir) / denom;
    if (d < 0 || u < 0 || u > 1) continue;
    // Traffic stops for people on the crossing if it can; the player's vehicle may not.
    const bool tooClose = v.player ? d < std::min(90.0f, vs * onRoadSeconds) : d < vs * vs / (2 * 2.5f) + 10;
    if (tooClose) return false;
  }
  return true;
}

void PedestrianSim::arrive(Pedestrian& p, float over) {
  const Walkway& w = net_.walkways()[static_cast<size_t>(p.way)];
  const int node = p.dir > 0 ? w.to : w.from;
  std::vector<int> pavements, crossings;
  for (int id : net_.at(node)) {
    const Walkway& o = net_.walkways()[static_cast<size_t>(id)];
    if (id == p.way || o.closed) continue;
    (o.crossing ? crossings : pavements).push_back(id);
  }
  if (pavements.empty() && crossings.empty()) {
    p.dir = -p.dir;  // a dead end: back the way they came
    return;
  }
  // With no crossing here, or nothing but crossings, there is no roll.
  const bool cross = !crossings.empty() && (pavements.empty() || dice_.unit() < kCrossChance);
  const std::vector<int>& pick = cross ? crossings : pavements;
  p.way = pick[static_cast<size_t>(dice_.below(static_cast<int>(pick.size())))];
  const Walkway& next = net_.walkways()[static_cast<size_t>(p.way)];
  p.dir = next.from == node ? 1 : -1;
  over = std::min(over, next.length());
  p.s = p.dir > 0 ? over : next.length() - over;
  p.waited = 0;
}

void PedestrianSim::walk(Pedestrian& p, float dt, const std::vector<Vehicle>& vehicles,
                         const std::vector<Vehicle>& all) {
  const Walkway& w = net_.walkways()[static_cast<size_t>(p.way)];
  const float length = w.length();
  const auto walkedOf = [&](float s) { return p.dir > 0 ? s : length - s; };
  const auto sOf = [&](float walked) { return p.dir > 0 ? walked : length - walked; };
  const float walked = walkedOf(p.s);
  float entry = 0, exit = 0;
  if (w.crossing) {
    // Turned round to match the walking direction: on a 14 m crossing with kerbs at 1.6 and 11.6,
    // someone going backwards meets the road at 2.4 and leaves it at 12.4.
    entry = p.dir > 0 ? w.kerbIn : length - w.kerbOut;
    exit = p.dir > 0 ? w.kerbOut : length - w.kerbIn;
  }
  const bool beforeRoad = w.crossing && walked < entry - 0.05f;
  const bool onCarriageway = w.crossing && !beforeRoad && walked < exit;
  // Asked again every step until they are within 5 cm of the kerb; past that they are committed.
  // It takes all the vehicles, since a fast one matters from beyond the dodge range.
  if (beforeRoad && !roadClear(w, p.speed, all)) {
    // Back from the kerb until the road is clear.
    p.state = Pedestrian::State::Waiting;
    p.waited += dt;
    if (p.waited > kGiveUp) {
      p.dir = -p.dir;
      p.s = sOf(walked);  // the same place, seen from the other end
      p.waited = 0;
      p.state = Pedestrian::State::Walking;
      return;
    }
    const float goal = entry - kStepBack;
    // Works both ways: someone still short of the waiting place walks up to it, someone past it
    // backs off, facing the road all the while.
    const float step = std::clamp(goal - walked, -p.speed * dt, p.speed * dt);
    p.s = sOf(walked + step);
    p.moving = std::abs(step) > 1e-4f;
    Vec2 travel;
    p.position = pathPoint(p, &travel);
    p.facing = travel;
    return;
  }
  // Time spent waiting at the kerb mustn't count towards being blocked by a vehicle below.
  if (p.state == Pedestrian::State::Waiting) p.waited = 0;
  p.state = Pedestrian::State::Walking;
  const float ahead = walked + p.speed * dt;
  Pedestrian next = p;
  next.s = sOf(std::min(ahead, length));
  const Vec2 nextPoint = pathPoint(next);
  if (blocked(nextPoint, vehicles)) {
    p.moving = false;
    p.waited += dt;
    // On the pavement they go round the other way; on the road they wait to go on.
    if (p.waited > kBlockedTurn && !onCarriageway) {
      p.dir = -p.dir;
      p.s = sOf(walked);
      p.waited = 0;
    }
    return;
  }
  p.waited = 0;
  p.moving = true;
  if (ahead >= length) {
    // Set before arrive(), which leaves s alone at a dead end. Otherwise arrive() replaces way,
    // dir and s, so the position is worked out afterwards.
    p.s = sOf(length);
    arrive(p, ahead - length);
  } else {
    p.s = next.s;
  }
  p.position = pathPoint(p, &p.facing);
}

void PedestrianSim::pushClear(Pedestrian& p, float dt, const std::vector<Vehicle>& vehicles) {
  // Twice round: a push clear of one vehicle may put them against another.
  for (int round = 0; round < 2; ++round)
    for (const Vehicle& v : vehicles)
      for (float t : {0.0f, dt}) {
        // Tests the body where it is now and where it will be after dt, so the vehicle's own move
        // over the step is covered too.
        Vehicle at = v;
        at.centre += v.velocity * t;
        if (at.distanceOutside(p.position) >= kBody) continue;
        const Vec2 d = p.position - at.centre, side = rightHand(at.heading);
        float along = glm::dot(d, at.heading), across = glm::dot(d, side);
        const float outAlong = at.halfLength + kBody + 0.02f - std::abs(along);
        const float outAcross = at.halfWidth + kBody + 0.02f - std::abs(across);
        // Out by the shorter way: 0.8 m to the side beats 2.5 m to the end. The extra 2 cm keeps
        // the next distance test from finding them still touching.
        if (outAcross <= outAlong)
          across = (across < 0 ? -1.0f : 1.0f) * (at.halfWidth + kBody + 0.02f);
        else
          along = (along < 0 ? -1.0f : 1.0f) * (at.halfLength + kBody + 0.02f);
        p.position = at.centre + at.heading * along + side * across;
        p.state = Pedestrian::State::Returning;
        // Tested before sinceBrush goes back to zero. Each push restarts the clock, so being
        // shoved along for 5 s is a single near miss.
        if (v.player && p.sinceBrush > kBrushSeconds) {
          ++nearMisses_;
          ++stepMisses_;
        }
        if (v.player) p.sinceBrush = 0;
      }
}

void PedestrianSim::settle(Pedestrian& p) const {
  const Walkway& w = net_.walkways()[static_cast<size_t>(p.way)];
  if (p.state == Pedestrian::State::Dodging || p.state == Pedestrian::State::Returning) {
    p.onRoad = true;  // off their way, maybe in the road
    return;
  }
  p.onRoad = false;
  if (!w.crossing) return;
  const float walked = p.dir > 0 ? p.s : w.length() - p.s;
  const float entry = p.dir > 0 ? w.kerbIn : w.length() - w.kerbOut;
  const float exit = p.dir > 0 ? w.kerbOut : w.length() - w.kerbIn;
  // Counts from half a metre before the kerb to 0.3 m after the far one, so onRoad() already
  // reports someone about to step out.
  p.onRoad = walked > entry - 0.5f && walked < exit + 0.3f;
}

void PedestrianSim::step(float dt, const std::vector<Vehicle>& vehicles) {
  stepMisses_ = 0;
  if (dt <= 0) return;
  std::vector<Vehicle> near;
  for (Pedestrian& p : people_) {
    p.sinceBrush += dt;
    // What could reach them within the look ahead; the road's check looks farther.
    near.clear();
    for (const Vehicle& v : vehicles)
      if (glm::length(v.centre - p.position) < v.halfLength + v.halfWidth + glm::length(v.velocity) * kDodgeLook + 4)
        near.push_back(v);
    stepOne(p, dt, near, vehicles);
  }
}

void PedestrianSim::stepOne(Pedestrian& p, float dt, const std::vector<Vehicle>& vehicles,
                            const std::vector<Vehicle>& all) {
  if (const Vehicle* v = coming(p.position, vehicles)) {
    // Jump clear, sideways of the way it comes.
    const Vec2 side = rightHand(v->heading);
    const float sign = glm::dot(p.position - v->centre, side) < 0 ? -1.0f : 1.0f;
    const Vec2 move = side * (sign * kDodgeSpeed * dt);
    // s is untouched, so pathPoint() still gives the spot they left and later steps walk them back
    // to it.
    p.position += move;
    p.facing = glm::normalize(move);
    p.moving = true;
    p.state = Pedestrian::State::Dodging;
  } else {
    Vec2 travel;
    const Vec2 target = pathPoint(p, &travel);
    const Vec2 off = target - p.position;
    const float gap = glm::length(off);
    if (gap > kOffPath) {
      // Back to their way, once nothing is coming.
      const Vec2 next = p.position + off * std::min(1.0f, p.speed * dt / gap);
      p.state = Pedestrian::State::Returning;
      p.moving = !blocked(next, vehicles) && !coming(next, vehicles);
      if (p.moving) {
        p.position = next;
        p.facing = off / gap;
      }
    } else {
      // Waiting is left for walk() to clear, as it resets the waiting time on the way out.
      if (p.state != Pedestrian::State::Waiting) p.state = Pedestrian::State::Walking;
      walk(p, dt, vehicles, all);
    }
  }
  pushClear(p, dt, vehicles);
  settle(p);
}

void PedestrianSim::maintain(int target, const View& view, const std::vector<Vehicle>& vehicles, int looks, int tries) {
  // Backwards, so erasing doesn't skip anyone. While there are more than target, whoever is last
  // in the list goes, seen or not; otherwise someone in view may stay out to 1.5 times kFar.
  for (size_t i = people_.size(); i-- > 0;) {
    const float d = glm::length(people_[i].position - view.position);
    if ((d > kFar && !view.sees(people_[i].position)) || d > kFar * 1.5f || static_cast<int>(people_.size()) > target)
      people_.erase(people_.begin() + static_cast<std::ptrdiff_t>(i));
  }
  const int ways = static_cast<int>(net_.walkways().size());
  while (static_cast<int>(people_.size()) < target && tries-- > 0) {
    // All the rolls come before the tests, so each try makes the same five whatever happens to it.
    // A failed try is spent, and the crowd may take several calls to fill.
    const int way = dice_.below(ways);
    const Walkway& w = net_.walkways()[static_cast<size_t>(way)];
    const float s = dice_.unit() * w.length();
    const int dir = dice_.unit() < 0.5f ? 1 : -1;
    const float speed = 1.1f + 0.4f * dice_.unit();
    const int look = dice_.below(looks);
    if (w.closed || w.crossing) continue;
    const Vec2 at = w.path.at(s);
    const float d = glm::length(at - view.position);
    if (d < kNear || d > kFar || view.sees(at) || blocked(at, vehicles)) continue;
    bool crowded = false;
    for (const Pedestrian& p : people_) crowded = crowded || glm::length(p.position - at) < 1.5f;
    if (!crowded) add(way, s, dir, speed, look);
  }
}

std::vector<Obstacle> PedestrianSim::onRoad() const {
  // Goes by the flags settle() left in the last step.
  std::vector<Obstacle> out;
  for (const Pedestrian& p : people_)
    if (p.onRoad) out.push_back({p.position, p.position, kBody + 0.2f});
  return out;
}

}  // namespace traffic
