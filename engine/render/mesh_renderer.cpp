#include "engine/render/mesh_renderer.h"

namespace engine::render {

void MeshRenderer::setShape(const PrimitiveShape& s) {
  kind = s.kind;
  size = s.size;
  segments = s.segments;
  polygon = s.polygon;
  ++shapeVersion_;
}

}  // namespace engine::render
