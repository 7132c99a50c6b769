#pragma once
/// The Detour side of a NavMesh, shared by the bake/query and the file code.
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/nav/nav_mesh.h"

namespace engine {

/// FNV-1a, 64 bits: the fingerprint of bake input and the checksum of baked files.
inline uint64_t fnv1a(const void* data, size_t size, uint64_t hash = 0xcbf29ce484222325ull) {
  const auto* p = static_cast<const unsigned char*>(data);
  for (size_t i = 0; i < size; ++i) hash = (hash ^ p[i]) * 0x100000001b3ull;
  return hash;
}

struct NavMesh::Impl {
  dtNavMesh* mesh = nullptr;
  dtNavMeshQuery* query = nullptr;
  uint64_t fingerprint = 0;
  float extents[3] = {2, 4, 2};
  // Query scratch, kept so the per-frame route query allocates nothing.
  std::vector<dtPolyRef> polys;
  std::vector<float> straight;

  ~Impl() { reset(); }
  void reset() {
    dtFreeNavMeshQuery(query);
    dtFreeNavMesh(mesh);
    query = nullptr;
    mesh = nullptr;
    fingerprint = 0;
  }
  /// The single tile's data (the mesh owns it).
  const dtMeshTile* tile() const { return mesh ? static_cast<const dtNavMesh*>(mesh)->getTile(0) : nullptr; }
};

}  // namespace engine
