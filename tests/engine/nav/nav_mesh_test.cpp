// Baking and path queries on small towns built from boxes.
#include "engine/nav/nav_mesh.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>

namespace engine {
namespace {

// The test shapes are given directly in world coordinates, so none of them needs a transform.
const Mat4 kIdentity(1.0f);

// GoogleTest puts this into the test's name, so each case name must be unique within its suite and
// hold only letters, digits and underscores.
template <class P>
std::string caseName(const ::testing::TestParamInfo<P>& param) {
  return param.param.name;
}

/// A rectangle of road (or ground) on the xz plane, y = 0 at its top.
struct Rect {
  // x0 must not exceed x1, nor z0 exceed z1; addSlab takes the differences as sizes.
  float x0, z0, x1, z1;
  // The slack lets a path corner lie up to 0.6 m outside the rectangle, since baked edges need not
  // match the input exactly.
  bool contains(Vec3 p, float slack = 0.6f) const {
    return p.x >= x0 - slack && p.x <= x1 + slack && p.z >= z0 - slack && p.z <= z1 + slack;
  }
};

// The box is 0.2 m thick and centred at y = -0.1, which puts its top at 0. The rectangle {-28,
// -28, 28, -20} becomes a box 56 by 8 m centred on x = 0, z = -24.
void addSlab(NavGeometry& g, const Rect& r, uint8_t area = 0) {
  g.addBox(kIdentity, Vec3((r.x0 + r.x1) / 2, -0.1f, (r.z0 + r.z1) / 2), Vec3(r.x1 - r.x0, 0.2f, r.z1 - r.z0), area);
}

// Four roads 8 m wide round a 40 m block that has no ground of its own.
const Rect kRing[4] = {{-28, -28, 28, -20}, {-28, 20, 28, 28}, {-28, -28, -20, 28}, {20, -28, 28, 28}};

// Neighbouring roads overlap in the 8 by 8 m squares at the corners, which is what joins the four
// slabs into one ring.
NavGeometry ringTown() {
  NavGeometry g;
  for (const Rect& r : kRing) addSlab(g, r);
  return g;
}

// Open ground with a wall across the middle; the gaps at both ends let a path round it.
NavGeometry walledGround() {
  NavGeometry g;
  // The ground spans x from -20 to 20 and the wall from -15 to 15, so a gap of 5 m stays open at
  // each end.
  addSlab(g, {-20, -20, 20, 20});
  g.addBox(kIdentity, Vec3(0, 1.5f, 0), Vec3(30, 3, 1), NavGeometry::kObstacle);
  return g;
}

class NavMeshTest : public ::testing::Test {
 protected:
  // ASSERT_TRUE returns from the function it stands in, so this helper has to return void.
  void bake(const NavGeometry& g) {
    auto ok = mesh.bake(g);
    ASSERT_TRUE(ok) << ok.error();
  }
  NavMesh mesh;
  NavPath path;
};

TEST_F(NavMeshTest, PathRoundABlockKeepsToTheRoads) {
  bake(ringTown());
  const Vec3 from(0, 0, -24), to(0, 0, 24);  // the middle of the south and the north road
  ASSERT_TRUE(mesh.findPath(from, to, kAllNavAreas, path));
  EXPECT_TRUE(path.complete());
  // Four corners are the start, two turns and the end.
  ASSERT_GE(path.corners.size(), 4u) << "a path round the block turns at least twice";
  EXPECT_NEAR(path.corners.front().x, from.x, 0.5f);
  EXPECT_NEAR(path.corners.back().z, to.z, 0.5f);
  for (const Vec3& c : path.corners) {
    bool onRoad = false;
    for (const Rect& r : kRing) onRoad = onRoad || r.contains(c);
    EXPECT_TRUE(onRoad) << "corner (" << c.x << ", " << c.z << ") is off the roads";
  }
  // Round the block's corners is about 83 m; straight across would be 48.
  EXPECT_GT(path.length(), 80.0f);
}

TEST_F(NavMeshTest, PathGoesRoundAnObstacle) {
  bake(walledGround());
  ASSERT_TRUE(mesh.findPath({0, 0, -8}, {0, 0, 8}, kAllNavAreas, path));
  ASSERT_GE(path.corners.size(), 3u);
  // Every leg passes the wall beyond one of its ends (|x| > 15 where it crosses z = 0).
  for (size_t i = 1; i < path.corners.size(); ++i) {
    const Vec3 a = path.corners[i - 1], b = path.corners[i];
    // A leg with both ends on the same side does not cross the wall's line. Skipping it also keeps
    // the divisor below from being zero.
    if ((a.z < 0) == (b.z < 0)) continue;
    // t is the share of the leg covered when it reaches z = 0. From z = -8 to z = 2 it is -8 / -10
    // = 0.8, so x is taken 80% of the way along.
    const float t = a.z / (a.z - b.z);
    EXPECT_GT(std::abs(a.x + (b.x - a.x) * t), 15.0f) << "leg " << i << " goes through the wall";
  }
  // The shortest way touches an end of the wall at (15, 0): two legs of sqrt(225 + 64) = 17 m make
  // 34 m, less 1 m of tolerance.
  EXPECT_GT(path.length(), 2 * std::sqrt(15.0f * 15.0f + 8.0f * 8.0f) - 1);
}

// Bit n of the mask admits ground of area n, so 1u << 0 allows the ring roads but not the side
// road of area 1.
struct NoPathCase {
  const char* name;
  Vec3 from, to;
  uint32_t mask;
};
void PrintTo(const NoPathCase& c, std::ostream* os) { *os << c.name; }

class NoPathTest : public NavMeshTest, public ::testing::WithParamInterface<NoPathCase> {};

TEST_P(NoPathTest, GivesFalseAndNoCorners) {
  NavGeometry g = ringTown();
  addSlab(g, {100, 100, 120, 120});     // an island no road reaches
  addSlab(g, {-28, -60, -20, -28}, 1);  // a side road of area 1 off the ring
  bake(g);
  ASSERT_TRUE(mesh.findPath({0, 0, -24}, {24, 0, 0}, kAllNavAreas, path));  // the reused path had corners
  const NoPathCase& c = GetParam();
  // The same path object is passed again, so a failed query must clear the corners of the earlier
  // success and not just return false.
  EXPECT_FALSE(mesh.findPath(c.from, c.to, c.mask, path));
  EXPECT_TRUE(path.corners.empty());
  EXPECT_FALSE(path.complete());
}

// Each row breaks one thing: the end cannot be reached, an end point has no mesh near it, or the
// mask shuts out the ground needed. The block's middle is 20 m from the nearest road, and the high
// start is 30 m above one.
INSTANTIATE_TEST_SUITE_P(Unreachable, NoPathTest,
                         ::testing::Values(NoPathCase{"IslandNoRoadReaches", {0, 0, -24}, {110, 0, 110}, kAllNavAreas},
                                           NoPathCase{"EndFarOffTheMesh", {0, 0, -24}, {0, 0, 300}, kAllNavAreas},
                                           NoPathCase{"StartInsideTheBlock", {0, 0, 0}, {0, 0, 24}, kAllNavAreas},
                                           NoPathCase{"StartHighAboveTheRoad", {0, 30, -24}, {0, 0, 24}, kAllNavAreas},
                                           NoPathCase{"AreaLeftOutOfTheMask", {0, 0, -24}, {-24, 0, -50}, 1u << 0},
                                           NoPathCase{"EmptyMask", {0, 0, -24}, {0, 0, 24}, 0}),
                         caseName<NoPathCase>);

// This is the counterpart of AreaLeftOutOfTheMask: the same side road and end points, with bit 1
// added to the mask, so the mask alone decides the result.
TEST_F(NavMeshTest, AreaInTheMaskIsUsed) {
  NavGeometry g = ringTown();
  addSlab(g, {-28, -60, -20, -28}, 1);
  bake(g);
  EXPECT_TRUE(mesh.findPath({0, 0, -24}, {-24, 0, -50}, (1u << 0) | (1u << 1), path));
  EXPECT_NEAR(path.corners.back().z, -50, 0.5f);
}

TEST_F(NavMeshTest, QueriesBeforeAnyBakeFindNothing) {
  EXPECT_FALSE(mesh.ready());
  EXPECT_FALSE(mesh.findPath({0, 0, 0}, {1, 0, 1}, kAllNavAreas, path));
  Vec3 p;
  EXPECT_FALSE(mesh.nearestPoint({0, 0, 0}, p));
}

TEST_F(NavMeshTest, NearestPointSnapsOntoTheRoad) {
  bake(ringTown());
  Vec3 p;
  // A point 1.5 m above the road is still close enough to snap down to it, unlike the start 30 m
  // up in the unreachable cases.
  ASSERT_TRUE(mesh.nearestPoint({0, 1.5f, -24}, p));
  EXPECT_NEAR(p.y, 0, 0.3f);
  EXPECT_FALSE(mesh.nearestPoint({0, 0, 0}, p)) << "the block's middle is 20 m from any road";
}

struct BadBake {
  const char* name;
  NavGeometry geometry;
  NavBakeSettings settings;
  const char* message;
};
// Without this, GoogleTest would print a failing case as the raw bytes of the struct.
void PrintTo(const BadBake& c, std::ostream* os) { *os << c.name; }

class BadBakeTest : public ::testing::TestWithParam<BadBake> {};

TEST_P(BadBakeTest, FailsWithOneLineAndLeavesTheMeshEmpty) {
  NavMesh mesh;
  // The good bake first makes the mesh ready, so the last check proves that a failed bake empties
  // it. A failed load differs: it keeps the old mesh.
  ASSERT_TRUE(mesh.bake(ringTown()));
  auto ok = mesh.bake(GetParam().geometry, GetParam().settings);
  ASSERT_FALSE(ok);
  EXPECT_NE(ok.error().find(GetParam().message), std::string::npos) << ok.error();
  EXPECT_EQ(ok.error().find('\n'), std::string::npos);
  EXPECT_FALSE(mesh.ready());
}

NavGeometry steepOnly() {
  NavGeometry g;
  // The triangle climbs 10 m over 10 m in x, a slope of 45 degrees. The list itself is valid and
  // is accepted, so the error has to come from the bake.
  EXPECT_TRUE(g.addTriangles(kIdentity, {{0, 0, 0}, {10, 10, 0}, {0, 0, 10}}, {0, 1, 2}, 0));
  return g;
}

NavGeometry obstaclesOnly() {
  NavGeometry g;
  // The box has a flat top of 10 by 10 m, so only its obstacle mark keeps it from counting as
  // ground.
  g.addBox(kIdentity, {0, 1, 0}, {10, 2, 10}, NavGeometry::kObstacle);
  return g;
}

NavGeometry tooNarrow() {
  NavGeometry g;
  addSlab(g, {0, 0, 0.6f, 30});  // 60 cm wide: nothing left once the agent's radius is kept off the edges
  return g;
}

// Empty settings mean the defaults. The last two rows use the ring town, which bakes well with
// those, so only the changed setting can cause the error.
INSTANTIATE_TEST_SUITE_P(Cases, BadBakeTest,
                         ::testing::Values(BadBake{"NoGeometry", {}, {}, "no geometry"},
                                           BadBake{"OnlySteepTriangles", steepOnly(), {}, "no walkable surface"},
                                           BadBake{"OnlyObstacles", obstaclesOnly(), {}, "no walkable surface"},
                                           BadBake{"TooNarrowForTheAgent", tooNarrow(), {}, "too small or too narrow"},
                                           BadBake{"ZeroCellSize", ringTown(), NavBakeSettings{.cellSize = 0},
                                                   "cell sizes"},
                                           BadBake{"TooManyPolygonVertices", ringTown(),
                                                   NavBakeSettings{.maxVertsPerPoly = 7}, "vertices per polygon"}),
                         caseName<BadBake>);

TEST(NavGeometryTest, BadTriangleListsAddNothing) {
  NavGeometry g;
  // Three vertices allow indices 0 to 2, so 3 is out of range. The next list has two indices,
  // which do not make a whole triangle.
  EXPECT_FALSE(g.addTriangles(kIdentity, {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1, 3}, 0));
  EXPECT_FALSE(g.addTriangles(kIdentity, {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1}, 0));
  EXPECT_TRUE(g.empty());
  // The vertices are checked too, because a refused list must not leave its points behind without
  // triangles.
  EXPECT_TRUE(g.vertices.empty());
}

TEST(NavGeometryTest, FingerprintFollowsTheGeometryAndSettings) {
  const NavGeometry a = ringTown();
  NavGeometry b = ringTown();
  EXPECT_EQ(NavMesh::fingerprintOf(a, {}), NavMesh::fingerprintOf(b, {}));
  // A shift of 1 cm must already change the fingerprint, and so must a changed setting on the same
  // geometry.
  b.vertices[0] += 0.01f;
  EXPECT_NE(NavMesh::fingerprintOf(a, {}), NavMesh::fingerprintOf(b, {}));
  EXPECT_NE(NavMesh::fingerprintOf(a, {}), NavMesh::fingerprintOf(a, NavBakeSettings{.agentRadius = 1}));
}

// ---- baked files

class NavFileTest : public NavMeshTest {
 protected:
  void SetUp() override {
    // The directory carries the test's name, so tests do not meet in the same file. A
    // parameterised test has a slash in its name, which gives nested directories and needs
    // create_directories.
    dir = std::filesystem::temp_directory_path() /
          ("kerbside_nav_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::create_directories(dir);
    file = (dir / "town.navmesh").string();
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  std::string readAll() const {
    std::ifstream f(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), {}};
  }
  // The stream is a temporary, so the file is flushed and closed by the end of the statement and
  // can be loaded straight away. Truncating matters for the cases that shorten the data.
  void writeAll(const std::string& bytes) const { std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes; }
  std::filesystem::path dir;
  std::string file;
};

TEST_F(NavFileTest, SavedMeshLoadsAndAnswersTheSame) {
  bake(ringTown());
  ASSERT_TRUE(mesh.save(file));
  ASSERT_TRUE(mesh.findPath({0, 0, -24}, {0, 0, 24}, kAllNavAreas, path));
  NavMesh loaded;
  auto ok = loaded.load(file);
  ASSERT_TRUE(ok) << ok.error();
  NavPath again;
  ASSERT_TRUE(loaded.findPath({0, 0, -24}, {0, 0, 24}, kAllNavAreas, again));
  ASSERT_EQ(again.corners.size(), path.corners.size());
  // The corners are compared exactly, so the file has to bring the mesh back without rounding.
  for (size_t i = 0; i < path.corners.size(); ++i) EXPECT_EQ(again.corners[i], path.corners[i]);
  EXPECT_EQ(loaded.sourceFingerprint(), mesh.sourceFingerprint());
  EXPECT_EQ(loaded.polygonCount(), mesh.polygonCount());
  // A finished save leaves no temporary file next to the real one.
  EXPECT_FALSE(std::filesystem::exists(file + ".tmp"));
}

struct Damage {
  const char* name;
  // A plain function pointer is enough, because the lambdas in the table capture nothing.
  void (*apply)(std::string& bytes);
  const char* message;
};
void PrintTo(const Damage& c, std::ostream* os) { *os << c.name; }

class DamagedFileTest : public NavFileTest, public ::testing::WithParamInterface<Damage> {};

TEST_P(DamagedFileTest, IsRefusedAndTheMeshStaysAsItWas) {
  // The mesh in memory and the one in the file differ on purpose. The final query runs between two
  // points that have ground in the walled town but lie inside the ring's empty block, so it
  // succeeds only if the old mesh survived.
  bake(walledGround());
  NavMesh ring;
  ASSERT_TRUE(ring.bake(ringTown()));
  ASSERT_TRUE(ring.save(file));
  std::string bytes = readAll();
  GetParam().apply(bytes);
  writeAll(bytes);
  auto ok = mesh.load(file);
  ASSERT_FALSE(ok);
  EXPECT_NE(ok.error().find(GetParam().message), std::string::npos) << ok.error();
  EXPECT_NE(ok.error().find(file), std::string::npos);
  EXPECT_TRUE(mesh.findPath({0, 0, -8}, {0, 0, 8}, kAllNavAreas, path)) << "the walled ground is still loaded";
}

// Each row expects its own message, so a damaged file must fail at the matching check. XOR with
// 0x40 flips one bit and so always changes the byte. The foreign file swaps 8 bytes for 8, which
// keeps the length and spoils only the start. Cutting to 20 bytes leaves less than a header.
INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedFileTest,
    ::testing::Values(Damage{"FlippedDataByte", [](std::string& b) { b[b.size() / 2] ^= 0x40; }, "checksum"},
                      Damage{"Truncated", [](std::string& b) { b.resize(b.size() - 10); }, "truncated"},
                      Damage{"TrailingBytes", [](std::string& b) { b += "xx"; }, "trailing"},
                      Damage{"HeaderOnly", [](std::string& b) { b.resize(20); }, "too short"},
                      Damage{"ForeignFile", [](std::string& b) { b.replace(0, 8, "GIF89a.."); }, "not a baked mesh"},
                      Damage{"NewerVersion", [](std::string& b) { b[8] = 9; }, "version 9"},
                      Damage{"HugeSize", [](std::string& b) { b[15] = 0x7f; }, "damaged header"}),
    caseName<Damage>);

TEST_F(NavFileTest, MissingFileAndNothingToSaveAreErrors) {
  EXPECT_FALSE(mesh.load((dir / "absent.navmesh").string()));
  // Nothing has been baked, so save has to refuse before it creates the file.
  EXPECT_FALSE(mesh.save(file));
  EXPECT_FALSE(std::filesystem::exists(file));
}

}  // namespace
}  // namespace engine
