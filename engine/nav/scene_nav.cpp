// The scene's navigation mesh: gathered from NavSurfaces, baked or read from its file.
#include "engine/nav/scene_nav.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <system_error>
#include <utility>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/core/static_event.h"
#include "engine/nav/nav_surface.h"

namespace engine {

namespace {
// The one SceneNav and the runtime it belongs to; the two are set and cleared together.
std::unique_ptr<SceneNav> gNav;
Runtime* gOwner = nullptr;

// A function-local static, so the list exists at its first use, even from another file's static
// initialiser. The reset of gNav doesn't touch it.
std::vector<std::pair<std::string, SceneNav::GeometrySource>>& sources() {
  static std::vector<std::pair<std::string, SceneNav::GeometrySource>> list;
  return list;
}
}  // namespace

void SceneNav::addGeometrySource(std::string name, GeometrySource source) {
  // A name already present is replaced, and its source moves to the end of the call order.
  removeGeometrySource(name);
  sources().emplace_back(std::move(name), std::move(source));
}

void SceneNav::removeGeometrySource(std::string_view name) {
  std::erase_if(sources(), [&](const auto& s) { return s.first == name; });
}

SceneNav* SceneNav::find(Runtime& rt) { return gOwner == &rt ? gNav.get() : nullptr; }

SceneNav& SceneNav::of(Runtime& rt) {
  if (SceneNav* s = find(rt)) return *s;
  // Registers the reset once per process, however many SceneNavs are made later.
  static const bool hooked = [] {
    detail::registerStaticReset([] {
      gNav.reset();
      gOwner = nullptr;
    });
    return true;
  }();
  (void)hooked;
  // Plain new, because make_unique can't reach the private constructor. The new object joins its
  // runtime before an older one is destroyed and leaves its own.
  gNav.reset(new SceneNav(rt));
  gOwner = &rt;
  return *gNav;
}

SceneNav::SceneNav(Runtime& rt) : rt_(rt) { rt.addSubsystem(this); }
SceneNav::~SceneNav() { rt_.removeSubsystem(this); }

void SceneNav::setSettings(const NavBakeSettings& s) {
  // Equal settings must not mark the mesh dirty, or setting them repeatedly would force a rebuild
  // check each time.
  if (s == settings_) return;
  settings_ = s;
  dirty_ = true;
}

void SceneNav::setBakedFile(std::string path) {
  bakedFile_ = std::move(path);
  dirty_ = true;
}

void SceneNav::setCacheFolder(std::string folder) {
  cacheFolder_ = std::move(folder);
  dirty_ = true;
}

std::string SceneNav::cacheFile(uint64_t fingerprint) const {
  // A set baked file wins over the cache folder; with neither, this returns the empty string.
  if (!bakedFile_.empty() || cacheFolder_.empty()) return bakedFile_;
  // A scene loaded by path has slashes in its name: keep the name to plain characters.
  std::string name = rt_.activeSceneName().empty() ? "scene" : rt_.activeSceneName();
  // "levels/town" becomes "levels_town". The cast matters because isalnum is undefined for
  // negative char values.
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-') c = '_';
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(fingerprint));
  return (std::filesystem::path(cacheFolder_) / (name + "-" + hex + ".navmesh")).string();
}

NavMesh& SceneNav::mesh() {
  // Rebuilding waits for a caller that needs the mesh, so many changes in a row cost one rebuild.
  if (dirty_) rebuild();
  return mesh_;
}

NavGeometry SceneNav::gather(Runtime& rt) {
  NavGeometry g;
  rt.forEachLiveComponent([&](Component& c) {
    auto* s = dynamic_cast<NavSurface*>(&c);
    if (!s) return true;
    const Mat4 m = s->transform().localToWorld();
    // Clamped before narrowing: 20 becomes 15, while a bare cast would wrap 256 round to 0.
    const uint8_t area = s->walkable ? uint8_t(std::clamp(s->area, 0, kNavAreaCount - 1)) : NavGeometry::kObstacle;
    if (s->indices.empty()) {
      g.addBox(m, s->center, s->size, area);
    } else if (auto ok = g.addTriangles(m, s->vertices, s->indices, area); !ok) {
      log::error("NavSurface on " + s->gameObject().path() + ": " + ok.error());
    }
    return true;
  });
  for (const auto& [name, source] : sources()) {
    // A source that throws is logged, and the ones after it still run.
    try {
      source(rt, g);
    } catch (const std::exception& e) {
      log::error("navigation geometry from " + name + ": " + e.what());
    }
  }
  return g;
}

void SceneNav::rebuild() {
  // Cleared first, so a failed bake isn't repeated on each query, and a change marked while
  // gathering is kept for the next one.
  dirty_ = false;
  const NavGeometry g = gather(rt_);
  const std::string where =
      "navigation mesh of " + (rt_.activeSceneName().empty() ? "the scene" : rt_.activeSceneName());
  if (g.empty()) {
    mesh_.clear();
    return;  // a scene without roads (a menu) simply has no paths
  }
  const NavSettings* scene = rt_.findFirstActive<NavSettings>();
  const NavBakeSettings settings = scene ? scene->bakeSettings(settings_) : settings_;
  const uint64_t want = NavMesh::fingerprintOf(g, settings);
  // Needs ready as well, since an empty mesh has no fingerprint worth comparing.
  if (mesh_.ready() && mesh_.sourceFingerprint() == want) return;  // the same surfaces shown again
  const std::string file = cacheFile(want);
  if (!file.empty()) {
    // A missing or stale file is normal (first run, edited scene): bake and rewrite it.
    if (auto loaded = mesh_.load(file); loaded && mesh_.sourceFingerprint() == want) return;
  }
  const auto t0 = std::chrono::steady_clock::now();
  auto ok = mesh_.bake(g, settings);
  // Counts failed bakes too.
  ++bakes_;
  if (!ok) {
    log::error(where + ": " + ok.error());
    return;
  }
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  log::info(where + ": baked " + std::to_string(mesh_.polygonCount()) + " polygons from " +
            std::to_string(g.triangleCount()) + " triangles in " + std::to_string(int(ms + 0.5)) + " ms");
  if (file.empty()) return;
  std::error_code ec;
  // Only the cache folder is created, not the folder of a set baked file. With ec a failure
  // doesn't throw.
  if (!cacheFolder_.empty() && bakedFile_.empty()) std::filesystem::create_directories(cacheFolder_, ec);
  // A failed save is only logged: the mesh just baked stays in use.
  if (auto saved = mesh_.save(file); !saved) log::error(where + ": " + saved.error());
}

bool NavMesh::calculatePath(Vec3 start, Vec3 end, uint32_t areaMask, NavPath& out) {
  if (!Runtime::exists()) {
    out.clear();
    return false;
  }
  Runtime& rt = Runtime::current();
  SceneNav* nav = SceneNav::find(rt);
  if (!nav && sources().empty()) {  // no surface was ever made: nothing to find a path on
    out.clear();
    return false;
  }
  // Without a SceneNav but with geometry sources, one is made here, so sources alone can supply a
  // mesh.
  return (nav ? *nav : SceneNav::of(rt)).mesh().findPath(start, end, areaMask, out);
}

}  // namespace engine
