// Navigation on a town-sized road grid: 400 m x 400 m, roads 10 m wide every 50 m,
// buildings as obstacles in every block.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>

#include "engine/nav/nav_mesh.h"

namespace {

using engine::NavGeometry;
using engine::NavMesh;
using engine::Vec3;

// In metres: road centre lines run from -kHalf to kHalf, nine each way, with 40 m blocks between
// the roads.
constexpr float kHalf = 200, kSpacing = 50, kRoad = 10;

NavGeometry roadGrid() {
  NavGeometry g;
  const engine::Mat4 id(1.0f);
  // The 0.1 guards the last line, at 200, against float rounding. Each slab is 0.2 thick and
  // centred at y = -0.1, so its top is y = 0; its 410 m length spans the full width of the
  // outermost roads.
  for (float c = -kHalf; c <= kHalf + 0.1f; c += kSpacing) {
    g.addBox(id, {c, -0.1f, 0}, {kRoad, 0.2f, 2 * kHalf + kRoad}, 0);  // north-south road
    g.addBox(id, {0, -0.1f, c}, {2 * kHalf + kRoad, 0.2f, kRoad}, 0);  // east-west road
  }
  // Centres fall mid-block, from -175 to 175: 8 x 8 buildings. Each is 50 - 10 - 4 = 36 m wide,
  // leaving 2 m to the road's edge on every side.
  for (float x = -kHalf + kSpacing / 2; x < kHalf; x += kSpacing)
    for (float z = -kHalf + kSpacing / 2; z < kHalf; z += kSpacing)
      g.addBox(id, {x, 6, z}, {kSpacing - kRoad - 4, 12, kSpacing - kRoad - 4}, NavGeometry::kObstacle);
  return g;
}

// Both ends sit where two outermost roads cross, level with the slabs' tops.
const Vec3 kFrom(-kHalf, 0, -kHalf), kTo(kHalf, 0, kHalf);

void BM_BakeTown(benchmark::State& state) {
  const NavGeometry g = roadGrid();
  NavMesh mesh;
  // The geometry is built beforehand, so only baking is timed.
  for (auto _ : state) {
    if (!mesh.bake(g)) state.SkipWithError("bake failed");
  }
  state.counters["polygons"] = mesh.polygonCount();
  state.counters["triangles"] = double(g.triangleCount());
}
BENCHMARK(BM_BakeTown)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_LoadBakedTown(benchmark::State& state) {
  NavMesh mesh;
  if (!mesh.bake(roadGrid())) return state.SkipWithError("bake failed");
  const std::string file = (std::filesystem::temp_directory_path() / "kerbside_bench_town.navmesh").string();
  if (!mesh.save(file)) return state.SkipWithError("save failed");
  for (auto _ : state) {
    if (!mesh.load(file)) state.SkipWithError("load failed");
  }
  // Read before the removal below, since file_size throws when the file is gone.
  state.counters["bytes"] = double(std::filesystem::file_size(file));
  std::filesystem::remove(file);
}
BENCHMARK(BM_LoadBakedTown)->Unit(benchmark::kMillisecond);

// The route line's query: corner to corner of the town, corners returned.
void BM_PathCornerToCorner(benchmark::State& state) {
  NavMesh mesh;
  if (!mesh.bake(roadGrid())) return state.SkipWithError("bake failed");
  // Shared by all queries; the counters describe the last one.
  engine::NavPath path;
  for (auto _ : state) {
    if (!mesh.findPath(kFrom, kTo, engine::kAllNavAreas, path)) state.SkipWithError("no path");
    benchmark::DoNotOptimize(path.corners.data());
  }
  state.counters["corners"] = double(path.corners.size());
  state.counters["length_m"] = path.length();
}
BENCHMARK(BM_PathCornerToCorner)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
