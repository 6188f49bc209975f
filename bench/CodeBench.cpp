// One tick of the running code rain with default settings: a model step and
// the drawing of the whole grid, against a reference loop of a clear and one
// plain cell copy per grid cell on a surface of the same size.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/BenchHost.h"
#include "platform/Clock.h"
#include "platform/FrameTimer.h"
#include "platform/Random.h"
#include "zelmor/src/Code.h"

namespace {

using zelmor::msFalling;

// A rain that has fallen long enough after its opening window to cover the
// whole screen.
void StartFallingRain(zelmor::TCodeEmulator& Rain, platform::TDXTimer& Timer) {
  do {
    Rain.NewSequence();
    while (Rain.ZelmorState() != msFalling) Rain.StepIt(Timer, 1);
    for (int I = 0; I < 400 && Rain.ZelmorState() == msFalling; ++I) Rain.StepIt(Timer, 1);
  } while (Rain.ZelmorState() != msFalling);
}

void BM_CodeRainTick(benchmark::State& State) {
  const int SW = int(State.range(0)), SH = int(State.range(1));
  bench::TBenchHost Host(SW, SH);
  zelmor::MainForm = &Host;
  zelmor::DeriveParameters(zelmor::TZelmorSettings{}, SW, SH);
  platform::TSimClock Clock;
  platform::TDXTimer Timer(Clock);
  platform::RandSeed(1);
  auto Rain = std::make_unique<zelmor::TCodeEmulator>(Timer);
  StartFallingRain(*Rain, Timer);
  for (auto _ : State) {
    // Stops and growing frames come now and then; only falling ticks count.
    if (Rain->ZelmorState() != msFalling) {
      State.PauseTiming();
      StartFallingRain(*Rain, Timer);
      State.ResumeTiming();
    }
    Rain->StepIt(Timer, 1);
    benchmark::DoNotOptimize(Host.Surface.Bits());
  }
  zelmor::MainForm = nullptr;
  State.SetLabel("model step + DrawAll");
}

void BM_CodeRainReference(benchmark::State& State) {
  bench::TBenchHost Host(int(State.range(0)), int(State.range(1)));
  for (auto _ : State) {
    Host.ReferenceFrame();
    benchmark::DoNotOptimize(Host.Surface.Bits());
  }
  State.SetLabel("reference: clear + plain cell copies");
}

// The model step alone (cells, rows and short rows), to see how small it is
// beside the drawing.
void BM_CodeRainModelStep(benchmark::State& State) {
  const int SW = int(State.range(0)), SH = int(State.range(1));
  zelmor::TSceneHost Host;
  zelmor::MainForm = &Host;
  zelmor::DeriveParameters(zelmor::TZelmorSettings{}, SW, SH);
  platform::TSimClock Clock;
  platform::TDXTimer Timer(Clock);
  platform::RandSeed(1);
  auto Rain = std::make_unique<zelmor::TCodeEmulator>(Timer);
  Host.Surface.SetSize(SW, SH);
  StartFallingRain(*Rain, Timer);
  for (auto _ : State) {
    Rain->RefreshChars(true);
    for (int I = 0; I < Rain->NbRow(); ++I) Rain->Row(I).StepIt(true);
    for (int I = 0; I < Rain->NbShortRow(); ++I) Rain->ShortRow(I).StepIt(false);
  }
  zelmor::MainForm = nullptr;
}

}  // namespace

BENCHMARK(BM_CodeRainReference)
    ->Args({1024, 768})
    ->Args({1920, 1200})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CodeRainTick)->Args({1024, 768})->Args({1920, 1200})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CodeRainModelStep)
    ->Args({1024, 768})
    ->Args({1920, 1200})
    ->Unit(benchmark::kMicrosecond);
