// The procedural shapes: closed where they should be, facing outwards, the size asked.
#include "engine/render/primitives.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/support/runtime_fixture.h"

namespace engine::render {
namespace {

// Builds the shape descriptions that the tables below feed to makePrimitive(), whose mesh is then
// checked as plain data, with no window or drawing. One table pairs shapes with the bounds they
// must have, another holds shapes that must give no triangles. The defaults let a case leave out
// the segments and outline when its kind has no need of them.
PrimitiveShape shape(PrimitiveKind kind, Vec3 size, int segments = 12, std::vector<Vec2> polygon = {}) {
  return {kind, size, segments, std::move(polygon)};
}

struct ShapeCase {
  const char* name;
  PrimitiveShape shape;
  Vec3 boundsMin, boundsMax;
  bool solid;  ///< closed and convex: every face points away from the centre
};
void PrintTo(const ShapeCase& c, std::ostream* os) { *os << c.name; }

// Most shapes are centred on the origin, so a size of 3 reaches from -1.5 to 1.5, and a capsule's
// height includes its round ends. The extrusion instead keeps its outline's own coordinates and
// rises from y 0 to its height. The L is closed but not convex, so it is not marked solid: some of
// its walls face towards the centre of its bounds.
const ShapeCase kShapes[] = {
    {"Box", shape(PrimitiveKind::Box, {2, 3, 4}), {-1, -1.5f, -2}, {1, 1.5f, 2}, true},
    {"Cylinder", shape(PrimitiveKind::Cylinder, {2, 4, 2}, 16), {-1, -2, -1}, {1, 2, 1}, true},
    {"Cone", shape(PrimitiveKind::Cone, {2, 2, 2}, 8), {-1, -1, -1}, {1, 1, 1}, true},
    {"Sphere", shape(PrimitiveKind::Sphere, {2, 2, 2}, 12), {-1, -1, -1}, {1, 1, 1}, true},
    {"Capsule", shape(PrimitiveKind::Capsule, {1, 3, 1}, 12), {-0.5f, -1.5f, -0.5f}, {0.5f, 1.5f, 0.5f}, true},
    {"Plane", shape(PrimitiveKind::Plane, {4, 1, 6}), {-2, 0, -3}, {2, 0, 3}, false},
    {"Quad", shape(PrimitiveKind::Quad, {2, 1, 0}), {-1, -0.5f, 0}, {1, 0.5f, 0}, false},
    {"LShapedBlock",
     shape(PrimitiveKind::Extrusion, {0, 5, 0}, 12, {{0, 0}, {4, 0}, {4, 2}, {2, 2}, {2, 4}, {0, 4}}),
     {0, 0, 0},
     {4, 5, 4},
     false},
};

class Shapes : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(Shapes, HaveTheAskedBoundsAndOutwardUnitNormals) {
  const ShapeCase& c = GetParam();
  const MeshData m = makePrimitive(c.shape);
  ASSERT_GT(m.triangleCount(), 0u);
  EXPECT_EQ(m.indices.size() % 3, 0u);
  for (int a = 0; a < 3; ++a) {
    EXPECT_NEAR(m.boundsMin[a], c.boundsMin[a], 1e-4f) << "axis " << a;
    EXPECT_NEAR(m.boundsMax[a], c.boundsMax[a], 1e-4f) << "axis " << a;
  }
  const Vec3 centre = (m.boundsMin + m.boundsMax) * 0.5f;
  for (size_t t = 0; t < m.indices.size(); t += 3) {
    const MeshVertex& v0 = m.vertices[m.indices[t]];
    const Vec3 p1 = m.vertices[m.indices[t + 1]].position, p2 = m.vertices[m.indices[t + 2]].position;
    ASSERT_NEAR(glm::length(v0.normal), 1.0f, 1e-4f);
    // The winding agrees with the normal, so back-face culling keeps the outside.
    const Vec3 wound = glm::cross(p1 - v0.position, p2 - v0.position);
    // The cross product of two edges points to the side the triangle is wound for. A positive dot
    // product puts the normal on that same side, and a triangle without area gives 0 and fails
    // too.
    ASSERT_GT(glm::dot(wound, v0.normal), 0) << "triangle " << t / 3;
    if (c.solid) {
      const Vec3 mid = (v0.position + p1 + p2) / 3.0f;
      // In a convex shape the way from the centre to a face runs along its outward normal. On the
      // box's right side that is (1, 0, 0) against (1, 0, 0), which is positive.
      ASSERT_GT(glm::dot(mid - centre, v0.normal), 0) << "triangle " << t / 3 << " faces inwards";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Primitives, Shapes, ::testing::ValuesIn(kShapes), test::CaseName{});

TEST(Primitives, AnLShapedExtrusionHasWallsAndAFlatTopAndBottom) {
  const MeshData m =
      makePrimitive(shape(PrimitiveKind::Extrusion, {0, 5, 0}, 12, {{0, 0}, {4, 0}, {4, 2}, {2, 2}, {2, 4}, {0, 4}}));
  // Six walls of two triangles, and four triangles each for the top and the bottom.
  EXPECT_EQ(m.triangleCount(), 6u * 2 + 4 * 2);
  double topArea = 0;
  for (size_t t = 0; t < m.indices.size(); t += 3) {
    const MeshVertex& v = m.vertices[m.indices[t]];
    // Walls have a normal y of 0 and the bottom has -1, so only the top is added up. The L
    // measures 4 x 2 + 2 x 2 = 12, while bridging the concave corner would give 14.
    if (v.normal.y > 0.99f)
      topArea += 0.5 * glm::length(glm::cross(m.vertices[m.indices[t + 1]].position - v.position,
                                              m.vertices[m.indices[t + 2]].position - v.position));
  }
  EXPECT_NEAR(topArea, 12.0, 1e-3);  // the concave corner is not filled in
}

struct DegenerateCase {
  const char* name;
  PrimitiveShape shape;
};
void PrintTo(const DegenerateCase& c, std::ostream* os) { *os << c.name; }
const DegenerateCase kDegenerate[] = {
    {"ZeroSize", shape(PrimitiveKind::Box, {0, 0, 0})},
    {"FlatBox", shape(PrimitiveKind::Box, {1, 0, 1})},
    {"NegativeSphere", shape(PrimitiveKind::Sphere, {-1, -1, -1})},
    {"TwoPointOutline", shape(PrimitiveKind::Extrusion, {0, 3, 0}, 12, {{0, 0}, {1, 0}})},
    {"FlatExtrusion", shape(PrimitiveKind::Extrusion, {0, 0, 0}, 12, {{0, 0}, {1, 0}, {0, 1}})},
};
// A size of zero or less, or an outline of fewer than three points, must come back as an empty
// mesh and not as flat or inverted triangles.
class Degenerate : public ::testing::TestWithParam<DegenerateCase> {};
TEST_P(Degenerate, GiveAnEmptyMesh) { EXPECT_EQ(makePrimitive(GetParam().shape).triangleCount(), 0u); }
INSTANTIATE_TEST_SUITE_P(Primitives, Degenerate, ::testing::ValuesIn(kDegenerate), test::CaseName{});

// The segment count is held between 3 and 64, shown by comparing triangle counts on both sides of
// each limit. With 8 segments there are 16 side triangles and 8 in each cap, 32 in all.
TEST(Primitives, RoundShapesClampTheirSegments) {
  const auto sides = [](int segments) {
    return makePrimitive(shape(PrimitiveKind::Cylinder, {1, 1, 1}, segments)).triangleCount();
  };
  EXPECT_EQ(sides(1), sides(3));
  EXPECT_EQ(sides(1000), sides(64));
  EXPECT_EQ(sides(8), 8u * 2 + 8 * 2);  // side quads and two caps
}

}  // namespace
}  // namespace engine::render
