// The time of day on pixels of an offscreen frame: a street lamp, a window and a headlight
// beside a box of the same colour that never glows, under each preset's sun and sky.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/assets.h"
#include "engine/core/object.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/storage/kv_store.h"
#include "engine/storage/memory_kv_store.h"
#include "game/traffic/TimeOfDay.h"
#include "tests/support/pixel_fixture.h"

namespace engine::test {
namespace {

// Stages a row of boxes before a grey wall, lets TimeOfDay apply a preset, and reads pixels back
// from the drawn frame. Each case carries what to expect of the lamps and of the sky separately,
// since in the evening the lamps are lit under a sky that is still bright. A second test on the
// same fixture looks at the material itself instead of pixels, before and after the component is
// destroyed.
struct PresetCase {
  const char* name;
  TimeOfDay::Preset preset;
  bool lightsOn;
  bool darkSky;
};
void PrintTo(const PresetCase& c, std::ostream* os) { *os << c.name; }

// WithParamInterface adds the parameter to a fixture that is already a test, so TEST_P and TEST_F
// can share it. GetParam() may be called only from the TEST_P.
class TimeOfDayPixels : public GlTest, public ::testing::WithParamInterface<PresetCase> {
 public:
  TimeOfDayPixels() {
    // The fixture is built anew for each test, so each one starts with empty stores in memory and
    // sees nothing saved by another.
    KvStore::install(std::make_unique<MemoryKvStore>());
    KvStore::installPrefs(std::make_unique<MemoryKvStore>());
  }
};

TEST_P(TimeOfDayPixels, LampsWindowsAndHeadlightsGlowOnlyInTheEveningAndAtNight) {
  const PresetCase& c = GetParam();
  render::Camera* cam = nullptr;
  TimeOfDay* time = nullptr;
  // The materials as the town and the vehicles make them, and a plain one of the lamp's colour.
  const Color lampColour{1.0f, 0.93f, 0.65f, 1};
  stage([&] {
    cam = camera({0, 1.5f, -9}, {0, 1.5f, 0});
    box({0, 1.5f, 3}, {14, 5, 0.5f}, material("Wall", {0.6f, 0.6f, 0.6f, 1}));
    box({-3, 1.5f, 0}, {1.2f, 1.2f, 1.2f}, material("LampGlow", lampColour));
    box({-1, 1.5f, 0}, {1.2f, 1.2f, 1.2f}, material("Glass", {0.45f, 0.68f, 0.86f, 1}));
    box({1, 1.5f, 0}, {1.2f, 1.2f, 1.2f}, material("Headlight", {1, 0.97f, 0.85f, 1}));
    // Differs from the lamp only in its material's name and its place, so any glow on the lamp
    // alone comes from TimeOfDay picking out that material.
    box({3, 1.5f, 0}, {1.2f, 1.2f, 1.2f}, material("NeverGlows", lampColour));
    GameObject* sun = rt().createObject("Sun");
    sun->addComponent<render::DirectionalLight>();
    GameObject* o = rt().createObject("TimeOfDay");
    time = o->addComponent<TimeOfDay>();
    time->sun = sun;
    time->sky = &cam->gameObject();
  });
  draw();  // its start picks the level's time (noon here); then the case's
  time->apply(c.preset);
  draw();
  // The boxes are 1.2 deep around z = 0, so z = -0.6 is the face towards the camera at z = -9.
  const Rgb lamp = atWorld(*cam, {-3, 1.5f, -0.6f});
  const Rgb window = atWorld(*cam, {-1, 1.5f, -0.6f});
  const Rgb headlight = atWorld(*cam, {1, 1.5f, -0.6f});
  const Rgb plain = atWorld(*cam, {3, 1.5f, -0.6f});
  // The wall ends 2.5 above the level line of sight and nearly 12 away, about 12 degrees up, so a
  // pixel this close to the frame's edge shows the background.
  const Rgb sky = at(kWidth / 2, kHeight - 2);
  if (c.lightsOn) {
    EXPECT_GT(lamp.sum(), plain.sum() + 120)
        << "the lamp glows: " << ::testing::PrintToString(lamp) << " against " << ::testing::PrintToString(plain);
    EXPECT_GT(window.r, window.b) << "windows are lit warm: " << ::testing::PrintToString(window);
    // The headlight's colour adds up to 2.82 of 3, about 719 of 765, so 700 is passed only when it
    // shows at nearly full strength.
    EXPECT_GT(headlight.sum(), 700) << ::testing::PrintToString(headlight);
  } else {
    EXPECT_TRUE(lamp.near(plain, 12)) << "by day the lamp is just its colour, lit by the sun: "
                                      << ::testing::PrintToString(lamp) << " against "
                                      << ::testing::PrintToString(plain);
    EXPECT_LT(window.r, window.b) << "by day the windows are blue glass: " << ::testing::PrintToString(window);
  }
  if (c.darkSky) {
    EXPECT_LT(sky.sum(), 200) << ::testing::PrintToString(sky);
  } else {
    EXPECT_GT(sky.sum(), 400) << ::testing::PrintToString(sky);
  }
}

const PresetCase kPresets[] = {
    {"Morning", TimeOfDay::Preset::Morning, false, false},
    {"Noon", TimeOfDay::Preset::Noon, false, false},
    {"Evening", TimeOfDay::Preset::Evening, true, false},
    {"Night", TimeOfDay::Preset::Night, true, true},
};
INSTANTIATE_TEST_SUITE_P(Traffic, TimeOfDayPixels, ::testing::ValuesIn(kPresets), CaseName{});

TEST_F(TimeOfDayPixels, TheDayLookComesBackWhenTheSceneGoes) {
  render::Material* lamp = nullptr;
  GameObject* o = nullptr;
  stage([&] {
    lamp = material("LampGlow", {1.0f, 0.93f, 0.65f, 1});
    o = rt().createObject("TimeOfDay");
    // Neither sun nor sky is set here; the lamp must change without them.
    o->addComponent<TimeOfDay>();
  });
  rt().frame(1.0 / 60);
  o->getComponent<TimeOfDay>()->apply(TimeOfDay::Preset::Night);
  EXPECT_EQ(lamp->shading, render::Shading::Unlit);
  rt().destroy(o);
  // The checks come a frame after destroy(), by which time the component must have put back both
  // shading and colour. The material outlives the object, so the pointer is still good.
  rt().frame(1.0 / 60);
  EXPECT_EQ(lamp->shading, render::Shading::Lit) << "the menus' and the next level's lamps are not left lit";
  EXPECT_EQ(lamp->color, (Color{1.0f, 0.93f, 0.65f, 1}));
}

}  // namespace
}  // namespace engine::test
