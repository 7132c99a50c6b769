#pragma once
/// Where to cut UTF-8 text to show its first i UTF-16 units (the count a caption reveal
/// steps through). Cuts never split a UTF-8 sequence: a cut inside a surrogate pair falls
/// back to just before the pair, and a byte that is not valid UTF-8 counts as one unit.
#include <cstddef>
#include <string_view>
#include <vector>

/// Byte lengths of the prefixes of 0, 1, ... n UTF-16 units of `utf8` (n + 1 entries,
/// non-decreasing, the last one utf8.size()).
std::vector<size_t> utf16Cuts(std::string_view utf8);
