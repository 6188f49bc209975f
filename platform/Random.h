#pragma once
// Pseudo-random generators. Each is a 32-bit linear congruential generator
// with a fixed formula, so a seeded run draws the same numbers on every
// machine. A scene is given the generator it draws from; the functions below
// draw from the one process-wide generator.
#include <cstdint>

namespace platform {

class TClock;

class TRandom {
 public:
  constexpr explicit TRandom(uint32_t Seed = 0) : FSeed(Seed) {}

  // A uniform integer 0 <= r < N; 0 when N <= 0. A draw is made either way.
  int32_t Random(int32_t N) {
    const uint32_t R = Next();
    if (N <= 0) return 0;
    return static_cast<int32_t>((static_cast<uint64_t>(R) * static_cast<uint32_t>(N)) >> 32);
  }
  // A uniform real in [0, 1).
  double RandomReal() { return static_cast<double>(Next()) / 4294967296.0; }
  void Seed(uint32_t NewSeed) { FSeed = NewSeed; }
  uint32_t GetSeed() const { return FSeed; }
  // Seeds from Clock's tick count mixed with the wall time.
  void Randomize(TClock& Clock);

 private:
  uint32_t Next() {
    FSeed = FSeed * 134775813u + 1u;
    return FSeed;
  }

  uint32_t FSeed;
};

// The process-wide generator.
TRandom& Generator();

int32_t Random(int32_t N);
double RandomReal();
void RandSeed(uint32_t Seed);
uint32_t GetRandSeed();
// Seeds the process-wide generator from the process-wide clock.
void Randomize();

}  // namespace platform
