/*
 * Changes a renderer's shape fields, and creates scene objects that carry one such renderer.
 */
#include "engine/render/mesh_renderer.h"

#include "engine/core/object.h"
#include "engine/core/runtime.h"

namespace engine::render {

void MeshRenderer::setShape(const PrimitiveShape& s) {
  kind = s.kind;
  size = s.size;
  segments = s.segments;
  polygon = s.polygon;
  // Direct writes to the public fields leave this count alone.
  ++shapeVersion_;
}

MeshRenderer* addShapeObject(Runtime& rt, GameObject* parent, const std::string& name, PrimitiveKind kind, Vec3 size,
                             Vec3 at, Material* material, Vec3 euler, int segments) {
  GameObject* o = rt.createObject(name, parent);
  o->transform().setLocalPosition(at);
  o->transform().setLocalEulerAngles(euler);
  auto* r = o->addComponent<MeshRenderer>();
  // Set without setShape, so shapeVersion() is still 0 on the returned component.
  r->kind = kind;
  r->size = size;
  r->material = material;
  r->segments = segments;
  return r;
}

}  // namespace engine::render
