// The cost of one full frame of the grid: a clear, every cell drawn in a mix
// of styles (every fortieth cell a bright head with its halo), and the copy
// that presents the surface; against a reference loop of a clear and the same
// number of plain cell copies on a surface of the same size.
#include <benchmark/benchmark.h>

#include "bench/BenchHost.h"

namespace {

void BM_ReferenceFrame(benchmark::State& State) {
  bench::TBenchHost Host(int(State.range(0)), int(State.range(1)));
  for (auto _ : State) Host.ReferenceFrame();
  State.SetLabel("reference: clear + plain cell copies");
}

void BM_FullFrame(benchmark::State& State) {
  bench::TBenchHost Host(int(State.range(0)), int(State.range(1)));
  platform::TBitmap32 Screen(Host.Surface.Width(), Host.Surface.Height());
  for (auto _ : State) {
    Host.ClearScreen();
    const int W = Host.Surface.Width() / 12, H = Host.Surface.Height() / 16;
    for (int X = 0; X < W; ++X)
      for (int Y = 0; Y < H; ++Y) {
        const int N = X * 31 + Y * 7;
        Host.DrawGlyph(N % 48, 12 * X, 16 * Y, N % 40 == 0 ? 5 : N % 5);
      }
    Screen.Draw(0, 0, Host.Surface, Host.Surface.ClientRect());
    benchmark::DoNotOptimize(Screen.Bits());
  }
}

}  // namespace

BENCHMARK(BM_ReferenceFrame)->Args({1024, 768})->Args({1920, 1200})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FullFrame)->Args({1024, 768})->Args({1920, 1200})->Unit(benchmark::kMicrosecond);
