#pragma once
/// Registers the render components (Camera, LineRenderer, MeshRenderer, DirectionalLight)
/// and enumerations for scene files. Idempotent; call once at start-up.
namespace engine {
void registerRenderComponents();
/// The scene files' "textures", "materials", "sprites" and "fonts" asset kinds
/// (registerRenderComponents calls it).
void registerRenderAssetKinds();
}  // namespace engine
