#pragma once
/// The navigation mesh of the loaded scenes, one per runtime. Baked from every active
/// NavSurface on the first query after a scene load or after a surface was shown or
/// hidden, so a level that shows its own roads at start gets them. With a baked file or
/// a cache folder set, a file baked from the same surfaces and settings is read instead
/// (a bake writes it); a missing, stale or damaged file is simply baked over. A failed
/// bake logs one line and leaves the mesh empty: every query then finds no path until
/// the surfaces change.
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/subsystem.h"
#include "engine/nav/nav_mesh.h"

namespace engine {

class SceneNav : public Subsystem {
 public:
  static SceneNav& of(Runtime& rt);
  /// The runtime's SceneNav if it was made already.
  static SceneNav* find(Runtime& rt);
  ~SceneNav() override;

  /// The mesh, brought up to date first.
  NavMesh& mesh();
  /// Rebake (or reload) before the next query.
  void markDirty() { dirty_ = true; }
  /// Bake settings where the scene has no active NavSettings.
  void setSettings(const NavBakeSettings& s);
  const NavBakeSettings& settings() const { return settings_; }
  /// A baked-mesh file used as a cache of the bake ("" for none).
  void setBakedFile(std::string path);
  /// A folder of baked meshes, one file per scene and set of surfaces (each level of a
  /// scene that shows its own roads gets its own), used when no baked file is set.
  void setCacheFolder(std::string folder);
  /// The file the current surfaces are read from and written to ("" for none).
  std::string cacheFile(uint64_t fingerprint) const;
  /// How many times the mesh was baked (not loaded) since the runtime began.
  int bakeCount() const { return bakes_; }

  /// Adds the scene's geometry of some other kind to every bake (static colliders,
  /// meshes): set once at start-up by a module that knows those components; called in
  /// the order added, after the NavSurfaces. Process-wide, kept across runtimes.
  using GeometrySource = std::function<void(Runtime& rt, NavGeometry& into)>;
  static void addGeometrySource(std::string name, GeometrySource source);
  static void removeGeometrySource(std::string_view name);

  /// The world-space geometry of every active NavSurface, then of the geometry sources.
  static NavGeometry gather(Runtime& rt);

  void sceneLoaded(Runtime&) override { dirty_ = true; }

 private:
  explicit SceneNav(Runtime& rt);
  void rebuild();
  Runtime& rt_;
  NavMesh mesh_;
  NavBakeSettings settings_;
  std::string bakedFile_;
  std::string cacheFolder_;
  bool dirty_ = true;
  int bakes_ = 0;
};

}  // namespace engine
