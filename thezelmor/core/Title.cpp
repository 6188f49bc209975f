// The title rain: a short rain in the middle half of each window whose ten
// centre columns stop at mid-height and leave the letters of "THE ZELMOR",
// which then dissolve one by one before the window is cleared.
#include <algorithm>

#include "thezelmor/core/Helpers.h"
#include "thezelmor/core/Rain.h"
#include "thezelmor/core/Script.h"

namespace thezelmor {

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
int32_t TitleLength(int32_t Rows, platform::TRandom& Generator) {
  return Generator.Random(Rows / 3) + Rows / 4;
}

}  // namespace

bool TTitleState::IsTitleCell(int X, int Y) const {
  const int Column = X / COLUMN_WIDTH;
  return Column >= FFirstCol && Column <= FLastCol && Y / ROW_HEIGHT >= FRow;
}

// A letter lands only below the top row and above the bottom edge.
bool TTitleState::LetterFits() const {
  const int Y = FRow * ROW_HEIGHT;
  return Y > 0 && Y + ROW_HEIGHT < FViewHeight;
}

void TTitleState::Start() {
  // The title keeps no black cells: its event kinds differ from the rain's.
  FDark.clear();
  StartBuffer();
  FFadeAmount = TITLE_FADE_AMOUNT;
  FMaxFadeSteps = (FFadeAmount + 255) / FFadeAmount;
  const int32_t Cols = Columns();
  const int32_t Rows = FBufferHeight / ROW_HEIGHT;
  FMinActive = Cols / 4;
  FFirstCol = std::max((Cols - TITLE_LENGTH) / 2, 0);
  FLastCol = FFirstCol + TITLE_LENGTH - 1;
  FLettersPlaced = 0;
  FRuns.clear();
  FEvents.clear();
  FActiveCount = 0;
  FTargetActive = 0;
  FFormed = false;
  FDone = false;
  FRow = (FBufferHeight / 2) / ROW_HEIGHT;
  // Without room for the letters the title could never form.
  if (!LetterFits()) {
    FDone = true;
    return;
  }
  const int32_t First = std::min(Cols / 4, FFirstCol);
  const int32_t Last = std::max(3 * (Cols / 4), FLastCol);
  // Events point at their columns, so the list must never move.
  FRuns.reserve(size_t(Last - First + 1));
  for (int32_t C = First; C <= Last; ++C) {
    TZelmorRun& Run =
        FRuns.emplace_back(C * COLUMN_WIDTH, FBufferHeight, Now(), FSettings, FGenerator);
    Run.StartTime = Now() + uint32_t(Random(TITLE_START_SPREAD_MS));
    Run.Interval = TITLE_COLUMN_INTERVAL;
    Run.Length = TitleLength(Rows, FGenerator);
    ++FActiveCount;
  }
}

void TTitleState::Step() {
  if (FDone) return;
  const uint32_t StepStart = Now();
  FMaxFadeSteps = (FFadeAmount + 255) / FFadeAmount;
  for (TZelmorRun& Run : FRuns) StepColumn(Run);
  RunEvents([this](TInterchange& E) { return ActEvent(E); });
  if (!FFormed) Refill();
  CheckFormation();
  if (FFormed) Dissolve();
  Adapt(StepStart);
  FLastFrameTick = Now();
}

void TTitleState::StepColumn(TZelmorRun& Run) {
  if (TickBefore(Now(), Run.StartTime)) return;
  if (TickBefore(Run.LastStep + uint32_t(Run.Interval), Now()) && Run.Ready) {
    Run.LastStep = Now();
    if (Run.Active) {
      const int32_t Tail = Run.Y - Run.Length * ROW_HEIGHT;
      if (Tail >= 0 && Tail < FViewHeight) {
        // The letters survive the trails passing over them.
        if (!IsTitleCell(Run.X, Tail)) FEvents.emplace_back(Run.X, Tail, TAIL_FADE_INTERVAL, Now());
      } else if (Tail >= FViewHeight) {
        if (FLettersPlaced == TITLE_LENGTH) Run.Locked = true;
        Run.Active = false;
        --FActiveCount;
        FTargetActive = std::max(FTargetActive + Random(3) - 1, FMinActive);
      }
      // A column that has landed its letter keeps moving unseen, so that its
      // tail fades the trail above the letter.
      if (!Run.Locked) DrawHead(Run);
      Run.Y += ROW_HEIGHT;
    }
  }
  if (Run.Active && !Run.Locked && Random(1000) < TITLE_CHANGE_PER_MILLE) AddChange(Run);
  if (FLettersPlaced == TITLE_LENGTH && !Run.Active) Run.Locked = true;
}

void TTitleState::DrawHead(TZelmorRun& Run) {
  if (Run.Y < FViewHeight) {
    DrawGlyph(Run.X, Run.Y - ROW_HEIGHT, COLUMN_WIDTH, ROW_HEIGHT, 1, Run.Glyphs[0]);
    ShowCell(Run.X, Run.Y - ROW_HEIGHT);
  }
  if (Run.Y >= FViewHeight + HEAD_ROWS_BELOW * ROW_HEIGHT) {
    if (FLettersPlaced == TITLE_LENGTH) Run.Locked = true;
    return;
  }
  if (IsTitleCell(Run.X, Run.Y)) {
    if (Run.Y > 0 && Run.Y + ROW_HEIGHT < FViewHeight) LandLetter(Run);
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
void TTitleState::LandLetter(TZelmorRun& Run) {
  ++FLettersPlaced;
  Run.Glyphs[0] = Run.X / COLUMN_WIDTH - FFirstCol + FIRST_TITLE_GLYPH;
  TInterchange& Letter = FEvents.emplace_back(Run.X, Run.Y, 0, Now());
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
void TTitleState::AddChange(TZelmorRun& Run) {
  if (Run.Length < 5) return;
  const int32_t K = Random(Run.Length - 5) + 2;
  const int32_t Y = Run.Y - K * ROW_HEIGHT;
  if (Y < 0 || Y >= FViewHeight) return;
  TInterchange& Event = FEvents.emplace_back();
  Event.X = Run.X;
  Event.Y = Y;
  Event.LastTime = Now();
  Event.Interval = CHANGE_INTERVAL;
  Event.Kind = Random(TITLE_CHANGE_KINDS);
  Event.Column = &Run;
}

bool TTitleState::ActEvent(TInterchange& E) {
  if (E.Kind <= TITLE_LAST_FADE_KIND) {
    if (E.Count >= FMaxFadeSteps) return true;
    FadeCell(E.Y, E.X, COLUMN_WIDTH, ROW_HEIGHT, FFadeAmount);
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
void TTitleState::Refill() {
  const int32_t Cap = (Columns() / 3) * 2;
  const int32_t Rows = FBufferHeight / ROW_HEIGHT;
  while (FActiveCount < FTargetActive) {
    if (FActiveCount >= Cap) return;
    if (std::all_of(FRuns.begin(), FRuns.end(), [](const TZelmorRun& R) { return R.Active; }))
      return;
    TZelmorRun& Run = FRuns[size_t(Random(int32_t(FRuns.size())))];
    if (Run.Locked) {
      --FTargetActive;
      continue;
    }
    if (Run.Active || FLettersPlaced >= TITLE_LENGTH) continue;
    Run.Reset(FBufferHeight, Now(), FSettings, FGenerator);
    Run.Length = TitleLength(Rows, FGenerator);
    Run.StartTime = Now();
    Run.Interval = 0;
    ++FActiveCount;
  }
}

void TTitleState::CheckFormation() {
  if (FFormed) return;
  if (std::any_of(FRuns.begin(), FRuns.end(), [](const TZelmorRun& R) { return !R.Locked; }))
    return;
  for (int J = 0; J < TITLE_LENGTH; ++J) {
    FDissolveAt[J] = Now() + uint32_t(DISSOLVE_ORDER[J]) * DISSOLVE_UNIT_MS;
    FDissolveSteps[J] = 0;
  }
  FDissolveTotal = 0;
  FFormed = true;
}

// A late step dims each due letter once; missed steps are not caught up. The
// final clearing comes shortly before the last letter is fully dark.
void TTitleState::Dissolve() {
  for (int J = 0; J < TITLE_LENGTH; ++J) {
    if (!TickBefore(FDissolveAt[J], Now()) || FDissolveSteps[J] >= DISSOLVE_MAX_STEPS) continue;
    const int X = (FFirstCol + J) * COLUMN_WIDTH;
    const int Y = FRow * ROW_HEIGHT;
    DimCell(Y, X, COLUMN_WIDTH, ROW_HEIGHT);
    ShowCell(X, Y);
    ++FDissolveSteps[J];
    FDissolveAt[J] += DISSOLVE_STEP_MS;
    ++FDissolveTotal;
  }
  if (FDissolveTotal > DISSOLVE_END_TOTAL) {
    FillRectColour(FScreenDC, {0, 0, FBufferWidth, FBufferHeight}, BLACK);
    FDone = true;
  }
}

// Each pass gives up a millisecond, so an idle pass costs little; the rain
// is paced by its columns' intervals and the dissolve's 20 ms steps, not by
// the pass rate.
bool RunTitle(TFakeThread& Script, std::span<TTitleState* const> Windows) {
  for (TTitleState* Window : Windows) Window->Start();
  for (;;) {
    bool AllDone = true;
    for (TTitleState* Window : Windows) {
      if (!Window->Done()) {
        Window->Step();
        AllDone = false;
      }
      if (Script.Poll()) break;
    }
    Script.Context.Sleep(TITLE_YIELD_MS);
    if (Script.Poll() || AllDone) break;
  }
  for (TTitleState* Window : Windows) Window->Stop();
  if (Script.Poll()) return true;
  // The pause after the title answers messages at the polling rate, as the
  // rest of the script does, and sleeps in between.
  const uint32_t Start = Script.Context.TickNow();
  for (uint32_t Spent = 0; Spent < TITLE_AFTER_MS; Spent = Script.Context.TickNow() - Start)
    if (Script.Wait(std::min(TITLE_AFTER_MS - Spent, POLL_INTERVAL))) return true;
  return Script.Context.Stopped;
}

}  // namespace thezelmor
