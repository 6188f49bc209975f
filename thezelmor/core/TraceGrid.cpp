#include "thezelmor/core/TraceGrid.h"

#include <algorithm>

namespace thezelmor {

namespace {

constexpr TColorRef BLACK = platform::RGB(0, 0, 0);
constexpr TColorRef LOW_COLOUR_DIM = platform::RGB(0, 128, 0);
constexpr TColorRef LOW_COLOUR_BRIGHT = platform::RGB(0, 255, 0);
constexpr int SCROLLS_PER_4081_CELLS = 3000;
constexpr int CHANGES_PER_4081_CELLS = 8000;
constexpr int RATE_CELLS = 4081;
constexpr uint32_t HOLD_MS = 2000;
constexpr int SCROLL_BAND_HEIGHT = 64;

char RandomDigit(platform::TRandom& Generator) {
  return char('0' + Generator.Random(10));
}

}  // namespace

std::vector<std::string> TraceNumber(const std::string& PhoneNumber) {
  std::vector<std::string> Number;
  std::string_view Rest = PhoneNumber;
  while (!Rest.empty() && Number.size() < size_t(TRACE_NUMBER_LENGTH)) {
    const std::string_view First = TextPrefix(Rest, 1);
    Number.emplace_back(First);
    Rest.remove_prefix(First.size());
  }
  Number.resize(TRACE_NUMBER_LENGTH, " ");
  return Number;
}

TTraceGeometry::TTraceGeometry(const TDeviceContext& DC, int Width, int Height) {
  CharWidth = TextWidth(DC, "8");
  ColumnPitch = 2 * CharWidth - 1;
  RowPitch = TextHeight(DC, "8") - 4;
  if (ColumnPitch <= 0 || RowPitch <= 0) return;
  Cols = Width / ColumnPitch - 3;
  Rows = Height / RowPitch - 5;
  OriginX = 2 * ColumnPitch;
  OriginY = 2 * TextHeight(DC, "8");
  if (!Fits()) return;
  ScrollRate = Cols * Rows * SCROLLS_PER_4081_CELLS / RATE_CELLS;
  ChangeRate = Cols * Rows * CHANGES_PER_4081_CELLS / RATE_CELLS;
}

TTraceGrid::TTraceGrid(TScriptContext& Context, TDeviceContext& DC, int Width, int Height)
    : Geometry(DC, Width, Height),
      Number(TraceNumber(Context.Settings.PhoneNumber)),
      FContext(Context),
      FDC(DC),
      FWidth(Width),
      FHeight(Height),
      FDim(Context.LowColour ? LOW_COLOUR_DIM : Context.DimTextColour),
      FBright(Context.LowColour ? LOW_COLOUR_BRIGHT : Context.BrightTextColour) {}

void TTraceGrid::Setup() {
  FillBox(FDC, {0, 0, FWidth, FHeight}, BLACK);
  FDC.SetBkColor(BLACK);
  if (!Geometry.Fits()) return;
  Grid.assign(size_t(Geometry.Cols * Geometry.Rows), ' ');
  Active.assign(size_t(Geometry.Cols), true);
  Scrolls.assign(size_t(Geometry.Cols), 0);
  FPicked.assign(size_t(Geometry.Cols), 0);
  Pending.clear();
  SelectSceneBrush(FContext.Slots, FDC, BLACK);
  for (int R = 1; R < Geometry.Rows; ++R)
    for (int C = 0; C < Geometry.Cols; ++C) {
      Cell(C, R) = RandomDigit(FContext.Generator);
      DrawDigit(C, R, FDim);
    }
  Step = 1;
  NextWait = TRACE_REVEAL_WAITS[0];
  Start = LastLockTime = FContext.TickNow();
}

void TTraceGrid::Pass() {
  const uint32_t Now = FContext.TickNow();
  SelectSceneHollowBrush(FContext.Slots, FDC);
  FDC.SetBkMode(platform::bkTransparent);
  ScrollColumns(TakeEvents(Geometry.ScrollRate, ScrollsDone, Now), Now);
  const int64_t Changes = TakeEvents(Geometry.ChangeRate, ChangesDone, Now);
  for (int64_t I = 0; I < Changes; ++I) Change(FContext.Generator.Random(Geometry.Cols), Now);
  FDC.SetBkMode(platform::bkOpaque);
  if (TickBefore(LastLockTime + NextWait, Now) && Step <= TRACE_NUMBER_LENGTH) Reveal(Now);
  SelectSceneBrush(FContext.Slots, FDC, BLACK);
  Redraw(Now);
}

uint32_t TTraceGrid::UntilNext(uint32_t Now, uint32_t Limit) const {
  // An event needs its time to lie before the pass: one millisecond more.
  uint32_t Due;
  if (Step <= TRACE_NUMBER_LENGTH)
    Due = LastLockTime + NextWait + 1;
  else if (!Pending.empty())
    Due = Pending.front().Due + 1;
  else
    return Limit;
  if (!TickBefore(Now, Due)) return 0;
  return std::min(Due - Now, Limit);
}

int TTraceGrid::RowOf(const tracegrid::TInterchange& Redraw) const {
  return Redraw.Row + int(Scrolls[size_t(Redraw.Column)] - Redraw.Shift);
}

// The events due by now are counted done, but a pass works through at most
// its budget of them.
int64_t TTraceGrid::TakeEvents(int Rate, int64_t& Done, uint32_t Now) const {
  const int64_t Due = int64_t((Now - Start) / 1000.0 * Rate) - Done;
  Done += Due;
  const int64_t Budget = std::max<int64_t>(1, int64_t(Rate) * TRACE_PASS_BUDGET_MS / 1000);
  return std::min(Due, Budget);
}

// The columns are picked first; a column picked several times in one pass
// then moves all its rows at once, which looks the same once presented.
void TTraceGrid::ScrollColumns(int64_t Count, uint32_t Now) {
  for (int64_t I = 0; I < Count; ++I) {
    const int C = FContext.Generator.Random(Geometry.Cols);
    if (Active[size_t(C)]) ++FPicked[size_t(C)];
  }
  MoveColumns();
  for (int C = 0; C < Geometry.Cols; ++C) {
    if (FPicked[size_t(C)] == 0) continue;
    Scroll(C, FPicked[size_t(C)], Now);
    FPicked[size_t(C)] = 0;
  }
}

// Each picked column's digits are copied down by the rows it moves. The
// copies go band by band from the bottom up, every column in a band before
// the next: a band's rows stay in the cache, where a column copied whole
// would touch a page for every row of it.
void TTraceGrid::MoveColumns() {
  const TTraceGeometry& G = Geometry;
  const int Top = G.CellY(1), Bottom = G.CellY(G.Rows);
  for (int BandBottom = Bottom; BandBottom > Top; BandBottom -= SCROLL_BAND_HEIGHT) {
    const int BandTop = std::max(Top, BandBottom - SCROLL_BAND_HEIGHT);
    for (int C = 0; C < G.Cols; ++C) {
      const int Moved = FPicked[size_t(C)];
      if (Moved == 0 || Moved >= G.Rows - 1) continue;
      const int Distance = Moved * G.RowPitch;
      const int From = std::max(BandTop, Top + Distance);
      if (From < BandBottom)
        FDC.BitBlt(G.CellX(C), From, G.CharWidth, BandBottom - From, FDC, G.CellX(C),
                   From - Distance);
    }
  }
}

// The column has moved down Count rows: it takes a new digit at its top for
// each, and its pending redraws follow their digits down. Each new digit's
// dim redraw is recorded a row below it, as it is taken after the move.
void TTraceGrid::Scroll(int C, int Count, uint32_t Now) {
  const TTraceGeometry& G = Geometry;
  const int Moved = std::min(Count, G.Rows - 1);
  const int X = G.CellX(C);
  const int Top = G.CellY(1);
  FillBlack({X, Top, X + G.ColumnPitch, Top + Moved * G.RowPitch});
  for (int R = G.Rows - 1; R > Moved; --R) Cell(C, R) = Cell(C, R - Moved);
  for (int R = 1; R <= Moved; ++R) {
    Cell(C, R) = RandomDigit(FContext.Generator);
    DrawDigit(C, R, FDim);
  }
  uint32_t& Shift = Scrolls[size_t(C)];
  for (int I = 0; I < Count; ++I)
    Pending.push_back({C, 1, Now + TRACE_REDRAW_DELAY, tracegrid::rkDim, Shift++});
}

// The new digit is drawn over the old one, which shows through until the
// bright redraw.
void TTraceGrid::Change(int C, uint32_t Now) {
  if (!Active[size_t(C)]) return;
  const int R = FContext.Generator.Random(Geometry.Rows - 1) + 1;
  char Digit;
  do Digit = RandomDigit(FContext.Generator);
  while (Digit == Cell(C, R));
  Cell(C, R) = Digit;
  DrawDigit(C, R, FBright);
  Pending.push_back({C, R, Now + TRACE_REDRAW_DELAY, tracegrid::rkBright, Scrolls[size_t(C)]});
}

// Every tenth column from the revealed position goes dark, so the ten steps
// cover every column.
void TTraceGrid::Reveal(uint32_t Now) {
  LastLockTime = Now;
  const int K = TRACE_REVEAL_POSITIONS[size_t(Step - 1)];
  if (Step < TRACE_NUMBER_LENGTH) NextWait = TRACE_REVEAL_WAITS[size_t(Step)];
  SelectSceneBrush(FContext.Slots, FDC, BLACK);
  for (int J = K - 1; J < Geometry.Cols; J += TRACE_NUMBER_LENGTH) {
    Active[size_t(J)] = false;
    const int X = Geometry.CellX(J);
    FillBlack({X, 0, X + Geometry.ColumnPitch, FHeight});
  }
  FDC.SetTextColor(FContext.BrightTextColour);
  const std::string& Char = Number[size_t(K - 1)];
  FDC.TextOut(Geometry.CellX(K - 1), Geometry.OriginY, Char);
  Revealed.push_back(Char);
  ++Step;
}

// The redraws due are at the front of the list; they are worked newest
// first. A bright one comes back dim at the end of the list.
void TTraceGrid::Redraw(uint32_t Now) {
  size_t Due = 0;
  while (Due < Pending.size() && TickBefore(Pending[Due].Due, Now)) ++Due;
  for (size_t I = Due; I-- > 0;) {
    tracegrid::TInterchange P = Pending[I];
    const int Row = RowOf(P);
    if (Row >= Geometry.Rows) continue;
    const bool Live = Active[size_t(P.Column)];
    if (P.Kind == tracegrid::rkBright) {
      if (Live) DrawDigit(P.Column, Row, FBright);
      P.Due = Now + TRACE_REDRAW_DELAY;
      P.Kind = tracegrid::rkDim;
      Pending.push_back(P);
    } else if (Live) {
      DrawDigit(P.Column, Row, FDim);
    }
  }
  Pending.erase(Pending.begin(), Pending.begin() + std::ptrdiff_t(Due));
}

void TTraceGrid::DrawDigit(int C, int R, TColorRef Colour) {
  FDC.SetTextColor(Colour);
  const char Digit = Cell(C, R);
  FDC.TextOut(Geometry.CellX(C), Geometry.CellY(R), std::string_view(&Digit, 1));
}

// Filled without presenting: the pass's changes reach the screen together at
// its sleep.
void TTraceGrid::FillBlack(const platform::TRect& Rect) {
  platform::HBRUSH Old = FDC.SelectObject(platform::CreateSolidBrush(BLACK));
  FDC.Rectangle(Rect.Left, Rect.Top, Rect.Right, Rect.Bottom);
  FDC.SelectObject(Old);
}

bool RunTraceGrid(TFakeThread& Script, TDeviceContext& DC, int Width, int Height) {
  TTraceGrid Grid(Script.Context, DC, Width, Height);
  Grid.Setup();
  if (!Grid.Geometry.Fits()) return Script.Poll();
  while (Grid.Running()) {
    const uint32_t PassStart = Script.Context.TickNow();
    Grid.Pass();
    // Input is taken while the rest of the frame is waited out; the wait
    // ends in time for the next reveal, and once all are revealed, for the
    // last redraws, so the scene keeps its time.
    const uint32_t Took = Script.Context.TickNow() - PassStart;
    const uint32_t Rest = Took < TRACE_FRAME_MS ? TRACE_FRAME_MS - Took : 0;
    if (Script.Wait(std::max<uint32_t>(1, Grid.UntilNext(Script.Context.TickNow(), Rest)))) break;
  }
  if (Script.Context.Stopped || Script.Wait(HOLD_MS)) return true;
  FillBox(DC, {0, 0, Width, Height}, BLACK);
  return false;
}

}  // namespace thezelmor
