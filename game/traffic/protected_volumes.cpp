/*
 * Gathers the ground boxes that must stay free for the current level. It first collects the
 * level's stop objects into a set, then walks the active scene from its roots, turning trigger
 * boxes and "Pickable" objects into ground boxes. Membership in the set passes down the walk, so a
 * stop's hidden parts count too.
 */
#include "game/traffic/protected_volumes.h"

#include <algorithm>
#include <functional>
#include <set>

#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "game/level/KV_GameController.h"
#include "game/level/LevelLoader.h"
#include "game/mission/OnTrigerPlay.h"
#include "game/mission/OnTrigerPlayScript.h"
#include "game/navigation/MapeLine1.h"
#include "game/progress/progress.h"

namespace traffic {
namespace {

using engine::Vec2;
using engine::Vec3;

std::set<const engine::GameObject*> levelStops() {
  std::set<const engine::GameObject*> out;
  // A negative level counts as 0; an index past the end of a list adds nothing from it.
  const size_t n = static_cast<size_t>(std::max(0, KV_SaveData::Instance().CurrentLevel));
  if (const LevelLoader* loader = LevelLoader::Instance.get())
    for (const auto* list : {&loader->PickUp, &loader->DropOff, &loader->DroopCharacters})
      if (n < list->size() && (*list)[n].get()) out.insert((*list)[n].get());
  if (const KV_GameController* controller = KV_GameController::instance.get())
    if (n < controller->levels.size() && controller->levels[n].LevelObject.get())
      out.insert(controller->levels[n].LevelObject.get());
  if (const MapeLine1* route = MapeLine1::instance.get(); route && route->active_Bus.get()) {
    if (auto* first = route->active_Bus->getComponent<OnTrigerPlayScript>(); first && first->DropPoint.get())
      out.insert(first->DropPoint.get());
    if (auto* second = route->active_Bus->getComponent<OnTrigerPlay>(); second && second->DropPoint.get())
      out.insert(second->DropPoint.get());
  }
  return out;
}

}  // namespace

std::vector<GroundBox> protectedVolumes(engine::Runtime& runtime) {
  std::vector<GroundBox> out;
  const std::set<const engine::GameObject*> stops = levelStops();
  const std::function<void(engine::GameObject*, bool)> visit = [&](engine::GameObject* o, bool ours) {
    if (o->destroyRequested()) return;
    ours = ours || stops.count(o) > 0;
    // Returning here also skips the children, so a hidden object outside the stops hides its whole
    // subtree.
    if (!ours && !o->activeSelf()) return;
    for (const auto& c : o->components()) {
      auto* box = dynamic_cast<engine::BoxCollider*>(c.get());
      if (!box || !box->isTrigger) continue;
      const engine::Transform& t = o->transform();
      const Vec3 centre = t.transformPoint(box->center);
      // Subtracting the transformed centre leaves a half axis that carries rotation and scale:
      // size.x 4 at scale 2, unrotated, gives a half length of 4.
      const Vec3 ax = t.transformPoint(box->center + Vec3(box->size.x / 2, 0, 0)) - centre;
      const Vec3 az = t.transformPoint(box->center + Vec3(0, 0, box->size.z / 2)) - centre;
      out.push_back(
          {ground(centre), unitGround(ax), unitGround(az), {glm::length(ground(ax)), glm::length(ground(az))}});
    }
    // Needs no collider, and ignores the object's rotation: a 1.2 by 1.2 square along the world
    // axes.
    if (o->compareTag("Pickable"))
      out.push_back({ground(o->transform().position()), {1, 0}, {0, 1}, {0.6f, 0.6f}, true});
    for (engine::GameObject* child : o->children()) visit(child, ours);
  };
  if (engine::Scene* scene = runtime.activeScene())
    for (engine::GameObject* o : scene->roots()) visit(o, false);
  return out;
}

}  // namespace traffic
