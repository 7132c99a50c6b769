/*
 * Picks the vehicle once at start, then on each update turns the flagged target into a path from
 * that vehicle and hands its corners to the line renderer. DrawPath must run before paths, which
 * uses the renderer fetched there.
 */
#include "game/navigation/MapeLine1.h"

#include "engine/core/object.h"

engine::Ref<MapeLine1> MapeLine1::instance;

void MapeLine1::onCreate() { instance = this; }

void MapeLine1::onStart() {
  // The first active entry wins; with none active, active_Bus keeps the value it had.
  for (const auto& bus : Bus) {
    if (bus && bus->activeInHierarchy()) {
      active_Bus = bus;
      break;
    }
  }
  DrawPath();
  position = gameObject().transform().position();
}

void MapeLine1::DrawPath() {
  line = gameObject().getComponent<engine::render::LineRenderer>();
  path.clear();
}

void MapeLine1::onUpdate() {
  if (engine::GameObject* target = currentTarget()) paths(*target);
}

void MapeLine1::paths(engine::GameObject& TargetPoint) {
  if (!active_Bus) return;  // no vehicle was active at start: there is no route start
  engine::NavMesh::calculatePath(active_Bus->transform().position(), TargetPoint.transform().position(),
                                 engine::kAllNavAreas, path);
  line->setPositions(path.corners);
}
