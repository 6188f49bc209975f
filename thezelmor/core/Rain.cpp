#include "thezelmor/core/Rain.h"

#include <algorithm>
#include <cmath>

#include "platform/Random.h"
#include "thezelmor/core/Helpers.h"

namespace thezelmor {

using platform::Random;

namespace {

// Subtracts Amount (0..255) from each colour byte of Pixel, stopping at 0;
// the unused top byte comes out 0. The channels are worked side by side,
// each in a lane with a guard bit above it that survives the subtraction
// exactly when the channel held at least Amount.
uint32_t Darken(uint32_t Pixel, uint32_t Amount) {
  const uint32_t RedBlue = ((Pixel & 0x00FF00FF) | 0x01000100) - Amount * 0x00010001;
  const uint32_t Green = ((Pixel & 0x0000FF00) | 0x00010000) - (Amount << 8);
  const uint32_t RedBlueKept = ((RedBlue >> 8) & 0x00010001) * 0xFF;
  const uint32_t GreenKept = ((Green >> 8) & 0x00000100) * 0xFF;
  return (RedBlue & RedBlueKept) | (Green & GreenKept);
}

// A whole cell's line has a fixed length, which lets the compiler darken it
// several pixels per instruction.
void FadeLine(uint32_t* Pixels, int Count, uint32_t Amount) {
  if (Count == COLUMN_WIDTH) {
    for (int X = 0; X < COLUMN_WIDTH; ++X) Pixels[X] = Darken(Pixels[X], Amount);
    return;
  }
  for (int X = 0; X < Count; ++X) Pixels[X] = Darken(Pixels[X], Amount);
}

}  // namespace

TRainSettings RainSettings(const TSettingsValues& Settings) {
  return {Settings.OverallSpeed, Settings.Variance, Settings.DensityFraction};
}

TZelmorRun::TZelmorRun(int32_t X, int32_t Height, uint32_t Now, const TRainSettings& Settings)
    : X(X) {
  Reset(Height, Now, Settings);
}

void TZelmorRun::Reset(int32_t Height, uint32_t Now, const TRainSettings& Settings) {
  const int32_t Rows = Height / ROW_HEIGHT;
  Length = Random(Rows) + Rows / 4;
  Y = 0;
  Interval = Random(Settings.Variance / 2) + Settings.OverallSpeed / Rows;
  StartTime = Now + uint32_t(Random(START_SPREAD_MS));
  LastStep = Now;
  Active = true;
  Ready = true;
  Locked = false;
}

TInterchange::TInterchange(int32_t X, int32_t Y, int32_t Interval, uint32_t Now)
    : X(X), Y(Y), Interval(Interval) {
  // Due in the same pass that first meets it.
  LastTime = Now - uint32_t(Interval) - 1;
}

TRainState::TRainState(platform::TDeviceContext& ScreenDC, int ClientWidth, int ClientHeight,
                       const platform::TBitmap32& Atlas, TRainSettings Settings,
                       platform::TClock& Clock)
    : ScreenDC(ScreenDC),
      FClientWidth(ClientWidth),
      FClientHeight(ClientHeight),
      FAtlas(Atlas),
      FSettings(Settings),
      FClock(Clock) {}

bool TRainState::RainFits() const {
  return BufferWidth >= COLUMN_WIDTH && BufferHeight >= ROW_HEIGHT;
}

void TRainState::StartRain() {
  ViewWidth = FClientWidth;
  ViewHeight = FClientHeight;
  BackBuffer.SetSize(ViewWidth, ViewHeight);
  BufferWidth = BackBuffer.Width();
  BufferHeight = BackBuffer.Height();
  FillRectColour(ScreenDC, {0, 0, BufferWidth, BufferHeight}, platform::RGB(0, 0, 0));
  FadeAmount = INITIAL_FADE_AMOUNT;
  MaxFadeSteps = (FadeAmount + 255) / FadeAmount;
  ChangeAmplitude = CHANGE_AMPLITUDE;
  ActiveCount = 0;
  MinActive = int32_t(Columns() * FSettings.DensityFraction);
  LastChangeTick = Now();
  Phase = INITIAL_PHASE;
  Frequency = INITIAL_FREQUENCY;
  Runs.clear();
  Events.clear();
  TargetActive = 0;
  FDark.assign(RainFits() ? size_t(Columns()) * size_t(CellRows()) : 0, 0);
  if (!RainFits()) return;
  // Events point at their columns, so the list must never move.
  Runs.reserve(size_t(Columns()));
  for (int I = 0; I < Columns(); ++I) {
    const uint32_t T = Now();
    TZelmorRun& Run = Runs.emplace_back(I * COLUMN_WIDTH, BufferHeight, T, FSettings);
    Run.StartTime = Now() + uint32_t(Random(START_SPREAD_MS));
    ++ActiveCount;
    if (Random(1000) > FSettings.DensityFraction * 1000) {
      Run.Active = false;
      --ActiveCount;
    }
  }
}

void TRainState::StepRain() {
  if (Runs.empty() || Now() == LastFrameTick) return;
  const uint32_t StepStart = Now();
  MaxFadeSteps = (FadeAmount + 255) / FadeAmount;
  for (TZelmorRun& Run : Runs) StepColumn(Run, StepStart);
  ChangeGlyphs();
  RunEvents(&TRainState::ActEvent);
  Refill();
  Adapt(StepStart);
  LastFrameTick = Now();
}

void TRainState::StepColumn(TZelmorRun& Run, uint32_t T) {
  if (TickBefore(T, Run.StartTime)) return;
  if (!TickBefore(Run.LastStep + uint32_t(Run.Interval), T)) return;
  if (!Run.Ready) return;
  Run.LastStep = T;
  if (!Run.Active) return;
  const int32_t Tail = Run.Y - Run.Length * ROW_HEIGHT;
  if (Tail >= 0 && Tail < ViewHeight) {
    Events.emplace_back(Run.X, Tail, TAIL_FADE_INTERVAL, T);
  } else if (Tail >= ViewHeight) {
    Run.Active = false;
    --ActiveCount;
    TargetActive = std::max(TargetActive + Random(3) - 1, MinActive);
  }
  if (Run.Y < ViewHeight + HEAD_ROWS_BELOW * ROW_HEIGHT) DrawHead(Run);
  Run.Y += ROW_HEIGHT;
}

// The head in highlight and the four cells above it one band nearer the
// code colour each, shown together in one copy.
void TRainState::DrawHead(TZelmorRun& Run) {
  std::copy_backward(Run.Glyphs.begin(), Run.Glyphs.end() - 1, Run.Glyphs.end());
  Run.Glyphs[0] = RandomGlyph();
  constexpr std::array<int, HEAD_BANDS> BANDS = {0, 4, 3, 2, 1};
  for (int K = 0; K < HEAD_BANDS; ++K)
    DrawGlyph(Run.X, Run.Y - K * ROW_HEIGHT, GLYPH_DRAW_WIDTH, ROW_HEIGHT, BANDS[K], Run.Glyphs[K]);
  const int Top = Run.Y - (HEAD_BANDS - 1) * ROW_HEIGHT;
  ScreenDC.BitBlt(Run.X, Top, COLUMN_WIDTH, HEAD_BANDS * ROW_HEIGHT, BackBuffer, Run.X, Top);
  Run.Ready = true;
}

// The rate of glyph changes swells and ebbs slowly, from 100 to 8100 a
// second.
void TRainState::ChangeGlyphs() {
  const int Rate = int(std::sin(Phase) * ChangeAmplitude) + ChangeAmplitude + CHANGE_RATE_OFFSET;
  const uint32_t T = Now();
  const uint32_t Elapsed = T - LastChangeTick;
  const int Candidates = int(std::min<double>(Elapsed / 1000.0 * Rate, MAX_CHANGE_CANDIDATES));
  Phase += Elapsed / 1000.0 * FULL_TURN * Frequency;
  if (Phase > FULL_TURN) Phase -= FULL_TURN;
  LastChangeTick = T;
  for (int I = 0; I < Candidates; ++I) AddChangeCandidate(T);
}

// A cell well inside a column's trail: above the head's afterglow and at
// least four rows below the fading front.
void TRainState::AddChangeCandidate(uint32_t T) {
  TZelmorRun& Run = Runs[size_t(Random(int32_t(Runs.size())))];
  if (Run.Length < 9) return;
  const int32_t K = Random(Run.Length - 9) + 6;
  const int32_t Y = Run.Y - K * ROW_HEIGHT;
  if (Y >= ViewHeight || Y < 0) return;
  if (Random(1000) >= CHANGE_ACCEPT_PER_MILLE) return;
  TInterchange& Event = Events.emplace_back();
  Event.X = Run.X;
  Event.Y = Y;
  Event.LastTime = T;
  Event.Interval = CHANGE_INTERVAL;
  Event.Kind = Random(MAIN_KIND_COUNT);
  Event.Column = &Run;
}

// Newest first; finished events leave the list afterwards in one sweep,
// keeping the others in order. The clock is read once a pass: a pass takes
// well under the tick count's granularity, and thousands of reads a pass
// cost more than the events themselves.
void TRainState::RunEvents(bool (TRainState::*Act)(TInterchange&)) {
  FFinished.assign(Events.size(), 0);
  bool AnyFinished = false;
  const uint32_t T = Now();
  for (size_t I = Events.size(); I-- > 0;) {
    if (I >= PREFETCH_AHEAD) PrefetchCell(Events[I - PREFETCH_AHEAD]);
    TInterchange& Event = Events[I];
    if (!TickBefore(Event.LastTime + uint32_t(Event.Interval), T)) continue;
    Event.LastTime = T;
    if ((this->*Act)(Event)) FFinished[I] = AnyFinished = true;
  }
  if (!AnyFinished) return;
  size_t Kept = 0;
  for (size_t I = 0; I < Events.size(); ++I)
    if (!FFinished[I]) Events[Kept++] = Events[I];
  Events.resize(Kept);
}

bool TRainState::ActEvent(TInterchange& E) {
  if (E.Kind <= LAST_FADE_KIND) {
    if (E.Count >= MaxFadeSteps) return true;
    FadeTailCell(E);
    ++E.Count;
    return false;
  }
  if (E.Kind <= LAST_DIM_KIND) {
    if (E.Count < DIM_STEPS) {
      FadeCell(E.Y, E.X, COLUMN_WIDTH, ROW_HEIGHT, DIM_AMOUNT);
      ShowCell(E.X, E.Y);
    } else if (E.Count == DIM_STEPS) {
      // A cell the tail has passed meanwhile stays dark.
      if (E.Y > E.Column->Y - E.Column->Length * ROW_HEIGHT) {
        DrawGlyph(E.X, E.Y, GLYPH_DRAW_WIDTH, ROW_HEIGHT, 1, RandomGlyph());
        ShowCell(E.X, E.Y);
      }
    } else {
      return true;
    }
    ++E.Count;
    return false;
  }
  DrawGlyph(E.X, E.Y, GLYPH_DRAW_WIDTH, ROW_HEIGHT, 1, RandomGlyph());
  ShowCell(E.X, E.Y);
  return true;
}

void TRainState::FadeTailCell(const TInterchange& E) {
  const int Index = DarkIndex(E.X, E.Y);
  if (Index >= 0 && FDark[size_t(Index)]) return;
  FadeCell(E.Y, E.X, COLUMN_WIDTH, ROW_HEIGHT, FadeAmount);
  ShowCell(E.X, E.Y);
  if (Index >= 0) FDark[size_t(Index)] = CellIsBlack(E.X, E.Y);
}

bool TRainState::KnownDark(int X, int Y) const {
  const int Index = DarkIndex(X, Y);
  return Index >= 0 && FDark[size_t(Index)];
}

// The flag of the cell at (X, Y), which must be a cell's corner; -1 for
// anything else.
int TRainState::DarkIndex(int X, int Y) const {
  if (FDark.empty() || X < 0 || Y < 0 || X % COLUMN_WIDTH || Y % ROW_HEIGHT) return -1;
  const int Column = X / COLUMN_WIDTH, Row = Y / ROW_HEIGHT;
  if (Column >= Columns() || Row >= CellRows()) return -1;
  return Row * Columns() + Column;
}

void TRainState::ForgetDark(int X, int Y, int Width, int Height) {
  if (FDark.empty() || Width <= 0 || Height <= 0) return;
  const int Left = std::max(X, 0) / COLUMN_WIDTH, Top = std::max(Y, 0) / ROW_HEIGHT;
  const int Right = std::min((X + Width - 1) / COLUMN_WIDTH, Columns() - 1);
  const int Bottom = std::min((Y + Height - 1) / ROW_HEIGHT, CellRows() - 1);
  for (int Row = Top; Row <= Bottom; ++Row)
    for (int Column = Left; Column <= Right; ++Column) FDark[size_t(Row * Columns() + Column)] = 0;
}

bool TRainState::CellIsBlack(int X, int Y) const {
  const int Right = std::min(X + COLUMN_WIDTH, BufferWidth);
  const int Bottom = std::min(Y + ROW_HEIGHT, BufferHeight);
  uint32_t Any = 0;
  for (int Row = Y; Row < Bottom; ++Row) {
    const uint32_t* Line = BackBuffer.ScanLine(Row);
    for (int Column = X; Column < Right; ++Column) Any |= Line[Column];
  }
  return Any == 0;
}

void TRainState::Refill() {
  const int32_t Cap = (Columns() / 3) * 2;
  while (ActiveCount < TargetActive && ActiveCount < Cap) {
    TZelmorRun& Run = Runs[size_t(Random(int32_t(Runs.size())))];
    if (Run.Active) continue;
    Run.Reset(BufferHeight, Now(), FSettings);
    Run.StartTime = Now();
    ++ActiveCount;
  }
}

// Slow steps shed load by fading tails faster; fast steps relax it again.
void TRainState::Adapt(uint32_t StepStart) {
  if (Now() - StepStart >= SLOW_STEP_MS)
    ++FadeAmount;
  else if (FadeAmount > INITIAL_FADE_AMOUNT)
    --FadeAmount;
}

void TRainState::StopRain() {
  Runs.clear();
  Runs.shrink_to_fit();
  Events.clear();
  Events.shrink_to_fit();
  FFinished.clear();
  FFinished.shrink_to_fit();
  FDark.clear();
  FDark.shrink_to_fit();
  BackBuffer.SetSize(0, 0);
}

void TRainState::DrawGlyph(int X, int Y, int Width, int Height, int Band, int Glyph) {
  const int SX = (Glyph % 10) * ATLAS_CELL_SIZE;
  const int SY = (Glyph / 10) * ATLAS_CELL_SIZE + Band * ATLAS_BAND_HEIGHT;
  BackBuffer.Draw(X, Y, FAtlas, {SX, SY, SX + Width, SY + Height});
  ForgetDark(X, Y, Width, Height);
}

void TRainState::PrefetchCell(const TInterchange& E) const {
  if (E.Kind <= LAST_FADE_KIND && KnownDark(E.X, E.Y)) return;
  const platform::TRect Cell{E.X, E.Y, E.X + COLUMN_WIDTH, E.Y + ROW_HEIGHT};
  BackBuffer.Prefetch(Cell);
  ScreenDC.Prefetch(Cell);
}

void TRainState::ShowCell(int X, int Y) {
  ScreenDC.BitBlt(X, Y, COLUMN_WIDTH, ROW_HEIGHT, BackBuffer, X, Y);
}

void TRainState::FadeCell(int Top, int Left, int Width, int Height, int Amount) {
  int Bottom = Top + Height - 1;
  if (Bottom < 0 || Top >= BufferHeight) return;
  Top = std::max(Top, 0);
  Bottom = std::min(Bottom, BufferHeight - 1);
  int Right = Left + Width - 1;
  if (Right < 0 || Left >= BufferWidth) return;
  Left = std::max(Left, 0);
  Right = std::min(Right, BufferWidth - 1);
  if (Right < Left || Bottom < Top) return;
  const uint32_t A = uint32_t(std::clamp(Amount, 0, 255));
  for (int Y = Top; Y <= Bottom; ++Y) FadeLine(BackBuffer.ScanLine(Y) + Left, Right - Left + 1, A);
}

void TRainState::DimCell(int Top, int Left, int Width, int Height) {
  FadeCell(Top, Left, Width, Height, DIM_AMOUNT);
}

void TRainState::FillRectColour(platform::TDeviceContext& DC, const platform::TRect& Rect,
                                platform::TColorRef Colour) {
  platform::HBRUSH Old = DC.SelectObject(platform::CreateSolidBrush(Colour));
  DC.Rectangle(Rect.Left, Rect.Top, Rect.Right, Rect.Bottom);
  DC.SelectObject(Old);
  DC.Flush();
}

int TRainState::RandomGlyph() const {
  return Random(RAIN_GLYPH_COUNT);
}

void TRainState::SelectHollowBrush(platform::TDeviceContext& DC) {
  if (Brush) DC.SelectObject(SavedBrush);
  Brush = platform::CreateHollowBrush();
  SavedBrush = DC.SelectObject(Brush);
}

void TRainState::SelectSolidBrush(platform::TDeviceContext& DC, platform::TColorRef Colour) {
  if (Brush) DC.SelectObject(SavedBrush);
  Brush = platform::CreateSolidBrush(Colour);
  SavedBrush = DC.SelectObject(Brush);
}

void TRainState::SelectPen(platform::TDeviceContext& DC, platform::TColorRef Colour, int Width) {
  if (Pen) DC.SelectObject(SavedPen);
  Pen = platform::CreatePen(platform::psSolid, Width, Colour);
  SavedPen = DC.SelectObject(Pen);
}

}  // namespace thezelmor
