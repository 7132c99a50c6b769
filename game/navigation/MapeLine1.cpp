#include "game/navigation/MapeLine1.h"

#include "engine/core/object.h"

engine::Ref<MapeLine1> MapeLine1::instance;

void MapeLine1::onCreate() { instance = this; }

void MapeLine1::onStart() {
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
  const engine::Ref<engine::GameObject>* target = pick1 ? &target1 : Drop1 ? &target2 : Drop2 ? &target3 : nullptr;
  if (target && *target) paths(**target);
}

void MapeLine1::paths(engine::GameObject& TargetPoint) {
  if (!active_Bus) return;  // no vehicle was active at start: there is no route start
  engine::NavMesh::calculatePath(active_Bus->transform().position(), TargetPoint.transform().position(),
                                 engine::kAllNavAreas, path);
  line->setPositions(path.corners);
}
