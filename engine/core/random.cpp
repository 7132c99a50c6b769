/*
 * Derives a 64-bit Mersenne Twister from a seed and a purpose and draws from it; the distributions
 * are built anew for each call, so rng_ is all the state there is to save.
 */
#include "engine/core/random.h"

#include <sstream>

namespace engine {

namespace {
// FNV-1a of the purpose, then one splitmix64 round with the seed: nearby seeds and similar
// names still give unrelated generators.
uint64_t mix(uint64_t seed, std::string_view purpose) {
  uint64_t h = 0xcbf29ce484222325ull;
  // The cast stops bytes from 0x80 up from being sign-extended where char is signed, which would
  // change the hash.
  for (char c : purpose) h = (h ^ static_cast<unsigned char>(c)) * 0x100000001b3ull;
  uint64_t z = seed ^ h;
  z += 0x9e3779b97f4a7c15ull;
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  return z ^ (z >> 31);
}
}  // namespace

RandomStream::RandomStream(uint64_t seed, std::string_view purpose) : rng_(mix(seed, purpose)) {}

int RandomStream::range(int min, int maxExclusive) {
  if (maxExclusive <= min) return min;
  // The distribution includes both ends: range(0, 3) asks for 0 to 2.
  return std::uniform_int_distribution<int>(min, maxExclusive - 1)(rng_);
}

float RandomStream::uniform(float min, float max) {
  if (max <= min) return min;
  return std::uniform_real_distribution<float>(min, max)(rng_);
}

std::string RandomStream::state() const {
  std::ostringstream out;
  out << rng_;
  return out.str();
}

bool RandomStream::setState(const std::string& text) {
  std::istringstream in(text);
  // Parsed aside, so bad text leaves rng_ as it was.
  std::mt19937_64 read;
  if (!(in >> read)) return false;
  rng_ = read;
  return true;
}

}  // namespace engine
