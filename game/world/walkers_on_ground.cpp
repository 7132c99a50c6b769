/*
 * Gathers the root objects of the staged and the active scene, and goes on only if one of them is
 * the town. It then walks every tree, picks out the walkers among the components and measures each
 * of their way-points against the ground heights. What lies beyond the tolerance becomes a line of
 * text, which the registered check passes to the report.
 */
#include "game/world/walkers_on_ground.h"

#include <cstdio>
#include <functional>

#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/scene/scene_hooks.h"
#include "game/actors/WayPointWalker.h"
#include "game/world/town_ground.h"

namespace world {

namespace {
void visit(engine::GameObject& o, const std::function<void(engine::GameObject&)>& fn) {
  fn(o);
  for (engine::GameObject* child : o.children()) visit(*child, fn);
}

// The sign of `off` picks the word and its size the number, so -0.2 reads "0.20 m below". The
// buffer cuts an overlong way-point name short; the walker's path is added outside it and stays
// whole.
std::string fault(const engine::GameObject& walker, const engine::GameObject& wayPoint, float off) {
  const engine::Vec3 p = wayPoint.transform().position();
  char line[200];
  std::snprintf(line, sizeof line, ": way-point %s stands %.2f m %s the ground at x %.1f, z %.1f",
                wayPoint.name().c_str(), std::abs(off), off > 0 ? "above" : "below", p.x, p.z);
  return walker.path() + line;
}
}  // namespace

std::vector<std::string> walkersOffTheGround(engine::Runtime& runtime) {
  std::vector<std::string> faults;
  // A scene being checked is still staged: its objects are not in a scene yet.
  std::vector<engine::GameObject*> roots = runtime.stagedRoots();
  if (engine::Scene* scene = runtime.activeScene())
    roots.insert(roots.end(), scene->roots().begin(), scene->roots().end());
  bool town = false;
  // Only roots are compared, by exact name, so a "Town" deeper in a tree would not switch the
  // check on.
  for (engine::GameObject* root : roots) town = town || root->name() == "Town";
  if (!town) return faults;  // the menus' scenes have no ground of the town's
  for (engine::GameObject* root : roots)
    visit(*root, [&](engine::GameObject& o) {
      for (const auto& c : o.components()) {
        const auto* walker = dynamic_cast<const WayPointWalker*>(c.get());
        if (!walker) continue;
        for (engine::GameObject* wayPoint : walker->wayPoints()) {
          // On asphalt at 0.04 a way-point at y = 0.89 gives 0.85 and is reported; one at 0.08
          // gives 0.04 and passes.
          const float off = heightAboveGround(wayPoint->transform().position());
          if (std::abs(off) > kGroundTolerance) faults.push_back(fault(o, *wayPoint, off));
        }
      }
    });
  return faults;
}

void registerWalkerGroundCheck() {
  engine::scene::registerSceneCheck("walkers on the ground",
                                    [](engine::Runtime& runtime, const engine::scene::Report& report) {
                                      for (const std::string& line : walkersOffTheGround(runtime)) report(line);
                                    });
}

}  // namespace world
