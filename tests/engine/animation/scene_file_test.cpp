// Animators and controllers written in a scene file.
#include "engine/scene/scene_file.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/animation/animation.h"
#include "engine/core/assets.h"
#include "engine/core/object.h"
#include "tests/support/runtime_fixture.h"

namespace engine {
namespace {

// Feeds a scene text to the scene-file parser, instantiates it into the test runtime and checks
// the animators and controllers that come out. The fixture's load() does both steps; the tests
// then look up objects by name and controllers through Assets. One controller in the text is
// complete and one has an empty state list, so the same scene serves the success test and the
// failure test.
constexpr const char* kYard = R"({
  "scene": "Yard",
  "assets": {"animatorControllers": {
    "Gate": {"parameters": {"Up": false}, "default": "Shut", "ikPass": false,
             "states": [{"name": "Shut", "clip": "lift", "hinge": "Bar", "angle": 0},
                        {"name": "Raised", "clip": "lift", "hinge": "Bar", "angle": -60, "speed": 600}],
             "transitions": [{"from": "Shut", "to": "Raised", "when": {"Up": true}}]},
    "Broken": {"states": []}}},
  "objects": [
    {"name": "Gate", "components": [{"type": "Animator", "fields": {"controller": "Gate", "walkSpeed": 2}}],
     "children": [{"name": "Bar"}]},
    {"name": "Walker", "components": [{"type": "Animator", "enabled": false,
                                       "fields": {"controller": "Humanoid", "applyRootMotion": false}}]}]
})";

class AnimationSceneFileTest : public test::RuntimeTest {
 protected:
  // Components are registered before parsing so that the "Animator" type in the text can be
  // resolved. A failed ASSERT_TRUE returns from load() only, and the calling test carries on.
  void load(const char* text) {
    registerAnimationComponents();
    auto file = scene::SceneFile::parse(text, "scenes/Yard.json");
    ASSERT_TRUE(file) << file.error();
    (*file)->instantiate(rt());
  }
};

TEST_F(AnimationSceneFileTest, ControllersAndAnimatorsComeFromTheFile) {
  load(kYard);
  auto* gate = rt().findObject("Gate")->getComponent<Animator>();
  ASSERT_NE(gate, nullptr);
  EXPECT_EQ(gate->controller, Assets::find<AnimatorController>("Gate"));
  EXPECT_EQ(gate->walkSpeed, 2);
  gate->setBool("Up", true);
  step(10);
  EXPECT_EQ(gate->currentState(), "Raised");
  const Quat bar = rt().findObject("Bar")->transform().localRotation();
  // A turn by a about x has x = sin(a/2) and w = cos(a/2), so 2 * atan2(x, w) recovers the signed
  // angle: x = -0.5 and w = 0.866 give -60.
  EXPECT_NEAR(glm::degrees(2 * std::atan2(bar.x, bar.w)), -60, 0.01f);

  auto* walker = rt().findObject("Walker")->getComponent<Animator>();
  EXPECT_FALSE(walker->enabled());
  EXPECT_FALSE(walker->applyRootMotion);
  EXPECT_EQ(walker->controller, Assets::find<AnimatorController>("Humanoid"));
}

TEST_F(AnimationSceneFileTest, BrokenControllerIsOneLineNamingTheFile) {
  load(kYard);
  // load() has already asserted that parsing succeeded, so a bad controller is reported in the log
  // and does not fail the file.
  EXPECT_EQ(logCount("animator controller Broken: an animator controller needs a non-empty \"states\" list"), 1u);
  EXPECT_TRUE(logged("scenes/Yard.json"));
  EXPECT_EQ(Assets::find<AnimatorController>("Broken"), nullptr) << "nothing half-made is left under its name";
}

}  // namespace
}  // namespace engine
