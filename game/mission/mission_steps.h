#pragma once
/// The steps every scripted stop of a mission is made of: park the vehicle with a high
/// drag, show and hide scene objects, open and close the passenger doors, set walkers
/// going, reveal the level's next objective, move the route guide on, end the level.
/// A step that meets a missing reference or component throws; the engine logs one line
/// and the rest of the row (and its sequence) is skipped.
#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {
class Animator;
}

namespace mission {

using Obj = engine::Ref<engine::GameObject>;

/// The drag a parked vehicle is put back to when it may drive again.
inline constexpr float kDrivingDrag = 0.05f;

/// Local position `position`, world rotation from Euler degrees `rotation`, linear drag
/// `drag`; the velocity is left alone so the drag brings the vehicle to rest at the pose.
void park(engine::GameObject& vehicle, engine::Vec3 position, engine::Vec3 rotation, float drag);
void setDrag(engine::GameObject& vehicle, float drag);
float drag(const engine::GameObject& vehicle);

void show(const Obj& o);
void hide(const Obj& o);

/// The animator on `o`, looked up now; throws when there is none.
engine::Animator& animatorOf(const Obj& o);
void enableAnimator(const Obj& o);
void setBool(const Obj& o, const char* parameter, bool value);

/// Enables both door animators and sets "open" on the first door and "Open" on the second
/// (the two parameter names differ in the case of their first letter).
void openDoors(const Obj& door, const Obj& door1);
/// "Open" of the second door, then "open" of the first, to false; animators stay enabled.
void closeDoors(const Obj& door, const Obj& door1);
/// "Walking" of the walker's animator to true.
void walk(const Obj& walker);

/// The current level's drop-off point / drop-off characters, from the level loader.
void showDropOff();
void showDropOffCharacters();

/// Route guide: from the pick-up to the drop-off, and from there to the characters.
void routeToDropOff();
void routeToDropOffCharacters();
void setRouteFlags(bool pick1, bool drop1);

/// The fuel scene's `star` flag on the lerp component of `o`.
void setLerpStar(const Obj& o, bool star);

void completeLevel();
void failLevel();

/// A float as the shortest decimal text that reads back the same ("10", "0.05").
std::string decimal(float v);

}  // namespace mission
