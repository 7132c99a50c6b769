#pragma once
/// Coin and gem arithmetic that never wraps: every reward and purchase goes through these,
/// so a balance near the int32 limits stops at the limit instead of turning negative.
#include <cstdint>
#include <limits>

/// `v` clamped to [INT32_MIN, INT32_MAX].
constexpr int32_t clampToInt32(int64_t v) {
  if (v > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (v < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(v);
}

/// a + b, clamped to the int32 range.
constexpr int32_t saturatingAdd(int32_t a, int32_t b) { return clampToInt32(int64_t{a} + int64_t{b}); }

/// a - b, clamped to the int32 range (a price of INT32_MIN does not wrap either).
constexpr int32_t saturatingSub(int32_t a, int32_t b) { return clampToInt32(int64_t{a} - int64_t{b}); }

/// a * b, clamped to the int32 range (a doubled reward near the limit stops there).
constexpr int32_t saturatingMultiply(int32_t a, int32_t b) { return clampToInt32(int64_t{a} * int64_t{b}); }
