#pragma once
/// Seeded random numbers, one generator per purpose: each purpose's generator is made from
/// the run's seed and the purpose's name, so a new consumer of random numbers never shifts
/// the numbers another one draws. Nothing here reads a clock.
#include <cstdint>
#include <random>
#include <string>
#include <string_view>

namespace engine {

class RandomStream {
 public:
  RandomStream(uint64_t seed, std::string_view purpose);
  /// Uniform integer in [min, maxExclusive); min when the range is empty.
  int range(int min, int maxExclusive);
  /// Uniform real number in [min, max); min when the range is empty.
  float uniform(float min, float max);
  /// The generator's whole state as text, and back (false for text that is none).
  std::string state() const;
  bool setState(const std::string& text);

 private:
  std::mt19937_64 rng_;
};

}  // namespace engine
