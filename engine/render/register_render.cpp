#include "engine/render/register_render.h"

#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/scene/bind.h"

namespace engine {

void registerRenderComponents() {
  using scene::bind;
  using namespace render;
  bind::enumeration<ClearMode>("ClearMode", {{"Color", ClearMode::Color},
                                             {"DepthOnly", ClearMode::DepthOnly},
                                             {"Nothing", ClearMode::Nothing}});
  bind::enumeration<Shading>("Shading", {{"Lit", Shading::Lit}, {"Unlit", Shading::Unlit}});
  bind::component<Camera>("Camera")
      .field("depth", &Camera::depth)
      .field("fieldOfView", &Camera::fieldOfView)
      .field("nearClip", &Camera::nearClip)
      .field("farClip", &Camera::farClip)
      .field("clearColor", &Camera::clearColor)
      .field("clearMode", &Camera::clearMode)
      .field("targetTexture", &Camera::targetTexture)
      .field("viewportPosition", &Camera::viewportPosition)
      .field("viewportSize", &Camera::viewportSize);
  bind::component<LineRenderer>("LineRenderer")
      .field("points", &LineRenderer::points)
      .field("width", &LineRenderer::width)
      .field("color", &LineRenderer::color)
      .field("useWorldSpace", &LineRenderer::useWorldSpace)
      .field("material", &LineRenderer::material);
}

}  // namespace engine
