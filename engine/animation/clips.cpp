// State machine, procedural clips, root motion and IK of an animator.
#include "engine/animation/clips.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/animation/animator.h"
#include "engine/animation/animator_controller.h"
#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {

namespace {
// One stride (a full left-right cycle) covers this much ground, so the legs keep pace
// with the root motion whatever walking speed the scene sets.
constexpr float kStrideMetres = 1.4f;

Quat aroundAxis(int axis, float degrees) {
  Vec3 a(0, 0, 0);
  a[std::clamp(axis, 0, 2)] = 1;
  return glm::angleAxis(glm::radians(degrees), a);
}

/// The shortest rotation turning direction `from` onto `to`.
Quat fromTo(Vec3 from, Vec3 to) {
  const float lf = glm::length(from), lt = glm::length(to);
  if (lf < 1e-6f || lt < 1e-6f) return Quat(1, 0, 0, 0);
  from /= lf;
  to /= lt;
  const float d = glm::dot(from, to);
  if (d > 0.99999f) return Quat(1, 0, 0, 0);
  if (d < -0.99999f) {
    Vec3 axis = glm::cross(Vec3(1, 0, 0), from);
    if (glm::length(axis) < 1e-4f) axis = glm::cross(Vec3(0, 1, 0), from);
    return glm::angleAxis(kPi, glm::normalize(axis));
  }
  return glm::normalize(glm::angleAxis(std::acos(d), glm::normalize(glm::cross(from, to))));
}
}  // namespace

struct Animator::Rig {
  struct Bone {
    Ref<GameObject> object;
    Quat rest{1, 0, 0, 0};
    explicit operator bool() const { return static_cast<bool>(object); }
    void pose(Quat offset) const {
      if (GameObject* o = object.get()) o->transform().setLocalRotation(rest * offset);
    }
  };
  Bone upperLeg[2], lowerLeg[2], upperArm[2], lowerArm[2], hand[2], head;
  std::string hingeName;
  Bone hinge;
  float hingeAngle = 0;
  bool hingeMissingLogged = false;

  static Bone find(GameObject& root, const std::string& name) {
    Bone b;
    if (GameObject* o = root.findChild(name)) {
      b.object = o;
      b.rest = o->transform().localRotation();
    }
    return b;
  }
  explicit Rig(GameObject& root) {
    const char* side[2] = {".L", ".R"};
    for (int s = 0; s < 2; ++s) {
      upperLeg[s] = find(root, std::string("UpperLeg") + side[s]);
      lowerLeg[s] = find(root, std::string("LowerLeg") + side[s]);
      upperArm[s] = find(root, std::string("UpperArm") + side[s]);
      lowerArm[s] = find(root, std::string("LowerArm") + side[s]);
      hand[s] = find(root, std::string("Hand") + side[s]);
    }
    head = find(root, "Head");
  }
  void rest() const {
    for (int s = 0; s < 2; ++s)
      for (const Bone* b : {&upperLeg[s], &lowerLeg[s], &upperArm[s], &lowerArm[s], &hand[s]})
        b->pose(Quat(1, 0, 0, 0));
    head.pose(Quat(1, 0, 0, 0));
  }
};

namespace {

bool conditionsHold(const Animator& a, const AnimatorTransition& t) {
  for (const AnimatorCondition& c : t.when)
    if (a.getBool(c.parameter) != c.value) return false;
  return true;
}

/// 0 at `from`, 1 at `to`, smooth in between.
float smooth(float from, float to, float t) {
  const float x = std::clamp((t - from) / (to - from), 0.0f, 1.0f);
  return x * x * (3 - 2 * x);
}

constexpr int kLeft = 0, kRight = 1;

void walkPose(const Animator::Rig& rig, float phase) {
  const float swing = 25 * std::sin(phase);
  for (int s = 0; s < 2; ++s) {
    const float sign = s == kLeft ? 1.0f : -1.0f;
    rig.upperLeg[s].pose(aroundAxis(0, sign * swing));
    // the knee bends as the leg swings through, never backwards
    rig.lowerLeg[s].pose(aroundAxis(0, std::max(0.0f, 35 * std::sin(phase + sign * kPi / 2))));
    rig.upperArm[s].pose(aroundAxis(0, -sign * swing * 0.6f));
  }
}

void sitPose(const Animator::Rig& rig) {
  for (int s = 0; s < 2; ++s) {
    rig.upperLeg[s].pose(aroundAxis(0, -90));  // thighs forward
    rig.lowerLeg[s].pose(aroundAxis(0, 90));   // shins back down
  }
}

// The right arm goes up beside the head in the first 0.3 s, then the forearm waves
// side to side 1.5 times a second.
void wavePose(const Animator::Rig& rig, float t) {
  rig.upperArm[kRight].pose(aroundAxis(2, 150 * smooth(0, 0.3f, t)));
  rig.lowerArm[kRight].pose(aroundAxis(2, 25 * std::sin(2 * kPi * 1.5f * t) * smooth(0.2f, 0.4f, t)));
}

// The right arm reaches forward for the handle (0.5 s), then pulls it back towards the
// body with the elbow bending (to 1.2 s) and holds.
void openDoorPose(const Animator::Rig& rig, float t) {
  const float reach = smooth(0, 0.5f, t), pull = smooth(0.5f, 1.2f, t);
  rig.upperArm[kRight].pose(aroundAxis(0, -75 * reach + 35 * pull));
  rig.lowerArm[kRight].pose(aroundAxis(0, -50 * pull));
}

void hingePose(Animator::Rig& rig, GameObject& root, const AnimatorState& st, float dt) {
  if (rig.hingeName != st.hinge || !rig.hinge) {
    rig.hingeName = st.hinge;
    rig.hinge = Animator::Rig::find(root, st.hinge);
  }
  if (!rig.hinge) {
    // A scene-authoring fault, told once rather than every frame.
    if (!rig.hingeMissingLogged)
      log::error("Animator on " + root.path() + ": no child \"" + st.hinge + "\" for the " + st.name +
                 " state to turn");
    rig.hingeMissingLogged = true;
    return;
  }
  const float stepDeg = std::max(0.0f, st.speed) * dt;
  rig.hingeAngle += std::clamp(st.angle - rig.hingeAngle, -stepDeg, stepDeg);
  rig.hinge.pose(aroundAxis(st.axis, rig.hingeAngle));
}

}  // namespace

void AnimatorDriver::step(Animator& a, float dt) {
  a.ensureController();
  const AnimatorController* ctl = a.controller;
  if (!ctl) return;
  if (!a.rig_) a.rig_ = std::make_shared<Animator::Rig>(a.gameObject());
  if (!ctl->findState(a.state_)) {  // the controller was replaced under the animator
    a.state_ = ctl->defaultState;
    a.stateTime_ = 0;
  }

  // One transition per frame at most, like a state machine that has to play a state
  // for at least a frame before it leaves it.
  for (const AnimatorTransition& t : ctl->transitions) {
    if (t.to == a.state_ || (t.from != "*" && t.from != a.state_)) continue;
    if (!conditionsHold(a, t) || !ctl->findState(t.to)) continue;
    a.state_ = t.to;
    a.stateTime_ = 0;
    break;
  }
  const AnimatorState* st = ctl->findState(a.state_);
  if (!st) return;
  a.stateTime_ += dt;

  // Every frame starts from the rest pose, so what the last frame's clip or IK did to a
  // bone this clip leaves alone does not stay behind.
  Animator::Rig& rig = *a.rig_;
  rig.rest();
  switch (st->clip) {
    case ClipKind::Idle: break;
    case ClipKind::Walk:
      a.cycle_ = std::fmod(a.cycle_ + dt * 2 * kPi * a.walkSpeed / kStrideMetres, 2 * kPi);
      walkPose(rig, a.cycle_);
      break;
    case ClipKind::Sit: sitPose(rig); break;
    case ClipKind::Wave: wavePose(rig, a.stateTime_); break;
    case ClipKind::OpenDoor: openDoorPose(rig, a.stateTime_); break;
    case ClipKind::Hinge:
    case ClipKind::Lift: hingePose(rig, a.gameObject(), *st, dt); break;
  }

  if (st->rootMotion && a.applyRootMotion && dt > 0) {
    Transform& tr = a.gameObject().transform();
    tr.setPosition(tr.position() + tr.forward() * (a.walkSpeed * dt));
  }
}

namespace {

/// Bends the chain upper -> lower -> hand so the hand reaches `target` (as far as the
/// arm's length allows), keeping the elbow on the side it already bends to.
void twoBone(const Animator::Rig::Bone& upper, const Animator::Rig::Bone& lower, const Animator::Rig::Bone& hand,
             Vec3 target) {
  GameObject *u = upper.object.get(), *l = lower.object.get(), *h = hand.object.get();
  if (!u || !l || !h) return;
  const Vec3 s = u->transform().position();
  const Vec3 e = l->transform().position();
  const Vec3 w = h->transform().position();
  const float a = glm::length(e - s), b = glm::length(w - e);
  if (a < 1e-5f || b < 1e-5f) return;
  Vec3 toTarget = target - s;
  float d = glm::length(toTarget);
  if (d < 1e-5f) return;
  const Vec3 dir = toTarget / d;
  d = std::clamp(d, std::abs(a - b) + 1e-4f, a + b - 1e-4f);
  // The bend plane holds the target direction and the current elbow (the pole).
  Vec3 pole = (e - s) - dir * glm::dot(e - s, dir);
  if (glm::length(pole) < 1e-5f) pole = glm::cross(dir, Vec3(1, 0, 0));
  if (glm::length(pole) < 1e-5f) pole = glm::cross(dir, Vec3(0, 0, 1));
  pole = glm::normalize(pole);
  const float along = (a * a - b * b + d * d) / (2 * d);
  const float out = std::sqrt(std::max(0.0f, a * a - along * along));
  const Vec3 elbow = s + dir * along + pole * out;

  u->transform().setRotation(fromTo(e - s, elbow - s) * u->transform().rotation());
  const Vec3 e2 = l->transform().position();
  const Vec3 w2 = h->transform().position();
  l->transform().setRotation(fromTo(w2 - e2, (s + dir * d) - e2) * l->transform().rotation());
}

}  // namespace

void AnimatorDriver::applyIk(Animator& a) {
  if (!a.rig_) a.rig_ = std::make_shared<Animator::Rig>(a.gameObject());
  const Animator::Rig& rig = *a.rig_;
  for (int s = 0; s < 2; ++s) {
    const Animator::Goal& g = a.goals_[s];  // LeftHand = 0, RightHand = 1
    GameObject* hand = rig.hand[s].object.get();
    if (!hand) continue;
    if (g.positionWeight > 0) {
      const Vec3 now = hand->transform().position();
      twoBone(rig.upperArm[s], rig.lowerArm[s], rig.hand[s], now + (g.position - now) * g.positionWeight);
    }
    if (g.rotationWeight > 0)
      hand->transform().setRotation(glm::slerp(hand->transform().rotation(), g.rotation, g.rotationWeight));
  }
  if (GameObject* head = rig.head.object.get(); head && a.lookAtWeight_ > 0) {
    const Vec3 dir = a.lookAt_ - head->transform().position();
    if (glm::length(dir) > 1e-4f) {
      const Quat facing = lookRotation(dir, Vec3(0, 1, 0));
      head->transform().setRotation(glm::slerp(head->transform().rotation(), facing, a.lookAtWeight_));
    }
  }
}

}  // namespace engine
