// The physics components and collision meshes as scene files write them.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/physics/physics.h"
#include "engine/scene/scene_file.h"
#include "engine/vehicle/vehicle.h"
#include "tests/support/runtime_fixture.h"

namespace engine::test {
namespace {

using scene::SceneFile;

// Loads physics and vehicle components and collision meshes from scene JSON, then checks either
// that the scene runs or that a faulty mesh is reported. The load helper wraps the given assets
// and objects in a scene, parses and instantiates it, and returns the list of problems. One test
// steps a full scene and looks at the results; the parameterised one feeds in one broken mesh at a
// time and expects a single problem and an untouched existing mesh.
class PhysicsSceneFile : public RuntimeTest {
 public:
  // The types are registered here, ahead of any load, so that scene files can name them.
  PhysicsSceneFile() : world(std::make_unique<PhysicsWorld>(rt())) {
    registerPhysicsComponents();
    registerVehicleComponents();
    setFrameDelta(GameTime::kFixedStep);
  }
  std::unique_ptr<PhysicsWorld> world;

  std::vector<std::string> load(const std::string& assets, const std::string& objects) {
    // `assets` must be a complete JSON object and `objects` a comma-separated list without its
    // brackets.
    const std::string text =
        R"({"scene": "T", "assets": {"collisionMeshes": )" + assets + R"(}, "objects": [)" + objects + "]}";
    auto parsed = SceneFile::parse(text, "scenes/T.json", "T");
    EXPECT_TRUE(parsed) << parsed.error();
    // EXPECT_TRUE doesn't stop the function, so this leaves before the missing value is used. The
    // non-empty list also fails callers that expect no problems.
    if (!parsed) return {"unparsed"};
    parsed.value()->instantiate(rt());
    return parsed.value()->problems();
  }
};

// The index order turns both triangles' normals upwards, towards what rests on the road.
const char* kRoad = R"({"Road": {"vertices": [[-50, 0, -50], [50, 0, -50], [50, 0, 50], [-50, 0, 50]],
                                  "indices": [0, 2, 1, 0, 3, 2]}})";

TEST_F(PhysicsSceneFile, BodiesCollidersAndAVehicleLoadAndRun) {
  const auto problems = load(kRoad, R"(
    {"name": "Road", "components": [{"type": "MeshCollider", "fields": {"mesh": "Road"}}]},
    {"name": "Crate", "tag": "Pickable", "position": [5, 3, 0], "components": [
      {"type": "RigidBody", "fields": {"mass": 20, "linearDrag": 0.05, "useGravity": true, "isKinematic": false}},
      {"type": "BoxCollider", "fields": {"size": [1, 1, 1], "center": [0, 0, 0]}}]},
    {"name": "Stop", "tag": "Drop", "position": [0, 1, 10], "components": [
      {"type": "BoxCollider", "fields": {"isTrigger": true, "size": [4, 2, 4]}}]},
    {"name": "Taxi", "tag": "Player", "position": [0, 1, 0], "components": [
      {"type": "RigidBody", "fields": {"mass": 1200}},
      {"type": "BoxCollider", "fields": {"size": [2, 1, 4]}},
      {"type": "VehicleController", "fields": {"topSpeed": 60, "engineForce": 3500, "driveAxle": 1}}]})");
  // The message is evaluated only when the check fails, so front() isn't called on an empty list.
  EXPECT_TRUE(problems.empty()) << problems.front();
  step(100);
  GameObject* crate = rt().findObject("Crate");
  ASSERT_NE(crate, nullptr);
  // The crate drops from y = 3, and a 1 m box at rest has its centre at 0.5.
  EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.05f);
  auto* taxi = rt().findObject("Taxi")->getComponent<VehicleController>();
  EXPECT_TRUE(taxi->ready());
  // The road is the one thing under the taxi, so four grounded wheels also prove that the mesh
  // reached its collider.
  EXPECT_EQ(taxi->wheelsOnGround(), 4);
  EXPECT_FLOAT_EQ(taxi->topSpeed, 60);
  EXPECT_TRUE(errors().empty());
}

struct MeshFault {
  const char* name;
  const char* desc;
  const char* why;
};
// Lets the test framework print a case by its name instead of its raw bytes.
void PrintTo(const MeshFault& f, std::ostream* os) { *os << f.name; }

class BadCollisionMesh : public PhysicsSceneFile, public ::testing::WithParamInterface<MeshFault> {};

TEST_P(BadCollisionMesh, IsReportedAndLeavesTheMeshAsItWas) {
  // A valid mesh already holds the name "Road". A refused description must not leave it emptied or
  // half replaced, hence the size checks at the end.
  auto& mesh = Assets::emplace<CollisionMesh>("Road");
  mesh.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
  mesh.indices = {0, 2, 1};
  const auto problems = load(std::string(R"({"Road": )") + GetParam().desc + "}", R"({"name": "Empty"})");
  // Stops here on any other count, because the next line reads problems[0].
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].find(GetParam().why), std::string::npos) << problems[0];
  EXPECT_EQ(mesh.vertices.size(), 3u);
  EXPECT_EQ(mesh.indices.size(), 3u);
}

// The number in a message is the position in the list: in [0, 1, 3] the entry at position 2 is
// bad, as three vertices allow 0 to 2. The lone -1 is also no whole triangle, yet its report is
// about the index, so that check comes before the count.
const MeshFault kMeshFaults[] = {
    {"NoIndices", R"({"vertices": [[0, 0, 0]]})", "needs a list of \"vertices\" and a list of \"indices\""},
    {"ShortVertex", R"({"vertices": [[0, 0]], "indices": []})", "vertex 0 is not three numbers"},
    {"IndexOutOfRange", R"({"vertices": [[0, 0, 0], [1, 0, 0], [0, 0, 1]], "indices": [0, 1, 3]})",
     "index 2 is not a vertex number below 3"},
    {"NegativeIndex", R"({"vertices": [[0, 0, 0]], "indices": [-1]})", "index 0 is not a vertex number"},
    {"HalfATriangle", R"({"vertices": [[0, 0, 0], [1, 0, 0]], "indices": [0, 1]})", "not whole triangles"},
};
INSTANTIATE_TEST_SUITE_P(Faults, BadCollisionMesh, ::testing::ValuesIn(kMeshFaults),
                         [](const ::testing::TestParamInfo<MeshFault>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace engine::test
