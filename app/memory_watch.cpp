#include "app/memory_watch.h"

#include <algorithm>
#include <cstdio>
#include <limits>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KERBSIDE_HEAP_FROM_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define KERBSIDE_HEAP_FROM_ASAN 1
#endif

#ifdef KERBSIDE_HEAP_FROM_ASAN
#if __has_include(<sanitizer/allocator_interface.h>)
#include <sanitizer/allocator_interface.h>
#else
// GCC's sanitizer runtime has the call but Debian ships its header only with clang's.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif
#else
#include <malloc.h>
#endif

namespace kerbside {

std::size_t heapBytesInUse() {
#ifdef KERBSIDE_HEAP_FROM_ASAN
  return __sanitizer_get_current_allocated_bytes();
#else
  // Small blocks come from the arenas, big ones are mapped one by one: both are in use.
  const struct mallinfo2 m = mallinfo2();
  return m.uordblks + m.hblkhd;
#endif
}

MemoryWatch::MemoryWatch(double runSeconds) {
  // One sample per game second, and a little room for a run that goes a frame over.
  samples_.reserve(static_cast<std::size_t>(std::max(0.0, runSeconds)) + 16);
}

void MemoryWatch::record(double t, std::size_t bytes) {
  samples_.push_back({t, bytes});
  while (next_ <= t) next_ += 1.0;
}

std::optional<MemoryWatch::Report> MemoryWatch::report() const {
  if (samples_.empty()) return std::nullopt;
  const double start = samples_.front().t;
  const double end = samples_.back().t;
  Report r;
  r.windowSeconds = std::min(kWindowSeconds, (end - start) / 2);
  for (const Sample& s : samples_) {
    if (s.t <= start + r.windowSeconds) r.firstPeak = std::max(r.firstPeak, s.bytes);
    if (s.t >= end - r.windowSeconds) r.lastPeak = std::max(r.lastPeak, s.bytes);
  }
  if (r.firstPeak > 0)
    r.growthPercent =
        100.0 * (static_cast<double>(r.lastPeak) - static_cast<double>(r.firstPeak)) / static_cast<double>(r.firstPeak);
  else if (r.lastPeak > 0)
    r.growthPercent = std::numeric_limits<double>::infinity();  // from nothing to something
  return r;
}

std::string describe(const MemoryWatch::Report& r) {
  constexpr double kMB = 1024.0 * 1024.0;
  char line[200];
  std::snprintf(line, sizeof line,
                "soak: heap peak %.2f MB in the first %.0f s of game time, %.2f MB in the last %.0f s, growth %.2f %% "
                "(limit %.0f %%)",
                static_cast<double>(r.firstPeak) / kMB, r.windowSeconds, static_cast<double>(r.lastPeak) / kMB,
                r.windowSeconds, r.growthPercent, MemoryWatch::kGrowthLimitPercent);
  return line;
}

}  // namespace kerbside
