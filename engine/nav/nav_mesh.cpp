// Baking (Recast, one tile for the whole town) and path queries (Detour).
#include "engine/nav/nav_mesh.h"

#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/nav/nav_mesh_impl.h"

namespace engine {

namespace {

// Sizes the polygon buffer and limits findPath to it. A longer route is cut off before its end
// polygon, and the check on the last polygon then turns it down.
constexpr int kMaxPathPolys = 2048;
constexpr int kMaxCorners = 512;
// When a search runs out of nodes, Detour returns a partial result, which findPath treats as no
// path.
constexpr int kMaxSearchNodes = 4096;

// Recast keeps 0 for "not walkable"; our area a becomes Recast area a + 1 so that area 0
// stays walkable, and its Detour flag is the bit 1 << a that area masks test.
uint8_t recastArea(uint8_t area) { return area == NavGeometry::kObstacle ? RC_NULL_AREA : uint8_t(area + 1); }

// Owns the intermediate Recast objects, so each early error return in bake frees them.
struct RecastScratch {
  rcHeightfield* solid = rcAllocHeightfield();
  rcCompactHeightfield* compact = rcAllocCompactHeightfield();
  rcContourSet* contours = rcAllocContourSet();
  rcPolyMesh* poly = rcAllocPolyMesh();
  rcPolyMeshDetail* detail = rcAllocPolyMeshDetail();
  ~RecastScratch() {
    rcFreeHeightField(solid);
    rcFreeCompactHeightfield(compact);
    rcFreeContourSet(contours);
    rcFreePolyMesh(poly);
    rcFreePolyMeshDetail(detail);
  }
};

// Triangles steeper than the agent can drive become unwalkable; obstacles stay solid.
std::vector<uint8_t> triangleAreas(const NavGeometry& g, float maxSlopeDegrees) {
  // The smallest upward share of a unit normal that still counts as flat enough: 35 degrees gives
  // about 0.82.
  const float minUp = std::cos(glm::radians(maxSlopeDegrees));
  std::vector<uint8_t> out(g.areas.size());
  for (size_t t = 0; t < g.areas.size(); ++t) {
    const float* a = &g.vertices[3 * size_t(g.indices[3 * t])];
    const float* b = &g.vertices[3 * size_t(g.indices[3 * t + 1])];
    const float* c = &g.vertices[3 * size_t(g.indices[3 * t + 2])];
    const Vec3 n = glm::cross(Vec3(b[0] - a[0], b[1] - a[1], b[2] - a[2]), Vec3(c[0] - a[0], c[1] - a[1], c[2] - a[2]));
    const float len = glm::length(n);
    // The length test comes first, so a triangle without area never reaches the division. The
    // absolute value accepts either winding.
    const bool flatEnough = len > 1e-12f && std::abs(n.y) / len >= minUp;
    out[t] = flatEnough ? recastArea(g.areas[t]) : RC_NULL_AREA;
  }
  return out;
}

Result<void> checkSettings(const NavBakeSettings& s) {
  // Written as negated comparisons so that NaN fails as well; a plain "<=" test would let it
  // through.
  if (!(s.cellSize > 0.01f) || !(s.cellHeight > 0.01f)) return Error{"navigation bake: cell sizes must be above 1 cm"};
  if (!(s.agentHeight > 0) || !(s.agentRadius >= 0) || !(s.agentClimb >= 0))
    return Error{"navigation bake: agent height must be positive, radius and climb not negative"};
  if (s.maxVertsPerPoly < 3 || s.maxVertsPerPoly > DT_VERTS_PER_POLYGON)
    return Error{"navigation bake: vertices per polygon must be 3 to " + std::to_string(DT_VERTS_PER_POLYGON)};
  if (!(s.maxSlopeDegrees > 0 && s.maxSlopeDegrees < 90))
    return Error{"navigation bake: slope must be 0 to 90 degrees"};
  return {};
}

}  // namespace

float NavPath::length() const {
  float total = 0;
  // Starts at the second corner, so an empty path or a single corner has length 0.
  for (size_t i = 1; i < corners.size(); ++i) total += glm::length(corners[i] - corners[i - 1]);
  return total;
}

NavMesh::NavMesh() : impl_(std::make_unique<Impl>()) {}
// Defined here because the header only declares Impl, and unique_ptr needs the full type to delete
// it.
NavMesh::~NavMesh() = default;

uint64_t NavMesh::fingerprintOf(const NavGeometry& g, const NavBakeSettings& s) {
  static_assert(sizeof(NavBakeSettings) == 10 * 4, "settings hashed as plain bytes: no padding");
  // The geometry's hash is the seed, so a change to either the triangles or a setting gives a new
  // fingerprint.
  return fnv1a(&s, sizeof s, g.fingerprint());
}

void NavMesh::clear() { impl_->reset(); }
// adopt sets the query together with the mesh, after both have been set up, so a query implies a
// mesh.
bool NavMesh::ready() const { return impl_->query != nullptr; }
uint64_t NavMesh::sourceFingerprint() const { return impl_->fingerprint; }

void NavMesh::setSnapExtents(Vec3 h) {
  // Keeps each half extent at 1 cm or more, so zero or negative input still leaves a box to
  // search.
  impl_->extents[0] = std::max(0.01f, h.x);
  impl_->extents[1] = std::max(0.01f, h.y);
  impl_->extents[2] = std::max(0.01f, h.z);
}

int NavMesh::polygonCount() const {
  const dtMeshTile* t = impl_->tile();
  return t && t->header ? t->header->polyCount : 0;
}

// Takes ownership of data, which must come from Detour's allocator, and frees it on failure too.
Result<void> NavMesh::adopt(unsigned char* data, int size, uint64_t fingerprint) {
  impl_->reset();
  dtNavMesh* mesh = dtAllocNavMesh();
  // With DT_TILE_FREE_DATA the mesh owns the buffer once init succeeds. A rejected buffer was not
  // taken over, so this branch frees it itself.
  if (!mesh || dtStatusFailed(mesh->init(data, size, DT_TILE_FREE_DATA))) {
    dtFreeNavMesh(mesh);
    dtFree(data);
    return Error{"navigation mesh data was rejected by Detour"};
  }
  dtNavMeshQuery* query = dtAllocNavMeshQuery();
  if (!query || dtStatusFailed(query->init(mesh, kMaxSearchNodes))) {
    dtFreeNavMeshQuery(query);
    // Frees data as well, since the mesh owns it by now; a dtFree here would free it twice.
    dtFreeNavMesh(mesh);
    return Error{"navigation query could not be set up"};
  }
  impl_->mesh = mesh;
  impl_->query = query;
  impl_->fingerprint = fingerprint;
  impl_->polys.resize(kMaxPathPolys);
  impl_->straight.resize(3 * kMaxCorners);
  return {};
}

Result<void> NavMesh::bake(const NavGeometry& g, const NavBakeSettings& s) {
  impl_->reset();
  if (auto ok = checkSettings(s); !ok) return ok;
  if (g.empty()) return Error{"navigation bake: no geometry"};
  const std::vector<uint8_t> areas = triangleAreas(g, s.maxSlopeDegrees);
  // Stops before the grid is allocated when each triangle is too steep, degenerate or an obstacle.
  if (std::none_of(areas.begin(), areas.end(), [](uint8_t a) { return a != RC_NULL_AREA; }))
    return Error{"navigation bake: no walkable surface in " + std::to_string(g.triangleCount()) + " triangles"};

  // Headroom and radius round up and climb rounds down, so voxels never promise the agent more
  // than it can do. The defaults give 10, 2 and 1 cells; a climb of 0.5 m would still give 2.
  const int walkableHeight = int(std::ceil(s.agentHeight / s.cellHeight));
  const int walkableClimb = int(std::floor(s.agentClimb / s.cellHeight));
  const int walkableRadius = int(std::ceil(s.agentRadius / s.cellSize));
  const int nverts = int(g.vertices.size() / 3);
  const int ntris = int(g.triangleCount());

  rcContext ctx(false);
  RecastScratch r;
  float bmin[3], bmax[3];
  rcCalcBounds(g.vertices.data(), nverts, bmin, bmax);
  int w = 0, h = 0;
  rcCalcGridSize(bmin, bmax, s.cellSize, &w, &h);
  if (!rcCreateHeightfield(&ctx, *r.solid, w, h, bmin, bmax, s.cellSize, s.cellHeight))
    return Error{"navigation bake: out of memory for a " + std::to_string(w) + " x " + std::to_string(h) + " grid"};
  // Unwalkable triangles go in as well: they become solid spans, which is how obstacles block the
  // space they fill.
  if (!rcRasterizeTriangles(&ctx, g.vertices.data(), nverts, g.indices.data(), areas.data(), ntris, *r.solid,
                            walkableClimb))
    return Error{"navigation bake: rasterising failed"};
  // Has to run before the ledge filter: it makes low steps such as kerbs walkable again, and run
  // later it could bring back spans that filter had removed.
  rcFilterLowHangingWalkableObstacles(&ctx, walkableClimb, *r.solid);
  rcFilterLedgeSpans(&ctx, walkableHeight, walkableClimb, *r.solid);
  rcFilterWalkableLowHeightSpans(&ctx, walkableHeight, *r.solid);
  // The order matters: erosion pulls the walkable area back from walls and edges by the agent's
  // radius, the distance field measures what remains, and the regions are grown from that field.
  // Isolated regions under 8 cells are dropped and those under 20 are merged where possible.
  if (!rcBuildCompactHeightfield(&ctx, walkableHeight, walkableClimb, *r.solid, *r.compact) ||
      !rcErodeWalkableArea(&ctx, walkableRadius, *r.compact) || !rcBuildDistanceField(&ctx, *r.compact) ||
      !rcBuildRegions(&ctx, *r.compact, 0, 8, 20))
    return Error{"navigation bake: building regions failed"};
  // Recast wants cells, not metres: 12 m at 0.5 m cells is 24. Zero turns edge splitting off.
  const int maxEdge = s.maxEdgeLength > 0 ? int(s.maxEdgeLength / s.cellSize) : 0;
  if (!rcBuildContours(&ctx, *r.compact, s.maxSimplificationError, maxEdge, *r.contours) ||
      !rcBuildPolyMesh(&ctx, *r.contours, s.maxVertsPerPoly, *r.poly))
    return Error{"navigation bake: building polygons failed"};
  // Erosion can remove a narrow surface entirely. Detour would refuse an empty mesh too, but bake
  // would then report it as not fitting.
  if (r.poly->npolys == 0)
    return Error{"navigation bake: the walkable surface is too small or too narrow for the agent"};
  // Recast 1.5.1 reads out of bounds with a sample distance of 0, so never below a cell.
  const float sample = std::max(s.cellSize, s.detailSampleDistance);
  // The cell height serves as the largest height error allowed before a detail vertex is added.
  if (!rcBuildPolyMeshDetail(&ctx, *r.poly, *r.compact, sample, s.cellHeight, *r.detail))
    return Error{"navigation bake: building the height detail failed"};

  for (int i = 0; i < r.poly->npolys; ++i) {
    // Read before the entry is overwritten, as both values derive from it: Recast area 3 becomes
    // flag 4 (bit 2) and Detour area 2. A flag of 0 matches no filter.
    const uint8_t a = r.poly->areas[i];
    r.poly->flags[i] = a == RC_NULL_AREA ? 0 : static_cast<unsigned short>(1u << (a - 1));
    r.poly->areas[i] = a == RC_NULL_AREA ? 0 : uint8_t(a - 1);
  }

  dtNavMeshCreateParams p{};
  p.verts = r.poly->verts;
  p.vertCount = r.poly->nverts;
  p.polys = r.poly->polys;
  p.polyAreas = r.poly->areas;
  p.polyFlags = r.poly->flags;
  p.polyCount = r.poly->npolys;
  p.nvp = r.poly->nvp;
  p.detailMeshes = r.detail->meshes;
  p.detailVerts = r.detail->verts;
  p.detailVertsCount = r.detail->nverts;
  p.detailTris = r.detail->tris;
  p.detailTriCount = r.detail->ntris;
  // The agent sizes go in as metres here, not as the cell counts used for Recast above.
  p.walkableHeight = s.agentHeight;
  p.walkableRadius = s.agentRadius;
  p.walkableClimb = s.agentClimb;
  rcVcopy(p.bmin, r.poly->bmin);
  rcVcopy(p.bmax, r.poly->bmax);
  p.cs = s.cellSize;
  p.ch = s.cellHeight;
  p.buildBvTree = true;
  unsigned char* data = nullptr;
  int size = 0;
  // Copies what it needs into a new buffer, so the Recast objects may go when bake returns; the
  // buffer passes to adopt.
  if (!dtCreateNavMeshData(&p, &data, &size))
    return Error{"navigation bake: " + std::to_string(r.poly->npolys) + " polygons did not fit one mesh"};
  return adopt(data, size, fingerprintOf(g, s));
}

bool NavMesh::findPath(Vec3 start, Vec3 end, uint32_t areaMask, NavPath& out) const {
  out.clear();
  // The method is const, but it writes to the scratch buffers in Impl, so two queries on one mesh
  // must not overlap.
  Impl& m = *impl_;
  if (!m.query) return false;
  dtQueryFilter filter;
  // Detour flags have 16 bits, so higher mask bits are dropped. A mask of 5 allows areas 0 and 2.
  filter.setIncludeFlags(static_cast<unsigned short>(areaMask & 0xffffu));
  filter.setExcludeFlags(0);
  if (filter.getIncludeFlags() == 0) return false;

  dtPolyRef from = 0, to = 0;
  float a[3], b[3];
  // Detour reports success with a zero reference when the search box holds no matching polygon, so
  // both are tested. The filter applies here too: a point snaps only to allowed areas.
  if (dtStatusFailed(m.query->findNearestPoly(&start.x, m.extents, &filter, &from, a)) || !from) return false;
  if (dtStatusFailed(m.query->findNearestPoly(&end.x, m.extents, &filter, &to, b)) || !to) return false;

  int count = 0;
  const dtStatus st = m.query->findPath(from, to, a, b, &filter, m.polys.data(), &count, kMaxPathPolys);
  // A partial result ends somewhere else than the end point: that is no path.
  if (dtStatusFailed(st) || (st & DT_PARTIAL_RESULT) || count == 0 || m.polys[size_t(count - 1)] != to) return false;

  int corners = 0;
  // Pulls the corridor of polygons into corners. It runs between the snapped points a and b, so
  // the end corners can differ from the points passed in.
  if (dtStatusFailed(m.query->findStraightPath(a, b, m.polys.data(), count, m.straight.data(), nullptr, nullptr,
                                               &corners, kMaxCorners)) ||
      corners == 0)
    return false;
  out.corners.reserve(size_t(corners));
  for (int i = 0; i < corners; ++i)
    out.corners.emplace_back(m.straight[3 * i], m.straight[3 * i + 1], m.straight[3 * i + 2]);
  out.status = NavPathStatus::Complete;
  return true;
}

bool NavMesh::nearestPoint(Vec3 p, Vec3& out) const {
  const Impl& m = *impl_;
  if (!m.query) return false;
  // The default filter includes all 16 flags, so the point may lie on any area; out stays
  // untouched when nothing is found.
  dtQueryFilter filter;
  dtPolyRef ref = 0;
  float q[3];
  if (dtStatusFailed(m.query->findNearestPoly(&p.x, m.extents, &filter, &ref, q)) || !ref) return false;
  out = Vec3(q[0], q[1], q[2]);
  return true;
}

}  // namespace engine
