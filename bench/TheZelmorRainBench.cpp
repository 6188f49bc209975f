// One step of TheZelmor's running rain with default settings and the real
// glyph sheet, on a surface that keeps its changed area as a window does and
// gives it up as rectangles after each step; and its reference in the same
// run: one full-frame copy of a bitmap of the same size.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/WindowImage.h"
#include "platform/Clock.h"
#include "platform/DeviceContext.h"
#include "platform/Random.h"
#include "thezelmor/core/GlyphAtlas.h"
#include "thezelmor/core/Rain.h"

namespace {

constexpr uint32_t FRAME_MS = 40;
// Long enough for every column to have started and the first to have left.
constexpr int WARM_UP_STEPS = 60 * 1000 / FRAME_MS;

using bench::TWindowImage;

platform::TBitmap32 RealAtlas() {
  platform::TBitmap32 Sheet;
  platform::LoadBitmap(std::string(THEZELMOR_ASSETS) + "/glyphsheet.bmp", Sheet);
  const thezelmor::TSettingsValues D;
  return thezelmor::BuildGlyphAtlas(Sheet, {D.TintR, D.TintG, D.TintB},
                                    {D.HighlightR, D.HighlightG, D.HighlightB});
}

// A rain on a window of the benchmark's size, past its start.
struct TRainBench {
  std::shared_ptr<TWindowImage> Screen;
  platform::TDeviceContext DC;
  platform::TBitmap32 Atlas = RealAtlas();
  platform::TSimClock Clock;
  platform::TRandom Generator{1};
  thezelmor::TMainRainState Rain;
  size_t Rects = 0;

  TRainBench(int W, int H)
      : Screen(std::make_shared<TWindowImage>(W, H)),
        DC(Screen),
        Rain(DC, W, H, Atlas, thezelmor::RainSettings(thezelmor::TSettingsValues{}), Clock,
             Generator) {
    Rain.Start();
    for (int I = 0; I < WARM_UP_STEPS; ++I) Step();
  }
  void Step() {
    Clock.Advance(FRAME_MS);
    Rain.Step();
    Rects = Screen->Take();
  }
};

void BM_TheZelmorStepRain(benchmark::State& State) {
  TRainBench B(int(State.range(0)), int(State.range(1)));
  for (auto _ : State) B.Step();
  State.counters["events"] = double(B.Rain.Events().size());
  State.counters["rects"] = double(B.Rects);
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
