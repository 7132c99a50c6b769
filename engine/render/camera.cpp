#include "engine/render/camera.h"

#include <algorithm>
#include <cstdint>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/runtime.h"

namespace engine::render {

Mat4 Camera::viewMatrix() const {
  const Transform& t = transform();
  const Vec3 eye = t.position();
  return glm::lookAtLH(eye, eye + t.forward(), t.up());
}

Mat4 Camera::projectionMatrix(float aspect) const {
  const float fov = std::clamp(fieldOfView, 1.0f, 179.0f);
  const float n = std::max(nearClip, 0.01f);
  const float f = std::max(farClip, n + 0.01f);
  return glm::perspectiveLH_NO(glm::radians(fov), aspect > 0 ? aspect : 1.0f, n, f);
}

namespace {
// The live cameras of the runtime asked last on this thread, kept until a component goes
// live or stops: every world label and the traffic ask for the screen's camera each frame,
// and a walk over a whole town for each of them cost more than the rest of their work.
const std::vector<Camera*>& liveCameras(const Runtime& rt) {
  struct Kept {
    const Runtime* runtime = nullptr;
    uint64_t changes = 0;
    std::vector<Camera*> cameras;
  };
  thread_local Kept kept;
  if (kept.runtime != &rt || kept.changes != Runtime::liveChanges()) {
    kept.cameras.clear();
    rt.forEachLiveComponent([&](Component& c) {
      if (auto* cam = dynamic_cast<Camera*>(&c)) kept.cameras.push_back(cam);
      return true;
    });
    kept.runtime = &rt;
    kept.changes = Runtime::liveChanges();
  }
  return kept.cameras;
}
}  // namespace

Camera* Camera::screenCamera(const Runtime& rt) { return screenCamera(liveCameras(rt)); }

Camera* Camera::screenCamera(const std::vector<Camera*>& live) {
  Camera* best = nullptr;
  for (Camera* cam : live)
    if (!cam->targetTexture && (!best || cam->depth > best->depth)) best = cam;
  return best;
}

std::vector<Camera*> Camera::textureCameras(const Runtime& rt) { return textureCameras(liveCameras(rt)); }

std::vector<Camera*> Camera::textureCameras(const std::vector<Camera*>& live) {
  std::vector<Camera*> out;
  for (Camera* cam : live)
    if (cam->targetTexture) out.push_back(cam);
  std::stable_sort(out.begin(), out.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
  return out;
}

}  // namespace engine::render
