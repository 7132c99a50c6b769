// Baked mesh files: a fixed header (magic, version, source fingerprint, size, checksum)
// then Detour's tile data. Written to a temporary name and renamed, so a crash while
// saving never leaves a half file under the real name.
#include <DetourAlloc.h>
#include <DetourCommon.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "engine/nav/nav_mesh.h"
#include "engine/nav/nav_mesh_impl.h"

namespace engine {

namespace {
constexpr char kMagic[8] = {'K', 'B', 'N', 'A', 'V', 'M', 'S', 'H'};
constexpr uint32_t kVersion = 1;
constexpr uint32_t kMaxData = 64u << 20;  // far above any town; guards a damaged size field

struct Header {
  char magic[8];
  uint32_t version;
  uint32_t size;
  uint64_t fingerprint;
  uint64_t checksum;
};
static_assert(sizeof(Header) == 32);

// Detour trusts the counts in its tile header: a tile whose counts do not add up to its
// size would be read out of bounds, so they are checked before Detour sees the data.
bool tileSizeAddsUp(const unsigned char* data, uint32_t size) {
  if (size < sizeof(dtMeshHeader)) return false;
  dtMeshHeader hd;
  std::memcpy(&hd, data, sizeof hd);
  if (hd.magic != DT_NAVMESH_MAGIC || hd.version != DT_NAVMESH_VERSION) return false;
  const int counts[] = {hd.polyCount,       hd.vertCount,      hd.maxLinkCount, hd.detailMeshCount,
                        hd.detailVertCount, hd.detailTriCount, hd.bvNodeCount,  hd.offMeshConCount};
  for (int c : counts)
    if (c < 0 || c > (1 << 20)) return false;  // also keeps the sums below from overflowing
  const uint64_t total =
      uint64_t(dtAlign4(sizeof(dtMeshHeader))) + dtAlign4(int(sizeof(float) * 3) * hd.vertCount) +
      dtAlign4(int(sizeof(dtPoly)) * hd.polyCount) + dtAlign4(int(sizeof(dtLink)) * hd.maxLinkCount) +
      dtAlign4(int(sizeof(dtPolyDetail)) * hd.detailMeshCount) + dtAlign4(int(sizeof(float) * 3) * hd.detailVertCount) +
      dtAlign4(4 * hd.detailTriCount) + dtAlign4(int(sizeof(dtBVNode)) * hd.bvNodeCount) +
      dtAlign4(int(sizeof(dtOffMeshConnection)) * hd.offMeshConCount);
  return total == size && hd.polyCount > 0 && hd.detailMeshCount == hd.polyCount;
}
}  // namespace

Result<void> NavMesh::save(const std::string& path) const {
  const dtMeshTile* t = impl_->tile();
  if (!t || !t->data) return Error{"navigation mesh " + path + ": nothing baked to save"};
  Header h{};
  std::memcpy(h.magic, kMagic, sizeof kMagic);
  h.version = kVersion;
  h.size = uint32_t(t->dataSize);
  h.fingerprint = impl_->fingerprint;
  h.checksum = fnv1a(t->data, size_t(t->dataSize));
  const std::string tmp = path + ".tmp";
  {
    std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(&h), sizeof h);
    f.write(reinterpret_cast<const char*>(t->data), t->dataSize);
    if (!f.flush()) return Error{"navigation mesh " + path + ": cannot write " + tmp};
  }
  std::error_code ec;
  std::filesystem::rename(tmp, path, ec);
  if (ec) {
    std::filesystem::remove(tmp, ec);
    return Error{"navigation mesh " + path + ": cannot replace the file"};
  }
  return {};
}

Result<void> NavMesh::load(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  if (!f) return Error{"navigation mesh " + path + ": cannot open"};
  Header h{};
  if (!f.read(reinterpret_cast<char*>(&h), sizeof h)) return Error{"navigation mesh " + path + ": too short"};
  if (std::memcmp(h.magic, kMagic, sizeof kMagic) != 0)
    return Error{"navigation mesh " + path + ": not a baked mesh file"};
  if (h.version != kVersion)
    return Error{"navigation mesh " + path + ": version " + std::to_string(h.version) + ", expected " +
                 std::to_string(kVersion)};
  if (h.size == 0 || h.size > kMaxData) return Error{"navigation mesh " + path + ": damaged header"};
  auto* data = static_cast<unsigned char*>(dtAlloc(h.size, DT_ALLOC_PERM));
  if (!data) return Error{"navigation mesh " + path + ": out of memory"};
  if (!f.read(reinterpret_cast<char*>(data), h.size) || f.peek() != std::char_traits<char>::eof()) {
    dtFree(data);
    return Error{"navigation mesh " + path + ": truncated or with trailing bytes"};
  }
  if (fnv1a(data, h.size) != h.checksum) {
    dtFree(data);
    return Error{"navigation mesh " + path + ": checksum mismatch (damaged file)"};
  }
  if (!tileSizeAddsUp(data, h.size)) {
    dtFree(data);
    return Error{"navigation mesh " + path + ": the mesh data does not add up (damaged or from another version)"};
  }
  // Build into a fresh mesh so a file Detour rejects leaves this one as it was.
  NavMesh fresh;
  if (auto ok = fresh.adopt(data, int(h.size), h.fingerprint); !ok)
    return Error{"navigation mesh " + path + ": " + ok.error()};
  const Vec3 extents(impl_->extents[0], impl_->extents[1], impl_->extents[2]);
  std::swap(impl_, fresh.impl_);
  setSnapExtents(extents);
  return {};
}

}  // namespace engine
