#pragma once
// The process-wide pseudo-random generator. It is a 32-bit linear
// congruential generator with a fixed formula, so a seeded run draws the same
// numbers on every machine.
#include <cstdint>

namespace platform {

// A uniform integer 0 <= r < N; 0 when N <= 0.
int32_t Random(int32_t N);
// A uniform real in [0, 1).
double RandomReal();
void RandSeed(uint32_t Seed);
uint32_t GetRandSeed();
// Seeds from the process-wide clock.
void Randomize();

}  // namespace platform
