// The title rain: a short rain in the middle half of each window whose ten
// centre columns stop at mid-height and leave the letters of "THE ZELMOR",
// which then dissolve one by one before the window is cleared.
#include <algorithm>

#include "platform/Random.h"
#include "thezelmor/core/Helpers.h"
#include "thezelmor/core/Rain.h"
#include "thezelmor/core/Script.h"

namespace thezelmor {

using platform::Random;

namespace {

constexpr int TITLE_FADE_AMOUNT = 12;
constexpr int TITLE_COLUMN_INTERVAL = 40;
constexpr int TITLE_START_SPREAD_MS = 3000;
constexpr int TITLE_CHANGE_PER_MILLE = 15;
constexpr int DISSOLVE_MAX_STEPS = 44;
constexpr uint32_t DISSOLVE_STEP_MS = 20;
constexpr uint32_t DISSOLVE_UNIT_MS = 250;
constexpr int DISSOLVE_END_TOTAL = 430;
constexpr uint32_t TITLE_YIELD_MS = 1;
constexpr uint32_t TITLE_AFTER_MS = 300;

// When each letter begins to dissolve, in units of 250 ms: the blank first,
// the fifth letter last.
constexpr std::array<int, TITLE_LENGTH> DISSOLVE_ORDER = {3, 7, 5, 0, 9, 1, 8, 6, 2, 4};

constexpr platform::TColorRef BLACK = platform::RGB(0, 0, 0);

// Short rain trails: a third of the window at most, a quarter at least.
int32_t TitleLength(int32_t Rows) {
  return Random(Rows / 3) + Rows / 4;
}

}  // namespace

bool TRainState::IsTitleCell(int X, int Y) const {
  const int Column = X / COLUMN_WIDTH;
  return Column >= TitleFirstCol && Column <= TitleLastCol && Y / ROW_HEIGHT >= TitleRow;
}

// A letter lands only below the top row and above the bottom edge.
bool TRainState::LetterFits() const {
  const int Y = TitleRow * ROW_HEIGHT;
  return Y > 0 && Y + ROW_HEIGHT < ViewHeight;
}

void TRainState::StartTitle() {
  ViewWidth = FClientWidth;
  ViewHeight = FClientHeight;
  BackBuffer.SetSize(ViewWidth, ViewHeight);
  BufferWidth = BackBuffer.Width();
  BufferHeight = BackBuffer.Height();
  // The title keeps no black cells: its event kinds differ from the rain's.
  FDark.clear();
  FillRectColour(ScreenDC, {0, 0, BufferWidth, BufferHeight}, BLACK);
  FadeAmount = TITLE_FADE_AMOUNT;
  MaxFadeSteps = (FadeAmount + 255) / FadeAmount;
  const int32_t Cols = Columns();
  const int32_t Rows = BufferHeight / ROW_HEIGHT;
  MinActive = Cols / 4;
  TitleFirstCol = std::max((Cols - TITLE_LENGTH) / 2, 0);
  TitleLastCol = TitleFirstCol + TITLE_LENGTH - 1;
  LettersPlaced = 0;
  Runs.clear();
  Events.clear();
  ActiveCount = 0;
  TargetActive = 0;
  TitleFormed = false;
  Done = false;
  TitleRow = (BufferHeight / 2) / ROW_HEIGHT;
  // Without room for the letters the title could never form.
  if (!LetterFits()) {
    Done = true;
    return;
  }
  const int32_t First = std::min(Cols / 4, TitleFirstCol);
  const int32_t Last = std::max(3 * (Cols / 4), TitleLastCol);
  // Events point at their columns, so the list must never move.
  Runs.reserve(size_t(Last - First + 1));
  for (int32_t C = First; C <= Last; ++C) {
    TZelmorRun& Run = Runs.emplace_back(C * COLUMN_WIDTH, BufferHeight, Now(), FSettings);
    Run.StartTime = Now() + uint32_t(Random(TITLE_START_SPREAD_MS));
    Run.Interval = TITLE_COLUMN_INTERVAL;
    Run.Length = TitleLength(Rows);
    ++ActiveCount;
  }
}

void TRainState::StepTitle() {
  if (Done) return;
  const uint32_t StepStart = Now();
  MaxFadeSteps = (FadeAmount + 255) / FadeAmount;
  for (TZelmorRun& Run : Runs) StepTitleColumn(Run);
  RunEvents(&TRainState::ActTitleEvent);
  if (!TitleFormed) RefillTitle();
  CheckFormation();
  if (TitleFormed) Dissolve();
  Adapt(StepStart);
  LastFrameTick = Now();
}

void TRainState::StopTitle() {
  StopRain();
}

void TRainState::StepTitleColumn(TZelmorRun& Run) {
  if (TickBefore(Now(), Run.StartTime)) return;
  if (TickBefore(Run.LastStep + uint32_t(Run.Interval), Now()) && Run.Ready) {
    Run.LastStep = Now();
    if (Run.Active) {
      const int32_t Tail = Run.Y - Run.Length * ROW_HEIGHT;
      if (Tail >= 0 && Tail < ViewHeight) {
        // The letters survive the trails passing over them.
        if (!IsTitleCell(Run.X, Tail)) Events.emplace_back(Run.X, Tail, TAIL_FADE_INTERVAL, Now());
      } else if (Tail >= ViewHeight) {
        if (LettersPlaced == TITLE_LENGTH) Run.Locked = true;
        Run.Active = false;
        --ActiveCount;
        TargetActive = std::max(TargetActive + Random(3) - 1, MinActive);
      }
      // A column that has landed its letter keeps moving unseen, so that its
      // tail fades the trail above the letter.
      if (!Run.Locked) DrawTitleHead(Run);
      Run.Y += ROW_HEIGHT;
    }
  }
  if (Run.Active && !Run.Locked && Random(1000) < TITLE_CHANGE_PER_MILLE) AddTitleChange(Run);
  if (LettersPlaced == TITLE_LENGTH && !Run.Active) Run.Locked = true;
}

void TRainState::DrawTitleHead(TZelmorRun& Run) {
  if (Run.Y < ViewHeight) {
    DrawGlyph(Run.X, Run.Y - ROW_HEIGHT, COLUMN_WIDTH, ROW_HEIGHT, 1, Run.Glyphs[0]);
    ShowCell(Run.X, Run.Y - ROW_HEIGHT);
  }
  if (Run.Y >= ViewHeight + HEAD_ROWS_BELOW * ROW_HEIGHT) {
    if (LettersPlaced == TITLE_LENGTH) Run.Locked = true;
    return;
  }
  if (IsTitleCell(Run.X, Run.Y)) {
    if (Run.Y > 0 && Run.Y + ROW_HEIGHT < ViewHeight) LandLetter(Run);
    return;
  }
  std::copy_backward(Run.Glyphs.begin(), Run.Glyphs.end() - 1, Run.Glyphs.end());
  Run.Glyphs[0] = RandomGlyph();
  constexpr std::array<int, HEAD_BANDS> BANDS = {0, 4, 3, 2, 1};
  for (int K = 0; K < HEAD_BANDS; ++K) {
    const int Y = Run.Y - K * ROW_HEIGHT;
    DrawGlyph(Run.X, Y, GLYPH_DRAW_WIDTH, ROW_HEIGHT, BANDS[K], Run.Glyphs[K]);
    ShowCell(Run.X, Y);
  }
  Run.Ready = true;
}

// The column pauses until its letter is drawn; its afterglow drops to the
// code colour at once.
void TRainState::LandLetter(TZelmorRun& Run) {
  ++LettersPlaced;
  Run.Glyphs[0] = Run.X / COLUMN_WIDTH - TitleFirstCol + FIRST_TITLE_GLYPH;
  TInterchange& Letter = Events.emplace_back(Run.X, Run.Y, 0, Now());
  Letter.Kind = TITLE_LETTER_KIND;
  Letter.Column = &Run;
  Run.Ready = false;
  Run.Locked = true;
  std::copy_backward(Run.Glyphs.begin(), Run.Glyphs.end() - 1, Run.Glyphs.end());
  for (int K = 2; K < HEAD_BANDS; ++K) {
    const int Y = Run.Y - K * ROW_HEIGHT;
    DrawGlyph(Run.X, Y, GLYPH_DRAW_WIDTH, ROW_HEIGHT, 1, Run.Glyphs[K]);
    ShowCell(Run.X, Y);
  }
}

// Changes keep at least two rows above the next head position, so they never
// reach a letter.
void TRainState::AddTitleChange(TZelmorRun& Run) {
  if (Run.Length < 5) return;
  const int32_t K = Random(Run.Length - 5) + 2;
  const int32_t Y = Run.Y - K * ROW_HEIGHT;
  if (Y < 0 || Y >= ViewHeight) return;
  TInterchange& Event = Events.emplace_back();
  Event.X = Run.X;
  Event.Y = Y;
  Event.LastTime = Now();
  Event.Interval = CHANGE_INTERVAL;
  Event.Kind = Random(TITLE_CHANGE_KINDS);
  Event.Column = &Run;
}

bool TRainState::ActTitleEvent(TInterchange& E) {
  if (E.Kind <= TITLE_LAST_FADE_KIND) {
    if (E.Count >= MaxFadeSteps) return true;
    FadeCell(E.Y, E.X, COLUMN_WIDTH, ROW_HEIGHT, FadeAmount);
    ShowCell(E.X, E.Y);
    ++E.Count;
    return false;
  }
  if (E.Kind <= TITLE_LAST_DIM_KIND) {
    if (E.Count < DIM_STEPS) {
      FadeCell(E.Y, E.X, COLUMN_WIDTH, ROW_HEIGHT, DIM_AMOUNT);
      ShowCell(E.X, E.Y);
    } else if (E.Count == DIM_STEPS) {
      if (E.Y > E.Column->Y - E.Column->Length * ROW_HEIGHT) {
        DrawGlyph(E.X, E.Y, COLUMN_WIDTH, ROW_HEIGHT, 1, RandomGlyph());
        ShowCell(E.X, E.Y);
      }
    } else {
      return true;
    }
    ++E.Count;
    return false;
  }
  if (E.Kind == TITLE_LETTER_KIND) {
    DrawGlyph(E.X, E.Y, COLUMN_WIDTH, ROW_HEIGHT, 0, E.Column->Glyphs[0]);
    ShowCell(E.X, E.Y);
    E.Column->Ready = true;
    return true;
  }
  DrawGlyph(E.X, E.Y, COLUMN_WIDTH, ROW_HEIGHT, 1, RandomGlyph());
  ShowCell(E.X, E.Y);
  return true;
}

// Refilled columns start at once and fall a row on every step. Once all
// letters have landed nothing is refilled; picks of finished columns then
// lower the target until the loop ends.
void TRainState::RefillTitle() {
  const int32_t Cap = (Columns() / 3) * 2;
  const int32_t Rows = BufferHeight / ROW_HEIGHT;
  while (ActiveCount < TargetActive) {
    if (ActiveCount >= Cap) return;
    if (std::all_of(Runs.begin(), Runs.end(), [](const TZelmorRun& R) { return R.Active; })) return;
    TZelmorRun& Run = Runs[size_t(Random(int32_t(Runs.size())))];
    if (Run.Locked) {
      --TargetActive;
      continue;
    }
    if (Run.Active || LettersPlaced >= TITLE_LENGTH) continue;
    Run.Reset(BufferHeight, Now(), FSettings);
    Run.Length = TitleLength(Rows);
    Run.StartTime = Now();
    Run.Interval = 0;
    ++ActiveCount;
  }
}

void TRainState::CheckFormation() {
  if (TitleFormed) return;
  if (std::any_of(Runs.begin(), Runs.end(), [](const TZelmorRun& R) { return !R.Locked; })) return;
  for (int J = 0; J < TITLE_LENGTH; ++J) {
    DissolveAt[J] = Now() + uint32_t(DISSOLVE_ORDER[J]) * DISSOLVE_UNIT_MS;
    DissolveSteps[J] = 0;
  }
  DissolveTotal = 0;
  TitleFormed = true;
}

// A late step dims each due letter once; missed steps are not caught up. The
// final clearing comes shortly before the last letter is fully dark.
void TRainState::Dissolve() {
  for (int J = 0; J < TITLE_LENGTH; ++J) {
    if (!TickBefore(DissolveAt[J], Now()) || DissolveSteps[J] >= DISSOLVE_MAX_STEPS) continue;
    const int X = (TitleFirstCol + J) * COLUMN_WIDTH;
    const int Y = TitleRow * ROW_HEIGHT;
    DimCell(Y, X, COLUMN_WIDTH, ROW_HEIGHT);
    ShowCell(X, Y);
    ++DissolveSteps[J];
    DissolveAt[J] += DISSOLVE_STEP_MS;
    ++DissolveTotal;
  }
  if (DissolveTotal > DISSOLVE_END_TOTAL) {
    FillRectColour(ScreenDC, {0, 0, BufferWidth, BufferHeight}, BLACK);
    Done = true;
  }
}

// Each pass gives up a millisecond, so an idle pass costs little; the rain
// is paced by its columns' intervals and the dissolve's 20 ms steps, not by
// the pass rate.
bool RunTitle(TFakeThread& Script, std::span<TRainState* const> Windows) {
  for (TRainState* Window : Windows) Window->StartTitle();
  for (;;) {
    bool AllDone = true;
    for (TRainState* Window : Windows) {
      if (!Window->Done) {
        Window->StepTitle();
        AllDone = false;
      }
      if (Script.Poll()) break;
    }
    platform::Sleep(TITLE_YIELD_MS);
    if (Script.Poll() || AllDone) break;
  }
  for (TRainState* Window : Windows) Window->StopTitle();
  if (Script.Poll()) return true;
  // The pause after the title answers messages at the polling rate, as the
  // rest of the script does, and sleeps in between.
  const uint32_t Start = TickNow();
  for (uint32_t Spent = 0; Spent < TITLE_AFTER_MS; Spent = TickNow() - Start)
    if (Script.Wait(std::min(TITLE_AFTER_MS - Spent, POLL_INTERVAL))) return true;
  return Script.Context.Stopped;
}

}  // namespace thezelmor
