// The device context's two heavy uses in the second saver: a full screen of
// one-character text cells, as the trace grid draws them, against copying the
// same cells with BitBlt; and the opening wipe's rings on a full-HD window,
// against one full-frame copy.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "platform/Application.h"
#include "platform/DeviceContext.h"

namespace {

using namespace platform;

constexpr int SCREEN_W = 1920, SCREEN_H = 1080;
constexpr int CELL_W = 12, CELL_H = 16;
constexpr int COLS = SCREEN_W / CELL_W, ROWS = SCREEN_H / CELL_H;

// Fonts need the application object; one is made on the offscreen platform
// unless the environment names another.
void NeedApplication() {
  static std::unique_ptr<TApplication> App = [] {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int Argc = 1;
    static char Name[] = "zelmor_bench";
    static char* Argv[] = {Name, nullptr};
    return std::make_unique<TApplication>(Argc, Argv);
  }();
}

// Reference: every cell copied from a strip of ten pre-drawn digit cells.
void BM_BlitCellGrid(benchmark::State& State) {
  TBitmap32 Screen(SCREEN_W, SCREEN_H), Digits(10 * CELL_W, CELL_H);
  Digits.Fill(RGBPixel(0, 180, 0));
  TDeviceContext DC(Screen);
  for (auto _ : State) {
    for (int Y = 0; Y < ROWS; ++Y)
      for (int X = 0; X < COLS; ++X)
        DC.BitBlt(X * CELL_W, Y * CELL_H, CELL_W, CELL_H, Digits, (X + Y) % 10 * CELL_W, 0);
    benchmark::DoNotOptimize(Screen.Bits());
  }
  State.SetItemsProcessed(State.iterations() * COLS * ROWS);
  State.SetLabel("reference for BM_TextCellGrid");
}

void BM_TextCellGrid(benchmark::State& State) {
  NeedApplication();
  TBitmap32 Screen(SCREEN_W, SCREEN_H);
  TDeviceContext DC(Screen);
  DC.SelectObject(CreateFontIndirect({-15, FW_BOLD, false, false, false, "Courier New"}));
  DC.SetTextColor(RGB(57, 177, 5));
  DC.SetBkColor(RGB(0, 0, 0));
  DC.SetBkMode(bkOpaque);
  static const char* const Digit[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
  for (auto _ : State) {
    for (int Y = 0; Y < ROWS; ++Y)
      for (int X = 0; X < COLS; ++X) DC.TextOut(X * CELL_W, Y * CELL_H, Digit[(X + Y) % 10]);
    benchmark::DoNotOptimize(Screen.Bits());
  }
  State.SetItemsProcessed(State.iterations() * COLS * ROWS);
  State.SetLabel("compare with BM_BlitCellGrid");
}

// Reference: one copy of a whole frame.
void BM_FullFrameBlit(benchmark::State& State) {
  TBitmap32 Screen(SCREEN_W, SCREEN_H), Source(SCREEN_W, SCREEN_H);
  Source.Fill(RGBPixel(30, 60, 90));
  TDeviceContext DC(Screen);
  for (auto _ : State) {
    DC.BitBlt(0, 0, SCREEN_W, SCREEN_H, Source, 0, 0);
    benchmark::DoNotOptimize(Screen.Bits());
  }
  State.SetLabel("reference for BM_WipeRings");
}

// Every ring of the opening wipe on a full-HD window: rings 3 pixels apart,
// drawn with a 4-pixel black pen and a hollow brush, until they pass the
// corners.
void BM_WipeRings(benchmark::State& State) {
  TBitmap32 Screen(SCREEN_W, SCREEN_H);
  TDeviceContext DC(Screen);
  DC.SelectObject(CreateHollowBrush());
  DC.SelectObject(CreatePen(psSolid, 4, RGB(0, 0, 0)));
  const int CX = SCREEN_W / 2, CY = SCREEN_H / 2;
  const int Rings = 1101 / 3 + 1;
  for (auto _ : State) {
    State.PauseTiming();
    Screen.Fill(RGBPixel(30, 60, 90));
    State.ResumeTiming();
    for (int K = 0; K < Rings; ++K) {
      const int R = 3 * K + 1;
      DC.Ellipse(CX - R, CY - R, CX + R, CY + R);
    }
    benchmark::DoNotOptimize(Screen.Bits());
  }
  State.SetLabel("368 rings; compare with BM_FullFrameBlit");
}

}  // namespace

BENCHMARK(BM_BlitCellGrid)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TextCellGrid)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FullFrameBlit)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WipeRings)->Unit(benchmark::kMicrosecond);
