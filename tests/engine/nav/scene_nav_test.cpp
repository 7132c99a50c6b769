// The scene's mesh: baked from its NavSurfaces, rebaked when they change, cached in a file.
#include "engine/nav/scene_nav.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "engine/core/object.h"
#include "engine/nav/nav_surface.h"
#include "engine/scene/scene_file.h"
#include "tests/support/runtime_fixture.h"

namespace engine {
namespace {

// Checks when the navigation mesh is baked, reused, cached in files or refused, by asking for
// paths and reading the bake count. A test stages objects carrying NavSurface and then calls a
// path query; the bake happens inside that query, so a scene change shows up in the count only
// after the next one. Most checks share one layout, a wall across a square of ground, where two
// corners mean the straight way is open and three or more mean a detour.
class SceneNavTest : public test::RuntimeTest {
 protected:
  ~SceneNavTest() override {
    SceneNav::removeGeometrySource("test walls");  // sources are process-wide
    SceneNav::removeGeometrySource("broken");
  }
  /// Ground 40 m square with a wall across its middle, each on its own object.
  void buildWalledGround() {
    stage([&] {
      GameObject* ground = object("Ground");
      // The slab is 0.2 m thick and sits 0.1 m down, so its top is at y = 0, the height of both
      // query points.
      ground->transform().setPosition({0, -0.1f, 0});
      ground->addComponent<NavSurface>()->size = {40, 0.2f, 40};
      wall = object("Wall");
      wall->transform().setPosition({0, 1.5f, 0});
      auto* s = wall->addComponent<NavSurface>();
      s->walkable = false;
      // The wall spans x = -15 to 15 on ground that ends at 20, which leaves a 5 m gap at either
      // end. Not walkable, it blocks the line from z = -8 to z = 8.
      s->size = {30, 3, 1};
    });
  }
  bool query() { return NavMesh::calculatePath({0, 0, -8}, {0, 0, 8}, kAllNavAreas, path); }
  GameObject* wall = nullptr;
  NavPath path;
};

TEST_F(SceneNavTest, SurfacesOfTheSceneAreBakedOnTheFirstQuery) {
  buildWalledGround();
  ASSERT_TRUE(query());
  // Start and end make two corners, so a third proves at least one turn.
  EXPECT_GE(path.corners.size(), 3u) << "round the wall";
  EXPECT_EQ(SceneNav::of(rt()).bakeCount(), 1);
  ASSERT_TRUE(query());
  EXPECT_EQ(SceneNav::of(rt()).bakeCount(), 1) << "the next query reuses the mesh";
  EXPECT_TRUE(logged("baked"));
}

TEST_F(SceneNavTest, HidingAnObstacleRebakesAndTheWayOpens) {
  buildWalledGround();
  ASSERT_TRUE(query());
  wall->setActive(false);
  ASSERT_TRUE(query());
  EXPECT_EQ(path.corners.size(), 2u) << "straight across once the wall is gone";
  EXPECT_EQ(SceneNav::of(rt()).bakeCount(), 2);
  // Two changes in a row must both be noticed: a mesh kept from the hidden state would still give
  // the straight path here.
  wall->setActive(true);
  ASSERT_TRUE(query());
  EXPECT_GE(path.corners.size(), 3u);
}

TEST_F(SceneNavTest, TrianglesOfASurfaceAreBakedInItsObjectsPlace) {
  stage([&] {
    GameObject* road = object("Road");
    road->transform().setPosition({100, 0, 0});
    auto* s = road->addComponent<NavSurface>();
    // These vertices are local to the road object, a strip 10 m wide and 40 m long around its own
    // origin. With the object at x = 100 the baked strip covers x = 95 to 105.
    s->vertices = {{-5, 0, -20}, {5, 0, -20}, {5, 0, 20}, {-5, 0, 20}};
    s->indices = {0, 1, 2, 0, 2, 3};
  });
  ASSERT_TRUE(NavMesh::calculatePath({100, 0, -15}, {100, 0, 15}, kAllNavAreas, path));
  EXPECT_NEAR(path.corners.back().x, 100, 0.01f);
  // Were the object's position ignored, the strip would lie round x = 0 and this query would
  // succeed.
  EXPECT_FALSE(NavMesh::calculatePath({0, 0, -15}, {0, 0, 15}, kAllNavAreas, path));
}

TEST_F(SceneNavTest, BadTrianglesAreLoggedAndTheRestIsBaked) {
  stage([&] {
    object("Ground")->addComponent<NavSurface>()->size = {40, 0.2f, 40};
    auto* bad = object("Broken")->addComponent<NavSurface>();
    bad->vertices = {{0, 0, 0}};
    // With a single vertex, indices 1 and 2 point past the end of the list. The fault has to stay
    // with this surface, so the ground beside it still gives a path.
    bad->indices = {0, 1, 2};
  });
  EXPECT_TRUE(NavMesh::calculatePath({0, 0, -8}, {0, 0, 8}, kAllNavAreas, path));
  EXPECT_TRUE(logged("NavSurface on Broken"));
}

TEST_F(SceneNavTest, CacheFolderKeepsOneFilePerSetOfSurfaces) {
  const auto dir = std::filesystem::temp_directory_path() / "kerbside_nav_cache";
  // A failed ASSERT returns before the cleanup at the end, so files may remain from an earlier
  // run. They would be read in place of a bake and upset the counts.
  std::filesystem::remove_all(dir);
  buildWalledGround();
  SceneNav& nav = SceneNav::of(rt());
  // The test doesn't create this folder; the cache has to, or the directory_iterator below would
  // throw.
  nav.setCacheFolder((dir / "nav").string());
  ASSERT_TRUE(query());
  wall->setActive(false);  // the next level shows other surfaces
  ASSERT_TRUE(query());
  EXPECT_EQ(nav.bakeCount(), 2);
  size_t files = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir / "nav")) files += e.path().extension() == ".navmesh";
  EXPECT_EQ(files, 2u);

  wall->setActive(true);  // back to the first level: read, not baked
  ASSERT_TRUE(query());
  wall->setActive(false);
  ASSERT_TRUE(query());
  // Still two bakes after four queries: both returns to a known set of surfaces were served from
  // the files.
  EXPECT_EQ(nav.bakeCount(), 2);
  // The last query ran with the wall hidden, so two corners also show that the file read was the
  // one for that set.
  EXPECT_EQ(path.corners.size(), 2u);
  std::filesystem::remove_all(dir);
}

TEST_F(SceneNavTest, GeometrySourcesAddToTheBake) {
  // A module that knows other components (colliders) hands their boxes in as obstacles.
  SceneNav::addGeometrySource("test walls", [](Runtime& r, NavGeometry& g) {
    // This object has a transform but no NavSurface, so the detour can come from nowhere but this
    // box. In a scene without the object the source adds nothing.
    if (GameObject* w = r.findObject("ColliderWall"))
      g.addBox(w->transform().localToWorld(), {0, 0, 0}, {30, 3, 1}, NavGeometry::kObstacle);
  });
  // A source that throws must cost no more than its own geometry: the bake goes on and the message
  // is logged under the source's name.
  SceneNav::addGeometrySource("broken", [](Runtime&, NavGeometry&) { throw std::runtime_error("no collider table"); });
  stage([&] {
    object("Ground")->addComponent<NavSurface>()->size = {40, 0.2f, 40};
    object("ColliderWall")->transform().setPosition({0, 1.5f, 0});
  });
  EXPECT_TRUE(query());
  EXPECT_GE(path.corners.size(), 3u) << "round the wall the source added";
  EXPECT_TRUE(logged("navigation geometry from broken: no collider table"));
}

TEST_F(SceneNavTest, SurfacesComeFromTheSceneFile) {
  // The component types must be registered before the scene is instantiated, so that the name
  // "NavSurface" in the JSON can be resolved.
  registerNavComponents();
  auto file = scene::SceneFile::parse(R"({"scene": "Block", "objects": [
      {"name": "Ground", "position": [0, -0.1, 0], "components": [{"type": "NavSurface", "fields": {"size": [40, 0.2, 40]}}]},
      {"name": "Wall", "position": [0, 1.5, 0],
       "components": [{"type": "NavSurface", "fields": {"size": [30, 3, 1], "walkable": false}}]},
      {"name": "Ramp", "components": [{"type": "NavSurface", "fields": {"area": "two"}}]}]})",
                                      "scenes/Block.json");
  ASSERT_TRUE(file) << file.error();
  (*file)->instantiate(rt());
  // The ramp gives its area as a string the field can't take. The report names file, object and
  // field, and the other objects still load.
  EXPECT_TRUE(logged("scenes/Block.json: Ramp: NavSurface.area"));
  ASSERT_TRUE(query());
  EXPECT_GE(path.corners.size(), 3u) << "round the wall";
}

TEST_F(SceneNavTest, SceneSettingsChooseTheAgent) {
  buildWalledGround();
  NavSettings* settings = nullptr;
  stage([&] {
    settings = object("Navigation")->addComponent<NavSettings>();
    // With a radius of 3 m the agent needs 6 m of clear width.
    settings->agentRadius = 3;  // a bus: the 5 m gaps beside the wall are too tight
  });
  EXPECT_FALSE(query());
  settings->setEnabled(false);
  EXPECT_TRUE(query()) << "the runtime's car-sized agent fits";
  // Set while the component is off, so the bad value first counts when the settings are enabled
  // again. The query then fails and logs the reason.
  settings->cellSize = 0;
  settings->setEnabled(true);
  EXPECT_FALSE(query());
  EXPECT_TRUE(logged("cell sizes must be above 1 cm"));
}

TEST_F(SceneNavTest, SceneWithoutSurfacesHasNoPathsAndNoErrors) {
  stage([&] { object("Menu"); });
  EXPECT_FALSE(query());
  EXPECT_TRUE(path.corners.empty());
  // An empty scene is a normal state, such as a menu: the query returns false without logging an
  // error.
  EXPECT_TRUE(errors().empty());
}

TEST_F(SceneNavTest, BakedFileIsUsedWhileItMatchesAndRewrittenWhenStale) {
  const auto dir = std::filesystem::temp_directory_path() / "kerbside_scene_nav";
  std::filesystem::create_directories(dir);
  const std::string file = (dir / "walled.navmesh").string();
  // A file left by an earlier run could match these surfaces and be read, and the first count
  // would then be 0 instead of 1.
  std::filesystem::remove(file);
  buildWalledGround();
  SceneNav& nav = SceneNav::of(rt());
  nav.setBakedFile(file);
  ASSERT_TRUE(query());
  EXPECT_EQ(nav.bakeCount(), 1);
  ASSERT_TRUE(std::filesystem::exists(file)) << "the bake was written";

  nav.mesh().clear();  // as a fresh start with the file present
  // Dropping the mesh in memory and naming the file again makes the next query look at the file
  // first.
  nav.setBakedFile(file);
  ASSERT_TRUE(query());
  EXPECT_EQ(nav.bakeCount(), 1) << "read from the file, not baked";

  wall->setActive(false);  // the scene changed: the file is stale
  ASSERT_TRUE(query());
  EXPECT_EQ(nav.bakeCount(), 2);
  EXPECT_EQ(path.corners.size(), 2u);

  // The temporary stream closes at the end of this statement, so the damaged content is on disk
  // before the query opens the file.
  std::ofstream(file, std::ios::binary | std::ios::trunc) << "not a mesh";
  nav.mesh().clear();
  nav.setBakedFile(file);
  ASSERT_TRUE(query()) << "a damaged file is baked over";
  EXPECT_EQ(nav.bakeCount(), 3);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace engine
