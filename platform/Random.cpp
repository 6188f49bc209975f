#include "platform/Random.h"

#include <chrono>

#include "platform/Clock.h"

namespace platform {

namespace {
uint32_t Seed = 0;

uint32_t Next() {
  Seed = Seed * 134775813u + 1u;
  return Seed;
}
}  // namespace

int32_t Random(int32_t N) {
  uint32_t R = Next();
  if (N <= 0) return 0;
  return static_cast<int32_t>((static_cast<uint64_t>(R) * static_cast<uint32_t>(N)) >> 32);
}

double RandomReal() {
  return static_cast<double>(Next()) / 4294967296.0;
}

void RandSeed(uint32_t NewSeed) {
  Seed = NewSeed;
}

uint32_t GetRandSeed() {
  return Seed;
}

void Randomize() {
  // The tick count alone repeats between quick restarts; mix in wall time.
  auto Wall = std::chrono::system_clock::now().time_since_epoch().count();
  Seed = GetTickCount() ^ static_cast<uint32_t>(Wall) ^ static_cast<uint32_t>(Wall >> 32);
}

}  // namespace platform
