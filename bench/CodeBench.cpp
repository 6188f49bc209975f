// One tick of the running code rain with default settings: a model step and
// the drawing of the grid. Its reference, a clear and one plain cell copy per
// grid cell on a surface of the same size, is BM_ReferenceFrame of the same
// program. The drawing of a steady rain alone is also measured against the
// whole grid drawn anew for the same frames.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/BenchHost.h"
#include "platform/ChangedArea.h"
#include "platform/Clock.h"
#include "platform/FrameTimer.h"
#include "platform/Random.h"
#include "zelmor/core/Code.h"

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

// A rain with default settings on a surface of the benchmark's size,
// already falling.
struct TRainBench {
  bench::TBenchHost Host;
  zelmor::TDerivedParameters Params;
  platform::TSimClock Clock;
  platform::TDXTimer Timer{Clock};
  std::unique_ptr<zelmor::TCodeEmulator> Rain;

  TRainBench(int SW, int SH)
      : Host(SW, SH), Params(zelmor::DeriveParameters(zelmor::TZelmorSettings{}, SW, SH)) {
    platform::RandSeed(1);
    Rain = std::make_unique<zelmor::TCodeEmulator>(Params, Host, Timer);
    StartFallingRain(*Rain, Timer);
  }
};

void BM_CodeRainTick(benchmark::State& State) {
  TRainBench B(int(State.range(0)), int(State.range(1)));
  for (auto _ : State) {
    // Stops and growing frames come now and then; only falling ticks count.
    if (B.Rain->ZelmorState() != msFalling) {
      State.PauseTiming();
      StartFallingRain(*B.Rain, B.Timer);
      State.ResumeTiming();
    }
    B.Rain->StepIt(B.Timer, 1);
    benchmark::DoNotOptimize(B.Host.Surface.Bits());
  }
  State.SetLabel("model step + DrawAll; compare with BM_ReferenceFrame");
}

// The model step alone (cells, rows and short rows), to see how small it is
// beside the drawing.
void BM_CodeRainModelStep(benchmark::State& State) {
  TRainBench B(int(State.range(0)), int(State.range(1)));
  zelmor::TCodeEmulator& Rain = *B.Rain;
  for (auto _ : State) {
    Rain.RefreshChars(true);
    for (int I = 0; I < Rain.NbRow(); ++I) Rain.Row(I).StepIt(true);
    for (int I = 0; I < Rain.NbShortRow(); ++I) Rain.ShortRow(I).StepIt(false);
  }
}

// A host that draws every grid whole, as the rain did before it drew only
// the cells that changed.
class TWholeGridHost : public bench::TBenchHost {
 public:
  using TBenchHost::TBenchHost;
  void DrawCells(const zelmor::TCellLooks& Looks, int Width, int Height) override {
    DrawCellsWhole(Looks, Width, Height);
  }
};

// A steady falling rain without stops or an end, drawn on a host of the
// given kind whose surface tracks its changes as the program's does.
template <typename THost>
struct TSteadyRain {
  THost Host;
  zelmor::TDerivedParameters Params;
  platform::TSimClock Clock;
  platform::TDXTimer Timer{Clock};
  platform::TChangedArea Changes;
  std::unique_ptr<zelmor::TCodeEmulator> Rain;

  TSteadyRain(int SW, int SH)
      : Host(SW, SH), Params(zelmor::DeriveParameters(zelmor::TZelmorSettings{}, SW, SH)) {
    platform::RandSeed(1);
    Host.Surface.TrackChanges(&Changes);
    Rain = std::make_unique<zelmor::TCodeEmulator>(Params, Host, Timer);
    StartFallingRain(*Rain, Timer);
  }

  void ModelStep() {
    Rain->RefreshChars(true);
    for (int I = 0; I < Rain->NbRow(); ++I) Rain->Row(I).StepIt(true);
    for (int I = 0; I < Rain->NbShortRow(); ++I) Rain->ShortRow(I).StepIt(false);
  }

  // The share of the surface that a frame marks as changed, over Frames
  // frames.
  double TouchedShare(int Frames) {
    double Touched = 0;
    for (int I = 0; I < Frames; ++I) {
      ModelStep();
      Rain->DrawAll();
      for (const platform::TRect& R : Changes.Rects()) Touched += double(R.Width()) * R.Height();
      Changes.Clear();
    }
    return Touched / Frames / (double(Host.Surface.Width()) * Host.Surface.Height());
  }
};

// DrawAll alone, frame after frame of the same seeded rain for both hosts.
template <typename THost>
void DrawSteadyRain(benchmark::State& State) {
  TSteadyRain<THost> B(int(State.range(0)), int(State.range(1)));
  State.counters["touched"] = B.TouchedShare(200);
  for (auto _ : State) {
    State.PauseTiming();
    B.ModelStep();
    B.Changes.Clear();
    State.ResumeTiming();
    B.Rain->DrawAll();
    benchmark::DoNotOptimize(B.Host.Surface.Bits());
  }
}

void BM_CodeRainDrawAllWhole(benchmark::State& State) {
  DrawSteadyRain<TWholeGridHost>(State);
  State.SetLabel("reference: the whole grid drawn anew");
}

void BM_CodeRainDrawAllCells(benchmark::State& State) {
  DrawSteadyRain<bench::TBenchHost>(State);
  State.SetLabel("only the changed cells; compare with BM_CodeRainDrawAllWhole");
}

}  // namespace

BENCHMARK(BM_CodeRainDrawAllWhole)
    ->Args({1920, 1080})
    ->Args({1024, 768})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CodeRainDrawAllCells)
    ->Args({1920, 1080})
    ->Args({1024, 768})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CodeRainTick)->Args({1024, 768})->Args({1920, 1200})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CodeRainModelStep)
    ->Args({1024, 768})
    ->Args({1920, 1200})
    ->Unit(benchmark::kMicrosecond);
