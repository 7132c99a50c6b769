// The sun's shadows on pixels: where a static house's shadow falls, that it stays there
// while the camera travels and the static map is kept or drawn again, that a moving
// vehicle's shadow goes with it and leaves no trace behind, and the minimap's picture of
// the town drawn once with what moves drawn over it.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/assets.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/quality_settings.h"
#include "engine/render/texture.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_layout.h"
#include "tests/support/pixel_fixture.h"

namespace engine::test {
namespace {

using render::Camera;

// Where the ray from the middle of a box towards the sun meets the ground: a point the
// box's shadow surely covers. `sunDir` points at the sun.
Vec3 shadowOf(Vec3 centre, Vec3 sunDir) { return centre - sunDir * (centre.y / sunDir.y); }
// The same distance from the box on its sunny side: surely lit.
Vec3 sunnySideOf(Vec3 centre, Vec3 sunDir) {
  const Vec3 s = shadowOf(centre, sunDir);
  return {2 * centre.x - s.x, 0, 2 * centre.z - s.z};
}

class ShadowPixels : public GlTest {
 public:
  // Light ground, a camera high over it looking down at the origin (so no house hides
  // the ground next to it), and the sun.
  Camera* ground(Vec3 sunEuler) {
    Camera* cam = nullptr;
    stage([&] {
      cam = camera({0, 60, -1}, {0, 0, 0});
      GameObject* sun = object("Sun");
      sun->transform().setEulerAngles(sunEuler);
      sun_ = sun->addComponent<render::DirectionalLight>();
      box({0, -0.05f, 0}, {160, 0.1f, 160}, material("Ground", Color::white()))->isStatic = true;
    });
    return cam;
  }
  Vec3 sunDir() const { return -sun_->transform().forward(); }
  // Darker than the lit point and still the white ground's grey, not a house seen there.
  bool shadowed(const Camera& cam, Vec3 p, Vec3 lit) {
    const Rgb c = atWorld(cam, p);
    return c.sum() < atWorld(cam, lit).sum() * 0.8 && std::abs(c.r - c.b) < 40;
  }
  render::DirectionalLight* sun_ = nullptr;
};

struct SunCase {
  const char* name;
  Vec3 euler;
};
void PrintTo(const SunCase& c, std::ostream* os) { *os << c.name; }

class StaticShadow : public ShadowPixels, public ::testing::WithParamInterface<SunCase> {};

TEST_P(StaticShadow, FallsAwayFromTheSunAndStaysWhileTheCameraTravels) {
  render::QualitySettings::setQualityLevel(3);
  Camera* cam = ground(GetParam().euler);
  const Vec3 house(0, 4, 0);
  stage([&] { box(house, {4, 8, 4}, material("House", {0.8f, 0.5f, 0.4f, 1}))->isStatic = true; });
  const Vec3 dark = shadowOf(house, sunDir()), bright = sunnySideOf(house, sunDir());
  draw();
  EXPECT_TRUE(renderer().lastFrame().staticShadowsDrawn);
  EXPECT_TRUE(shadowed(*cam, dark, bright))
      << ::testing::PrintToString(atWorld(*cam, dark)) << " vs " << ::testing::PrintToString(atWorld(*cam, bright));
  const Rgb before = atWorld(*cam, dark);
  // The same view again: the static map is kept, and shows the same shadow.
  draw();
  EXPECT_FALSE(renderer().lastFrame().staticShadowsDrawn);
  EXPECT_TRUE(atWorld(*cam, dark).near(before, 3)) << ::testing::PrintToString(atWorld(*cam, dark));
  // Away far enough that the map covers another square, then back: drawn again each time,
  // and the shadow is where it was.
  cam->transform().setPosition({90, 60, -1});
  draw();
  EXPECT_TRUE(renderer().lastFrame().staticShadowsDrawn);
  cam->transform().setPosition({0, 60, -1});
  draw();
  EXPECT_TRUE(renderer().lastFrame().staticShadowsDrawn);
  EXPECT_TRUE(atWorld(*cam, dark).near(before, 3)) << ::testing::PrintToString(atWorld(*cam, dark));
  EXPECT_TRUE(shadowed(*cam, dark, bright));
}

TEST_P(StaticShadow, MovesToTheOtherSideWhenTheSunDoes) {
  render::QualitySettings::setQualityLevel(4);
  Camera* cam = ground(GetParam().euler);
  const Vec3 house(0, 4, 0);
  stage([&] { box(house, {4, 8, 4}, material("House", {0.8f, 0.5f, 0.4f, 1}))->isStatic = true; });
  draw();
  const Vec3 first = shadowOf(house, sunDir()), firstLit = sunnySideOf(house, sunDir());
  ASSERT_TRUE(shadowed(*cam, first, firstLit));
  // The sun swings round to the other side of the sky.
  Vec3 e = GetParam().euler;
  sun_->transform().setEulerAngles({e.x, e.y + 180, e.z});
  draw();
  EXPECT_TRUE(renderer().lastFrame().staticShadowsDrawn);
  EXPECT_TRUE(shadowed(*cam, firstLit, first)) << ::testing::PrintToString(atWorld(*cam, firstLit));
  EXPECT_FALSE(shadowed(*cam, first, firstLit)) << ::testing::PrintToString(atWorld(*cam, first));
}

const SunCase kSuns[] = {{"Afternoon", {50, 35, 0}}, {"LowFromTheWest", {35, 100, 0}}, {"Morning", {40, -60, 0}}};
INSTANTIATE_TEST_SUITE_P(Sun, StaticShadow, ::testing::ValuesIn(kSuns), CaseName{});

struct QualityCase {
  const char* name;
  int quality;
};
void PrintTo(const QualityCase& c, std::ostream* os) { *os << c.name; }

class VehicleShadow : public ShadowPixels, public ::testing::WithParamInterface<QualityCase> {};

TEST_P(VehicleShadow, MovesWithTheVehicleAndLeavesNothingBehind) {
  render::QualitySettings::setQualityLevel(GetParam().quality);
  Camera* cam = ground({35, 20, 0});
  render::MeshRenderer* body = nullptr;
  // A van's body on its wheels' height, side on to the sun, not static: it moves.
  stage([&] { body = box({-8, 2, 0}, {5, 2, 2}, material("Van", {0.9f, 0.8f, 0.1f, 1})); });
  const Vec3 at1(-8, 2, 0), at2(8, 2, 0);
  draw();
  const Vec3 dark1 = shadowOf(at1, sunDir()), dark2 = shadowOf(at2, sunDir());
  EXPECT_TRUE(shadowed(*cam, dark1, dark2)) << ::testing::PrintToString(atWorld(*cam, dark1));
  for (int frame = 0; frame < 3; ++frame) {
    body->transform().setPosition(frame % 2 == 0 ? at2 : at1);
    draw();
    // The static ground's map is kept while the van drives over it.
    EXPECT_FALSE(renderer().lastFrame().staticShadowsDrawn) << "frame " << frame;
    const Vec3 now = frame % 2 == 0 ? dark2 : dark1, before = frame % 2 == 0 ? dark1 : dark2;
    EXPECT_TRUE(shadowed(*cam, now, before))
        << "frame " << frame << ": " << ::testing::PrintToString(atWorld(*cam, now)) << " vs "
        << ::testing::PrintToString(atWorld(*cam, before));
  }
}

const QualityCase kShadowQualities[] = {{"Medium", 3}, {"High", 4}, {"Ultra", 5}};
INSTANTIATE_TEST_SUITE_P(Quality, VehicleShadow, ::testing::ValuesIn(kShadowQualities), CaseName{});

struct OffViewCase {
  const char* name;
  float sunYaw;  // 0: the sun behind the camera, so shadows fall into the view
  bool shadowInView;
};
void PrintTo(const OffViewCase& c, std::ostream* os) { *os << c.name; }

class OffViewCaster : public ShadowPixels, public ::testing::WithParamInterface<OffViewCase> {};

// A moving pole behind the camera: its shadow is drawn when it falls into the view, and
// the pole is left out of the map when its shadow falls away from the view.
TEST_P(OffViewCaster, CastsIntoTheViewOnlyWhenItsShadowReachesIt) {
  render::QualitySettings::setQualityLevel(3);
  Camera* cam = ground({35, GetParam().sunYaw, 0});
  cam->transform().setPosition({0, 2, 0});
  cam->transform().lookAt({0, 0, 20});
  stage([&] { box({0, 6, -6}, {1, 12, 1}, material("Pole", {0.3f, 0.3f, 0.3f, 1})); });
  draw();
  const int poleDraws = renderer().lastFrame().shadowDrawCalls;
  const bool dark = shadowed(*cam, {0, 0, 8}, {3, 0, 8});
  if (GetParam().shadowInView) {
    EXPECT_GT(poleDraws, 0);
    EXPECT_TRUE(dark) << ::testing::PrintToString(atWorld(*cam, {0, 0, 8}));
  } else {
    EXPECT_EQ(poleDraws, 0);
    EXPECT_FALSE(dark);
  }
}

const OffViewCase kOffView[] = {{"SunBehindTheCamera", 0, true}, {"SunAhead", 180, false}};
INSTANTIATE_TEST_SUITE_P(Sun, OffViewCaster, ::testing::ValuesIn(kOffView), CaseName{});

TEST_F(ShadowPixels, TheMinimapDrawsTheTownOnceAndWhatMovesEveryFrame) {
  render::QualitySettings::setQualityLevel(3);
  render::Texture* target = nullptr;
  Camera* mapCam = nullptr;
  render::MeshRenderer *car = nullptr, *house = nullptr;
  stage([&] {
    camera({0, 1, -5}, {0, 1, 10}, {0, 0, 0, 1});
    target = &Assets::emplace<render::Texture>("Minimap", 64, 64, true);
    // Straight down from 60 m over a grey square with a red house in the middle.
    mapCam = camera({0, 60, 0}, {0, 0, 0}, {0, 0, 0, 1});
    mapCam->transform().setEulerAngles({90, 0, 0});
    mapCam->targetTexture = target;
    box({0, -0.05f, 0}, {60, 0.1f, 60}, material("Tarmac", {0.3f, 0.3f, 0.3f, 1}, true))->isStatic = true;
    house = box({0, 3, 0}, {8, 6, 8}, material("Red", Color::red(), true));
    house->isStatic = true;
    car = box({12, 1, 0}, {3, 2, 3}, material("Green", {0, 1, 0, 1}, true));
    ui::Canvas* canvas = pixelCanvas();
    GameObject* view = object("MinimapView", &canvas->gameObject());
    auto* l = view->addComponent<ui::RectLayout>();
    l->anchorMin = l->anchorMax = l->pivot = {1, 1};
    l->sizeDelta = {128, 128};
    view->addComponent<ui::RawImage>()->texture = target;
  });
  // The map's pixel of a world point on the ground (x, z), in the frame.
  auto onMap = [&](float x, float z) {
    const Vec4 clip = mapCam->projectionMatrix(1) * mapCam->viewMatrix() * Vec4(x, 0, z, 1);
    const Vec2 uv = Vec2(clip) / clip.w * 0.5f + 0.5f;
    return at(kWidth - 128 + static_cast<int>(uv.x * 128), kHeight - 128 + static_cast<int>(uv.y * 128));
  };
  draw();
  EXPECT_TRUE(renderer().lastFrame().townMapDrawn);
  EXPECT_TRUE(onMap(0, 0).isRed()) << ::testing::PrintToString(onMap(0, 0));
  EXPECT_TRUE(onMap(12, 0).near({0, 255, 0}, 10)) << ::testing::PrintToString(onMap(12, 0));
  EXPECT_TRUE(onMap(-12, 0).near({77, 77, 77}, 10)) << ::testing::PrintToString(onMap(-12, 0));
  // The car drives to the other side; the map follows it (the camera moves too) without
  // drawing the town again.
  car->transform().setPosition({-12, 1, 0});
  mapCam->transform().setPosition({-2, 60, 0});
  draw();
  EXPECT_FALSE(renderer().lastFrame().townMapDrawn);
  EXPECT_TRUE(onMap(-12, 0).near({0, 255, 0}, 10)) << ::testing::PrintToString(onMap(-12, 0));
  EXPECT_TRUE(onMap(12, 0).near({77, 77, 77}, 10)) << ::testing::PrintToString(onMap(12, 0));
  EXPECT_TRUE(onMap(0, 0).isRed());
  // A static house that is hidden changes the town: the picture is drawn again.
  house->gameObject().setActive(false);
  draw();
  EXPECT_TRUE(renderer().lastFrame().townMapDrawn);
  EXPECT_TRUE(onMap(0, 0).near({77, 77, 77}, 10)) << ::testing::PrintToString(onMap(0, 0));
}

}  // namespace
}  // namespace engine::test
