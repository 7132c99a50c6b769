// Tweens and the ease curves. Curves follow the usual closed forms; every one maps 0 to
// 0 and 1 to 1, and the last step of a tween writes the target itself, so a finished
// tween lands on it to the bit.
#include "engine/animation/tween.h"

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "engine/animation/animation_system.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/core/static_event.h"

namespace engine {

namespace {

// Four parabolas of the same steepness, each shifted to its own low point, meet at height 1. At t
// = 1/d the first gives 7.5625 / 7.5625 = 1, and the second starts there with 0.25 + 0.75 = 1.
float outBounce(float t) {
  constexpr float n = 7.5625f, d = 2.75f;
  if (t < 1 / d) return n * t * t;
  if (t < 2 / d) {
    t -= 1.5f / d;
    return n * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return n * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}

// The ends are returned outright because the formula misses 0 at the start: at t = 0 it would give
// about -0.0005.
float inElastic(float t) {
  if (t <= 0 || t >= 1) return t <= 0 ? 0.0f : 1.0f;
  return -std::pow(2.0f, 10 * t - 10) * std::sin((t * 10 - 10.75f) * (2 * kPi / 3));
}

// Dips below 0 before rising, for example to about -0.088 at t = 0.5, and reaches 1 because c3 -
// c1 is 1.
float inBack(float t) {
  constexpr float c1 = 1.70158f, c3 = c1 + 1;
  return c3 * t * t * t - c1 * t * t;
}

using Curve = float (*)(float);
float inSine(float t) { return 1 - std::cos(t * kPi / 2); }
float inQuad(float t) { return t * t; }
float inCubic(float t) { return t * t * t; }
// The closed form is the out curve, so the in curve is its mirror; mirroring it once more for
// OutBounce gives outBounce back.
float inBounce(float t) { return 1 - outBounce(1 - t); }

// Every ease family is defined by its "in" curve; out and in-out are mirrors of it.
float mirrored(Curve in, int mode, float t) {
  // Mode 0 is in, 1 is out and the rest in-out, which squeezes the curve into the first half and
  // its mirror into the second. With inQuad at t = 0.75 that is 1 - 0.25 / 2 = 0.875.
  switch (mode) {
    case 0: return in(t);
    case 1: return 1 - in(1 - t);
    default: return t < 0.5f ? in(2 * t) / 2 : 1 - in(2 - 2 * t) / 2;
  }
}

// The position of a name is the value of its Ease, and both lookups below rely on that order.
constexpr std::array<std::string_view, 19> kEaseNames = {
    "Linear",     "InSine",       "OutSine",    "InOutSine", "InQuad",     "OutQuad",   "InOutQuad",
    "InCubic",    "OutCubic",     "InOutCubic", "InBack",    "OutBack",    "InOutBack", "InElastic",
    "OutElastic", "InOutElastic", "InBounce",   "OutBounce", "InOutBounce"};
// Compares sizes only: two names swapped in the table would still compile.
static_assert(kEaseNames.size() == size_t(Ease::InOutBounce) + 1);

enum class Kind { Position, Rotation, Scale };

struct Tween {
  TweenId id = 0;
  Kind kind = Kind::Position;
  Ref<GameObject> object;
  Vec3 fromV{0, 0, 0}, toV{0, 0, 0};
  Quat fromQ{1, 0, 0, 0}, toQ{1, 0, 0, 0};
  double duration = 0;
  double elapsed = 0;
  Ease ease = Ease::Linear;
  std::function<void()> onComplete;
  // Set on finishing, cancelling, replacement or loss of the object; advance() alone erases the
  // entry, so the other functions never shift the list.
  bool over = false;
};

struct TweenList {
  std::vector<Tween> list;
  TweenId nextId = 1;
};

TweenList& tweens() {
  static TweenList t;
  // Hooks the reset once, on the first call. A reset drops the tweens and restarts ids at 1, so an
  // id kept across it may later match another tween.
  static const bool hooked = [] {
    detail::registerStaticReset([] { t = {}; });
    return true;
  }();
  (void)hooked;
  return t;
}

TweenId start(GameObject& object, Tween t) {
  AnimationSystem::of(object.runtime());
  TweenList& all = tweens();
  // Older tweens are marked before the new one is added, so it cannot end itself. Different kinds
  // on one object run side by side.
  for (Tween& old : all.list)
    if (old.kind == t.kind && old.object == &object) old.over = true;  // replaced: no callback
  t.id = all.nextId++;
  t.object = &object;
  all.list.push_back(std::move(t));
  return all.list.back().id;
}

Tween make(Kind kind, float seconds, Ease e, std::function<void()> onComplete) {
  Tween t;
  t.kind = kind;
  // Negative and NaN durations both fail the comparison and become 0, which advance() finishes on
  // its next step.
  t.duration = seconds > 0 ? seconds : 0;
  t.ease = e;
  t.onComplete = std::move(onComplete);
  return t;
}

// f can leave 0..1 with back and elastic eases, which carries the value past either end. The last
// step skips the arithmetic because from + (to - from) may round away from the target.
void apply(const Tween& t, Transform& tr, float f, bool last) {
  switch (t.kind) {
    case Kind::Position: tr.setPosition(last ? t.toV : t.fromV + (t.toV - t.fromV) * f); break;
    case Kind::Scale: tr.setLocalScale(last ? t.toV : t.fromV + (t.toV - t.fromV) * f); break;
    case Kind::Rotation: tr.setRotation(last ? t.toQ : glm::slerp(t.fromQ, t.toQ, f)); break;
  }
}

}  // namespace

float ease(Ease e, float t) {
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  if (e == Ease::Linear) return t;
  static constexpr Curve families[] = {inSine, inQuad, inCubic, inBack, inElastic, inBounce};
  // After Linear the enum runs in threes: in, out, in-out, in the order of the families table.
  // OutBounce is 17, so i is 16: family 16 / 3 = 5 is inBounce and mode 16 % 3 = 1 is out.
  const int i = static_cast<int>(e) - 1;
  return mirrored(families[i / 3], i % 3, t);
}

Result<Ease> easeNamed(std::string_view name) {
  for (size_t i = 0; i < kEaseNames.size(); ++i)
    if (kEaseNames[i] == name) return static_cast<Ease>(i);
  return Error{"'" + std::string(name) + "' is not an ease (Linear, InSine ... InOutBounce)"};
}

std::string_view easeName(Ease e) {
  // A negative value wraps to a huge index, so it also falls back to "Linear".
  const auto i = static_cast<size_t>(e);
  return i < kEaseNames.size() ? kEaseNames[i] : std::string_view("Linear");
}

namespace tween {

TweenId move(GameObject& object, Vec3 target, float seconds, Ease e, std::function<void()> onComplete) {
  Tween t = make(Kind::Position, seconds, e, std::move(onComplete));
  // The start is read at the call, not on the first step, so moves made in between by other code
  // are overwritten.
  t.fromV = object.transform().position();
  t.toV = target;
  return start(object, std::move(t));
}

TweenId rotate(GameObject& object, Quat target, float seconds, Ease e, std::function<void()> onComplete) {
  Tween t = make(Kind::Rotation, seconds, e, std::move(onComplete));
  t.fromQ = object.transform().rotation();
  t.toQ = glm::normalize(target);
  if (glm::dot(t.fromQ, t.toQ) < 0) t.fromQ = -t.fromQ;  // the shorter way round
  return start(object, std::move(t));
}

TweenId rotate(GameObject& object, Vec3 targetEulerDegrees, float seconds, Ease e, std::function<void()> onComplete) {
  return rotate(object, quatFromEuler(targetEulerDegrees), seconds, e, std::move(onComplete));
}

TweenId scale(GameObject& object, Vec3 target, float seconds, Ease e, std::function<void()> onComplete) {
  Tween t = make(Kind::Scale, seconds, e, std::move(onComplete));
  t.fromV = object.transform().localScale();
  t.toV = target;
  return start(object, std::move(t));
}

void cancel(TweenId id) {
  // An unknown or finished id matches nothing and is ignored.
  for (Tween& t : tweens().list)
    if (t.id == id) t.over = true;
}

void cancelAll(const GameObject& object) {
  for (Tween& t : tweens().list)
    if (t.object.get() == &object) t.over = true;
}

bool isRunning(TweenId id) {
  for (const Tween& t : tweens().list)
    if (t.id == id) return !t.over && t.object;
  return false;
}

int running() {
  int n = 0;
  for (const Tween& t : tweens().list) n += !t.over && t.object ? 1 : 0;
  return n;
}

void advance(Runtime& rt, double dt) {
  std::vector<std::function<void()>> completed;
  for (Tween& t : tweens().list) {
    GameObject* o = t.object.get();
    if (t.over || !o) {
      t.over = true;
      continue;
    }
    t.elapsed += dt;
    // The small tolerance absorbs rounding in the sum: ten steps of 0.1 add up to just under 1 and
    // would otherwise cost an extra frame. It also keeps a zero duration away from the division
    // below.
    const bool last = t.elapsed + 1e-9 >= t.duration;
    apply(t, o->transform(), last ? 1.0f : ease(t.ease, static_cast<float>(t.elapsed / t.duration)), last);
    if (!last) continue;
    t.over = true;
    // The callback is moved out because its tween is erased before it runs.
    if (t.onComplete) completed.push_back(std::move(t.onComplete));
  }
  std::erase_if(tweens().list, [](const Tween& t) { return t.over; });
  // Callbacks run once the list is settled: they may start, replace or cancel tweens.
  for (const auto& done : completed) rt.guard(nullptr, "tween completed", done);
}

}  // namespace tween
}  // namespace engine
