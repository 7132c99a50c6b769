// The grid over the static batches must hand a view exactly the boxes a test of every box
// against its frustum would: a box missed is a hole in the town, a box kept twice is drawn twice.
#include "engine/render/gl/culling.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>
#include <random>

namespace engine::gl {
namespace {

Mat4 viewProj(Vec3 eye, Vec3 target, float farClip) {
  return glm::perspectiveLH_NO(glm::radians(60.0f), 16.0f / 9.0f, 0.3f, farClip) *
         glm::lookAtLH(eye, target, Vec3(0, 1, 0));
}

std::vector<uint32_t> everyBoxTested(const std::vector<Bounds>& boxes, const Frustum& f) {
  std::vector<uint32_t> out;
  for (uint32_t i = 0; i < boxes.size(); ++i)
    if (f.intersects(boxes[i])) out.push_back(i);
  return out;
}

// Boxes of every size over 1 km, a few of them long enough to reach far outside the square
// of their centre (a road along a whole street), seen from views around and inside the town.
TEST(StaticGridTest, AViewGetsTheBoxesItsFrustumReachesEachOnceInOrder) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> at(-500, 500), size(0.5f, 40), lengthy(100, 400);
  std::vector<Bounds> boxes;
  for (int i = 0; i < 600; ++i) {
    const Vec3 c(at(rng), 0, at(rng));
    Vec3 half(size(rng), size(rng), size(rng));
    if (i % 25 == 0) half.x = lengthy(rng);
    boxes.push_back({c - half, c + half});
  }
  StaticGrid grid;
  grid.build(boxes, 192);
  ASSERT_EQ(grid.size(), boxes.size());
  // clang-format off
  const struct { Vec3 eye, target; float farClip; } views[] = {
      {{0, 2, 0}, {0, 2, 100}, 260},        // in the middle, along a street
      {{-480, 30, -480}, {0, 0, 0}, 260},   // a corner, looking in
      {{-480, 30, -480}, {0, 0, 0}, 2000},  // the same, seeing the whole town
      {{700, 5, 0}, {900, 5, 0}, 260},      // outside, looking away: nothing
      {{0, 140, 0}, {0, 0, 0.01f}, 400},    // straight down from above
      {{250, 1.5f, -30}, {180, 1.5f, -20}, 120},
  };
  // clang-format on
  for (const auto& v : views) {
    const Frustum f(viewProj(v.eye, v.target, v.farClip));
    std::vector<uint32_t> seen;
    grid.visible(f, seen);
    EXPECT_EQ(seen, everyBoxTested(boxes, f)) << "view from " << v.eye.x << ", " << v.eye.z;
  }
}

TEST(StaticGridTest, ABuildStartsAfresh) {
  StaticGrid grid;
  grid.build({{{0, 0, 0}, {1, 1, 1}}, {{500, 0, 500}, {501, 1, 501}}}, 48);
  grid.build({{{500, 0, 500}, {501, 1, 501}}}, 48);
  std::vector<uint32_t> seen;
  grid.visible(Frustum(viewProj({0, 1, 10}, {0, 1, 0}, 1000)), seen);  // where the first box was
  EXPECT_TRUE(seen.empty());
  grid.visible(Frustum(viewProj({500, 1, 490}, {500, 1, 500}, 100)), seen);
  EXPECT_EQ(seen, std::vector<uint32_t>{0});
}

}  // namespace
}  // namespace engine::gl
