// The check behind --validate-scenes: every scene file of a folder, one line per fault,
// files in name order, and no hook of any scene runs.
#include "engine/scene/scene_validate.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "scene_test_support.h"
#include "test_classes.h"

namespace {
using engine::scene::validateScenes;

// The engine's log echo and the hook counters are process-wide, so the fixture sets both for each
// test, and each test gets a scenes folder of its own.
class ValidateScenes : public ::testing::Test {
 protected:
  ValidateScenes() {
    scenetest::registerTestClasses();
    // The counts outlive a test. Without this reset, the check that no hook ran could fail because
    // of probes created earlier in the same process.
    scenetest::hooks() = {};
    engine::log::setEcho(false);
  }
  ~ValidateScenes() override { engine::log::setEcho(true); }
  scenetest::ScenesDir dir_;
};

// Depot.json is written first and is sound, so it adds no line, and notes.txt is passed over.
// Bad.json has two faults in one object and gives two lines, so checking goes on past the first.
TEST_F(ValidateScenes, ReportsEveryFaultOfEveryFileInNameOrder) {
  dir_.write("Depot.json", scenetest::kDepotScene);
  dir_.write("Bad.json", R"({"scene": "Bad", "objects": [
      {"name": "Bus", "components": [{"type": "Rocket"}, {"type": "Probe", "fields": {"target": "gone"}}]}]})");
  dir_.write("Broken.json", "{\"scene\": \"Broken\", ");
  dir_.write("Misnamed.json", R"({"scene": "Other", "objects": []})");
  dir_.write("notes.txt", "not a scene");
  const std::vector<std::string> expected = {
      "scenes/Bad.json: Bus: unknown component type 'Rocket'",
      "scenes/Bad.json: Bus: Probe.target: no object with id 'gone'",
      "scenes/Broken.json:1:21: malformed JSON: syntax error while parsing object key - unexpected end of input; "
      "expected string literal",
      "scenes/Misnamed.json: declares scene 'Other' but is the file of 'Misnamed'",
  };
  EXPECT_EQ(validateScenes(dir_.path()), expected);
  // Checked, not played: no scene's hooks ran and no runtime is left behind.
  EXPECT_EQ(scenetest::hooks().created, 0);
  EXPECT_FALSE(engine::Runtime::exists());
}

TEST_F(ValidateScenes, SoundScenesGiveNoLines) {
  dir_.write("Depot.json", scenetest::kDepotScene);
  dir_.write("Empty.json", R"({"scene": "Empty", "objects": []})");
  EXPECT_TRUE(validateScenes(dir_.path()).empty());
}

// The fixture's folder exists but holds nothing, while "nope" is never created. Each case gives
// one line naming the full path.
TEST_F(ValidateScenes, AMissingOrEmptyFolderIsOneLine) {
  EXPECT_EQ(validateScenes(dir_.path()), std::vector<std::string>{dir_.path().string() + ": no scene files"});
  const auto missing = dir_.path() / "nope";
  EXPECT_EQ(validateScenes(missing), std::vector<std::string>{missing.string() + ": no such directory"});
}

}  // namespace
