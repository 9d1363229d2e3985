// The game's random source: one seeded generator, so a headless run with a given seed
// repeats exactly.
#pragma once

#include <cstdint>

namespace platform {

class Random {
 public:
  static void Seed(uint64_t seed);
  // Uniform in [min, max].
  static float Range(float min, float max);
  // Uniform in [min, max) (min when max <= min).
  static int Range(int min, int max);
  // Uniform in [0, 1).
  static float Value();

 private:
  static uint64_t Next();
  static inline uint64_t state_ = 0x853c49e6748fea9bULL;
};

}  // namespace platform
