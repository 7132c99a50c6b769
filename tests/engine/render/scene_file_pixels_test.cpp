// A whole scene file through the loader and the renderer: materials from its assets,
// mesh renderers, the sun, the camera and a HUD canvas. The same file shows the renderer
// in the game: build/app/kerbside --scene tests/engine/render/data/render_sample.json
#include <gtest/gtest.h>

#include "engine/render/camera.h"
#include "engine/render/register_render.h"
#include "engine/scene/scene_file.h"
#include "engine/ui/register_ui.h"
#include "tests/support/pixel_fixture.h"

namespace engine::test {
namespace {

class SceneFilePixels : public GlTest {};

TEST_F(SceneFilePixels, TheSampleStreetLoadsWithoutFaultsAndDraws) {
  registerRenderComponents();
  registerUiComponents();
  auto file = scene::SceneFile::read(KERBSIDE_RENDER_TEST_DATA "/render_sample.json");
  ASSERT_TRUE(file) << file.error();
  (*file)->build(rt());
  ASSERT_TRUE((*file)->problems().empty()) << (*file)->problems().front();
  draw();
  const render::Camera* cam = rt().findFirstActive<render::Camera>();
  ASSERT_NE(cam, nullptr);
  const Rgb paint = atWorld(*cam, {2.2f, 0.75f, -2.1f});  // the back of the blue car
  EXPECT_GT(paint.b, paint.r + 60) << ::testing::PrintToString(paint);
  // The green gas button, bottom right, scaled from 1280 x 720 to this frame's 640 x 360.
  const Rgb gas = at(kWidth - 20 - 66, 22);
  EXPECT_GT(gas.g, gas.r + 80) << ::testing::PrintToString(gas);
  EXPECT_GT(renderer().lastFrame().staticBatches, 0);
}

}  // namespace
}  // namespace engine::test
