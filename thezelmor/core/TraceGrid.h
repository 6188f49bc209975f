#pragma once
// The trace grid: a screen of random digits that scroll down column by
// column and flicker as they change, while the ten characters of the phone
// number are found one at a time in a fixed order and written into a header
// row; with each one a tenth of the columns goes dark, until only the number
// is left. The animation follows the time elapsed, not the number of passes.
#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "thezelmor/core/Script.h"

namespace thezelmor {

constexpr int TRACE_NUMBER_LENGTH = 10;
constexpr uint32_t TRACE_REDRAW_DELAY = 50;
// Passes come at the main rain's pace: since the animation follows the time,
// a pass every millisecond would only present the same changes in more,
// smaller pieces.
constexpr uint32_t TRACE_FRAME_MS = 40;
// The most time's worth of scrolling and changing one pass makes up for.
// Events due beyond it are dropped, so a slow machine shows a calmer grid
// and a pass stays short whatever the size.
constexpr uint32_t TRACE_PASS_BUDGET_MS = 50;

// Which position of the number each step reveals (from 1), and the wait
// before it: the first from the scene's start, the others from the step
// before.
constexpr std::array<int, TRACE_NUMBER_LENGTH> TRACE_REVEAL_POSITIONS = {8, 3, 10, 1, 2,
                                                                         5, 9, 7,  6, 4};
constexpr std::array<uint32_t, TRACE_NUMBER_LENGTH> TRACE_REVEAL_WAITS = {
    2416, 2625, 2625, 2625, 2625, 2625, 2625, 1540, 2041, 1875};

namespace tracegrid {

enum TRedrawKind { rkDim = 0, rkBright = 1 };

// A delayed redraw of one cell: a changed digit is shown bright alone, then
// dim. The redraw follows its digit down as the column scrolls: Row is the
// row when the column had scrolled Shift times.
struct TInterchange {
  int32_t Column = 0;
  int32_t Row = 0;
  uint32_t Due = 0;
  TRedrawKind Kind = rkDim;
  uint32_t Shift = 0;
};

}  // namespace tracegrid

// The number as ten characters: cut, or padded with blanks at the end.
std::vector<std::string> TraceNumber(const std::string& PhoneNumber);

// The grid's geometry, from the scene font of the context it is drawn on.
struct TTraceGeometry {
  int CharWidth = 0;
  int ColumnPitch = 0;
  int RowPitch = 0;
  int Cols = 0;
  int Rows = 0;
  int OriginX = 0;
  int OriginY = 0;
  // Events per second.
  int ScrollRate = 0;
  int ChangeRate = 0;

  TTraceGeometry(const TDeviceContext& DC, int Width, int Height);
  // At least one column and a row of digits under the header.
  bool Fits() const { return Cols >= 1 && Rows >= 2; }
  int CellX(int Column) const { return Column * ColumnPitch + OriginX; }
  int CellY(int Row) const { return Row * RowPitch + OriginY; }
};

// The scene's state. Rows 1 and below of Grid hold the digits on screen;
// row 0 is the header row, where the number's characters appear.
class TTraceGrid {
 public:
  TTraceGrid(TScriptContext& Context, TDeviceContext& DC, int Width, int Height);

  // Clears the area and fills the grid with digits; the scene starts now.
  void Setup();
  // One pass: the scrolling and changing due by now (within the pass's
  // budget), a reveal when its wait is over, and the redraws that are due.
  void Pass();
  // Milliseconds from Now until a pass has the next reveal to make, or
  // once every character is revealed, the oldest redraw; Limit if that is
  // later or nothing is left.
  uint32_t UntilNext(uint32_t Now, uint32_t Limit) const;
  // Digits are still to be revealed or redraws are pending.
  bool Running() const { return !Pending.empty() || Step <= TRACE_NUMBER_LENGTH; }

  char& Cell(int Column, int Row) { return Grid[size_t(Row * Geometry.Cols + Column)]; }
  // Where a pending redraw's digit is now.
  int RowOf(const tracegrid::TInterchange& Redraw) const;

  TTraceGeometry Geometry;
  std::vector<std::string> Number;
  std::vector<char> Grid;
  // False for a column that has gone dark.
  std::vector<bool> Active;
  // Oldest first, which is also the order they fall due.
  std::deque<tracegrid::TInterchange> Pending;
  // How often each column has scrolled.
  std::vector<uint32_t> Scrolls;
  int64_t ScrollsDone = 0;
  int64_t ChangesDone = 0;
  // The characters revealed so far, in the order they appeared.
  std::vector<std::string> Revealed;
  // The next step to reveal, 1 to 10; 11 when all are revealed.
  int Step = 1;
  uint32_t Start = 0;
  uint32_t LastLockTime = 0;
  uint32_t NextWait = 0;

 private:
  int64_t TakeEvents(int Rate, int64_t& Done, uint32_t Now) const;
  void ScrollColumns(int64_t Count, uint32_t Now);
  void MoveColumns();
  void Scroll(int Column, int Count, uint32_t Now);
  void Change(int Column, uint32_t Now);
  void Reveal(uint32_t Now);
  void Redraw(uint32_t Now);
  void DrawDigit(int Column, int Row, TColorRef Colour);
  void FillBlack(const platform::TRect& Rect);

  TScriptContext& FContext;
  TDeviceContext& FDC;
  int FWidth;
  int FHeight;
  TColorRef FDim;
  TColorRef FBright;
  // Scrolls picked per column in the current pass.
  std::vector<int> FPicked;
};

// The scene on an area of Width x Height from the context's top left: the
// animation, then the number alone for 2 s, then a clear. Between passes the
// script waits for input. A grid too small for a column and a row of digits
// is skipped. Returns the script's Stopped.
bool RunTraceGrid(TFakeThread& Script, TDeviceContext& DC, int Width, int Height);

}  // namespace thezelmor
