#pragma once
/// Marks geometry of its object for the navigation bake: a box of full extents `size`
/// centred at `center` (local axes, placed by the object's world transform), or, when
/// `indices` is set, the local triangles `vertices`/`indices`. A walkable surface (a road,
/// the ground) is driven on, on top only for a box; an obstacle (a building, a wall)
/// blocks. Surfaces are read when the scene's mesh is baked: move one after that and call
/// SceneNav::markDirty.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/nav/nav_mesh.h"

namespace engine {

class NavSurface : public Component {
 public:
  Vec3 center{0, 0, 0};
  Vec3 size{10, 0.2f, 10};
  /// Area of a walkable surface, 0..15 (bit `area` of a query's area mask).
  int area = 0;
  bool walkable = true;
  std::vector<Vec3> vertices;
  std::vector<int> indices;

 protected:
  void onCreate() override;
  void onEnable() override;
  void onDisable() override;
};

/// The scene's bake settings (metres, degrees), used instead of the runtime's while
/// active: the agent a level's routes are for. Read at the bake: call
/// SceneNav::markDirty after changing them.
class NavSettings : public Component {
 public:
  float cellSize = NavBakeSettings{}.cellSize;
  float cellHeight = NavBakeSettings{}.cellHeight;
  float agentHeight = NavBakeSettings{}.agentHeight;
  float agentRadius = NavBakeSettings{}.agentRadius;
  float agentClimb = NavBakeSettings{}.agentClimb;
  float maxSlopeDegrees = NavBakeSettings{}.maxSlopeDegrees;
  NavBakeSettings bakeSettings(NavBakeSettings base) const;

 protected:
  void onEnable() override;
  void onDisable() override;
};

/// Registers NavSurface and NavSettings for scene files (idempotent).
void registerNavComponents();

}  // namespace engine
