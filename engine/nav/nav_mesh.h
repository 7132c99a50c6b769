#pragma once
/// Navigation meshes: baked with Recast from world-space triangles (the roads and the
/// ground, with buildings as obstacles), queried with Detour for the straight path
/// between two points. Main thread only. Distances in metres.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/result.h"

namespace engine {

/// Areas are bits 0..15 of an area mask.
constexpr int kNavAreaCount = 16;
/// Every area.
constexpr uint32_t kAllNavAreas = 0xffffffffu;

enum class NavPathStatus {
  Complete,  // the corners lead from the start to the end
  Invalid,   // no path: a point off the mesh, an unreachable end, or no mesh at all
};

/// The result of a path query: the corners of the straight path, start and end
/// included; no corners when no path was found. Made once and reused query after query.
class NavPath {
 public:
  std::vector<Vec3> corners;
  NavPathStatus status = NavPathStatus::Invalid;

  void clear() {
    corners.clear();
    status = NavPathStatus::Invalid;
  }
  bool complete() const { return status == NavPathStatus::Complete; }
  /// Length along the corners, metres.
  float length() const;
};

/// Bake settings. The defaults suit a car-sized agent on a town's roads.
struct NavBakeSettings {
  float cellSize = 0.5f;     // horizontal voxel size
  float cellHeight = 0.2f;   // vertical voxel size
  float agentHeight = 2.0f;  // headroom the agent needs
  float agentRadius = 0.5f;  // the mesh keeps this far from walls and edges
  float agentClimb = 0.4f;   // highest step (kerb) it goes up
  float maxSlopeDegrees = 35;
  int maxVertsPerPoly = 6;
  float maxEdgeLength = 0;  // 0: no limit, so straight roads stay few long polygons
  float maxSimplificationError = 1.3f;
  float detailSampleDistance = 3;  // height samples this far apart (at least one cell)
  friend bool operator==(const NavBakeSettings&, const NavBakeSettings&) = default;
};

/// World-space input triangles with one area per triangle.
struct NavGeometry {
  /// The area of triangles that block (buildings, walls): solid, never walkable.
  static constexpr uint8_t kObstacle = 0xff;

  std::vector<float> vertices;  // x, y, z per vertex
  std::vector<int> indices;     // three per triangle
  std::vector<uint8_t> areas;   // one per triangle: 0..15, or kObstacle

  /// A box of full extents `size` centred at `center` in the local space of `toWorld`.
  /// Walkable boxes are walkable on top only.
  void addBox(const Mat4& toWorld, Vec3 center, Vec3 size, uint8_t area);
  /// Triangles in the local space of `toWorld` (three indices each, either winding);
  /// indices outside `verts` are an error and nothing is added.
  Result<void> addTriangles(const Mat4& toWorld, const std::vector<Vec3>& verts, const std::vector<int>& idx,
                            uint8_t area);
  size_t triangleCount() const { return areas.size(); }
  bool empty() const { return areas.empty(); }
  void clear();
  /// A fingerprint of the triangles and areas (to tell whether a baked file is stale).
  uint64_t fingerprint() const;
};

class NavMesh {
 public:
  NavMesh();
  ~NavMesh();
  NavMesh(const NavMesh&) = delete;
  NavMesh& operator=(const NavMesh&) = delete;

  /// Bakes from `geometry`; replaces what was there (left empty on failure).
  Result<void> bake(const NavGeometry& geometry, const NavBakeSettings& settings = {});
  /// Writes the baked mesh with a header, the source fingerprint and a checksum.
  Result<void> save(const std::string& path) const;
  /// Reads a file written by save(); a damaged, foreign or truncated file is an error and
  /// leaves the mesh as it was.
  Result<void> load(const std::string& path);
  void clear();
  bool ready() const;
  /// The fingerprint of the geometry and settings the mesh was baked from (0 when empty).
  uint64_t sourceFingerprint() const;
  static uint64_t fingerprintOf(const NavGeometry& geometry, const NavBakeSettings& settings);

  /// How far a query point may lie from the mesh and still count as on it: half extents
  /// of the search box (horizontal, vertical, horizontal). Default (2, 4, 2).
  void setSnapExtents(Vec3 halfExtents);

  /// The path from `start` to `end` over the areas of `areaMask`, into `out`; true when
  /// a complete path was found. A start or end off the mesh, or an end that cannot be
  /// reached, gives false and no corners.
  bool findPath(Vec3 start, Vec3 end, uint32_t areaMask, NavPath& out) const;
  /// Nearest point on the mesh within the snap extents.
  bool nearestPoint(Vec3 p, Vec3& out) const;
  int polygonCount() const;

  /// The query on the current scene's mesh (see scene_nav.h).
  static bool calculatePath(Vec3 start, Vec3 end, uint32_t areaMask, NavPath& out);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  Result<void> adopt(unsigned char* data, int size, uint64_t fingerprint);
};

}  // namespace engine
