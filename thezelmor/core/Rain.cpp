/*
 * Animates columns of falling glyphs, drawn from an atlas into a back buffer and copied to the
 * screen. Start builds one run per column; each Step then moves the due heads, queues glyph
 * changes and works through the events that fade tails and alter cells. Afterwards it restarts
 * idle columns and tunes the fading to the time the step took. Cells known to be black are flagged
 * so that fading can skip them, and drawing a glyph clears the flags it covers. Start has to come
 * before Step, which does nothing while there are no runs.
 */
#include "thezelmor/core/Rain.h"

#include <algorithm>
#include <cmath>

#include "platform/Random.h"
#include "thezelmor/core/Helpers.h"

namespace thezelmor {

namespace {

// Subtracts Amount (0..255) from each colour byte of Pixel, stopping at 0;
// the unused top byte comes out 0. The channels are worked side by side,
// each in a lane with a guard bit above it that survives the subtraction
// exactly when the channel held at least Amount.
uint32_t Darken(uint32_t Pixel, uint32_t Amount) {
  // With Amount 0x20, a channel of 0x50 becomes 0x150 - 0x20 = 0x130: the guard bit survives and
  // its mask keeps 0x30. A channel of 0x10 becomes 0xF0 without the guard, so its mask is 0. No
  // lane borrows from the next, since 0x100 - 0xFF is still 1; a larger Amount would break that.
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

TZelmorRun::TZelmorRun(int32_t X, int32_t Height, uint32_t Now, const TRainSettings& Settings,
                       platform::TRandom& Generator)
    : X(X) {
  Reset(Height, Now, Settings, Generator);
}

void TZelmorRun::Reset(int32_t Height, uint32_t Now, const TRainSettings& Settings,
                       platform::TRandom& Generator) {
  // Height must hold at least one row, as Rows divides the speed below; RainFits sees to this for
  // the runs made in Start.
  const int32_t Rows = Height / ROW_HEIGHT;
  // For 40 rows the trail is 10 to 49 rows long.
  Length = Generator.Random(Rows) + Rows / 4;
  Y = 0;
  // Dividing by the rows makes OverallSpeed roughly the time a head takes to cross the full
  // height, whatever that is; the random part sets columns apart.
  Interval = Generator.Random(Settings.Variance / 2) + Settings.OverallSpeed / Rows;
  StartTime = Now + uint32_t(Generator.Random(START_SPREAD_MS));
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

TRainEngine::TRainEngine(platform::TDeviceContext& ScreenDC, int ClientWidth, int ClientHeight,
                         const platform::TBitmap32& Atlas, TRainSettings Settings,
                         platform::TClock& Clock, platform::TRandom& Generator)
    : FScreenDC(ScreenDC),
      FClientWidth(ClientWidth),
      FClientHeight(ClientHeight),
      FAtlas(Atlas),
      FSettings(Settings),
      FClock(Clock),
      FGenerator(Generator) {}

void TRainEngine::StartBuffer() {
  FViewWidth = FClientWidth;
  FViewHeight = FClientHeight;
  FBackBuffer.SetSize(FViewWidth, FViewHeight);
  // The size is read back from the bitmap, and the clipping and column counts follow it rather
  // than the size asked for.
  FBufferWidth = FBackBuffer.Width();
  FBufferHeight = FBackBuffer.Height();
  FillRectColour(FScreenDC, {0, 0, FBufferWidth, FBufferHeight}, platform::RGB(0, 0, 0));
}

// Without one whole column and one whole row, no runs are made, and Step returns at once.
bool TMainRainState::RainFits() const {
  return FBufferWidth >= COLUMN_WIDTH && FBufferHeight >= ROW_HEIGHT;
}

void TMainRainState::Start() {
  StartBuffer();
  FFadeAmount = INITIAL_FADE_AMOUNT;
  // Enough steps to bring 255 down to 0: an amount of 10 gives 265 / 10 = 26.
  FMaxFadeSteps = (FFadeAmount + 255) / FFadeAmount;
  FChangeAmplitude = CHANGE_AMPLITUDE;
  FActiveCount = 0;
  FMinActive = int32_t(Columns() * FSettings.DensityFraction);
  FLastChangeTick = Now();
  FPhase = INITIAL_PHASE;
  FFrequency = INITIAL_FREQUENCY;
  FRuns.clear();
  FEvents.clear();
  // A target of 0 keeps Refill idle until the first trail has left the view; from then on the
  // target is at least FMinActive.
  FTargetActive = 0;
  FDark.assign(RainFits() ? size_t(Columns()) * size_t(CellRows()) : 0, 0);
  if (!RainFits()) return;
  // Events point at their columns, so the list must never move.
  FRuns.reserve(size_t(Columns()));
  for (int I = 0; I < Columns(); ++I) {
    const uint32_t T = Now();
    TZelmorRun& Run = FRuns.emplace_back(I * COLUMN_WIDTH, FBufferHeight, T, FSettings, FGenerator);
    Run.StartTime = Now() + uint32_t(Random(START_SPREAD_MS));
    ++FActiveCount;
    // A density of 0.3 switches off the draws 301 to 999, leaving about 30 columns in 100 running.
    if (Random(1000) > FSettings.DensityFraction * 1000) {
      Run.Active = false;
      --FActiveCount;
    }
  }
}

void TMainRainState::Step() {
  // Lets at most one step run per tick of the clock.
  if (FRuns.empty() || Now() == FLastFrameTick) return;
  const uint32_t StepStart = Now();
  // Adapt may have changed the amount in the last step, so the count follows it: going from 10 to
  // 12 cuts 26 steps to 22.
  FMaxFadeSteps = (FFadeAmount + 255) / FFadeAmount;
  // Heads move before the events run, so a tail cell queued here is already in the list when
  // RunEvents goes through it.
  for (TZelmorRun& Run : FRuns) StepColumn(Run, StepStart);
  ChangeGlyphs();
  RunEvents([this](TInterchange& E) { return ActEvent(E); });
  Refill();
  Adapt(StepStart);
  FLastFrameTick = Now();
}

void TMainRainState::StepColumn(TZelmorRun& Run, uint32_t T) {
  if (TickBefore(T, Run.StartTime)) return;
  // Strictly after the interval: a run last stepped at 100 with interval 30 moves at 131 at the
  // earliest. The comparison holds across the wrap of the tick count.
  if (!TickBefore(Run.LastStep + uint32_t(Run.Interval), T)) return;
  if (!Run.Ready) return;
  Run.LastStep = T;
  if (!Run.Active) return;
  // The cell just behind the trail; as the head moves one row per step, each cell of the column
  // gets its fade in turn.
  const int32_t Tail = Run.Y - Run.Length * ROW_HEIGHT;
  if (Tail >= 0 && Tail < FViewHeight) {
    FEvents.emplace_back(Run.X, Tail, TAIL_FADE_INTERVAL, T);
  } else if (Tail >= FViewHeight) {
    // The run ends only when its tail, not its head, is below the view. The target then drifts by
    // -1, 0 or 1, but never below the minimum.
    Run.Active = false;
    --FActiveCount;
    FTargetActive = std::max(FTargetActive + Random(3) - 1, FMinActive);
  }
  if (Run.Y < FViewHeight + HEAD_ROWS_BELOW * ROW_HEIGHT) DrawHead(Run);
  // Y goes on growing after the head is out of sight, because the tail's position is derived from
  // it.
  Run.Y += ROW_HEIGHT;
}

// The head in highlight and the four cells above it one band nearer the
// code colour each, shown together in one copy.
void TMainRainState::DrawHead(TZelmorRun& Run) {
  // Moving the glyphs one place along keeps each cell's glyph unchanged as the head passes on;
  // only its band differs.
  std::copy_backward(Run.Glyphs.begin(), Run.Glyphs.end() - 1, Run.Glyphs.end());
  Run.Glyphs[0] = RandomGlyph();
  constexpr std::array<int, HEAD_BANDS> BANDS = {0, 4, 3, 2, 1};
  for (int K = 0; K < HEAD_BANDS; ++K)
    DrawGlyph(Run.X, Run.Y - K * ROW_HEIGHT, GLYPH_DRAW_WIDTH, ROW_HEIGHT, BANDS[K], Run.Glyphs[K]);
  const int Top = Run.Y - (HEAD_BANDS - 1) * ROW_HEIGHT;
  FScreenDC.BitBlt(Run.X, Top, COLUMN_WIDTH, HEAD_BANDS * ROW_HEIGHT, FBackBuffer, Run.X, Top);
  Run.Ready = true;
}

// The rate of glyph changes swells and ebbs slowly, from 100 to 8100 a
// second.
void TMainRainState::ChangeGlyphs() {
  const int Rate = int(std::sin(FPhase) * FChangeAmplitude) + FChangeAmplitude + CHANGE_RATE_OFFSET;
  const uint32_t T = Now();
  const uint32_t Elapsed = T - FLastChangeTick;
  // At 4100 changes a second, 20 ms give 82 candidates; the cap bounds the work after a long gap
  // between steps.
  const int Candidates = int(std::min<double>(Elapsed / 1000.0 * Rate, MAX_CHANGE_CANDIDATES));
  FPhase += Elapsed / 1000.0 * FULL_TURN * FFrequency;
  if (FPhase > FULL_TURN) FPhase -= FULL_TURN;
  FLastChangeTick = T;
  for (int I = 0; I < Candidates; ++I) AddChangeCandidate(T);
}

// A cell well inside a column's trail: above the head's afterglow and at
// least four rows below the fading front.
void TMainRainState::AddChangeCandidate(uint32_t T) {
  TZelmorRun& Run = FRuns[size_t(Random(int32_t(FRuns.size())))];
  // Length 20 gives K from 6 to 16. After a step Run.Y is one row past the drawn head, so the head
  // and its four bands lie 1 to 5 rows back and 6 is the first cell clear of them.
  if (Run.Length < 9) return;
  const int32_t K = Random(Run.Length - 9) + 6;
  const int32_t Y = Run.Y - K * ROW_HEIGHT;
  if (Y >= FViewHeight || Y < 0) return;
  if (Random(1000) >= CHANGE_ACCEPT_PER_MILLE) return;
  TInterchange& Event = FEvents.emplace_back();
  Event.X = Run.X;
  Event.Y = Y;
  Event.LastTime = T;
  Event.Interval = CHANGE_INTERVAL;
  Event.Kind = Random(MAIN_KIND_COUNT);
  // The pointer stays good because FRuns was reserved in full and does not grow after Start.
  Event.Column = &Run;
}

// Returns true once the event is finished. The kinds fall into three ranges: tail fades, cells
// that dim step by step and then get a new glyph, and cells whose glyph is replaced at once.
bool TMainRainState::ActEvent(TInterchange& E) {
  if (E.Kind <= LAST_FADE_KIND) {
    if (E.Count >= FMaxFadeSteps) return true;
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
        // The new glyph comes in band 1, the one DrawHead gives the last cell of the head's
        // afterglow, so it matches the rest of the trail.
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

void TRainEngine::FadeTailCell(const TInterchange& E) {
  const int Index = DarkIndex(E.X, E.Y);
  // The caller still counts this step, so a black cell's event runs out as usual without touching
  // a pixel.
  if (Index >= 0 && FDark[size_t(Index)]) return;
  FadeCell(E.Y, E.X, COLUMN_WIDTH, ROW_HEIGHT, FFadeAmount);
  ShowCell(E.X, E.Y);
  if (Index >= 0) FDark[size_t(Index)] = CellIsBlack(E.X, E.Y);
}

bool TRainEngine::KnownDark(int X, int Y) const {
  const int Index = DarkIndex(X, Y);
  return Index >= 0 && FDark[size_t(Index)];
}

// The flag of the cell at (X, Y), which must be a cell's corner; -1 for
// anything else.
int TRainEngine::DarkIndex(int X, int Y) const {
  if (FDark.empty() || X < 0 || Y < 0 || X % COLUMN_WIDTH || Y % ROW_HEIGHT) return -1;
  const int Column = X / COLUMN_WIDTH, Row = Y / ROW_HEIGHT;
  if (Column >= Columns() || Row >= CellRows()) return -1;
  return Row * Columns() + Column;
}

// Clears the flag of every cell the rectangle touches, as a glyph may be drawn across more than
// one. A flag cleared needlessly costs one more fade, whereas one left set would keep a lit cell
// from fading.
void TRainEngine::ForgetDark(int X, int Y, int Width, int Height) {
  if (FDark.empty() || Width <= 0 || Height <= 0) return;
  const int Left = std::max(X, 0) / COLUMN_WIDTH, Top = std::max(Y, 0) / ROW_HEIGHT;
  const int Right = std::min((X + Width - 1) / COLUMN_WIDTH, Columns() - 1);
  const int Bottom = std::min((Y + Height - 1) / ROW_HEIGHT, CellRows() - 1);
  for (int Row = Top; Row <= Bottom; ++Row)
    for (int Column = Left; Column <= Right; ++Column) FDark[size_t(Row * Columns() + Column)] = 0;
}

bool TRainEngine::CellIsBlack(int X, int Y) const {
  const int Right = std::min(X + COLUMN_WIDTH, FBufferWidth);
  const int Bottom = std::min(Y + ROW_HEIGHT, FBufferHeight);
  // Gathers the bits of all the pixels, so one lit bit anywhere makes it nonzero. Darken clears
  // the unused top byte, so faded black pixels really read as 0.
  uint32_t Any = 0;
  for (int Row = Y; Row < Bottom; ++Row) {
    const uint32_t* Line = FBackBuffer.ScanLine(Row);
    for (int Column = X; Column < Right; ++Column) Any |= Line[Column];
  }
  return Any == 0;
}

void TMainRainState::Refill() {
  const int32_t Cap = (Columns() / 3) * 2;
  // With 100 columns the cap is 66. Staying below it means an idle column is always left, so the
  // random picks come to an end.
  while (FActiveCount < FTargetActive && FActiveCount < Cap) {
    TZelmorRun& Run = FRuns[size_t(Random(int32_t(FRuns.size())))];
    if (Run.Active) continue;
    Run.Reset(FBufferHeight, Now(), FSettings, FGenerator);
    // Replaces the random start that Reset drew, so that the column falls without delay.
    Run.StartTime = Now();
    ++FActiveCount;
  }
}

// Slow steps shed load by fading tails faster; fast steps relax it again.
void TRainEngine::Adapt(uint32_t StepStart) {
  if (Now() - StepStart >= SLOW_STEP_MS)
    ++FFadeAmount;
  else if (FFadeAmount > INITIAL_FADE_AMOUNT)
    --FFadeAmount;
}

void TRainEngine::Stop() {
  // The runs and the events go together, since events hold pointers to runs; with no runs left,
  // Step returns at once.
  FRuns.clear();
  FRuns.shrink_to_fit();
  FEvents.clear();
  FEvents.shrink_to_fit();
  FFinished.clear();
  FFinished.shrink_to_fit();
  FDark.clear();
  FDark.shrink_to_fit();
  FBackBuffer.SetSize(0, 0);
}

void TRainEngine::DrawGlyph(int X, int Y, int Width, int Height, int Band, int Glyph) {
  // The atlas has ten glyphs to a row and one block of rows per band: glyph 23 in band 2 is column
  // 3, row 2 of that block.
  const int SX = (Glyph % 10) * ATLAS_CELL_SIZE;
  const int SY = (Glyph / 10) * ATLAS_CELL_SIZE + Band * ATLAS_BAND_HEIGHT;
  FBackBuffer.Draw(X, Y, FAtlas, {SX, SY, SX + Width, SY + Height});
  ForgetDark(X, Y, Width, Height);
}

void TRainEngine::PrefetchCell(const TInterchange& E) const {
  // FadeTailCell skips these cells too, so loading their memory would be wasted.
  if (E.Kind <= LAST_FADE_KIND && KnownDark(E.X, E.Y)) return;
  const platform::TRect Cell{E.X, E.Y, E.X + COLUMN_WIDTH, E.Y + ROW_HEIGHT};
  FBackBuffer.Prefetch(Cell);
  FScreenDC.Prefetch(Cell);
}

void TRainEngine::ShowCell(int X, int Y) {
  FScreenDC.BitBlt(X, Y, COLUMN_WIDTH, ROW_HEIGHT, FBackBuffer, X, Y);
}

void TRainEngine::FadeCell(int Top, int Left, int Width, int Height, int Amount) {
  // Bottom and Right are the last row and column included, so the clipping stops at size - 1 and
  // the line length adds 1 back.
  int Bottom = Top + Height - 1;
  if (Bottom < 0 || Top >= FBufferHeight) return;
  Top = std::max(Top, 0);
  Bottom = std::min(Bottom, FBufferHeight - 1);
  int Right = Left + Width - 1;
  if (Right < 0 || Left >= FBufferWidth) return;
  Left = std::max(Left, 0);
  Right = std::min(Right, FBufferWidth - 1);
  if (Right < Left || Bottom < Top) return;
  // Darken works only for 0 to 255, and FFadeAmount can grow without a limit of its own.
  const uint32_t A = uint32_t(std::clamp(Amount, 0, 255));
  for (int Y = Top; Y <= Bottom; ++Y) FadeLine(FBackBuffer.ScanLine(Y) + Left, Right - Left + 1, A);
}

void TRainEngine::DimCell(int Top, int Left, int Width, int Height) {
  FadeCell(Top, Left, Width, Height, DIM_AMOUNT);
}

void FillRectColour(platform::TDeviceContext& DC, const platform::TRect& Rect,
                    platform::TColorRef Colour) {
  platform::HBRUSH Old = DC.SelectObject(platform::CreateSolidBrush(Colour));
  DC.Rectangle(Rect.Left, Rect.Top, Rect.Right, Rect.Bottom);
  DC.SelectObject(Old);
  DC.Flush();
}

int TRainEngine::RandomGlyph() {
  return Random(RAIN_GLYPH_COUNT);
}

}  // namespace thezelmor
