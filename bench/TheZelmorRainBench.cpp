// One step of TheZelmor's running rain with default settings, and its
// reference in the same run: one full-frame copy of a bitmap of the same
// size.
#include <benchmark/benchmark.h>

#include "platform/Clock.h"
#include "platform/DeviceContext.h"
#include "platform/Random.h"
#include "thezelmor/core/Rain.h"

namespace {

constexpr uint32_t FRAME_MS = 40;
// Long enough for every column to have started and the first to have left.
constexpr int WARM_UP_STEPS = 60 * 1000 / FRAME_MS;

// A rain on a window of the benchmark's size, past its start.
struct TRainBench {
  platform::TBitmap32 Screen;
  platform::TDeviceContext DC{Screen};
  platform::TBitmap32 Atlas{thezelmor::GLYPH_SHEET_SIZE,
                            thezelmor::ATLAS_BAND_COUNT* thezelmor::ATLAS_BAND_HEIGHT};
  platform::TSimClock Clock;
  thezelmor::TRainState Rain;

  TRainBench(int W, int H)
      : Screen(W, H),
        Rain(DC, W, H, Atlas, thezelmor::RainSettings(thezelmor::TSettingsValues{}), Clock) {
    Atlas.Fill(platform::RGBPixel(90, 200, 30));
    platform::RandSeed(1);
    Rain.StartRain();
    for (int I = 0; I < WARM_UP_STEPS; ++I) Step();
  }
  void Step() {
    Clock.Advance(FRAME_MS);
    Rain.StepRain();
  }
};

void BM_TheZelmorStepRain(benchmark::State& State) {
  TRainBench B(int(State.range(0)), int(State.range(1)));
  for (auto _ : State) B.Step();
  State.counters["events"] = double(B.Rain.Events.size());
  State.SetLabel("compare with BM_TheZelmorFullFrameCopy");
}

void BM_TheZelmorFullFrameCopy(benchmark::State& State) {
  const int W = int(State.range(0)), H = int(State.range(1));
  platform::TBitmap32 From(W, H), To(W, H);
  From.Fill(platform::RGBPixel(1, 2, 3));
  for (auto _ : State) {
    To.Draw(0, 0, From, From.ClientRect());
    benchmark::DoNotOptimize(To.Bits());
  }
}

}  // namespace

BENCHMARK(BM_TheZelmorStepRain)
    ->Args({1920, 1080})
    ->Args({3840, 2160})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TheZelmorFullFrameCopy)
    ->Args({1920, 1080})
    ->Args({3840, 2160})
    ->Unit(benchmark::kMicrosecond);
