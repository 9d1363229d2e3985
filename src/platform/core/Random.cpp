#include "platform/core/Random.h"

#include "platform/core/WrapAround.h"

namespace platform {

// Any seed is good: adding the step wraps around for the largest.
GAME_WRAPS_AROUND void Random::Seed(uint64_t seed) {
  state_ = seed + 0x9e3779b97f4a7c15ULL;
  Next();
}

GAME_WRAPS_AROUND uint64_t Random::Next() {
  // splitmix64: small, fast and good enough for gameplay (its steps and products wrap).
  uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}

float Random::Value() { return static_cast<float>(Next() >> 40) / static_cast<float>(1ULL << 24); }

float Random::Range(float min, float max) { return min + (max - min) * Value(); }

int Random::Range(int min, int max) {
  if (max <= min) return min;
  auto span = static_cast<uint64_t>(static_cast<int64_t>(max) - static_cast<int64_t>(min));
  return static_cast<int>(static_cast<int64_t>(min) + static_cast<int64_t>(Next() % span));
}

}  // namespace platform
