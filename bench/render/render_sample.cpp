// Writes a PNG of the sample town drawn by the real renderer, offscreen:
//   render_sample OUT.png [QUALITY 0..5] [WIDTH HEIGHT [HUD_ICONS]]
// With RENDER_SAMPLE_OVERLAY=1 the developer overlay is drawn too.
// The pictures in the README and the renderer's look checks come from it.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/runtime.h"
#include "engine/render/gl/debug_overlay.h"
#include "engine/render/gl/renderer.h"
#include "engine/render/quality_settings.h"
#include "engine/render/sample/sample_town.h"
#include "tests/support/offscreen_gl.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: render_sample OUT.png [QUALITY 0..5] [WIDTH HEIGHT]\n");
    return 2;
  }
  const int quality = argc > 2 ? std::atoi(argv[2]) : engine::render::QualitySettings::kDefaultLevel;
  const auto gl = argc > 4
                      ? engine::test::OffscreenGl::openOrExit("render_sample", std::atoi(argv[3]), std::atoi(argv[4]))
                      : engine::test::OffscreenGl::openOrExit("render_sample");
  engine::gl::Renderer& renderer = *gl->renderer();
  engine::Runtime rt;
  engine::gl::DebugOverlay overlay(gl->window());
  const char* showOverlay = std::getenv("RENDER_SAMPLE_OVERLAY");
  overlay.setVisible(showOverlay && std::string(showOverlay) == "1");
  renderer.setOverlay(&overlay);
  if (!engine::render::QualitySettings::setQualityLevel(quality)) {
    std::fprintf(stderr, "render_sample: quality must be 0 to 5\n");
    return 2;
  }
  rt.beginStaging();
  engine::render::SampleTownOptions town;
  if (argc > 5) town.hudIcons = std::atoi(argv[5]);
  engine::render::buildSampleTown(rt, town);
  rt.endStaging();
  rt.frame(1.0 / 60);
  renderer.drawFrame(rt);
  renderer.drawFrame(rt);  // the overlay's frame time needs a frame before
  if (auto ok = engine::gl::writePng(renderer.readFrame(), argv[1]); !ok) {
    std::fprintf(stderr, "render_sample: %s\n", ok.error().c_str());
    return 1;
  }
  const auto& s = renderer.lastFrame();
  std::printf("%s: %d draw calls, %ld triangles, %d drawn, %d culled\n", argv[1], s.drawCalls, s.triangles,
              s.objectsDrawn, s.objectsCulled);
  return 0;
}
