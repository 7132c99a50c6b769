/*
 * Draws a whole frame from the runtime's cameras and can read the result back as pixels or write
 * it as a PNG. The scene is collected first, then texture cameras fill their targets, the screen
 * camera draws the world, and the UI and an optional overlay go on top in the window's
 * framebuffer. The scene and UI passes share textures_, which is how a texture camera's picture
 * reaches the UI. The world takes a detour through an offscreen view when the quality settings
 * scale or antialias it.
 */
#include "engine/render/gl/renderer.h"

#include <epoxy/gl.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>

#include "engine/core/runtime.h"
#include "engine/render/camera.h"
#include "engine/render/gl/debug_overlay.h"
#include "engine/render/gl/shaders.h"
#include "engine/render/gl/ui_pass.h"
#include "engine/render/quality_settings.h"
#include "engine/window/window.h"

namespace engine::gl {

// Rows are in the order glReadPixels gives, so y = 0 is the bottom one. In a frame 10 wide, pixel
// (3, 2) starts at byte (2 * 10 + 3) * 4 = 92. Outside the frame the answer is all zeros.
std::array<int, 4> FramePixels::at(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return {0, 0, 0, 0};
  const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
  return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
}

Result<void> writePng(const FramePixels& frame, const std::string& path) {
  if (frame.width <= 0 || frame.height <= 0 || frame.rgba.size() != static_cast<size_t>(frame.width) * frame.height * 4)
    return Error{"screenshot: no frame was drawn"};
  // Opaque on disk: the alpha channel of the frame says nothing a viewer should show.
  std::vector<uint8_t> rows(frame.rgba.size());
  const size_t stride = static_cast<size_t>(frame.width) * 4;
  // PNG rows run top-down while the frame's run bottom-up, so row y goes to height - 1 - y.
  for (int y = 0; y < frame.height; ++y)
    std::copy_n(frame.rgba.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(y) * stride), stride,
                rows.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(frame.height - 1 - y) * stride));
  for (size_t i = 3; i < rows.size(); i += 4) rows[i] = 255;
  if (!stbi_write_png(path.c_str(), frame.width, frame.height, 4, rows.data(), static_cast<int>(stride)))
    return Error{"screenshot: cannot write " + path};
  return {};
}

Renderer::Renderer(Window& window) : window_(window) {}
Renderer::~Renderer() {
  if (emptyVao_) glDeleteVertexArrays(1, &emptyVao_);
}

// A constructor cannot return an error, so the GL work sits in init(); if that fails, the partly
// built renderer is destroyed with r.
Result<std::unique_ptr<Renderer>> Renderer::create(Window& window) {
  std::unique_ptr<Renderer> r(new Renderer(window));
  if (auto ok = r->init(); !ok) return Error{ok.error()};
  return r;
}

Result<void> Renderer::init() {
  // epoxy packs the version as major * 10 + minor, so 33 means 3.3.
  if (epoxy_gl_version() < 33) return Error{"renderer: OpenGL 3.3 is not available here"};
  if (auto r = scene_.init(); !r) return Error{"renderer: " + r.error()};
  if (auto r = upscale_.build(shaders::kUpscaleVertex, shaders::kUpscaleFragment); !r)
    return Error{"renderer: upscale program: " + r.error()};
  // A core profile refuses to draw with no vertex array bound, even when no attributes are set up,
  // as for the upscale triangle.
  glGenVertexArrays(1, &emptyVao_);
  ui_ = std::make_unique<UiPass>();
  if (auto r = ui_->init(); !r) return Error{"renderer: " + r.error()};
  return {};
}

void Renderer::render(Runtime& rt) { drawFrame(rt); }

void Renderer::drawFrame(Runtime& rt) {
  stats_ = {};
  const render::QualityLevel& q = render::QualitySettings::current();
  const int w = std::max(1, window_.width()), h = std::max(1, window_.height());
  scene_.collect(rt);
  stats_.staticBatches = scene_.staticBatchCount();

  // The minimap and other texture cameras first, so the canvases below can show them.
  // They skip the shadow pass: a small picture does not need it and it costs a pass each.
  render::QualityLevel targetQuality = q;
  targetQuality.shadows = false;
  for (render::Camera* cam : render::Camera::textureCameras(scene_.cameras())) {
    // target() would raise an empty size to 1 x 1, and the camera would be drawn for nothing.
    if (cam->targetTexture->width <= 0 || cam->targetTexture->height <= 0) continue;
    Framebuffer& fb = textures_.target(cam->targetTexture);
    fb.bind();
    scene_.draw(*cam, fb.width(), fb.height(), targetQuality, textures_, stats_);
  }

  // Straight into the window's own framebuffer: on a software rasteriser every extra
  // full-screen copy costs as much as drawing a simple scene.
  const render::Camera* cam = render::Camera::screenCamera(scene_.cameras());
  const float scale = std::clamp(q.resolutionScale, 0.25f, 1.0f);
  const int samples = std::clamp(q.antiAliasing, 0, 8);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, w, h);
  if (!cam) {
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  } else if (scale >= 1 && samples == 0) {
    scene_.draw(*cam, w, h, q, textures_, stats_);
  } else {
    // In a 1920 x 1080 window a scale of 0.75 gives a view of 1440 x 810.
    const int vw = std::max(1, static_cast<int>(std::lround(static_cast<float>(w) * scale)));
    const int vh = std::max(1, static_cast<int>(std::lround(static_cast<float>(h) * scale)));
    view_.ensure(vw, vh, samples);
    view_.bind();
    scene_.draw(*cam, vw, vh, q, textures_, stats_);
    const Framebuffer* source = &view_;
    // A multisampled view resolves at its own size; only then may it be stretched.
    if (view_.samples() > 0) {
      const bool stretch = vw != w || vh != h;
      if (stretch) resolved_.ensure(vw, vh, 0);
      glBindFramebuffer(GL_READ_FRAMEBUFFER, view_.id());
      glBindFramebuffer(GL_DRAW_FRAMEBUFFER, stretch ? resolved_.id() : 0);
      // A multisample blit cannot scale, so both rectangles are the same size. At full size it
      // goes straight to the window, and the null source then skips the draw below.
      glBlitFramebuffer(0, 0, vw, vh, 0, 0, vw, vh, GL_COLOR_BUFFER_BIT, GL_NEAREST);
      source = stretch ? &resolved_ : nullptr;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, w, h);
    if (source) {
      // The copy has to replace each pixel of the window; any of these left on could reject or
      // blend it.
      glDisable(GL_DEPTH_TEST);
      glDisable(GL_BLEND);
      glDisable(GL_CULL_FACE);
      upscale_.use();
      upscale_.set("uTex", 0);
      glActiveTexture(GL_TEXTURE0);
      glBindTexture(GL_TEXTURE_2D, source->colorTexture());
      glBindVertexArray(emptyVao_);
      glDrawArrays(GL_TRIANGLES, 0, 3);
      ++stats_.drawCalls;
    }
  }

  ui_->draw(rt, w, h, textures_, stats_);
  if (overlay_) overlay_->draw(rt, stats_, w, h);
  drawn_ = {w, h};
}

// Shows the UI layers alone on black, without collecting or drawing the scene. It records the size
// as drawFrame() does, so readFrame() works after it too.
void Renderer::drawScreenLayers(Runtime& rt) {
  stats_ = {};
  const int w = std::max(1, window_.width()), h = std::max(1, window_.height());
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, w, h);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  ui_->drawLayers(rt, w, h, textures_, stats_);
  drawn_ = {w, h};
}

// Has to run before the buffers are swapped, as the back buffer is undefined afterwards. The size
// is that of the last frame drawn, not the window's current one; when that is zero the result is
// empty and writePng() reports an error.
FramePixels Renderer::readFrame() const {
  FramePixels out;
  if (drawn_[0] <= 0) return out;
  out.width = drawn_[0];
  out.height = drawn_[1];
  out.rgba.resize(static_cast<size_t>(out.width) * out.height * 4);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, out.width, out.height, GL_RGBA, GL_UNSIGNED_BYTE, out.rgba.data());
  return out;
}

}  // namespace engine::gl
