#pragma once
/// Boxes in world space and what culls them: a view's frustum, and a grid of squares of
/// the ground over the static batches, so a view visits the squares it reaches instead of
/// every batch of the town.
#include <cstdint>
#include <vector>

#include "engine/core/math.h"

namespace engine::gl {

/// An axis-aligned box in world space.
struct Bounds {
  Vec3 min{0}, max{0};
};

/// The six planes of a view-projection; tests boxes against them.
class Frustum {
 public:
  explicit Frustum(const Mat4& viewProj);
  bool intersects(const Bounds& b) const;

 private:
  Vec4 planes_[6];
};

/// Boxes sorted into squares of the ground (x and z) by their centres. Each square keeps
/// the box around all of its own, so a frustum that misses it skips every box in it.
class StaticGrid {
 public:
  /// Squares of `cell` metres over `boxes` (the indices below are into this list).
  void build(const std::vector<Bounds>& boxes, float cell);
  /// The indices of the boxes `frustum` reaches, ascending (the order they were given in):
  /// each box is tested itself, not only its square.
  void visible(const Frustum& frustum, std::vector<uint32_t>& out) const;
  size_t size() const { return boxes_.size(); }

 private:
  struct Square {
    Bounds bounds;
    std::vector<uint32_t> items;
  };
  std::vector<Square> squares_;
  std::vector<Bounds> boxes_;
};

}  // namespace engine::gl
