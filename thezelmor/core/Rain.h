#pragma once
// The code rain of a render window: its columns, its pending cell actions,
// the state of the main rain and of the title rain, and the drawing
// primitives both share.
//
// All glyph drawing and darkening happens in an off-screen BackBuffer; right
// after a cell changes, its rectangle is copied to the window's context. The
// rain reads time from the clock it is given on every decision and counts no
// frames; randomness comes from the generator it is given.
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/Bitmap.h"
#include "platform/Clock.h"
#include "platform/DeviceContext.h"
#include "platform/Random.h"
#include "thezelmor/core/GlyphAtlas.h"
#include "thezelmor/core/Helpers.h"
#include "thezelmor/core/Settings.h"

namespace thezelmor {

constexpr int COLUMN_WIDTH = 16;
constexpr int ROW_HEIGHT = 20;
// The main rain copies glyphs this wide, so a glyph's two rightmost columns
// overwrite the black left edge of the cell to its right.
constexpr int GLYPH_DRAW_WIDTH = 18;
constexpr int HEAD_BANDS = 5;

constexpr int INITIAL_FADE_AMOUNT = 6;
constexpr uint32_t SLOW_STEP_MS = 40;
constexpr int CHANGE_AMPLITUDE = 4000;
constexpr int CHANGE_RATE_OFFSET = 100;
constexpr double INITIAL_PHASE = 0.2;
constexpr double INITIAL_FREQUENCY = 0.01;
constexpr double FULL_TURN = 6.2831852;
constexpr int MAX_CHANGE_CANDIDATES = 1000;
constexpr int CHANGE_ACCEPT_PER_MILLE = 900;
constexpr int START_SPREAD_MS = 10000;
constexpr int TAIL_FADE_INTERVAL = 10;
constexpr int CHANGE_INTERVAL = 100;
constexpr int DIM_STEPS = 15;
constexpr int DIM_AMOUNT = 6;
// Heads are drawn while they lie above this many rows below the window.
constexpr int HEAD_ROWS_BELOW = 3;

// Main-rain event kinds: fade, dim and redraw, change.
constexpr int LAST_FADE_KIND = 3;
constexpr int LAST_DIM_KIND = 8;
constexpr int MAIN_KIND_COUNT = 99;

// The title rain: the letters of "THE ZELMOR" in ten columns.
constexpr int TITLE_LENGTH = 10;
// Title-rain event kinds: fade, dim and redraw, change, letter.
constexpr int TITLE_LAST_FADE_KIND = 0;
constexpr int TITLE_LAST_DIM_KIND = 3;
constexpr int TITLE_CHANGE_KINDS = 10;
constexpr int TITLE_LETTER_KIND = 10;

// The settings the rain reads.
struct TRainSettings {
  int OverallSpeed = 2400;
  int Variance = 130;
  double DensityFraction = 0.4;
};

// The rain's part of the settings (those of the script's context, for one).
TRainSettings RainSettings(const TSettingsValues& Settings);

// One column of a window.
class TZelmorRun {
 public:
  TZelmorRun() = default;
  TZelmorRun(int32_t X, int32_t Height, uint32_t Now, const TRainSettings& Settings,
             platform::TRandom& Generator);
  // A new length and speed, back to the top, falling after a random delay of
  // up to 10 s. The glyphs are kept.
  void Reset(int32_t Height, uint32_t Now, const TRainSettings& Settings,
             platform::TRandom& Generator);

  int32_t Interval = 0;
  int32_t Length = 0;
  int32_t X = 0;
  // Top of the cell where the head goes at the next step.
  int32_t Y = 0;
  // The head's glyph, then those of the four cells above it.
  std::array<int32_t, HEAD_BANDS> Glyphs{};
  uint32_t StartTime = 0;
  uint32_t LastStep = 0;
  bool Active = false;
  // Title rain only.
  bool Locked = false;
  bool Ready = false;
};

// One pending cell action.
class TInterchange {
 public:
  TInterchange() = default;
  // A tail fade, due at once.
  TInterchange(int32_t X, int32_t Y, int32_t Interval, uint32_t Now);

  int32_t X = 0;
  int32_t Y = 0;
  uint32_t LastTime = 0;
  int32_t Interval = 0;
  int32_t Kind = 0;
  int32_t Count = 0;
  TZelmorRun* Column = nullptr;
};

// Fills Rect of DC with Colour, outlined with DC's pen, and shows it at once.
void FillRectColour(platform::TDeviceContext& DC, const platform::TRect& Rect,
                    platform::TColorRef Colour);

// The columns, the pending cell actions and the BackBuffer of one render
// window, which the main rain and the title rain share, with the drawing
// primitives both use.
class TRainEngine {
 public:
  // ScreenDC, Atlas, Clock and Generator must outlive the state.
  // ClientWidth and ClientHeight are the window's client size.
  TRainEngine(platform::TDeviceContext& ScreenDC, int ClientWidth, int ClientHeight,
              const platform::TBitmap32& Atlas, TRainSettings Settings, platform::TClock& Clock,
              platform::TRandom& Generator);
  TRainEngine(const TRainEngine&) = delete;
  TRainEngine& operator=(const TRainEngine&) = delete;

  // Copies a Width x Height glyph of Band (0..4) to (X, Y) of the BackBuffer.
  void DrawGlyph(int X, int Y, int Width, int Height, int Band, int Glyph);
  // Copies the 16 x 20 cell at (X, Y) from the BackBuffer to the screen.
  void ShowCell(int X, int Y);
  // Subtracts Amount from every colour byte of the rectangle, clipped to the
  // BackBuffer, stopping at 0.
  void FadeCell(int Top, int Left, int Width, int Height, int Amount);
  void DimCell(int Top, int Left, int Width, int Height);
  // A rain glyph, 0..54.
  int RandomGlyph();
  // Frees the columns, the events and the BackBuffer.
  void Stop();

  // Adds a pending cell action; it may point at a column of Runs.
  void AddEvent(const TInterchange& Event) { FEvents.push_back(Event); }

  platform::TBitmap32& BackBuffer() { return FBackBuffer; }
  const platform::TBitmap32& BackBuffer() const { return FBackBuffer; }
  // The columns; they never move while the effect runs.
  std::span<TZelmorRun> Runs() { return FRuns; }
  std::span<const TZelmorRun> Runs() const { return FRuns; }
  // Oldest first.
  const std::vector<TInterchange>& Events() const { return FEvents; }
  int ActiveCount() const { return FActiveCount; }
  int TargetActive() const { return FTargetActive; }
  int MinActive() const { return FMinActive; }
  int FadeAmount() const { return FFadeAmount; }
  int MaxFadeSteps() const { return FMaxFadeSteps; }
  // When the last step ended.
  uint32_t LastFrameTick() const { return FLastFrameTick; }

 protected:
  uint32_t Now() const { return FClock.TickCount(); }
  int32_t Random(int32_t N) { return FGenerator.Random(N); }
  int Columns() const { return FBufferWidth / COLUMN_WIDTH; }
  // Rows of cells, the last one cut short where the height is no multiple.
  int CellRows() const { return (FBufferHeight + ROW_HEIGHT - 1) / ROW_HEIGHT; }
  // Sizes the BackBuffer to the window and clears the window black.
  void StartBuffer();
  // Acts every event that is due, newest first, with Act, which returns true
  // when the event has finished and leaves the list.
  template <class TAct>
  void RunEvents(TAct Act);
  // Starts loading an event's cell, in the back buffer and on the screen,
  // some events before it is worked: the cells lie scattered over buffers
  // too large for the cache.
  void PrefetchCell(const TInterchange& E) const;
  static constexpr size_t PREFETCH_AHEAD = 4;
  // A tail fade darkens its cell many times after it has gone black. Cells
  // known black in the BackBuffer, and so on the screen too, are skipped
  // until something is drawn into them again.
  void FadeTailCell(const TInterchange& Event);
  int DarkIndex(int X, int Y) const;
  bool KnownDark(int X, int Y) const;
  void ForgetDark(int X, int Y, int Width, int Height);
  bool CellIsBlack(int X, int Y) const;
  void Adapt(uint32_t StepStart);

  platform::TDeviceContext& FScreenDC;
  const int FClientWidth;
  const int FClientHeight;
  const platform::TBitmap32& FAtlas;
  const TRainSettings FSettings;
  platform::TClock& FClock;
  platform::TRandom& FGenerator;
  platform::TBitmap32 FBackBuffer;
  int32_t FBufferWidth = 0;
  int32_t FBufferHeight = 0;
  int32_t FViewWidth = 0;
  int32_t FViewHeight = 0;
  int32_t FMaxFadeSteps = 0;
  int32_t FTargetActive = 0;
  int32_t FMinActive = 0;
  int32_t FActiveCount = 0;
  int32_t FFadeAmount = 0;
  uint32_t FLastFrameTick = 0;
  std::vector<TZelmorRun> FRuns;
  std::vector<TInterchange> FEvents;
  std::vector<uint8_t> FFinished;
  // One flag per cell of the main rain, row by row: black since its last
  // fade. The title keeps none.
  std::vector<uint8_t> FDark;
};

// The main rain of one render window.
class TMainRainState : public TRainEngine {
 public:
  using TRainEngine::TRainEngine;

  // Start clears the window black and prepares every column; Step advances
  // the rain to the current time and draws what changed; Stop frees
  // columns, events and the BackBuffer. A window narrower than a column or
  // lower than a row gets no rain: it is cleared and the steps do nothing.
  void Start();
  void Step();

 private:
  bool RainFits() const;
  // T is the pass's time, read once for every column.
  void StepColumn(TZelmorRun& Run, uint32_t T);
  void DrawHead(TZelmorRun& Run);
  void ChangeGlyphs();
  void AddChangeCandidate(uint32_t Now);
  bool ActEvent(TInterchange& Event);
  void Refill();

  int32_t FChangeAmplitude = 0;
  uint32_t FLastChangeTick = 0;
  double FPhase = 0;
  double FFrequency = 0;
};

// The title rain of one render window: rain in the middle half of the window
// leaves the ten letters of "THE ZELMOR" in its middle row, then they
// dissolve in a fixed order and the window is cleared.
class TTitleState : public TRainEngine {
 public:
  using TRainEngine::TRainEngine;

  // Start clears the window black; Step advances to the current time and
  // sets Done once the window is black again; Stop frees what the title
  // holds. A window too low for a letter to fit between its top and bottom
  // rows is done at once.
  void Start();
  void Step();

  bool Done() const { return FDone; }
  // All ten letters stand and their dissolving has begun.
  bool Formed() const { return FFormed; }
  int LettersPlaced() const { return FLettersPlaced; }
  // The columns and the row of the letters.
  int FirstColumn() const { return FFirstCol; }
  int LastColumn() const { return FLastCol; }
  int Row() const { return FRow; }
  // How often letter J has been dimmed, and all of them together.
  int DissolveSteps(int J) const { return FDissolveSteps[size_t(J)]; }
  int DissolveTotal() const { return FDissolveTotal; }

 private:
  bool IsTitleCell(int X, int Y) const;
  bool LetterFits() const;
  void StepColumn(TZelmorRun& Run);
  void LandLetter(TZelmorRun& Run);
  void DrawHead(TZelmorRun& Run);
  void AddChange(TZelmorRun& Run);
  bool ActEvent(TInterchange& Event);
  void Refill();
  void CheckFormation();
  void Dissolve();

  int32_t FFirstCol = 0;
  int32_t FLastCol = 0;
  int32_t FRow = 0;
  int32_t FLettersPlaced = 0;
  std::array<uint32_t, TITLE_LENGTH> FDissolveAt{};
  std::array<int32_t, TITLE_LENGTH> FDissolveSteps{};
  int32_t FDissolveTotal = 0;
  bool FFormed = false;
  bool FDone = false;
};

// Newest first; finished events leave the list afterwards in one sweep,
// keeping the others in order. The clock is read once a pass: a pass takes
// well under the tick count's granularity, and thousands of reads a pass
// cost more than the events themselves.
template <class TAct>
void TRainEngine::RunEvents(TAct Act) {
  FFinished.assign(FEvents.size(), 0);
  bool AnyFinished = false;
  const uint32_t T = Now();
  for (size_t I = FEvents.size(); I-- > 0;) {
    if (I >= PREFETCH_AHEAD) PrefetchCell(FEvents[I - PREFETCH_AHEAD]);
    TInterchange& Event = FEvents[I];
    if (!TickBefore(Event.LastTime + uint32_t(Event.Interval), T)) continue;
    Event.LastTime = T;
    if (Act(Event)) FFinished[I] = AnyFinished = true;
  }
  if (!AnyFinished) return;
  size_t Kept = 0;
  for (size_t I = 0; I < FEvents.size(); ++I)
    if (!FFinished[I]) FEvents[Kept++] = FEvents[I];
  FEvents.resize(Kept);
}

class TFakeThread;

// The title sequence on every window: each is stepped in turn, pass after
// pass, until all are done (or the script is stopped), then the script waits
// 300 ms, answering messages. Returns the script's Stopped.
bool RunTitle(TFakeThread& Script, std::span<TTitleState* const> Windows);

}  // namespace thezelmor
