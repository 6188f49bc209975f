#include "thezelmor/core/TraceGrid.h"

#include "platform/Clock.h"
#include "platform/Random.h"

namespace thezelmor {

namespace {

using platform::Random;

constexpr TColorRef BLACK = platform::RGB(0, 0, 0);
constexpr TColorRef LOW_COLOUR_DIM = platform::RGB(0, 128, 0);
constexpr TColorRef LOW_COLOUR_BRIGHT = platform::RGB(0, 255, 0);
constexpr int SCROLLS_PER_4081_CELLS = 3000;
constexpr int CHANGES_PER_4081_CELLS = 8000;
constexpr int RATE_CELLS = 4081;
constexpr uint32_t HOLD_MS = 2000;

char RandomDigit() {
  return char('0' + Random(10));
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
  Pending.clear();
  SelectSceneBrush(FContext.Slots, FDC, BLACK);
  for (int R = 1; R < Geometry.Rows; ++R)
    for (int C = 0; C < Geometry.Cols; ++C) {
      Cell(C, R) = RandomDigit();
      DrawDigit(C, R, FDim);
    }
  Step = 1;
  NextWait = TRACE_REVEAL_WAITS[0];
  Start = LastLockTime = TickNow();
}

void TTraceGrid::Pass() {
  SelectSceneHollowBrush(FContext.Slots, FDC);
  FDC.SetBkMode(platform::bkTransparent);
  const int64_t Scrolls = EventsDue(Geometry.ScrollRate, ScrollsDone);
  for (int64_t I = 0; I < Scrolls; ++I) Scroll(Random(Geometry.Cols));
  ScrollsDone += Scrolls;
  const int64_t Changes = EventsDue(Geometry.ChangeRate, ChangesDone);
  for (int64_t I = 0; I < Changes; ++I) Change(Random(Geometry.Cols));
  ChangesDone += Changes;
  FDC.SetBkMode(platform::bkOpaque);
  if (TickBefore(LastLockTime + NextWait, TickNow()) && Step <= TRACE_NUMBER_LENGTH) Reveal();
  SelectSceneBrush(FContext.Slots, FDC, BLACK);
  Redraw();
}

// A slow pass does more events at once rather than slowing the animation.
int64_t TTraceGrid::EventsDue(int Rate, int64_t Done) const {
  const uint32_t Elapsed = TickNow() - Start;
  return int64_t(Elapsed / 1000.0 * Rate) - Done;
}

// The column moves down a row and takes a new digit at its top; its pending
// redraws follow their digits down.
void TTraceGrid::Scroll(int C) {
  if (!Active[size_t(C)]) return;
  const TTraceGeometry& G = Geometry;
  const int X = G.CellX(C);
  const int Top = G.CellY(1);
  FDC.BitBlt(X, Top + G.RowPitch, G.CharWidth, (G.Rows - 2) * G.RowPitch, FDC, X, Top);
  FillBlack({X, Top, X + G.ColumnPitch, Top + G.RowPitch});
  for (int R = G.Rows - 1; R >= 2; --R) Cell(C, R) = Cell(C, R - 1);
  Cell(C, 1) = RandomDigit();
  DrawDigit(C, 1, FDim);
  Pending.push_back({C, 1, TickNow() + TRACE_REDRAW_DELAY, tracegrid::rkDim});
  for (tracegrid::TInterchange& P : Pending)
    if (P.Column == C) ++P.Row;
}

// The new digit is drawn over the old one, which shows through until the
// bright redraw.
void TTraceGrid::Change(int C) {
  if (!Active[size_t(C)]) return;
  const int R = Random(Geometry.Rows - 1) + 1;
  char Digit;
  do Digit = RandomDigit();
  while (Digit == Cell(C, R));
  Cell(C, R) = Digit;
  DrawDigit(C, R, FBright);
  Pending.push_back({C, R, TickNow() + TRACE_REDRAW_DELAY, tracegrid::rkBright});
}

// Every tenth column from the revealed position goes dark, so the ten steps
// cover every column.
void TTraceGrid::Reveal() {
  LastLockTime = TickNow();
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

// Newest first; finished records leave the list afterwards in one sweep.
void TTraceGrid::Redraw() {
  const uint32_t Now = TickNow();
  std::vector<bool> Finished(Pending.size(), false);
  for (size_t I = Pending.size(); I-- > 0;) {
    tracegrid::TInterchange& P = Pending[I];
    if (!TickBefore(P.Due, Now)) continue;
    const bool Live = Active[size_t(P.Column)];
    if (P.Row >= Geometry.Rows) {
      Finished[I] = true;
    } else if (P.Kind == tracegrid::rkBright) {
      if (Live) DrawDigit(P.Column, P.Row, FBright);
      P.Due = Now + TRACE_REDRAW_DELAY;
      P.Kind = tracegrid::rkDim;
    } else {
      if (Live) DrawDigit(P.Column, P.Row, FDim);
      Finished[I] = true;
    }
  }
  size_t Kept = 0;
  for (size_t I = 0; I < Pending.size(); ++I)
    if (!Finished[I]) Pending[Kept++] = Pending[I];
  Pending.resize(Kept);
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
    if (Script.Poll()) break;
    Grid.Pass();
    if (Script.Poll()) break;
    platform::Sleep(1);
  }
  if (Script.Context.Stopped || Script.Wait(HOLD_MS)) return true;
  FillBox(DC, {0, 0, Width, Height}, BLACK);
  return false;
}

}  // namespace thezelmor
