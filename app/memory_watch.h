#pragma once
/// Heap use over a long headless run: one sample per game second, and the comparison of the
/// peak in the first ten minutes with the peak in the last ten (`--soak`).
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace kerbside {

/// Bytes of heap the program holds now: the sanitizer's own count under AddressSanitizer
/// (its allocator replaces malloc's), otherwise malloc's in-use bytes over every arena.
std::size_t heapBytesInUse();

class MemoryWatch {
 public:
  /// Heap growth between the two windows above which a soak fails, in percent.
  static constexpr double kGrowthLimitPercent = 5.0;
  /// Length of the first and the last window, game seconds (half the run when it is shorter).
  static constexpr double kWindowSeconds = 600.0;

  /// `runSeconds` sizes the sample list up front, so that the watch does not grow the heap it
  /// measures while the run goes on.
  explicit MemoryWatch(double runSeconds);

  /// Whether a sample is due at game time `t` (one per game second, the first at once).
  bool due(double t) const { return t >= next_; }
  void record(double t, std::size_t bytes);

  struct Report {
    double windowSeconds = 0;
    std::size_t firstPeak = 0;  // bytes
    std::size_t lastPeak = 0;   // bytes
    double growthPercent = 0;
    bool tooMuch() const { return growthPercent > kGrowthLimitPercent; }
  };
  /// The peaks of the first and the last window of the samples so far; empty with none.
  std::optional<Report> report() const;

 private:
  struct Sample {
    double t;
    std::size_t bytes;
  };
  std::vector<Sample> samples_;
  double next_ = 0;
};

/// The one line a soak ends with, e.g. "soak: heap peak 38.21 MB in the first 600 s of game
/// time, 38.40 MB in the last 600 s, growth 0.50 % (limit 5 %)".
std::string describe(const MemoryWatch::Report& r);

}  // namespace kerbside
