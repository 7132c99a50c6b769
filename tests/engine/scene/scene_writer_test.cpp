// Writing live objects back as a scene file: what is written loads again into the same
// objects, fields and references, and writes out the same text.
#include "engine/scene/scene_writer.h"

#include <gtest/gtest.h>

#include "engine/core/runtime.h"
#include "engine/scene/scene_preparer.h"
#include "scene_test_support.h"
#include "test_classes.h"
#include "tests/support/runtime_fixture.h"

namespace {
using engine::GameObject;
using nlohmann::json;
using scenetest::Probe;

class SceneWriter : public engine::test::RuntimeTest {
 protected:
  SceneWriter() {
    scenetest::registerTestClasses();
    rt().setScenePreparer(engine::scene::sceneFilePreparer(dir_.path()));
  }
  // The active scene written out, renamed to `name` and loaded in its place.
  json writeAndReload(const std::string& name) {
    json written = engine::scene::writeScene(*rt().activeScene());
    written["scene"] = name;
    dir_.write(name + ".json", written.dump(2));
    EXPECT_TRUE(rt().loadSceneNow(name));
    step();  // the old scene's objects go at the frame's destruction flush
    return written;
  }
  scenetest::ScenesDir dir_;
};

TEST_F(SceneWriter, RoundTripKeepsObjectsFieldsAndReferences) {
  dir_.write("Depot.json", scenetest::kDepotScene);
  ASSERT_TRUE(rt().loadSceneNow("Depot"));
  // Run-time changes are what the writer must catch, not just what the file said.
  GameObject* depot = rt().findObject("Depot");
  depot->getComponent<Probe>()->title = "Renamed \"depot\"";
  depot->getComponent<Probe>()->speed = 0.1f;

  const json first = writeAndReload("Copy");
  EXPECT_TRUE(errors().empty()) << errors().front();
  EXPECT_EQ(rt().activeSceneName(), "Copy");
  depot = rt().findObject("Depot");
  ASSERT_NE(depot, nullptr);
  GameObject* stop = rt().findObject("Stop");
  GameObject* lamp = rt().findObject("Lamp");
  ASSERT_NE(stop, nullptr);
  ASSERT_NE(lamp, nullptr);
  EXPECT_EQ(lamp->path(), "Depot/Stop/Lamp");
  EXPECT_FALSE(stop->activeSelf());
  EXPECT_EQ(depot->tag(), "Respawn");
  EXPECT_EQ(depot->transform().localPosition(), engine::Vec3(1, 2, 3));

  const Probe& p = *depot->getComponent<Probe>();
  EXPECT_EQ(p.title, "Renamed \"depot\"");
  EXPECT_EQ(p.speed, 0.1f);  // floats come back exactly
  EXPECT_EQ(p.count, 7);
  EXPECT_EQ(p.mood, scenetest::Mood::Angry);
  EXPECT_EQ(p.target.get(), stop);
  EXPECT_EQ(p.peer.get(), stop->getComponent<Probe>());
  EXPECT_EQ(p.stop.place.get(), lamp);
  EXPECT_EQ(p.targets[0].get(), lamp);
  EXPECT_FALSE(p.targets[2].isSet());
  EXPECT_EQ(p.paint, engine::Assets::find<scenetest::Paint>("Red"));
  EXPECT_EQ(p.stops[1].label, "B");
  ASSERT_EQ(p.onDone.persistent.size(), 4u);
  EXPECT_EQ(p.onDone.persistent[1].operation, "SetCount");
  EXPECT_EQ(std::get<int>(p.onDone.persistent[1].argument), 12);
  EXPECT_EQ(p.onDone.persistent[3].target.get(), stop);
  EXPECT_EQ(std::get<engine::Ref<GameObject>>(p.onDone.persistent[3].argument).get(), depot);
  EXPECT_FALSE(depot->getComponent<scenetest::Marker>()->enabled());

  // Writing the reloaded scene gives the same file.
  json second = engine::scene::writeScene(*rt().activeScene());
  second["scene"] = first["scene"];
  EXPECT_EQ(second, first) << second.dump(2);
}

TEST_F(SceneWriter, AReferenceToADestroyedObjectIsWrittenAsSuchAndReportedOnLoad) {
  dir_.write("Depot.json", scenetest::kDepotScene);
  ASSERT_TRUE(rt().loadSceneNow("Depot"));
  rt().destroy(rt().findObject("Lamp"));
  step();
  const json written = engine::scene::writeScene(*rt().activeScene());
  const json& fields = written["objects"][0]["components"][0]["fields"];
  EXPECT_EQ(fields["targets"][0], "(destroyed)");
  EXPECT_EQ(fields["stop"]["place"], "(destroyed)");
  EXPECT_EQ(fields["targets"][2], nullptr);  // never set stays null

  clearLog();
  writeAndReload("Copy");
  EXPECT_EQ(errors(), (std::vector<std::string>{
                          "scenes/Copy.json: Depot: Probe.stop.place: no object with id '(destroyed)'",
                          "scenes/Copy.json: Depot: Probe.targets[0]: no object with id '(destroyed)'",
                      }));
}

}  // namespace
