// Which rows of the sky the ground hides: never one that could show sky, and most of the
// view below the horizon from a driver's seat.
#include "engine/render/gl/sky_cover.h"

#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

namespace engine::gl {
namespace {

render::MeshData shapeAt(render::PrimitiveKind kind, Vec3 size, Vec3 at, std::vector<Vec2> polygon = {}) {
  render::MeshData out;
  render::appendTransformed(out, render::makePrimitive(render::PrimitiveShape{kind, size, 12, std::move(polygon)}),
                            glm::translate(Mat4(1), at));
  return out;
}

struct CoverageCase {
  const char* name;
  render::MeshData mesh;
  float share;
};

TEST(GroundCoverage, CountsWhatTheUpFacingTrianglesCoverOfTheRectangle) {
  render::MeshData twoSlabs = shapeAt(render::PrimitiveKind::Plane, {4, 1, 4}, {0, 0, 0});
  render::appendTransformed(
      twoSlabs, render::makePrimitive(render::PrimitiveShape{render::PrimitiveKind::Plane, {4, 1, 4}, 12, {}}),
      glm::translate(Mat4(1), Vec3(8, 0, 0)));
  const CoverageCase cases[] = {
      {"a plane", shapeAt(render::PrimitiveKind::Plane, {10, 1, 6}, {3, 0, 2}), 1.0f},
      {"a flat box (its bottom faces down)", shapeAt(render::PrimitiveKind::Box, {4, 0.1f, 2}, {0, 0, 0}), 1.0f},
      {"an L-shaped slab",
       shapeAt(render::PrimitiveKind::Extrusion, {0, 0.1f, 0}, {0, 0, 0},
               {{0, 0}, {4, 0}, {4, 2}, {2, 2}, {2, 4}, {0, 4}}),
       0.75f},
      {"two slabs with a gap between", twoSlabs, 32.0f / 48.0f},
      {"nothing", {}, 0.0f},
  };
  for (const CoverageCase& c : cases) EXPECT_NEAR(groundCoverage(c.mesh), c.share, 1e-3f) << c.name;
}

constexpr int kColumns = 4, kRows = 24;

struct View {
  const char* name;
  Vec3 eye;
  float pitchDown;  ///< degrees below level
  float far;
  GroundCover ground;
  int fewest, most;  ///< the rows expected hidden
};
void PrintTo(const View& v, std::ostream* os) { *os << v.name; }

constexpr GroundCover kTown{-300, 300, -300, 300, -1.0f, 0.0f};

const View kViews[] = {
    // A chase camera over the town: everything below the horizon's band lies on the ground.
    {"a driver's view over the town", {0, 4, 0}, 8, 180, kTown, 12, 17},
    {"looking up", {0, 4, 0}, -40, 180, kTown, 0, 0},
    {"straight down from above", {0, 30, 0}, 89.9f, 180, kTown, kRows, kRows},
    // The ground ends 15 m ahead: beyond its edge the sky shows below the horizon.
    {"at the edge of the ground", {0, 4, 285}, 8, 180, kTown, 1, 8},
    {"beside the edge of the ground", {-280, 4, 0}, 8, 180, kTown, 1, 11},
    // A short far plane clips the ground before the horizon.
    {"a short draw distance", {0, 4, 0}, 8, 40, kTown, 3, 12},
    {"under the ground", {0, -3, 0}, 8, 180, kTown, 0, 0},
};

class SkyRows : public ::testing::TestWithParam<View> {};

// The ray through a screen point meets both planes of the layer inside it and in depth.
bool onGround(const Mat4& inv, const View& v, const Vec3& forward, Vec2 p) {
  const Vec4 n = inv * Vec4(p, -1, 1), f = inv * Vec4(p, 1, 1);
  const Vec3 from = Vec3(n) / n.w, dir = glm::normalize(Vec3(f) / f.w - from);
  for (float y : {v.ground.top, v.ground.bottom}) {
    if (dir.y >= 0 || from.y <= y) return false;
    const Vec3 hit = from + dir * ((y - from.y) / dir.y);
    if (glm::dot(hit - v.eye, forward) >= v.far || hit.x < v.ground.minX || hit.x > v.ground.maxX ||
        hit.z < v.ground.minZ || hit.z > v.ground.maxZ)
      return false;
  }
  return true;
}

TEST_P(SkyRows, HidesOnlyRowsTheGroundCoversWithinTheDrawDistance) {
  const View& v = GetParam();
  const float pitch = glm::radians(v.pitchDown);
  const Vec3 forward(0, -std::sin(pitch), std::cos(pitch));
  const Mat4 view = glm::lookAtLH(v.eye, v.eye + forward, Vec3(0, 1, 0));
  const Mat4 proj = glm::perspectiveLH_NO(glm::radians(60.0f), 16.0f / 9.0f, 0.3f, v.far);
  const Mat4 inv = glm::inverse(proj * view);
  const int hidden = skyRowsOnGround(inv, v.eye, forward, v.far, v.ground, kColumns, kRows);
  EXPECT_GE(hidden, v.fewest);
  EXPECT_LE(hidden, v.most);
  // Every point of every hidden row, not only the grid's corners, lies on the ground.
  for (int row = 0; row < hidden; ++row)
    for (int sy = 0; sy <= 4; ++sy)
      for (int sx = 0; sx <= 16; ++sx) {
        const Vec2 p(sx / 8.0f - 1, (row + sy / 4.0f) / kRows * 2 - 1);
        EXPECT_TRUE(onGround(inv, v, forward, p)) << "row " << row << " at " << p.x << ", " << p.y;
      }
}

INSTANTIATE_TEST_SUITE_P(Views, SkyRows, ::testing::ValuesIn(kViews), [](const ::testing::TestParamInfo<View>& view) {
  std::string n = view.param.name;
  for (char& c : n)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return n;
});

}  // namespace
}  // namespace engine::gl
