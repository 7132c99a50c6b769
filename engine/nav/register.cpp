// Scene-file registration of the navigation components, and NavSurface's hooks.
#include "engine/core/runtime.h"
#include "engine/nav/nav_surface.h"
#include "engine/nav/scene_nav.h"
#include "engine/scene/bind.h"

namespace engine {

void NavSurface::onEnable() {
  if (SceneNav* s = SceneNav::find(runtime())) s->markDirty();
}

void NavSurface::onDisable() {
  if (SceneNav* s = SceneNav::find(runtime())) s->markDirty();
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
}

}  // namespace engine
