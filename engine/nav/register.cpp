// Scene-file registration of the navigation components, and NavSurface's hooks.
#include "engine/core/runtime.h"
#include "engine/nav/nav_surface.h"
#include "engine/nav/scene_nav.h"
#include "engine/scene/bind.h"

namespace engine {

namespace {
// Shown, hidden, loaded or unloaded: the scene's mesh no longer matches.
void sceneChanged(const Component& c) {
  if (SceneNav* s = SceneNav::find(c.runtime())) s->markDirty();
}
}  // namespace

// The scene's mesh is made with its first surface, while the scene is built, rather than
// by the first query, which may come from inside another backend's step.
void NavSurface::onCreate() { SceneNav::of(runtime()); }
void NavSurface::onEnable() { sceneChanged(*this); }
void NavSurface::onDisable() { sceneChanged(*this); }
void NavSettings::onEnable() { sceneChanged(*this); }
void NavSettings::onDisable() { sceneChanged(*this); }

NavBakeSettings NavSettings::bakeSettings(NavBakeSettings base) const {
  base.cellSize = cellSize;
  base.cellHeight = cellHeight;
  base.agentHeight = agentHeight;
  base.agentRadius = agentRadius;
  base.agentClimb = agentClimb;
  base.maxSlopeDegrees = maxSlopeDegrees;
  return base;
}

void registerNavComponents() {
  using scene::bind;
  bind::component<NavSurface>("NavSurface")
      .field("center", &NavSurface::center)
      .field("size", &NavSurface::size)
      .field("area", &NavSurface::area)
      .field("walkable", &NavSurface::walkable)
      .field("vertices", &NavSurface::vertices)
      .field("indices", &NavSurface::indices);
  bind::component<NavSettings>("NavSettings")
      .field("cellSize", &NavSettings::cellSize)
      .field("cellHeight", &NavSettings::cellHeight)
      .field("agentHeight", &NavSettings::agentHeight)
      .field("agentRadius", &NavSettings::agentRadius)
      .field("agentClimb", &NavSettings::agentClimb)
      .field("maxSlopeDegrees", &NavSettings::maxSlopeDegrees);
}

}  // namespace engine
