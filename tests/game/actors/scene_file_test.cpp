// The actors as a scene author writes them: every field by its given name in a scene
// file, enumerations by value name, references by object id.
#include "engine/scene/scene_file.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/animation/animation.h"
#include "engine/ui/image.h"
#include "engine/ui/register_ui.h"
#include "game/actors/CameraRotate.h"
#include "game/actors/ControlSetting.h"
#include "game/actors/PassengerWalkers.h"
#include "game/actors/PoliceofficerCheckung.h"
#include "game/actors/lerp.h"
#include "tests/game/actors/actor_fixture.h"

namespace {

// Loads actor components from scene JSON and checks the values that arrive in their fields. The
// text holds references by object id, vectors, enumerations by name, a disabled component and an
// inactive object, and it leaves some fields out to show what they then hold. The test registers
// the component types, parses the text, builds the objects into the runtime and requires an empty
// problem list before it reads a field. Only after those checks does it step a frame to see the
// actors run.
constexpr const char* kPumpStop = R"({
  "scene": "PumpStop",
  "objects": [
    {"id": "nozzle", "name": "Nozzle"},
    {"id": "place", "name": "Nozzle place", "position": [1, 0, 2]},
    {"id": "m1", "name": "Mark 1", "position": [-3, 0, 4]}, {"id": "m2", "name": "Mark 2"},
    {"name": "Pump scene", "components": [
      {"type": "lerp", "fields": {"pointA": "nozzle", "pointB": "place", "interpolateAmount": 2.5, "star": false}},
      {"type": "ControlSetting", "fields": {"_targetLocation": [0, 3, 0], "_mooveDuration": 0.5,
                                            "_moveEase": "OutQuad", "_tweenKind": "MovementOneWay"}}]},
    {"name": "Passenger", "components": [
      {"type": "Animator", "fields": {"controller": "Humanoid"}},
      {"type": "DropPassenger1", "fields": {"Target1": "m1", "Target2": "m2", "Position": [1, 2, 3],
                                            "Rotation": [0, 90, 0]}}]},
    {"name": "Officer", "components": [
      {"type": "Animator", "enabled": false, "fields": {}},
      {"type": "PoliceofficerCheckung", "fields": {"target1": "m1", "target6": "m2", "ikActive": true,
                                                   "lookObj": "place"}}]},
    {"name": "Showcase camera", "components": [
      {"type": "CameraRotate", "fields": {"targetObject": "place", "yMinLimit": -30, "yMaxLimit": 60,
                                          "zoomSpeed": 20, "minDistance": 2, "targetOffset": [0, -1, 0]}}]},
    {"name": "Gauge", "active": false, "components": [
      {"type": "RectLayout", "fields": {}}, {"type": "Image", "fields": {"fillAmount": 0.25}},
      {"type": "PetrolFillingBar", "fields": {"speed": 0.2}}]}
  ]
})";

TEST_F(ActorTest, ASceneFileSetsEveryActorFieldByItsName) {
  // The file names its components by strings such as "Animator" and "Image", so these types have
  // to be registered before the scene is built.
  engine::registerAnimationComponents();
  engine::registerUiComponents();
  // The ActorTest constructor has already made this call, so the test also relies on registration
  // being repeatable.
  registerActors();
  auto parsed = engine::scene::SceneFile::parse(kPumpStop, "PumpStop.json");
  // An ASSERT and not an EXPECT, because the next line takes the value, which a failed parse
  // doesn't have.
  ASSERT_TRUE(parsed.ok()) << parsed.error();
  // The scene file is moved out of the result, so `file` owns it from here on.
  std::unique_ptr<engine::scene::SceneFile> file = std::move(parsed.value());
  file->build(rt());
  // The message is evaluated only when the check fails, so front() isn't called on an empty list.
  // Stopping here keeps the lookups below from running on a scene that was built with problems.
  ASSERT_TRUE(file->problems().empty()) << file->problems().front();

  auto* glide = rt().findObject("Pump scene")->getComponent<lerp>();
  // The file refers to objects by id ("nozzle"), while findObject() goes by the display name
  // ("Nozzle"); both have to lead to the same object.
  EXPECT_EQ(glide->pointA.get(), rt().findObject("Nozzle"));
  EXPECT_EQ(glide->pointB.get(), rt().findObject("Nozzle place"));
  EXPECT_FLOAT_EQ(glide->interpolateAmount, 2.5f);
  auto* slide = rt().findObject("Pump scene")->getComponent<ControlSetting>();
  EXPECT_EQ(slide->_targetLocation, engine::Vec3(0, 3, 0));
  // Given in the file as the string "OutQuad", so the value's name has to be matched to the
  // enumerator.
  EXPECT_EQ(slide->_moveEase, engine::Ease::OutQuad);
  EXPECT_EQ(slide->_tweenKind, ControlSetting::TweenKind::MovementOneWay);
  auto* walker = rt().findObject("Passenger")->getComponent<DropPassenger1>();
  EXPECT_EQ(walker->Target2.get(), rt().findObject("Mark 2"));
  // Target3 isn't in the file and so stays unset, which is not reported as a problem.
  EXPECT_FALSE(walker->Target3.isSet());
  EXPECT_EQ(walker->Rotation, engine::Vec3(0, 90, 0));
  auto* officer = rt().findObject("Officer")->getComponent<PoliceofficerCheckung>();
  EXPECT_TRUE(officer->ikActive);
  // target2 to target5 are left out, so this also shows that target6 is filled by its name and not
  // by its place in the list.
  EXPECT_EQ(officer->target6.get(), rt().findObject("Mark 2"));
  auto* orbit = rt().findObject("Showcase camera")->getComponent<CameraRotate>();
  EXPECT_EQ(orbit->yMinLimit, -30);
  EXPECT_EQ(orbit->zoomSpeed, 20);
  EXPECT_FLOAT_EQ(orbit->maxDistance, 20) << "a field left out keeps its default";

  step();  // and they run: the officer turns, the camera keeps the target it was given
  // The officer stands at the origin with his animator disabled and still turns to target1, which
  // is "m1" at (-3, 0, 4).
  EXPECT_TRUE(faces(*rt().findObject("Officer"), *rt().findObject("Mark 1")));
  // A camera that was given a target must keep it and not put one of its own making in its place.
  EXPECT_EQ(orbit->targetObject.get(), rt().findObject("Nozzle place"));
  EXPECT_TRUE(errors().empty()) << errors().front();
}

}  // namespace
