// Loading a scene file: objects, hierarchy, transforms, every field kind, per-component
// enabled flags, and the two phases (parse anywhere, build on the main thread with every
// field set before the first hook).
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/core/assets.h"
#include "engine/core/runtime.h"
#include "engine/scene/scene_file.h"
#include "engine/scene/scene_preparer.h"
#include "scene_test_support.h"
#include "test_classes.h"
#include "tests/support/runtime_fixture.h"

namespace {
using engine::GameObject;
using engine::scene::SceneFile;
using scenetest::Marker;
using scenetest::Mood;
using scenetest::Probe;

class SceneLoad : public engine::test::RuntimeTest {
 protected:
  SceneLoad() {
    scenetest::registerTestClasses();
    scenetest::hooks() = {};
    rt().setScenePreparer(engine::scene::sceneFilePreparer(dir_.path()));
  }
  GameObject* find(std::string_view name) { return rt().findObject(name); }

  scenetest::ScenesDir dir_;
};

TEST_F(SceneLoad, BuildsTheObjectTreeWithTransformsTagsAndFlags) {
  dir_.write("Depot.json", scenetest::kDepotScene);
  ASSERT_TRUE(rt().loadSceneNow("Depot"));
  EXPECT_TRUE(errors().empty()) << errors().front();
  EXPECT_EQ(rt().activeSceneName(), "Depot");

  GameObject* depot = find("Depot");
  ASSERT_NE(depot, nullptr);
  ASSERT_EQ(rt().activeScene()->roots().size(), 1u);  // the lamp went under the stop
  EXPECT_EQ(depot->tag(), "Respawn");
  EXPECT_EQ(depot->transform().localPosition(), engine::Vec3(1, 2, 3));
  EXPECT_EQ(depot->transform().localScale(), engine::Vec3(2, 2, 2));
  EXPECT_NEAR(depot->transform().localEulerAngles().y, 90.0f, 1e-3f);

  ASSERT_EQ(depot->children().size(), 1u);
  GameObject* stop = depot->children()[0];
  EXPECT_EQ(stop->path(), "Depot/Stop");
  EXPECT_FALSE(stop->activeSelf());
  EXPECT_EQ(find("Untagged"), nullptr);
  EXPECT_EQ(stop->tag(), "Untagged");
  ASSERT_EQ(stop->children().size(), 2u);  // nested child first, then the one placed by id
  EXPECT_EQ(stop->children()[0]->path(), "Depot/Stop/Sign");
  EXPECT_EQ(stop->children()[1]->path(), "Depot/Stop/Lamp");

  // Components keep their own enabled flag; the marker starts disabled.
  ASSERT_NE(depot->getComponent<Marker>(), nullptr);
  EXPECT_FALSE(depot->getComponent<Marker>()->enabled());
  EXPECT_EQ(depot->getComponent<Marker>()->value, 3);
  EXPECT_TRUE(depot->getComponent<Probe>()->enabled());
}

TEST_F(SceneLoad, SetsEveryFieldKind) {
  dir_.write("Depot.json", scenetest::kDepotScene);
  ASSERT_TRUE(rt().loadSceneNow("Depot"));
  ASSERT_TRUE(errors().empty()) << errors().front();
  GameObject* depot = find("Depot");
  GameObject* stop = find("Stop");
  GameObject* lamp = find("Lamp");
  const Probe& p = *depot->getComponent<Probe>();

  EXPECT_TRUE(p.flag);
  EXPECT_EQ(p.count, 7);
  EXPECT_EQ(p.speed, 2.5f);
  EXPECT_EQ(p.title, "Main depot");
  EXPECT_EQ(p.size, engine::Vec2(3, 4));
  EXPECT_EQ(p.offset, engine::Vec3(1, 0, -1));
  EXPECT_EQ(p.tint, (engine::Color{0.5f, 0.25f, 1, 1}));  // alpha defaults to 1
  EXPECT_EQ(p.mood, Mood::Angry);
  EXPECT_EQ(p.target.get(), stop);
  EXPECT_EQ(p.peer.get(), stop->getComponent<Probe>());
  ASSERT_NE(p.paint, nullptr);
  EXPECT_EQ(p.paint, engine::Assets::find<scenetest::Paint>("Red"));
  EXPECT_EQ(p.paint->color, (engine::Color{1, 0, 0, 1}));

  EXPECT_EQ(p.stop.label, "North");
  EXPECT_EQ(p.stop.seats, 4);
  EXPECT_EQ(p.stop.place.get(), lamp);
  EXPECT_EQ(p.stop.mood, Mood::Angry);
  EXPECT_EQ(p.stop.waits, (std::vector<float>{1, 2.5f}));
  ASSERT_EQ(p.stops.size(), 2u);
  EXPECT_EQ(p.stops[0].label, "A");
  EXPECT_EQ(p.stops[0].seats, 1);
  EXPECT_EQ(p.stops[1].label, "B");
  EXPECT_EQ(p.stops[1].mood, Mood::Angry);
  EXPECT_EQ(p.stops[1].seats, 0);  // unset fields of a record keep their defaults
  ASSERT_EQ(p.targets.size(), 3u);
  EXPECT_EQ(p.targets[0].get(), lamp);
  EXPECT_EQ(p.targets[1].get(), depot);
  EXPECT_FALSE(p.targets[2].isSet());
  EXPECT_EQ(p.moods, (std::vector<Mood>{Mood::Angry, Mood::Calm}));
  EXPECT_EQ(p.ints, (std::vector<int>{1, -2, 3}));
}

TEST_F(SceneLoad, SceneEventsCallTheirTargetsWithTheirArguments) {
  dir_.write("Depot.json", scenetest::kDepotScene);
  ASSERT_TRUE(rt().loadSceneNow("Depot"));
  GameObject* depot = find("Depot");
  Probe& target = *find("Stop")->getComponent<Probe>();
  const engine::SceneEvent& onDone = depot->getComponent<Probe>()->onDone;
  ASSERT_EQ(onDone.persistent.size(), 4u);
  onDone.invoke();
  EXPECT_TRUE(errors().empty()) << errors().front();
  EXPECT_EQ(target.bumps, 1);
  EXPECT_EQ(target.count, 12);
  EXPECT_EQ(target.said, "hello");
  EXPECT_EQ(target.aimed, depot);
}

TEST_F(SceneLoad, FieldsAreSetBeforeTheFirstHookAndInactiveObjectsWait) {
  dir_.write("Depot.json", scenetest::kDepotScene);
  ASSERT_TRUE(rt().loadSceneNow("Depot"));
  const Probe& p = *find("Depot")->getComponent<Probe>();
  EXPECT_EQ(p.countAtCreate, 7);
  EXPECT_TRUE(p.targetAtCreate);  // a reference to an object later in the file
  // Only the depot's probe is live; the stop's waits for its object to be shown.
  EXPECT_EQ(scenetest::hooks().created, 1);
  EXPECT_EQ(scenetest::hooks().enabled, 1);
  EXPECT_EQ(find("Stop")->getComponent<Probe>()->countAtCreate, -1);
  find("Stop")->setActive(true);
  EXPECT_EQ(find("Stop")->getComponent<Probe>()->countAtCreate, 1);
  EXPECT_EQ(scenetest::hooks().created, 2);
}

TEST_F(SceneLoad, ParsingTouchesNoRuntimeAndRunsOnAnyThread) {
  // Phase one on another thread: nothing is created and no hook runs.
  std::unique_ptr<SceneFile> parsed;
  std::string error;
  std::thread([&] {
    auto result = SceneFile::parse(scenetest::kDepotScene, "scenes/Depot.json", "Depot");
    if (result)
      parsed = std::move(result.value());
    else
      error = result.error();
  }).join();
  ASSERT_NE(parsed, nullptr) << error;
  SceneFile& file = *parsed;
  EXPECT_TRUE(file.problems().empty());
  EXPECT_EQ(file.sceneName(), "Depot");
  ASSERT_EQ(file.objects().size(), 4u);
  EXPECT_EQ(file.objects()[3].path, "Depot/Stop/Lamp");  // parents before children
  EXPECT_EQ(find("Depot"), nullptr);
  EXPECT_EQ(engine::Assets::find<scenetest::Paint>("Red"), nullptr);  // assets wait for the build
  EXPECT_EQ(scenetest::hooks().created, 0);

  // Phase two on the main thread.
  file.build(rt());
  EXPECT_TRUE(file.problems().empty()) << file.problems().front();
  ASSERT_NE(find("Depot"), nullptr);
  EXPECT_EQ(scenetest::hooks().created, 1);
  file.build(rt());  // a second build is refused, not doubled
  EXPECT_EQ(file.problems().size(), 1u);
  EXPECT_EQ(scenetest::hooks().created, 1);
}

TEST_F(SceneLoad, AsynchronousLoadWithHeldActivation) {
  dir_.write("Depot.json", scenetest::kDepotScene);
  auto op = rt().loadSceneAsync("Depot");
  op->allowSceneActivation = false;
  // The file is read on a loader thread: give it time (a bound against a hang, not a speed
  // target), then the load must hold at 0.9 for as many frames as it takes.
  for (int i = 0; i < 10000 && op->progress() < 0.9f; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    step();
  }
  ASSERT_GE(op->progress(), 0.9f);
  step(3);
  EXPECT_EQ(op->progress(), 0.9f);
  EXPECT_FALSE(op->isDone());
  EXPECT_EQ(find("Depot"), nullptr);
  op->allowSceneActivation = true;
  ASSERT_TRUE(stepUntil([&] { return op->isDone(); }));
  ASSERT_NE(find("Depot"), nullptr);
  EXPECT_EQ(find("Depot")->getComponent<Probe>()->count, 7);
  EXPECT_FALSE(op->failed());
}

TEST_F(SceneLoad, AMaterialRecolouredByOneSceneShowsInTheNext) {
  // Named assets live for the process: a later scene's declaration updates the same object.
  dir_.write("Depot.json", scenetest::kDepotScene);
  dir_.write("Night.json", R"({"scene": "Night", "assets": {"paints": {"Red": {"color": [0.5, 0, 0, 1]}}},
                               "objects": [{"name": "Sky"}]})");
  ASSERT_TRUE(rt().loadSceneNow("Depot"));
  scenetest::Paint* red = engine::Assets::find<scenetest::Paint>("Red");
  ASSERT_NE(red, nullptr);
  ASSERT_TRUE(rt().loadSceneNow("Night"));
  EXPECT_EQ(engine::Assets::find<scenetest::Paint>("Red"), red);
  EXPECT_EQ(red->color, (engine::Color{0.5f, 0, 0, 1}));
}

TEST_F(SceneLoad, ScenesAreFoundByNameOrPathAndNamesStayInTheFolder) {
  dir_.write("Depot.json", scenetest::kDepotScene);
  const auto elsewhere = dir_.path().parent_path() / "Custom.json";
  std::ofstream(elsewhere) << R"({"scene": "Anything", "objects": [{"name": "Here"}]})";
  EXPECT_TRUE(rt().loadSceneNow(elsewhere.string()));  // a path need not match its scene name
  EXPECT_NE(find("Here"), nullptr);

  for (const char* bad : {"../Depot", "Depot/x", "", "Depot;rm"}) {
    SCOPED_TRACE(bad);
    clearLog();
    EXPECT_FALSE(rt().loadSceneNow(bad));
    EXPECT_EQ(errors().size(), 1u);
  }
  clearLog();
  EXPECT_FALSE(rt().loadSceneNow("Missing"));
  ASSERT_EQ(errors().size(), 1u);
  EXPECT_NE(errors()[0].find("scenes/Missing.json: no such file"), std::string::npos) << errors()[0];
}

}  // namespace
