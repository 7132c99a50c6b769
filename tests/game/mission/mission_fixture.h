#pragma once
// A level ready for a mission script: the level controller, the level number, the level
// loader with its drop-off and characters, the route guide, and the player's vehicle with
// its rigid body and the script. Every object field of the script gets its own object
// (with an animator, and the fuel scene's lerp on "lerp"), named after the field; every
// pose field a distinct value, so a table of stops can check each row's effects.
#include <map>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <vector>

#include "engine/animation/animation.h"
#include "engine/animation/animator.h"
#include "engine/core/object.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/line_renderer.h"
#include "engine/scene/class_registry.h"
#include "engine/ui/text.h"
#include "game/actors/lerp.h"
#include "game/level/GameManager.h"
#include "game/level/KV_GameController.h"
#include "game/level/LevelLoader.h"
#include "game/navigation/MapeLine1.h"
#include "game/progress/KV_SaveData.h"
#include "tests/game/game_fixture.h"

namespace mission_test {
enum class Outcome { Completed, RouteToDropOff, RouteToCharacters };

// What one stop must do when the vehicle enters it, and after its wait.
struct Stop {
  const char* tag;
  const char* posePosition;
  const char* poseRotation;
  float drag;
  double wait;  // seconds from entering to handing control back (or completing)
  Outcome outcome;
  bool revealsDropOff, revealsCharacters;
  const char* canvas;       // the canvas the row hides and the sequence shows again ("" none)
  const char* sceneCamera;  // shown by the row, hidden again at the end ("" none)
  const char* drivingView;  // hidden by the row, shown again at the end
  bool opensDoors;
  std::vector<const char*> walkers;
  const char* hiddenAtEnd;  // a marker the sequence hides ("" none)
};

inline void PrintTo(const Stop& s, std::ostream* os) { *os << s.tag; }
inline std::string stopName(const ::testing::TestParamInfo<Stop>& info) { return info.param.tag; }
}  // namespace mission_test

template <class Script>
class MissionTest : public GameTest {
 protected:
  using GameObject = engine::GameObject;

  MissionTest() {
    engine::registerAnimationComponents();
    engine::registerPhysicsComponents();
    KV_SaveData::instance.CurrentLevel = 0;
    rt.beginStaging();
    buildLevel();
    vehicle = rt.createObject("Bus");
    body = vehicle->addComponent<engine::RigidBody>();
    body->setLinearDrag(kDriving);
    script = vehicle->addComponent<Script>();
    fillFields();
    rt.endStaging();
    frame();
  }

  static constexpr float kDriving = 0.05f;

  void frame() { rt.frame(1.0 / 50); }
  /// Frames covering `s` seconds of real time (game time when the scale is 1).
  void seconds(double s) {
    for (int i = 0, n = static_cast<int>(s * 50 + 0.5); i < n; ++i) frame();
  }
  void enter(const char* tag) {
    GameObject* volume = rt.createObject(std::string("Volume ") + tag);
    volume->setTag(tag);
    rt.sendTriggerEnter(*vehicle, *volume);
  }

  /// Enters the stop and checks what it does at once, just before its wait ends, and after.
  void checkStop(const mission_test::Stop& s) {
    using mission_test::Outcome;

    if (s.outcome == Outcome::RouteToCharacters) {  // the characters come after the drop-off
      guide->pick1 = false;
      guide->Drop1 = true;
    }
    for (const char* o : {s.canvas, s.drivingView, s.hiddenAtEnd})
      if (*o) field(o)->setActive(true);
    if (*s.sceneCamera) field(s.sceneCamera)->setActive(false);
    vehicle->transform().setPosition({50, 0, 50});

    enter(s.tag);
    EXPECT_TRUE(errors().empty());
    EXPECT_FLOAT_EQ(body->linearDrag(), s.drag);
    EXPECT_NEAR(glm::distance(vehicle->transform().localPosition(), pose(s.posePosition)), 0, 1e-5);
    EXPECT_NEAR(std::abs(glm::dot(vehicle->transform().rotation(), engine::quatFromEuler(pose(s.poseRotation)))), 1,
                1e-5);
    EXPECT_EQ(dropOff->activeSelf(), s.revealsDropOff);
    EXPECT_EQ(characters->activeSelf(), s.revealsCharacters);
    if (*s.canvas) {
      EXPECT_FALSE(shown(s.canvas));
    }
    if (*s.sceneCamera) {
      EXPECT_TRUE(shown(s.sceneCamera));
    }
    if (*s.drivingView) {
      EXPECT_FALSE(shown(s.drivingView));
    }
    if (s.opensDoors) {
      EXPECT_TRUE(animatorOn("Door") && animatorOn("Door1"));
      EXPECT_TRUE(flag("Door", "open") && flag("Door1", "Open"));
    }
    for (const char* w : s.walkers) EXPECT_TRUE(flag(w, "Walking")) << w;

    seconds(s.wait - 0.1);
    EXPECT_FLOAT_EQ(body->linearDrag(), s.drag) << "still parked just before the end of the wait";
    EXPECT_EQ(completions, 0);
    seconds(0.2);
    EXPECT_FLOAT_EQ(body->linearDrag(), kDriving);
    switch (s.outcome) {
      case Outcome::Completed: EXPECT_EQ(completions, 1); break;
      case Outcome::RouteToDropOff: EXPECT_TRUE(!guide->pick1 && guide->Drop1); break;
      case Outcome::RouteToCharacters: EXPECT_TRUE(!guide->Drop1 && guide->Drop2); break;
    }
    if (s.outcome != Outcome::Completed) {
      EXPECT_EQ(completions, 0);
    }
    if (*s.canvas) {
      EXPECT_TRUE(shown(s.canvas));
    }
    if (*s.sceneCamera) {
      EXPECT_FALSE(shown(s.sceneCamera));
    }
    if (*s.drivingView) {
      EXPECT_TRUE(shown(s.drivingView));
    }
    if (s.opensDoors) {
      EXPECT_FALSE(flag("Door", "open") || flag("Door1", "Open"));
    }
    if (*s.hiddenAtEnd) {
      EXPECT_FALSE(shown(s.hiddenAtEnd));
    }
    EXPECT_TRUE(errors().empty()) << errors().front();
  }

  engine::GameObject* field(const std::string& name) const { return fieldObjects.at(name); }
  engine::Vec3 pose(const std::string& name) const { return poses.at(name); }
  bool shown(const std::string& name) const { return field(name)->activeSelf(); }
  bool flag(const std::string& object, const char* parameter) const {
    const engine::GameObject* o = field(object);
    return o->getComponent<engine::Animator>()->getBool(parameter);
  }
  bool animatorOn(const std::string& object) const {
    const engine::GameObject* o = field(object);
    return o->getComponent<engine::Animator>()->enabled();
  }

  KV_GameController* controller = nullptr;
  MapeLine1* guide = nullptr;
  GameObject* dropOff = nullptr;
  GameObject* characters = nullptr;
  GameObject* vehicle = nullptr;
  engine::RigidBody* body = nullptr;
  Script* script = nullptr;
  int completions = 0;
  std::map<std::string, GameObject*> fieldObjects;
  std::map<std::string, engine::Vec3> poses;

 private:
  // Resolves the ids of field values written by this fixture: every id is a field name.
  struct Ids : engine::scene::FieldContext {
    explicit Ids(const std::map<std::string, GameObject*>& o) : objects(o) {}
    GameObject* object(const nlohmann::json& id) override { return objects.at(id.get<std::string>()); }
    void error(const std::string& message) override { ADD_FAILURE() << message; }
    const std::map<std::string, GameObject*>& objects;
  };

  void buildLevel() {
    GameObject* level = rt.createObject("Level");
    level->addComponent<GameManager>()->LevelNo = 0;
    dropOff = rt.createObject("DropOff", level);
    characters = rt.createObject("DropOffCharacters", level);
    dropOff->setActive(false);
    characters->setActive(false);
    GameObject* route = rt.createObject("Route", level);
    route->addComponent<engine::render::LineRenderer>();
    guide = route->addComponent<MapeLine1>();
    auto* loader = level->addComponent<LevelLoader>();
    loader->PickUp = {rt.createObject("PickUp", level)};
    loader->DropOff = {dropOff};
    loader->DroopCharacters = {characters};
    loader->MapPoint = guide;

    controller = rt.createObject("Controller", level)->template addComponent<KV_GameController>();
    controller->playableLevels = 1;
    controller->levels.resize(1);
    controller->levels[0].LevelObject = rt.createObject("LevelRoot", level);
    controller->levels[0].SpawnPoint = rt.createObject("Spawn", level);
    Game_Dialogues& ui = controller->Game_Elements;
    for (auto* ref : {&ui.levelCompleteText, &ui.LevelComplete, &ui.levelFailedText, &ui.LevelFailed,
                      &ui.gameCompleteRewardCoinsObj, &ui.doubleRewardBtn, &ui.PauseMenu, &ui.LoadingScreen, &ui.Timer,
                      &ui.objectivePanel})
      *ref = rt.createObject("Ui", level);
    for (auto* ref : {&ui.levelCompleteReward, &ui.Timer_txt, &ui.objectiveText})
      *ref = rt.createObject("UiText", level)->template addComponent<engine::ui::Text>();
    ui.levelFailedText->setActive(false);
    controller->PlayerOff = rt.createObject("PlayerOff", level);
    controller->Env = rt.createObject("Env", level);
    controller->LevelCompleteEvent.addListener([this](const engine::Arg&) { ++completions; });
  }

  void fillFields() {
    const auto* cls = engine::scene::ClassRegistry::global().findComponent(typeid(Script));
    ASSERT_NE(cls, nullptr);
    float n = 1;
    for (const auto& f : cls->fields) {
      if (f.kind == "object") {
        GameObject* o = rt.createObject(f.name);
        o->addComponent<engine::Animator>()->setEnabled(false);
        if (f.name == "lerp") {
          auto* fuel = o->addComponent<lerp>();
          fuel->pointA = rt.createObject("FuelNozzle");
          fuel->pointB = rt.createObject("FuelCap");
        }
        fieldObjects[f.name] = o;
      } else if (f.kind == "Text") {
        GameObject* o = rt.createObject(f.name);
        o->addComponent<engine::ui::Text>();
        fieldObjects[f.name] = o;
      } else if (f.kind == "vector3") {
        poses[f.name] = {n, 0, -n};
        n += 1;
      }
    }
    Ids ids(fieldObjects);
    for (const auto& f : cls->fields) {
      engine::Component* owner = script;
      if (f.kind == "object" || f.kind == "Text")
        f.read(owner, nlohmann::json(f.name), ids);
      else if (f.kind == "vector3")
        f.read(owner, nlohmann::json::array({poses[f.name].x, 0, poses[f.name].z}), ids);
    }
  }
};
