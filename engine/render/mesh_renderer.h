#pragma once
/// A visible low-poly shape on a scene object: a procedural primitive drawn with a shared
/// material. Static renderers are merged per material when the scene loads, so a whole
/// town costs a few draw calls; they must not move afterwards.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/render/primitives.h"

namespace engine {
class GameObject;
class Runtime;
}  // namespace engine

namespace engine::render {

class Material;

class MeshRenderer : public Component {
 public:
  PrimitiveKind kind = PrimitiveKind::Box;
  Vec3 size{1, 1, 1};         ///< metres, see PrimitiveKind
  int segments = 12;          ///< sides of round shapes
  std::vector<Vec2> polygon;  ///< outline of an extrusion (x, z metres)
  Vec3 offset{0, 0, 0};       ///< shape centre in the object's local space
  /// Shared asset; null draws in the renderer's default grey.
  Material* material = nullptr;
  bool castShadows = true;
  bool receiveShadows = true;
  /// Never moves after load: merged into its material's batch.
  bool isStatic = false;

  PrimitiveShape shape() const { return {kind, size, segments, polygon}; }
  /// Bumped by any change a renderer caches (shape fields set through setShape).
  void setShape(const PrimitiveShape& s);
  uint64_t shapeVersion() const { return shapeVersion_; }

 private:
  uint64_t shapeVersion_ = 0;
};

/// A new child of `parent`, named `name`, at `at` and turned by `euler` (degrees), showing
/// one shape: the piece the built towns and cars are put together from.
MeshRenderer* addShapeObject(Runtime& rt, GameObject* parent, const std::string& name, PrimitiveKind kind, Vec3 size,
                             Vec3 at, Material* material, Vec3 euler, int segments);

}  // namespace engine::render
