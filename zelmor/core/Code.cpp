#include "zelmor/core/Code.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "platform/Random.h"

namespace zelmor {

using platform::Random;

namespace {

// Hand-edited settings can push the drawn values far outside what the rain
// is built for; they are computed wide and brought back into int range.
int ClampToInt(int64_t Value, int Low, int High) {
  return int(std::clamp<int64_t>(Value, Low, High));
}

void MoveTowardsZero(int32_t& Value) {
  if (Value > 0)
    --Value;
  else if (Value < 0)
    ++Value;
}

void DropWhilePositive(int32_t& Value) {
  if (Value > 0) --Value;
}

// The style a symbol cell is drawn in, or -1 for none. Drawing a cell in the
// just-changed look uses up one of its Changing frames.
int CellStyle(TChar& C) {
  if (C.HighLighted > SPEED_MAX) return 5;
  if (C.HighLighted > 0) return 4;
  if (C.BlackTemp > 0) return C.BlackTempVisible > 5 ? 1 : C.BlackTempVisible > 0 ? 0 : -1;
  const int64_t Brightness = std::abs(int64_t(C.Visible));
  if (Brightness > 10) {
    if (C.Changing > 0) {
      --C.Changing;
      return 3;
    }
    return C.Visible > 0 ? 2 : 4;
  }
  if (Brightness > 5) return 1;
  if (Brightness > 0) return 0;
  return -1;
}

TCellLook CellLook(TChar& C) {
  // A letter that is not printable points outside the character rows of the
  // atlas and so draws nothing.
  if (C.IsLatin) return {C.CharNum % NB_GLYPH, 6 + C.CharNum / NB_GLYPH};
  const int Style = CellStyle(C);
  return Style >= 0 ? TCellLook{C.CharNum, Style} : TCellLook{};
}

// The cells of the opening window's frame at step N, as whole-cell bounds
// around the centre; the window keeps the grid's proportions.
struct TWindowFrame {
  int OuterLeft, OuterTop, OuterRight, OuterBottom;
  int InnerLeft, InnerTop, InnerRight, InnerBottom;
};

TWindowFrame WindowFrame(const TRows& Grid, int N) {
  const int W = Grid.GridWidth(), H = Grid.GridHeight();
  const int M = H > 0 ? int(int64_t(W) * N / (2 * H)) : 0;
  const int K = N / 2, Cx = W / 2, Cy = H / 2;
  const int S = NEW_WINDOW_SIDE;
  return {Cx - S - M, Cy - S - K, Cx + S - 1 + M, Cy + S - 1 + K,
          Cx - 1 - M, Cy - 1 - K, Cx + M,         Cy + K};
}

}  // namespace

// ---------------------------------------------------------------------------
// TRows

int TRows::GridWidth() const {
  return std::clamp(FParams.ZELMOR_WIDTH, 0, ZELMOR_WIDTH_MAX);
}
int TRows::GridHeight() const {
  return std::clamp(FParams.ZELMOR_HEIGHT, 0, ZELMOR_HEIGHT_MAX);
}
bool TRows::InGrid(int X, int Y) const {
  return X >= 0 && X < GridWidth() && Y >= 0 && Y < GridHeight();
}

bool TRows::RowFree(int, int) {
  return false;
}
bool TRows::ShortRowFree(int, int, int) {
  return false;
}

// ---------------------------------------------------------------------------
// TRow

bool TRow::Init(int NbRow, char Letter) {
  const int W = FParent->GridWidth(), H = FParent->GridHeight();
  Height = Random(3 * H) + 15;
  FY1 = -1;
  FY2 = H;
  if (NbRow == -1 && Random(5) == 0) {
    switch (Random(3)) {
      case 0:
        FY1 = Random(H / 2);
        break;
      case 1:
        FY2 = H / 2 + Random(H / 2);
        break;
      default:
        FY1 = Random(H / 2 - 5);
        FY2 = H / 2 + Random(H / 2 - 5);
    }
  }
  Speed = Random(SPEED_MAX) + 1;
  FHighlight = Random(5) == 0;
  Pos = Random(Speed);
  FChar = ' ';

  if (NbRow != -1) {
    if (!FParent->RowFree(NbRow, Speed)) return false;
    Height = Random(H / 3 - 5) + 5;
    X = NbRow;
    Y = -1;
    FChar = Letter;
    return true;
  }
  for (int Try = 0; Try < 39; ++Try) {
    X = Random(W);
    if (FParent->RowFree(X, Speed)) {
      Y = -1;
      return true;
    }
  }
  // No free column: the row goes on from its old head in a column taken
  // without asking.
  X = Random(W);
  return false;
}

void TRow::StepIt(bool ReInit) {
  ++Pos;
  // The head flickers at every step, a falling letter's head too. The draw
  // follows the head's row alone; only cells in use are written.
  if (Y >= 0 && Y < FParent->GridHeight()) {
    const int CharNum = Random(NB_GLYPH);
    if (FParent->InGrid(X, Y)) FParent->TheZelmor[X][Y].CharNum = CharNum;
  }
  if (Pos > Speed) Move(ReInit);
}

void TRow::Move(bool ReInit) {
  if (!IsLetter() || Y < FParent->GridHeight() / 2) ++Y;
  Pos = 0;
  if (Y >= FY2) {
    if (ReInit) Init();
  } else if (IsLetter()) {
    MoveLetter();
  } else {
    MoveRain();
  }
}

// The draws are made whatever the grid's size; a cell that lies outside the
// grid in use (possible only on a grid without columns or rows) is not written.
void TRow::MoveLetter() {
  if (Y > FY1 && Y >= 1) {
    // The cell left behind keeps its brightness and fades like a trail.
    const int CharNum = Random(NB_GLYPH);
    if (FParent->InGrid(X, Y - 1)) {
      TChar& Left = FParent->TheZelmor[X][Y - 1];
      Left.IsLatin = false;
      Left.CharNum = CharNum;
      Left.Changing = SPEED_MAX;
    }
  }
  const int Visible = LitValue();
  if (FParent->InGrid(X, Y)) {
    TChar& Head = FParent->TheZelmor[X][Y];
    Head.IsLatin = true;
    Head.CharNum = static_cast<unsigned char>(FChar) - 32;
    Head.Changing = 0;
    Head.Visible = Visible;
  }
  const int H = FParent->GridHeight();
  if (Y > H / 2 - 1) Y = H + 1;
}

void TRow::MoveRain() {
  const int D = SideShift();
  const bool Dark = FParent->ZelmorState() == msFallEnding && ColumnDark();
  if (Y > FY1 && Random(15) > 0 && !Dark) {
    const int Visible = LitValue();
    if (FParent->InGrid(X + D, Y)) {
      TChar& C = FParent->TheZelmor[X + D][Y];
      C.Visible = Visible;
      C.HighLighted = 2 * Speed;
    }
  }
}

int TRow::SideShift() const {
  if (Random(25) == 0 && X > 0) return -1;
  if (Random(25) == 0 && X < FParent->GridWidth() - 1) return 1;
  return 0;
}

// While the rain drains, a row lights nothing below a column with no lit
// cell above its head, so the rain empties from the top.
bool TRow::ColumnDark() const {
  if (X < 0 || X >= FParent->GridWidth()) return true;
  const auto& Column = FParent->TheZelmor[X];
  for (int Row = std::min(Y, FParent->GridHeight() - 1); Row >= 0; --Row)
    if (Column[Row].Visible > 0) return false;
  return true;
}

int TRow::LitValue() const {
  const int Sign = FHighlight ? -1 : 1;
  return Sign * Speed * Height + Random(10);
}

// ---------------------------------------------------------------------------
// TShortRow

void TShortRow::Init() {
  const int W = FParent->GridWidth(), H = FParent->GridHeight();
  for (int Try = 0; Try < 41; ++Try) {
    X = Random(W);
    Y1 = Random(H - 15);
    Y2 = Y1 + 5 + Random(10);
    if (Try < 40 && Y2 < H && FParent->ShortRowFree(X, Y1, Y2)) {
      Speed = SPEED_MAX;
      Pos = Random(Speed);
      return;
    }
  }
  X = Y1 = Y2 = -1;
}

void TShortRow::StepIt(bool ReInit) {
  if (X < 0) return;
  if (++Pos <= Speed) return;
  Pos = 0;
  // A placed segment lies in the grid, except on a grid without columns,
  // where only the draws are made.
  const bool InUse = FParent->InGrid(X, Y1) && FParent->InGrid(X, Y2);
  if (InUse) Slide();
  const int CharNum = Random(NB_GLYPH);
  if (InUse) FParent->TheZelmor[X][Y1].CharNum = CharNum;
  if (Random(6) == 0) {
    const int B = Random(5);
    if (InUse) {
      TChar& Top = FParent->TheZelmor[X][Y1];
      Top.BlackTemp = B * SPEED_MAX;
      Top.BlackTempVisible = 2 * SPEED_MAX;
    }
  }
  if (ReInit) Init();
}

// The glyphs slide down one cell, and a dark section slides with them.
void TShortRow::Slide() {
  auto& Column = FParent->TheZelmor[X];
  for (int Row = Y2; Row > Y1; --Row) {
    TChar& C = Column[Row];
    const TChar& Above = Column[Row - 1];
    C.CharNum = Above.CharNum;
    C.Changing = SPEED_MAX;
    if (Above.BlackTemp > 0) {
      C.BlackTemp = Above.BlackTemp + Speed;
      C.BlackTempVisible = Above.BlackTempVisible + Speed;
    }
  }
}

// ---------------------------------------------------------------------------
// TCodeEmulator: set-up

TCodeEmulator::TCodeEmulator(const TDerivedParameters& Params, TSceneHost& Host,
                             platform::TDXTimer& Timer)
    : TRows(Params), FFallingEndText(Params.FallingEndText), FHost(Host), FTimer(Timer) {
  FNbRowCreated = std::clamp(FParams.NB_ROW_MAX + 1, 0, NB_ROW_MAX_MAX);
  FNbShortRow = std::clamp(FParams.NB_SHORT_ROW, 0, NB_SHORT_ROW_MAX);
  for (TRow& R : FRows) R = TRow(this);
  for (TShortRow& S : FShortRows) S = TShortRow(this);
}

void TCodeEmulator::DrawNbRow() {
  const int64_t Drawn = int64_t(FParams.NbRowMini) + Random(FParams.NbRowRand);
  FNbRow = ClampToInt(Drawn, 0, FNbRowCreated);
}

// The timer divides by the interval, so it is never below 1 ms.
void TCodeEmulator::DrawInterval() {
  const int64_t Drawn = 60 - (int64_t(FParams.CodeIntervalMini) + Random(FParams.CodeIntervalRand));
  FInterval = ClampToInt(Drawn, 1, INT_MAX);
}

void TCodeEmulator::SetChangingWindowFrequency() {
  const int64_t Steps = int64_t(FParams.ChangingWindowFrequency) * 1000 / FInterval;
  FChangingWindowFrequency = ClampToInt(Steps, 0, INT_MAX);
  FChangingWindowFrequency2 = FChangingWindowFrequency / 4;
}

void TCodeEmulator::NewSequence() {
  DrawNbRow();
  DrawInterval();
  // The drawn duration in seconds, turned into steps of the mean interval.
  const int64_t Seconds =
      std::max<int64_t>(0, int64_t(FParams.NbIterationMini) + Random(FParams.NbIterationRand));
  const int64_t MeanInterval = std::max<int64_t>(
      1, 60 - int64_t(FParams.CodeIntervalMini) - std::max(0, FParams.CodeIntervalRand) / 2);
  // One below the largest count, so that the saturating count of falling
  // steps still passes it.
  FNbIterationsMax = ClampToInt(Seconds * 1000 / MeanInterval, 0, INT_MAX - 1);
  SetChangingWindowFrequency();

  FZelmorState = msOpeningNewWindow;
  FTimer.SetInterval(FInterval);
  FNbIterations = 0;
  FNbIter = 0;

  EndTextLength = std::min<int>(FFallingEndText.size(), END_TEXT_MAX);
  std::copy_n(FFallingEndText.begin(), EndTextLength, EndText.begin());
  EndTextInit.fill(false);

  ResetGrid();
  for (int I = 0; I < FNbRow; ++I) {
    FRows[I].Init();
    FRows[I].StepIt(true);
  }
  for (int I = 0; I < FNbShortRow; ++I) {
    FShortRows[I].Init();
    FShortRows[I].StepIt(true);
  }
  FTimer.SetInterval(FInterval);
  FTimer.OnTimer = [this](platform::TDXTimer& Sender, int LagCount) { StepIt(Sender, LagCount); };
  // The rain starts already in motion.
  for (int I = 0; I < 50; ++I) StepRows(true);
}

void TCodeEmulator::ResetGrid() {
  const int W = GridWidth(), H = GridHeight();
  for (int X = 0; X < W; ++X)
    for (int Y = 0; Y < H; ++Y) {
      TChar& C = TheZelmor[X][Y];
      C = TChar{};
      C.CharNum = Random(NB_GLYPH);
      C.Changing = SPEED_MAX;
    }
}

void TCodeEmulator::StepRows(bool ReInit) {
  for (int I = 0; I < FNbRow; ++I) FRows[I].StepIt(ReInit);
}

// ---------------------------------------------------------------------------
// TCodeEmulator: the column tests

// A column is taken while another row there is within its first five rows,
// or while that row needs at least as long to finish as the new row would
// need for the whole height, so that the new row cannot catch up with it.
bool TCodeEmulator::RowFree(int X, int Speed) {
  const int64_t H = GridHeight();
  for (int I = 0; I < FNbRow; ++I) {
    const TRow& R = FRows[I];
    if (R.X == X && (R.Y < 5 || (H - R.Y) * R.Speed >= H * Speed)) return false;
  }
  return true;
}

bool TCodeEmulator::ShortRowFree(int, int, int) {
  return true;
}

// ---------------------------------------------------------------------------
// TCodeEmulator: model steps

void TCodeEmulator::RefreshChars(bool RandomChange) {
  const int W = GridWidth(), H = GridHeight();
  for (int X = 0; X < W; ++X)
    for (int Y = 0; Y < H; ++Y) {
      TChar& C = TheZelmor[X][Y];
      MoveTowardsZero(C.Visible);
      DropWhilePositive(C.HighLighted);
      DropWhilePositive(C.BlackTemp);
      DropWhilePositive(C.BlackTempVisible);
    }
  if (!RandomChange) return;
  for (int I = 0; I < FParams.NB_NEW_GLYPH; ++I) {
    const int X = Random(W);
    const int Y = Random(H);
    const int CharNum = Random(NB_GLYPH);
    if (!InGrid(X, Y)) continue;  // a grid without columns or rows
    TChar& C = TheZelmor[X][Y];
    C.CharNum = CharNum;
    C.Changing = SPEED_MAX;
  }
}

// Cells near the top fade first, and rain rows that had only just started
// are finished, so the rain drains from the top. A letter of the end text
// that has only just started falling keeps going: finishing it would lose it
// from the text, since it counts as started.
void TCodeEmulator::EndingClamp() {
  const int W = GridWidth(), H = GridHeight();
  for (int X = 0; X < W; ++X) {
    const int R = Random(20);
    const int V = Random(SPEED_MAX - 2) + 1;
    for (int Y = 0; Y < H; ++Y) {
      const int Limit = Y * V + R;
      TChar& C = TheZelmor[X][Y];
      C.Visible = std::clamp(C.Visible, -Limit, Limit);
    }
  }
  for (int I = 0; I < FNbRow; ++I) {
    TRow& Row = FRows[I];
    if (Row.Height > 20) Row.Height = 10 + Random(10);
    if (Row.Y < 3 && !Row.CarriesLetter()) Row.Y = H + 3;
  }
  FNbIter = 0;
  FZelmorState = msFallEnding;
}

void TCodeEmulator::StepIt(platform::TDXTimer&, int LagCount) {
  switch (FZelmorState) {
    case msFalling:
      StepFalling(LagCount);
      break;
    case msFallEnding:
      StepFallEnding(LagCount);
      break;
    case msFallEnded:
      StepFallEnded(LagCount);
      break;
    case msOpeningNewWindow:
      StepOpeningNewWindow(LagCount);
      break;
    case msOpeningNewWindow2:
      StepOpeningNewWindow2(LagCount);
      break;
    case msStopped:
      StepStopped();
      break;
    case msDejaVu:
      break;
  }
}

// Every step of a late tick runs as a falling step, even after an earlier
// step of the same tick changed the state.
void TCodeEmulator::StepFalling(int LagCount) {
  for (int I = 0; I < LagCount; ++I) FallingStep();
  DrawAll();
}

void TCodeEmulator::FallingStep() {
  RefreshChars(true);
  if (FNbIterations < INT_MAX) ++FNbIterations;
  if (FNbIterations > FNbIterationsMax) {
    EndingClamp();
  } else if (Random(FChangingWindowFrequency) == 0) {
    FZelmorState = msStopped;
    FNbIter = 0;
  } else if (Random(FChangingWindowFrequency2) == 0) {
    FZelmorState = msOpeningNewWindow2;
    FNbIter = 0;
  }
  StepRows(true);
  for (int I = 0; I < FNbShortRow; ++I) {
    const bool ReInit = Random(300) == 0;
    FShortRows[I].StepIt(ReInit);
  }
}

void TCodeEmulator::StepFallEnding(int LagCount) {
  for (int I = 0; I < LagCount; ++I) {
    // No random glyph changes, so the letters stay intact.
    RefreshChars(false);
    if (FNbRow > 0 && LetterPending()) StartLetter();
    StepRows(false);
  }
  const int W = GridWidth(), H = GridHeight();
  int Lit = 0;
  for (int X = 0; X < W; ++X)
    for (int Y = 0; Y < H; ++Y)
      if (TheZelmor[X][Y].Visible != 0) ++Lit;
  const int Letters = int(std::count_if(EndText.begin(), EndText.begin() + EndTextLength,
                                        [](char C) { return C != '_'; }));
  // Without rows no letter can fall; the ending then waits only for the fade.
  // A rain ended early can fade before its letters land, so it also waits
  // for every letter under way to arrive.
  if ((FNbRow == 0 || !LetterPending()) && !LetterFalling() && Lit <= Letters) {
    for (int X = 0; X < W; ++X)
      for (int Y = 0; Y < H; ++Y)
        if (!TheZelmor[X][Y].IsLatin) TheZelmor[X][Y].Visible = 0;
    FZelmorState = msFallEnded;
    FNbIter = 0;
  }
  DrawAll();
}

bool TCodeEmulator::LetterAt(int Position) const {
  return Position <= EndTextLength && EndText[Position - 1] != '_';
}

bool TCodeEmulator::LetterPending() const {
  const int W = GridWidth();
  for (int I = 1; I <= W; ++I)
    if (LetterAt(I) && !EndTextInit[I - 1]) return true;
  return false;
}

bool TCodeEmulator::LetterFalling() const {
  const int H = GridHeight();
  for (int I = 0; I < FNbRow; ++I)
    if (FRows[I].CarriesLetter() && FRows[I].Y < H) return true;
  return false;
}

// Starts one letter that has not been started in a row that has finished.
// When its column is not free the letter is tried again at a later step.
void TCodeEmulator::StartLetter() {
  const int W = GridWidth(), H = GridHeight();
  int I;
  do I = Random(W) + 1;
  while (!LetterAt(I) || EndTextInit[I - 1]);
  for (int Try = 0; Try < 200; ++Try) {
    TRow& Row = FRows[Random(FNbRow)];
    if (Row.Y >= H) {
      EndTextInit[I - 1] = Row.Init(I - 1, EndText[I - 1]);
      return;
    }
  }
}

// The end text stays on the screen, not redrawn, until the next scene.
void TCodeEmulator::StepFallEnded(int LagCount) {
  FNbIter = ClampToInt(int64_t(FNbIter) + LagCount, 0, INT_MAX);
  if (FNbIter >= 201) FHost.NewSequence();
}

void TCodeEmulator::StepOpeningNewWindow(int LagCount) {
  for (int I = 0; I < LagCount && FZelmorState == msOpeningNewWindow; ++I) {
    StepRows(true);
    FrameOpeningWindow();
    RefreshChars(true);
    ++FNbIter;
  }
  DrawAll();
}

// Outside the window the rain is dark; the window's frame is highlighted.
void TCodeEmulator::FrameOpeningWindow() {
  const int W = GridWidth(), H = GridHeight();
  const TWindowFrame F = WindowFrame(*this, FNbIter);
  if (F.OuterLeft < 0 || F.OuterRight >= W || F.OuterTop < 0 || F.OuterBottom >= H) {
    FZelmorState = msFalling;
    return;
  }
  for (int X = 0; X < W; ++X)
    for (int Y = 0; Y < H; ++Y) {
      TChar& C = TheZelmor[X][Y];
      const bool InOuter =
          X >= F.OuterLeft && X < F.OuterRight && Y >= F.OuterTop && Y < F.OuterBottom;
      const bool InInner =
          X >= F.InnerLeft && X < F.InnerRight && Y >= F.InnerTop && Y < F.InnerBottom;
      if (!InOuter) {
        C.Visible = 0;
        C.HighLighted = 0;
      } else if (!InInner) {
        C.HighLighted = SPEED_MAX - 1;
      }
    }
}

void TCodeEmulator::StepOpeningNewWindow2(int LagCount) {
  for (int I = 0; I < LagCount; ++I) {
    StepRows(true);
    HighlightGrowingFrame();
    RefreshChars(true);
    ++FNbIter;
  }
  DrawAll();
  const TWindowFrame F = WindowFrame(*this, FNbIter);
  if (F.OuterLeft < 0 || F.OuterTop < 0) FZelmorState = msFalling;
}

// The lit cells on a frame that sweeps out from the centre are highlighted;
// its bounds are all inclusive here.
void TCodeEmulator::HighlightGrowingFrame() {
  const TWindowFrame F = WindowFrame(*this, FNbIter);
  const int Left = std::max(F.OuterLeft, 0), Right = std::min(F.OuterRight, GridWidth() - 1);
  const int Top = std::max(F.OuterTop, 0), Bottom = std::min(F.OuterBottom, GridHeight() - 1);
  for (int X = Left; X <= Right; ++X)
    for (int Y = Top; Y <= Bottom; ++Y) {
      const bool InInner =
          X >= F.InnerLeft && X <= F.InnerRight && Y >= F.InnerTop && Y <= F.InnerBottom;
      TChar& C = TheZelmor[X][Y];
      if (!InInner && (C.HighLighted > 0 || C.Visible > 0 || C.BlackTempVisible > 0))
        C.HighLighted = SPEED_MAX - 1;
    }
}

// A stop moves one tick at a time whatever the lag: it freezes the rain,
// fades it in seven drawn frames, holds the last one, then opens a new window
// with a freshly drawn number of rows and interval.
void TCodeEmulator::StepStopped() {
  if (FNbIter == 0) {
    FreezeGrid();
    FNbIter = 1;
  } else if (FNbIter <= 7) {
    FadeGrid();
    ++FNbIter;
    DrawAll();
  } else if (FNbIter <= 50) {
    ++FNbIter;
  } else {
    DrawNbRow();
    DrawInterval();
    FTimer.SetInterval(FInterval);
    SetChangingWindowFrequency();
    FZelmorState = msOpeningNewWindow;
    FNbIter = 0;
  }
}

void TCodeEmulator::FreezeGrid() {
  const int W = GridWidth(), H = GridHeight();
  for (int X = 0; X < W; ++X)
    for (int Y = 0; Y < H; ++Y) {
      TChar& C = TheZelmor[X][Y];
      if (C.Visible != 0) C.Visible = 6;
      if (C.HighLighted > 0) C.HighLighted = SPEED_MAX - 1;
      C.BlackTemp = 0;
    }
}

void TCodeEmulator::FadeGrid() {
  const int W = GridWidth(), H = GridHeight();
  for (int X = 0; X < W; ++X)
    for (int Y = 0; Y < H; ++Y) MoveTowardsZero(TheZelmor[X][Y].Visible);
}

// Once the rain drains it is not reopened: the rain would change the glyphs
// of letters that have landed. The draw is made in every state, so seeded
// runs stay comparable.
void TCodeEmulator::OpenWindow() {
  const TZelmorState Next = Random(2) == 0 ? msOpeningNewWindow2 : msStopped;
  if (FZelmorState == msFallEnding || FZelmorState == msFallEnded) return;
  FZelmorState = Next;
  FNbIter = 0;
}

void TCodeEmulator::EndIt() {
  EndingClamp();
}

// ---------------------------------------------------------------------------
// TCodeEmulator: drawing

// Every cell's look is decided every frame, since deciding it uses up the
// just-changed look; the host draws only what differs from the last frame.
void TCodeEmulator::DrawAll() {
  const int W = GridWidth(), H = GridHeight();
  for (int X = 0; X < W; ++X)
    for (int Y = 0; Y < H; ++Y) FLooks[X][Y] = CellLook(TheZelmor[X][Y]);
  FHost.DrawCells(FLooks, W, H);
  FHost.UpdateDisplay();
}

}  // namespace zelmor
