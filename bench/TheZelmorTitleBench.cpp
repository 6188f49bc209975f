// One pass of TheZelmor's title rain and one pass of its trace grid, each
// with its reference in the same run: one full-frame copy of a bitmap of the
// same size (BM_TheZelmorFullFrameCopy). The grid draws on a window's image
// whose changed area is taken after each pass, as a present would.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "bench/WindowImage.h"
#include "platform/Application.h"
#include "platform/Clock.h"
#include "platform/DeviceContext.h"
#include "platform/Random.h"
#include "thezelmor/core/Rain.h"
#include "thezelmor/core/TraceGrid.h"

namespace {

// The script steps the title about once a millisecond.
constexpr uint32_t PASS_MS = 1;
// Long enough for every column of the first wave to be falling.
constexpr int TITLE_WARM_UP_MS = 3000;

struct TTitleBench {
  platform::TBitmap32 Screen;
  platform::TDeviceContext DC{Screen};
  platform::TBitmap32 Atlas{thezelmor::GLYPH_SHEET_SIZE,
                            thezelmor::ATLAS_BAND_COUNT* thezelmor::ATLAS_BAND_HEIGHT};
  platform::TSimClock Clock;
  platform::TRandom Generator{1};
  thezelmor::TTitleState Rain;

  TTitleBench(int W, int H) : Screen(W, H), Rain(DC, W, H, Atlas, {}, Clock, Generator) {
    Atlas.Fill(platform::RGBPixel(90, 200, 30));
    Restart();
  }
  void Restart() {
    Rain.Stop();
    Rain.Start();
    for (int I = 0; I < TITLE_WARM_UP_MS; ++I) Step();
  }
  void Step() {
    Clock.Advance(PASS_MS);
    Rain.Step();
  }
};

void BM_TheZelmorStepTitle(benchmark::State& State) {
  TTitleBench B(int(State.range(0)), int(State.range(1)));
  for (auto _ : State) {
    B.Step();
    // Measure the rain while it forms, not the dissolve.
    if (B.Rain.Formed()) {
      State.PauseTiming();
      B.Restart();
      State.ResumeTiming();
    }
  }
  State.SetLabel("compare with BM_TheZelmorFullFrameCopy");
}

// Text needs the toolkit; one application serves every run.
void EnsureApplication() {
  static int Argc = 1;
  static char Name[] = "thezelmor_bench";
  static char* Argv[] = {Name, nullptr};
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  static platform::TApplication App(Argc, Argv);
}

// The grid's passes come a frame apart, as the scene paces them.
void BM_TheZelmorTraceGridPass(benchmark::State& State) {
  EnsureApplication();
  const int W = int(State.range(0)), H = int(State.range(1));
  platform::TSimClock Clock;
  platform::TRandom Generator(1);
  auto Screen = std::make_shared<bench::TWindowImage>(W, H);
  platform::TDeviceContext DC(Screen);
  thezelmor::TScriptContext Context{thezelmor::TSettingsValues{}, Clock, Generator};
  thezelmor::SelectSceneFont(Context.Slots, DC, thezelmor::SCENE_FONT_SIZE);
  auto Grid = std::make_unique<thezelmor::TTraceGrid>(Context, DC, W, H);
  Grid->Setup();
  Screen->Take();
  size_t Rects = 0;
  for (auto _ : State) {
    Clock.Advance(thezelmor::TRACE_FRAME_MS);
    Grid->Pass();
    Rects = Screen->Take();
    // Every column stays live: the grid starts again at its first reveal.
    if (Grid->Step > 1) {
      State.PauseTiming();
      Grid = std::make_unique<thezelmor::TTraceGrid>(Context, DC, W, H);
      Grid->Setup();
      Screen->Take();
      State.ResumeTiming();
    }
  }
  State.counters["cells"] = double(Grid->Geometry.Cols * Grid->Geometry.Rows);
  State.counters["rects"] = double(Rects);
  State.SetLabel("compare with BM_TheZelmorFullFrameCopy");
}

}  // namespace

BENCHMARK(BM_TheZelmorStepTitle)->Args({1920, 1080})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TheZelmorTraceGridPass)
    ->Args({1920, 1080})
    ->Args({3840, 2160})
    ->Args({7680, 4320})
    ->Unit(benchmark::kMicrosecond);
