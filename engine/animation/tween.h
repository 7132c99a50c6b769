#pragma once
/// Tweens: started and forgotten; each moves one object's world position, turns its
/// world rotation or grows its local scale from where it is to a target over a duration
/// of game time (so it stands still at time scale 0), without snapping, and lands
/// exactly on the target. A new tween of the same kind on the same object replaces the
/// running one. A tween whose object is gone ends quietly. The completion callback runs
/// once, after the final value is set, in animation step 6; a cancelled or replaced tween
/// never calls back.
#include <cstdint>
#include <functional>
#include <string_view>

#include "engine/core/math.h"
#include "engine/core/result.h"

namespace engine {

class GameObject;
class Runtime;

enum class Ease {
  Linear,
  InSine,
  OutSine,
  InOutSine,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InBack,
  OutBack,
  InOutBack,
  InElastic,
  OutElastic,
  InOutElastic,
  InBounce,
  OutBounce,
  InOutBounce,
};

/// The eased fraction for t in 0..1 (0 at 0 and 1 at 1 for every ease; back and elastic
/// overshoot in between).
float ease(Ease e, float t);
/// The ease of a scene file's value name ("Linear", "OutBounce", ...), exact case.
Result<Ease> easeNamed(std::string_view name);
/// The value name of an ease.
std::string_view easeName(Ease e);

using TweenId = uint64_t;

namespace tween {
/// Move `object`'s world position to `target` over `seconds` of game time; seconds <= 0
/// places it on the next animation step.
TweenId move(GameObject& object, Vec3 target, float seconds, Ease e = Ease::Linear,
             std::function<void()> onComplete = {});
/// Turn `object`'s world rotation to `target` (the shorter way round).
TweenId rotate(GameObject& object, Quat target, float seconds, Ease e = Ease::Linear,
               std::function<void()> onComplete = {});
/// The same, to world Euler angles in degrees.
TweenId rotate(GameObject& object, Vec3 targetEulerDegrees, float seconds, Ease e = Ease::Linear,
               std::function<void()> onComplete = {});
/// Scale `object`'s local scale to `target`.
TweenId scale(GameObject& object, Vec3 target, float seconds, Ease e = Ease::Linear,
              std::function<void()> onComplete = {});

/// Stop a tween where it is, without its callback.
void cancel(TweenId id);
/// Stop every tween of `object`.
void cancelAll(const GameObject& object);
bool isRunning(TweenId id);
/// Tweens still running.
int running();
/// Advance every tween by `dt` game seconds (called by the animation backend).
void advance(Runtime& rt, double dt);
}  // namespace tween

}  // namespace engine
