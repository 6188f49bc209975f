#pragma once
// The code rain of a render window: its columns, its pending cell actions and
// the state each window keeps, with the drawing primitives the rain, the
// title rain and the opening wipe share.
//
// All glyph drawing and darkening happens in an off-screen BackBuffer; right
// after a cell changes, its rectangle is copied to the window's context. The
// rain reads time from the clock it is given on every decision and counts no
// frames; randomness comes from the process-wide generator.
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/Bitmap.h"
#include "platform/Clock.h"
#include "platform/DeviceContext.h"
#include "thezelmor/core/GlyphAtlas.h"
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
  TZelmorRun(int32_t X, int32_t Height, uint32_t Now, const TRainSettings& Settings);
  // A new length and speed, back to the top, falling after a random delay of
  // up to 10 s. The glyphs are kept.
  void Reset(int32_t Height, uint32_t Now, const TRainSettings& Settings);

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

// The rain state of one render window. Only one effect runs in it at a time.
class TRainState {
 public:
  // ScreenDC and Atlas must outlive the state. ClientWidth and ClientHeight
  // are the window's client size.
  TRainState(platform::TDeviceContext& ScreenDC, int ClientWidth, int ClientHeight,
             const platform::TBitmap32& Atlas, TRainSettings Settings, platform::TClock& Clock);
  TRainState(const TRainState&) = delete;
  TRainState& operator=(const TRainState&) = delete;

  // The main rain. StartRain clears the window black and prepares every
  // column; StepRain advances the rain to the current time and draws what
  // changed; StopRain frees columns, events and the BackBuffer. A window
  // narrower than a column or lower than a row gets no rain: it is cleared
  // and the steps do nothing.
  void StartRain();
  void StepRain();
  void StopRain();

  // The opening wipe: a black disc grows from the window's centre, one ring
  // per StepWipe, drawn straight onto the window. StepWipe sets Done once
  // the rings reach the corners. EndWipe may be called in any state; it
  // leaves a solid black brush and a 1-pixel black pen selected.
  void StartWipe();
  void StepWipe();
  void EndWipe();

  // Copies a Width x Height glyph of Band (0..4) to (X, Y) of the BackBuffer.
  void DrawGlyph(int X, int Y, int Width, int Height, int Band, int Glyph);
  // Copies the 16 x 20 cell at (X, Y) from the BackBuffer to the screen.
  void ShowCell(int X, int Y);
  // Subtracts Amount from every colour byte of the rectangle, clipped to the
  // BackBuffer, stopping at 0.
  void FadeCell(int Top, int Left, int Width, int Height, int Amount);
  void DimCell(int Top, int Left, int Width, int Height);
  // A rectangle of Colour outlined with DC's pen, shown at once.
  void FillRectColour(platform::TDeviceContext& DC, const platform::TRect& Rect,
                      platform::TColorRef Colour);
  // A rain glyph, 0..54.
  int RandomGlyph() const;
  // Each replaces the brush or pen this state selected last (which gets back
  // what it had replaced).
  void SelectHollowBrush(platform::TDeviceContext& DC);
  void SelectSolidBrush(platform::TDeviceContext& DC, platform::TColorRef Colour);
  void SelectPen(platform::TDeviceContext& DC, platform::TColorRef Colour, int Width);

  // The title rain: rain in the middle half of the window leaves the ten
  // letters of "THE ZELMOR" in its middle row, then they dissolve in a fixed
  // order and the window is cleared. StartTitle clears the window black;
  // StepTitle advances to the current time and sets Done once the window is
  // black again; StopTitle is StopRain. A window too low for a letter to fit
  // between its top and bottom rows is done at once.
  void StartTitle();
  void StepTitle();
  void StopTitle();

  platform::TBitmap32 BackBuffer;
  platform::TDeviceContext& ScreenDC;
  int32_t BufferWidth = 0;
  int32_t BufferHeight = 0;
  int32_t ViewWidth = 0;
  int32_t ViewHeight = 0;
  int32_t WipeStep = 0;
  int32_t CellX = 0;
  int32_t CellY = 0;
  int32_t WipeMaxRadius = 0;
  int32_t MaxFadeSteps = 0;
  int32_t TargetActive = 0;
  int32_t MinActive = 0;
  int32_t ActiveCount = 0;
  int32_t FadeAmount = 0;
  int32_t ChangeAmplitude = 0;
  platform::HBRUSH SavedBrush;
  platform::HBRUSH Brush;
  platform::HPEN SavedPen;
  platform::HPEN Pen;
  bool Done = false;
  uint32_t LastChangeTick = 0;
  double Phase = 0;
  double Frequency = 0;
  uint32_t LastFrameTick = 0;
  // Title rain only.
  int32_t TitleFirstCol = 0;
  int32_t TitleLastCol = 0;
  int32_t TitleRow = 0;
  int32_t LettersPlaced = 0;
  std::array<uint32_t, TITLE_LENGTH> DissolveAt{};
  std::array<int32_t, TITLE_LENGTH> DissolveSteps{};
  bool TitleFormed = false;
  int32_t DissolveTotal = 0;
  std::vector<TZelmorRun> Runs;
  // Oldest first.
  std::vector<TInterchange> Events;

 private:
  uint32_t Now() const { return FClock.TickCount(); }
  int Columns() const { return BufferWidth / COLUMN_WIDTH; }
  // Rows of cells, the last one cut short where the height is no multiple.
  int CellRows() const { return (BufferHeight + ROW_HEIGHT - 1) / ROW_HEIGHT; }
  bool RainFits() const;
  // T is the pass's time, read once for every column.
  void StepColumn(TZelmorRun& Run, uint32_t T);
  void DrawHead(TZelmorRun& Run);
  void ChangeGlyphs();
  void AddChangeCandidate(uint32_t Now);
  // Acts every event that is due, newest first, with Act (the main rain's or
  // the title's), which returns true when the event has finished and leaves
  // the list.
  void RunEvents(bool (TRainState::*Act)(TInterchange&));
  // Starts loading an event's cell, in the back buffer and on the screen,
  // some events before it is worked: the cells lie scattered over buffers
  // too large for the cache.
  void PrefetchCell(const TInterchange& E) const;
  static constexpr size_t PREFETCH_AHEAD = 4;
  bool ActEvent(TInterchange& Event);
  // A tail fade darkens its cell many times after it has gone black. Cells
  // known black in the BackBuffer, and so on the screen too, are skipped
  // until something is drawn into them again.
  void FadeTailCell(const TInterchange& Event);
  int DarkIndex(int X, int Y) const;
  bool KnownDark(int X, int Y) const;
  void ForgetDark(int X, int Y, int Width, int Height);
  bool CellIsBlack(int X, int Y) const;
  void Refill();
  void Adapt(uint32_t StepStart);

  // Title rain.
  bool IsTitleCell(int X, int Y) const;
  bool LetterFits() const;
  void StepTitleColumn(TZelmorRun& Run);
  void LandLetter(TZelmorRun& Run);
  void DrawTitleHead(TZelmorRun& Run);
  void AddTitleChange(TZelmorRun& Run);
  bool ActTitleEvent(TInterchange& Event);
  void RefillTitle();
  void CheckFormation();
  void Dissolve();

  int FClientWidth;
  int FClientHeight;
  const platform::TBitmap32& FAtlas;
  TRainSettings FSettings;
  platform::TClock& FClock;
  std::vector<uint8_t> FFinished;
  // One flag per cell of the main rain, row by row: black since its last
  // fade.
  std::vector<uint8_t> FDark;
};

class TFakeThread;

// The title sequence on every window: each is stepped in turn, pass after
// pass, until all are done (or the script is stopped), then the script waits
// 300 ms, answering messages. Returns the script's Stopped.
bool RunTitle(TFakeThread& Script, std::span<TRainState* const> Windows);

}  // namespace thezelmor
