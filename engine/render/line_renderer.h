#pragma once
/// Line renderer component: a polyline through `points` (world space, or the object's
/// local space when `useWorldSpace` is off), `width` metres wide, drawn as a flat ribbon.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/material.h"

namespace engine::render {

class LineRenderer : public Component {
 public:
  std::vector<Vec3> points;
  float width = 0.5f;
  Color color = Color::white();
  bool useWorldSpace = true;
  /// Null: drawn unlit in `color`; else the material's colour multiplied by `color`.
  Material* material = nullptr;

  int positionCount() const { return static_cast<int>(points.size()); }
  /// Resize the list, keeping the first points and adding origins.
  void setPositionCount(int count);
  /// Throws IndexOutOfRange outside the list.
  void setPosition(int index, Vec3 p);
  Vec3 position(int index) const;
  void setPositions(std::vector<Vec3> p) { points = std::move(p); }
  /// The points in world space.
  std::vector<Vec3> worldPoints() const;
  /// Total length of the polyline in metres (world space).
  float length() const;
};

}  // namespace engine::render
