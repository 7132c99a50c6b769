// The 3-D view, checked on pixels: what the camera sees, which camera draws, the sun's
// shadow, shared materials, the route ribbon, texture cameras and the quality levels.
#include <gtest/gtest.h>

#include "engine/core/assets.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/line_renderer.h"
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
using render::Material;

class ScenePixels : public GlTest {
 public:
  // A red box two metres wide five metres in front of a camera, on a blue sky.
  Camera* redBoxScene() {
    Camera* cam = nullptr;
    stage([&] {
      cam = camera({0, 1, -5}, {0, 1, 0});
      box({0, 1, 0}, {2, 2, 2}, material("Red", Color::red(), true));
    });
    return cam;
  }
};

TEST_F(ScenePixels, ARedBoxInFrontIsRedInTheMiddleWithSkyInTheCorner) {
  redBoxScene();
  draw();
  EXPECT_TRUE(at(kWidth / 2, kHeight / 2).isRed()) << ::testing::PrintToString(at(kWidth / 2, kHeight / 2));
  const Rgb corner = at(2, kHeight - 3);
  EXPECT_GT(corner.b, corner.r + 40) << ::testing::PrintToString(corner);
  EXPECT_FALSE(corner.isRed());
}

TEST_F(ScenePixels, AHiddenCameraDrawsNothing) {
  Camera* cam = redBoxScene();
  cam->gameObject().setActive(false);
  draw();
  EXPECT_TRUE(at(kWidth / 2, kHeight / 2).near({0, 0, 0}, 2)) << ::testing::PrintToString(at(kWidth / 2, kHeight / 2));
  EXPECT_TRUE(at(2, 2).near({0, 0, 0}, 2));
}

TEST_F(ScenePixels, TheActiveCameraWithTheHighestDepthDrawsTheScreen) {
  Camera *low = nullptr, *high = nullptr;
  stage([&] {
    low = camera({0, 1, -5}, {0, 1, 0}, {1, 1, 0, 1});
    high = camera({0, 1, -5}, {0, 1, 0}, {0, 1, 0, 1});
    high->depth = 5;
  });
  draw();
  const Rgb green = at(kWidth / 2, kHeight - 2);
  EXPECT_GT(green.g, green.r + 60) << ::testing::PrintToString(green);
  // Cutting back to the other camera is hiding this one.
  high->gameObject().setActive(false);
  draw();
  const Rgb yellow = at(kWidth / 2, kHeight - 2);
  EXPECT_GT(yellow.r, 180) << ::testing::PrintToString(yellow);
  EXPECT_GT(yellow.g, 180);
  (void)low;
}

TEST_F(ScenePixels, ABoxBehindTheCameraIsCulledAndNotDrawn) {
  stage([&] {
    camera({0, 1, -5}, {0, 1, 0});
    box({0, 1, -12}, {2, 2, 2}, material("Red", Color::red(), true));
  });
  draw();
  EXPECT_EQ(renderer().lastFrame().objectsDrawn, 0);
  EXPECT_EQ(renderer().lastFrame().objectsCulled, 1);
}

TEST_F(ScenePixels, ChangingASharedMaterialRecoloursEveryRendererThatUsesIt) {
  Camera* cam = nullptr;
  Material* paint = nullptr;
  stage([&] {
    cam = camera({0, 1, -8}, {0, 1, 0});
    paint = material("Paint", Color::red(), true);
    box({-2, 1, 0}, {1.5f, 1.5f, 1.5f}, paint);
    box({2, 1, 0}, {1.5f, 1.5f, 1.5f}, paint);
  });
  draw();
  EXPECT_TRUE(atWorld(*cam, {-2, 1, -0.75f}).isRed());
  paint->color = {0, 0, 1, 1};
  draw();
  for (float x : {-2.f, 2.f}) {
    const Rgb c = atWorld(*cam, {x, 1, -0.75f});
    EXPECT_TRUE(c.near({0, 0, 255}, 3)) << "box at x " << x << ": " << ::testing::PrintToString(c);
  }
}

// A slab hangs three metres over white ground under a high sun; the ground under it is
// shadowed at the qualities with shadows and not at the ones without.
struct ShadowCase {
  const char* name;
  int quality;
  bool shadowed;
};
void PrintTo(const ShadowCase& c, std::ostream* os) { *os << c.name; }

class Shadows : public ScenePixels, public ::testing::WithParamInterface<ShadowCase> {};

TEST_P(Shadows, GroundUnderASlabIsDarkerOnlyWhenTheQualityHasShadows) {
  render::QualitySettings::setQualityLevel(GetParam().quality);
  Camera* cam = nullptr;
  stage([&] {
    cam = camera({0, 2.2f, -11}, {0, 0, 0});
    GameObject* sun = object("Sun");
    sun->transform().setEulerAngles({88, 0, 0});
    sun->addComponent<render::DirectionalLight>();
    Material* white = material("Ground", Color::white());
    auto* ground = box({0, -0.05f, 0}, {60, 0.1f, 60}, white);
    ground->isStatic = true;
    box({0, 3, 0}, {3, 0.2f, 3}, material("Slab", {0.5f, 0.5f, 0.5f, 1}));
  });
  draw();
  const Rgb under = atWorld(*cam, {0, 0, 0});
  const Rgb open = atWorld(*cam, {6, 0, 0});
  if (GetParam().shadowed)
    EXPECT_LT(under.sum(), open.sum() * 0.8) << ::testing::PrintToString(under);
  else
    EXPECT_TRUE(under.near(open, 6)) << ::testing::PrintToString(under) << " vs " << ::testing::PrintToString(open);
}

const ShadowCase kShadowCases[] = {
    {"VeryLow", 0, false}, {"Low", 1, false}, {"Medium", 3, true}, {"High", 4, true}, {"Ultra", 5, true}};
INSTANTIATE_TEST_SUITE_P(Quality, Shadows, ::testing::ValuesIn(kShadowCases), CaseName{});

// The static town leaves out the faces looking down from kerb height or lower, never the
// underside of what stands higher, and never what looks up.
TEST_F(ScenePixels, TheStaticTownKeepsTheUndersideOfACanopyAndTheTopOfTheGround) {
  Camera* cam = nullptr;
  stage([&] {
    cam = camera({0, 1, -4}, {0, 2.6f, 0});
    box({0, -0.05f, 0}, {40, 0.1f, 40}, material("Ground", Color::white()))->isStatic = true;
    box({0, 2.6f, 0}, {3, 0.1f, 3}, material("Canopy", Color::red(), true))->isStatic = true;
  });
  draw();
  EXPECT_TRUE(atWorld(*cam, {0, 2.55f, 0}).isRed()) << ::testing::PrintToString(atWorld(*cam, {0, 2.55f, 0}));
  cam->transform().setPosition({0, 3, -8});
  cam->transform().lookAt({0, 0, 0});
  draw();
  const Rgb ground = atWorld(*cam, {0, 0, -3});
  EXPECT_TRUE(ground.r > 150 && ground.g > 150 && ground.b > 150) << ::testing::PrintToString(ground);
}

TEST_F(ScenePixels, EveryQualityLevelDrawsTheSameScene) {
  redBoxScene();
  Material* paint = Assets::find<Material>("Red");
  for (int level = 0; level < render::QualitySettings::levelCount(); ++level) {
    // A new colour each level, so a level that draws nothing cannot pass on the last frame.
    const bool red = level % 2 == 0;
    paint->color = red ? Color::red() : Color{0, 0, 1, 1};
    render::QualitySettings::setQualityLevel(level);
    draw();
    const Rgb centre = at(kWidth / 2, kHeight / 2);
    EXPECT_TRUE(red ? centre.isRed() : centre.near({0, 0, 255}, 10))
        << "quality " << level << ": " << ::testing::PrintToString(centre);
    EXPECT_FALSE(at(2, kHeight - 3).isRed()) << "quality " << level;
  }
}

TEST_F(ScenePixels, OnlyUltraSmoothsTheEdges) {
  stage([&] {
    camera({0, 1, -5}, {0, 1, 0});
    box({0, 1, 0}, {2, 2, 2}, material("Red", Color::red(), true))->transform().setEulerAngles({0, 0, 30});
  });
  // Above the horizon only a blend of the red box and the blue sky has a middling blue.
  auto blended = [&] {
    int n = 0;
    for (int y = kHeight / 2 + 4; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) n += at(x, y).b > 20 && at(x, y).b < 200 ? 1 : 0;
    return n;
  };
  // The menu's levels draw without smoothing: on a software rasteriser it costs more than
  // the rest of the frame.
  for (int level : {1, 3, 4}) {
    render::QualitySettings::setQualityLevel(level);
    draw();
    EXPECT_EQ(blended(), 0) << "quality " << level;
  }
  render::QualitySettings::setQualityLevel(5);
  draw();
  EXPECT_GT(blended(), 100);
}

TEST_F(ScenePixels, TheRouteLineIsARibbonInItsColourOverTheRoad) {
  Camera* cam = nullptr;
  render::LineRenderer* line = nullptr;
  stage([&] {
    cam = camera({0, 6, -8}, {0, 0, 2});
    box({0, -0.05f, 0}, {40, 0.1f, 40}, material("Road", {0.3f, 0.3f, 0.3f, 1}));
    line = object("Route")->addComponent<render::LineRenderer>();
    line->points = {{0, 0, -2}, {0, 0, 4}, {4, 0, 6}};
    line->width = 1;
    line->color = {0, 1, 0, 1};
  });
  draw();
  const Rgb on = atWorld(*cam, {0, 0, 1});
  EXPECT_TRUE(on.near({0, 255, 0}, 10)) << ::testing::PrintToString(on);
  const Rgb beside = atWorld(*cam, {2, 0, 1});
  EXPECT_LT(beside.g, 150) << ::testing::PrintToString(beside);
  // Buildings never hide a line whose material draws on top.
  Material& onTop = *material("RouteOnTop", Color::white(), true);
  onTop.alwaysOnTop = true;
  line->material = &onTop;
  stage([&] { box({0, 1, 1}, {3, 2, 1}, material("House", {0.8f, 0.4f, 0.3f, 1})); });
  draw();
  EXPECT_TRUE(atWorld(*cam, {0, 0, 1}).near({0, 255, 0}, 10));
}

TEST_F(ScenePixels, ATextureCameraShowsInARawImage) {
  render::Texture* target = nullptr;
  stage([&] {
    camera({0, 1, -5}, {0, 1, 0}, {0, 0, 0, 1});
    target = &Assets::emplace<render::Texture>("Minimap", 64, 64, true);
    Camera* mapCam = camera({50, 1, -5}, {50, 1, 0}, {0, 0, 0, 1});
    mapCam->targetTexture = target;
    box({50, 1, 0}, {3, 3, 3}, material("Green", {0, 1, 0, 1}, true));
    ui::Canvas* canvas = pixelCanvas();
    GameObject* view = object("MinimapView", &canvas->gameObject());
    auto* l = view->addComponent<ui::RectLayout>();
    l->anchorMin = l->anchorMax = l->pivot = {1, 1};
    l->sizeDelta = {100, 100};
    view->addComponent<ui::RawImage>()->texture = target;
  });
  draw();
  EXPECT_TRUE(at(kWidth - 50, kHeight - 50).near({0, 255, 0}, 10))
      << ::testing::PrintToString(at(kWidth - 50, kHeight - 50));
  EXPECT_FALSE(at(kWidth / 2, kHeight / 2).near({0, 255, 0}, 60));  // the main view shows sky
}

TEST_F(ScenePixels, StaticRenderersOfOneMaterialCostOneDrawCall) {
  stage([&] {
    camera({14, 20, -20}, {14, 0, 14});
    Material* m = material("Brick", {0.7f, 0.3f, 0.2f, 1});
    // All inside one batching square (48 m), so one batch.
    for (int i = 0; i < 10; ++i)
      for (int j = 0; j < 10; ++j) box({i * 3.f + 1, 0.5f, j * 3.f + 1}, {1, 1, 1}, m)->isStatic = true;
  });
  render::QualitySettings::setQualityLevel(1);  // no shadow pass, so only camera draws count
  draw();
  const gl::FrameStats& s = renderer().lastFrame();
  EXPECT_EQ(s.staticBatches, 1);
  EXPECT_EQ(s.objectsDrawn, 1);
  EXPECT_EQ(s.triangles, 100 * 10);  // each box without its bottom, which lies on the ground
  EXPECT_GT(atWorld(*rt().findFirstActive<Camera>(), {16, 1, 16}).r, 100);
}

}  // namespace
}  // namespace engine::test
