/*
 * Gives the render enumerations and component fields the string names that scene files use for
 * them. One call to registerRenderComponents does the work from top to bottom: it binds each
 * component's members by pointer, with the enumerations ClearMode and PrimitiveKind bound ahead of
 * the components that hold them, and ends with the asset kinds. The strings are separate from the
 * C++ member names, so a member can be renamed freely, while changing a string breaks the scene
 * files that use it.
 */
#include "engine/render/register_render.h"

#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/line_renderer.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/bind.h"

namespace engine {

void registerRenderComponents() {
  using scene::bind;
  using namespace render;
  bind::enumeration<ClearMode>(
      "ClearMode", {{"Color", ClearMode::Color}, {"DepthOnly", ClearMode::DepthOnly}, {"Nothing", ClearMode::Nothing}});
  // No component here lists a shading field. The names serve the "shading" key of a material,
  // which readMaterial reads.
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
  // The list repeats the enumerators by hand, so a kind added to PrimitiveKind has no name for
  // scene files until it is added here too.
  bind::enumeration<PrimitiveKind>("PrimitiveKind", {{"Box", PrimitiveKind::Box},
                                                     {"Cylinder", PrimitiveKind::Cylinder},
                                                     {"Cone", PrimitiveKind::Cone},
                                                     {"Sphere", PrimitiveKind::Sphere},
                                                     {"Plane", PrimitiveKind::Plane},
                                                     {"Capsule", PrimitiveKind::Capsule},
                                                     {"Quad", PrimitiveKind::Quad},
                                                     {"Extrusion", PrimitiveKind::Extrusion}});
  // The first four fields carry the same names as the members of PrimitiveShape, and the limits
  // described there apply: polygon matters to an Extrusion, segments to the round kinds.
  bind::component<MeshRenderer>("MeshRenderer")
      .field("kind", &MeshRenderer::kind)
      .field("size", &MeshRenderer::size)
      .field("segments", &MeshRenderer::segments)
      .field("polygon", &MeshRenderer::polygon)
      .field("offset", &MeshRenderer::offset)
      .field("material", &MeshRenderer::material)
      .field("castShadows", &MeshRenderer::castShadows)
      .field("receiveShadows", &MeshRenderer::receiveShadows)
      .field("isStatic", &MeshRenderer::isStatic);
  bind::component<DirectionalLight>("DirectionalLight")
      .field("color", &DirectionalLight::color)
      .field("intensity", &DirectionalLight::intensity)
      .field("skyAmbient", &DirectionalLight::skyAmbient)
      .field("groundAmbient", &DirectionalLight::groundAmbient)
      .field("shadows", &DirectionalLight::shadows)
      .field("shadowStrength", &DirectionalLight::shadowStrength);
  registerRenderAssetKinds();
}

}  // namespace engine
