#include "game/actors/utf16_cuts.h"

namespace {

bool continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Bytes of the well-formed sequence that starts at `i`, or 0 when it is not one.
size_t sequenceLength(std::string_view s, size_t i) {
  const auto lead = static_cast<unsigned char>(s[i]);
  size_t n = 0;
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF)
    n = 2;
  else if (lead >= 0xE0 && lead <= 0xEF)
    n = 3;
  else if (lead >= 0xF0 && lead <= 0xF4)
    n = 4;
  else
    return 0;
  if (i + n > s.size()) return 0;
  for (size_t k = 1; k < n; ++k)
    if (!continuation(static_cast<unsigned char>(s[i + k]))) return 0;
  return n;
}

}  // namespace

std::vector<size_t> utf16Cuts(std::string_view utf8) {
  std::vector<size_t> cuts{0};
  size_t i = 0;
  while (i < utf8.size()) {
    const size_t n = sequenceLength(utf8, i);
    const size_t bytes = n == 0 ? 1 : n;
    // Four-byte sequences lie outside the basic plane: two UTF-16 units, and showing
    // the first alone would show half a character, so that step shows the text before it.
    if (n == 4) cuts.push_back(i);
    i += bytes;
    cuts.push_back(i);
  }
  return cuts;
}
