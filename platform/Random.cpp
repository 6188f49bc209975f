#include "platform/Random.h"

#include <chrono>

#include "platform/Clock.h"

namespace platform {

void TRandom::Randomize(TClock& Clock) {
  // The tick count alone repeats between quick restarts; mix in wall time.
  auto Wall = std::chrono::system_clock::now().time_since_epoch().count();
  FSeed = Clock.TickCount() ^ static_cast<uint32_t>(Wall) ^ static_cast<uint32_t>(Wall >> 32);
}

namespace {
TRandom ProcessWide;
}  // namespace

TRandom& Generator() {
  return ProcessWide;
}

int32_t Random(int32_t N) {
  return Generator().Random(N);
}

double RandomReal() {
  return Generator().RandomReal();
}

void RandSeed(uint32_t NewSeed) {
  Generator().Seed(NewSeed);
}

uint32_t GetRandSeed() {
  return Generator().GetSeed();
}

void Randomize() {
  Generator().Randomize(Clock());
}

}  // namespace platform
