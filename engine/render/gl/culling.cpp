/*
 * Culls axis-aligned boxes against a view's six planes, first by ground square and then box by
 * box. The build step must run before queries, which read the boxes copied there.
 */
#include "engine/render/gl/culling.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

namespace engine::gl {

Frustum::Frustum(const Mat4& m) {
  // Row i of a column-major matrix; each plane is the w row plus or minus another, left
  // unnormalised since only signs are tested.
  auto row = [&](int i) { return Vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
  planes_[0] = row(3) + row(0);
  planes_[1] = row(3) - row(0);
  planes_[2] = row(3) + row(1);
  planes_[3] = row(3) - row(1);
  planes_[4] = row(3) + row(2);
  planes_[5] = row(3) - row(2);
}

bool Frustum::intersects(const Bounds& b) const {
  for (const Vec4& p : planes_) {
    // The corner farthest along the plane's normal: if even that is behind, the whole box is
    // outside.
    Vec3 v(p.x >= 0 ? b.max.x : b.min.x, p.y >= 0 ? b.max.y : b.min.y, p.z >= 0 ? b.max.z : b.min.z);
    if (p.x * v.x + p.y * v.y + p.z * v.z + p.w < 0) return false;
  }
  return true;
}

void StaticGrid::build(const std::vector<Bounds>& boxes, float cell) {
  boxes_ = boxes;
  squares_.clear();
  std::map<std::pair<int, int>, size_t> at;
  for (size_t i = 0; i < boxes.size(); ++i) {
    const Bounds& b = boxes[i];
    const Vec3 c = (b.min + b.max) * 0.5f;
    // Floor keeps squares even across zero: with cell 10, x = -5 gives -1, while truncation would
    // give 0.
    const std::pair<int, int> key(static_cast<int>(std::floor(c.x / cell)), static_cast<int>(std::floor(c.z / cell)));
    auto [it, added] = at.try_emplace(key, squares_.size());
    if (added) squares_.push_back({b, {}});
    Square& s = squares_[it->second];
    s.bounds.min = glm::min(s.bounds.min, b.min);
    s.bounds.max = glm::max(s.bounds.max, b.max);
    s.items.push_back(static_cast<uint32_t>(i));
  }
}

void StaticGrid::visible(const Frustum& frustum, std::vector<uint32_t>& out) const {
  out.clear();
  for (const Square& s : squares_) {
    if (!frustum.intersects(s.bounds)) continue;
    for (uint32_t i : s.items)
      if (frustum.intersects(boxes_[i])) out.push_back(i);
  }
  std::sort(out.begin(), out.end());
}

}  // namespace engine::gl
