/*
 * Runs the rain scene against a recording host and a simulated clock and checks states, lag, the
 * ending, rows, drawing and extreme settings. The CodeTest fixture owns the parameters, timer,
 * host and scene; its Start seeds the shared random generator first, so a run can be repeated from
 * its seed. Tests then tick the scene by hand and look at its cells, rows and counters or at the
 * glyph draws the host kept. Many expectations depend on which draw comes next, so helpers search
 * for a generator state that gives the wanted outcome. The last part steps a plain model of the
 * same rules beside the scene, rewinding the generator so that both use the same numbers.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "platform/Clock.h"
#include "platform/FrameTimer.h"
#include "platform/Random.h"
#include "zelmor/core/Code.h"
#include "zelmor/core/Global.h"

namespace zelmor {
namespace {

using platform::GetRandSeed;
using platform::Random;
using platform::RandSeed;

// One glyph draw, with X and Y in pixels. The defaulted comparison lets whole frames be compared
// as vectors, so the order of the draws counts as well as their contents.
struct TDrawCall {
  int CharNum, X, Y, Style;
  bool operator==(const TDrawCall&) const = default;
};

// GoogleTest finds this overload through the namespace of TDrawCall, so it has to stay beside the
// type. Without it a failed frame comparison would print raw bytes.
void PrintTo(const TDrawCall& D, std::ostream* Os) {
  *Os << "{" << D.CharNum << ", " << D.X << ", " << D.Y << ", style " << D.Style << "}";
}

// Keeps the glyph draws of the last frame and counts frames and scene
// switches. Every grid is expanded into the calls of its whole drawing.
class TRecordingHost : public TSceneHost {
 public:
  void DrawCells(const TCellLooks& Looks, int Width, int Height) override {
    DrawCellsWhole(Looks, Width, Height);
  }
  // Emptying the list on each clear keeps Frame down to a single drawing; otherwise successive
  // frames would pile up and the exact comparisons would fail.
  void ClearScreen() override { Frame.clear(); }
  void DrawGlyph(int CharNum, int X, int Y, int Style) override {
    Frame.push_back({CharNum, X, Y, Style});
  }
  void UpdateDisplay() override { ++Frames; }
  // The switch is counted but not carried out, so the scene under test stays alive. Loops that run
  // a rain to its end wait for this counter to move.
  void NewSequence() override { ++Switches; }

  std::vector<TDrawCall> Frame;
  int Frames = 0;
  int Switches = 0;
};

// The one state no transition leads to is reached by setting it.
class TTestEmulator : public TCodeEmulator {
 public:
  using TCodeEmulator::TCodeEmulator;
  // Changes the state alone. Counters, rows and cells stay as the previous state left them.
  void SetState(TZelmorState State) { FZelmorState = State; }
};

using TGrid = std::array<std::array<TChar, ZELMOR_HEIGHT_MAX>, ZELMOR_WIDTH_MAX>;
using TCellValues = std::vector<std::tuple<bool, int, int, int, int, int, int>>;

// The cells in use; Changing counts drawn frames, so it can be left out.
TCellValues CellValues(const TRows& Grid, bool WithChanging = true) {
  // Takes a copy, column by column, so the snapshot survives later ticks. Tuples are used because
  // GoogleTest can both compare them and print their fields.
  TCellValues Cells;
  for (int X = 0; X < Grid.GridWidth(); ++X)
    for (int Y = 0; Y < Grid.GridHeight(); ++Y) {
      const TChar& C = Grid.TheZelmor[X][Y];
      Cells.emplace_back(C.IsLatin, C.CharNum, WithChanging ? C.Changing : 0, C.HighLighted,
                         C.Visible, C.BlackTemp, C.BlackTempVisible);
    }
  return Cells;
}

// A generator state from which the next draws satisfy Want.
uint32_t StateWhere(const std::function<bool()>& Want) {
  // Tries the seeds 1, 2, 3 and so on, letting Want make its own draws from each. Those draws use
  // the state up, so the caller has to pass the result to RandSeed again before running the scene.
  // If no state satisfies Want, the search does not end.
  for (uint32_t S = 1;; ++S) {
    RandSeed(S);
    if (Want()) return S;
  }
}

// Members are public because the lambdas in the case tables receive the fixture by reference and
// work on it from outside the class.
class CodeTest : public ::testing::Test {
 public:
  // Seeds the generator, creates the scene and starts a rain. A failure
  // from here on names the seed.
  TTestEmulator& Start(uint32_t Seed = 1) {
    // The old trace has to go before the new one is made. GoogleTest keeps traces on a stack, and
    // a plain assignment would push the new trace first and then pop it when the old object is
    // destroyed.
    Trace.reset();
    Trace = std::make_unique<::testing::ScopedTrace>(__FILE__, __LINE__,
                                                     "seed " + std::to_string(Seed));
    // Seeding comes before the scene is created and started, so two calls with the same seed and
    // parameters give the same rain. The lag test compares two such runs.
    RandSeed(Seed);
    E = std::make_unique<TTestEmulator>(Params, Host, Timer);
    E->NewSequence();
    return *E;
  }

  // Calls the scene's step directly, past the timer: the clock does not move and the lag is
  // whatever the test asks for.
  void Tick(int LagCount = 1) { E->StepIt(Timer, LagCount); }

  // Ticks until the state is State; the number of ticks, or -1 when
  // MaxTicks passed first.
  int RunUntil(TZelmorState State, int MaxTicks, int LagCount = 1) {
    // The state is looked at after each tick, not before the first. A scene that is already in
    // State therefore returns 1 if it is still there after one tick, and 0 is not a possible
    // result.
    for (int T = 1; T <= MaxTicks; ++T) {
      Tick(LagCount);
      if (E->ZelmorState() == State) return T;
    }
    return -1;
  }

  // A failed ASSERT returns from this helper alone, so tests that cannot go on check
  // HasFatalFailure afterwards. On the default grid the opening takes 43 ticks, well under the
  // bound.
  void ReachFalling() { ASSERT_GT(RunUntil(msFalling, 1000), 0); }

  // Makes the next draw of OpenWindow give a growing frame or a stop.
  void OpenWindowTo(TZelmorState State) {
    // For msStopped the right-hand comparison is false, so a state is sought whose next Random(2)
    // is not 0; for msOpeningNewWindow2 it has to be 0. Any other State would be treated like
    // msStopped.
    const uint32_t S =
        StateWhere([&] { return (Random(2) == 0) == (State == msOpeningNewWindow2); });
    RandSeed(S);
    E->OpenWindow();
  }

  // Expects a rain fresh from Start, which is why msOpeningNewWindow needs no work. The other
  // states are reached through the scene's own transitions, except msDejaVu, which is set directly
  // while the window is still opening.
  void Reach(TZelmorState State) {
    switch (State) {
      case msOpeningNewWindow:
        break;
      case msFalling:
        ReachFalling();
        break;
      case msOpeningNewWindow2:
      case msStopped:
        ReachFalling();
        OpenWindowTo(State);
        break;
      case msFallEnding:
        ReachFalling();
        E->EndIt();
        break;
      case msFallEnded:
        ReachFalling();
        E->EndIt();
        ASSERT_GT(RunUntil(msFallEnded, 20000), 0);
        break;
      case msDejaVu:
        E->SetState(msDejaVu);
        break;
    }
    ASSERT_EQ(E->ZelmorState(), State);
  }

  // Counts cells of either sign, since a negative Visible is a highlighted trail and is lit too.
  int LitCells() const {
    int Lit = 0;
    for (int X = 0; X < Params.ZELMOR_WIDTH; ++X)
      for (int Y = 0; Y < Params.ZELMOR_HEIGHT; ++Y) Lit += E->TheZelmor[X][Y].Visible != 0;
    return Lit;
  }

  // The default settings on a 1024 x 768 surface; a test may change it
  // before it starts a rain.
  TDerivedParameters Params;
  // Time moves only when a test advances it. The order of these members matters: Timer is built on
  // Clock, and the scene is declared after the parameters, timer and host it was given, so it is
  // destroyed before them.
  platform::TSimClock Clock;
  platform::TDXTimer Timer{Clock};
  TRecordingHost Host;
  std::unique_ptr<TTestEmulator> E;
  std::unique_ptr<::testing::ScopedTrace> Trace;
};

const char* StateName(TZelmorState S) {
  // Indexed by the value of the state, so the order has to follow TZelmorState. The strings also
  // become test names, which allow only letters, digits and underscores.
  static const char* const NAMES[] = {
      "Falling",           "FallEnding", "FallEnded", "OpeningNewWindow",
      "OpeningNewWindow2", "Stopped",    "DejaVu"};
  return NAMES[S];
}

// ---------------------------------------------------------------------------
// States and transitions

struct TTransition {
  // Becomes part of the test's name, so it has to be unique within the table and free of spaces
  // and punctuation.
  const char* Name;
  // Brings a fresh rain (seed 1, 85 x 48 cells) to the state under test.
  std::function<void(CodeTest&)> Arrange;
  // Checked after Arrange, so a case that was set up wrongly fails there and not with a puzzling
  // tick count.
  TZelmorState From;
  TZelmorState To;
  // Ticks until the change, exact; 0 when only an upper bound is known.
  int Ticks;
};

// Shows the case by its name in failure messages; the function objects inside have no readable
// form.
void PrintTo(const TTransition& C, std::ostream* Os) {
  *Os << C.Name;
}

class CodeTransition : public CodeTest, public ::testing::WithParamInterface<TTransition> {
 public:
  // With no random glyph changes, the first draws of a falling step are the
  // stop draw and then the growing-frame draw.
  static void ArrangeFallingDraws(CodeTest& T, bool StopDraw, bool FrameDraw) {
    // Falling is reached with the normal glyph changes, and only then are they switched off. Each
    // random glyph change takes three draws (column, row, glyph) ahead of the stop draw, so with
    // them on the searched state would be spent on the wrong draws. This counts on the scene
    // seeing a change made to Params after it was created.
    T.ReachFalling();
    T.Params.NB_NEW_GLYPH = 0;
    // Repeats the scene's own sum: seconds between stops turned into steps. With a value of 30 and
    // 10 ms steps it gives 3000, so a stop comes on average once in 3000 steps, and a growing
    // frame, at a quarter of that range, once in 750.
    const int Frequency = T.Params.ChangingWindowFrequency * 1000 / T.E->Interval();
    RandSeed(StateWhere([&] {
      // Draws just as the scene does: when the stop draw hits, no second draw follows. That is why
      // FrameDraw has no effect when StopDraw is true.
      if ((Random(Frequency) == 0) != StopDraw) return false;
      return StopDraw || (Random(Frequency / 4) == 0) == FrameDraw;
    }));
  }
};

// Runs one row of the table: set up, check the starting state, then count the ticks until the
// change.
TEST_P(CodeTransition, HappensAtTheRightTick) {
  const TTransition& C = GetParam();
  Start(1);
  C.Arrange(*this);
  // An ASSERT that fails inside Arrange leaves only the helper it stands in, so the test has to
  // stop itself here.
  if (HasFatalFailure()) return;
  ASSERT_EQ(E->ZelmorState(), C.From);
  // An exact count is also the limit. A change that comes too late shows as -1 and one that comes
  // too early as a smaller number.
  const int Ticks = RunUntil(C.To, C.Ticks ? C.Ticks : 20000);
  if (C.Ticks)
    EXPECT_EQ(Ticks, C.Ticks);
  else
    EXPECT_GT(Ticks, 0);
}

// On 85 x 48 cells the opening window's outer edge leaves the grid at step
// 42 (top and bottom), and the growing frame's top edge passes 0 after 42.
const TTransition TRANSITIONS[] = {
    {"OpeningWindowToFalling", [](CodeTest&) {}, msOpeningNewWindow, msFalling, 43},
    {"FallingToStopped", [](CodeTest& T) { CodeTransition::ArrangeFallingDraws(T, true, false); },
     msFalling, msStopped, 1},
    {"FallingToGrowingFrame",
     [](CodeTest& T) { CodeTransition::ArrangeFallingDraws(T, false, true); }, msFalling,
     msOpeningNewWindow2, 1},
    {"FallingToEndingWhenTheDurationIsOver",
     [](CodeTest& T) {
       TZelmorSettings S;
       // One second at the mean interval of 10 ms gives a limit of 100 steps. The ending starts
       // when the count exceeds the limit, so at step 101, and the zero spread keeps that number
       // fixed whatever is drawn.
       S.FallingCodeDuration = 1;
       S.FallingCodeDurationDelta = 0;
       S.ChangingWindowFrequency = -1000000;  // no stops
       T.Params = DeriveParameters(S, 1024, 768);
       // The scene was created with the earlier parameters, and the step limit is worked out when
       // a rain starts, so the new duration needs a new sequence to take effect.
       T.E->NewSequence();
       T.ReachFalling();
     },
     // One second of steps of the mean interval, 10 ms.
     msFalling, msFallEnding, 101},
    {"GrowingFrameToFalling", [](CodeTest& T) { T.Reach(msOpeningNewWindow2); },
     msOpeningNewWindow2, msFalling, 42},
    {"StoppedToOpeningWindowAtTheTickAfter51", [](CodeTest& T) { T.Reach(msStopped); }, msStopped,
     msOpeningNewWindow, 52},
    {"EndingToEnded", [](CodeTest& T) { T.Reach(msFallEnding); }, msFallEnding, msFallEnded, 0},
};

// Makes one test of each table row and names it after the row, so a single transition can be
// selected and run alone.
INSTANTIATE_TEST_SUITE_P(Code, CodeTransition, ::testing::ValuesIn(TRANSITIONS),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// The first draw is one that would have hit at the growing frame's rate, so
// a stop drawn at the wrong rate shows.
TEST_F(CodeTest, FallingStaysFallingWhenNeitherDrawHits) {
  Start(1);
  ReachFalling();
  Params.NB_NEW_GLYPH = 0;
  const int Frequency = Params.ChangingWindowFrequency * 1000 / E->Interval();
  // The first number is tested twice, once scaled to the growing frame's range and once, after
  // rewinding, to the stop's range. The scene's two draws then follow from the same state, and
  // both have to miss.
  RandSeed(StateWhere([&] {
    const uint32_t S = GetRandSeed();
    const bool FirstHitsFrame = Random(Frequency / 4) == 0;
    RandSeed(S);
    return FirstHitsFrame && Random(Frequency) != 0 && Random(Frequency / 4) != 0;
  }));
  Tick();
  EXPECT_EQ(E->ZelmorState(), msFalling);
}

// A late tick runs all its falling steps even when the first one stopped the
// rain.
TEST_F(CodeTest, LateTickKeepsFallingAfterAStop) {
  Start(1);
  CodeTransition::ArrangeFallingDraws(*this, true, false);
  const int Iterations = E->NbIterations();
  Tick(3);
  EXPECT_EQ(E->NbIterations(), Iterations + 3);
  // Only a change away from falling is certain. The second and third steps make draws of their own
  // and may turn the stop into a growing frame.
  EXPECT_NE(E->ZelmorState(), msFalling);
}

// The lag is added to the counter as it is: 150 + 50 = 200 is still below the switch, and one more
// makes 201. The frame count has to stay put, because the text already stands on the screen.
TEST_F(CodeTest, EndedSwitchesSceneAfter201StepsWithoutRedrawing) {
  Start(2);
  Reach(msFallEnded);
  const int Frames = Host.Frames;
  Tick(150);
  Tick(50);
  EXPECT_EQ(Host.Switches, 0);
  Tick(1);
  EXPECT_EQ(Host.Switches, 1);
  EXPECT_EQ(Host.Frames, Frames);
}

// Compares generator, frames and cells, so even a draw without a visible effect would be noticed.
TEST_F(CodeTest, DejaVuTickDoesNothing) {
  Start(3);
  ReachFalling();
  E->SetState(msDejaVu);
  const TCellValues Before = CellValues(*E);
  const uint32_t Seed = GetRandSeed();
  const int Frames = Host.Frames;
  Tick(4);
  EXPECT_EQ(GetRandSeed(), Seed);
  EXPECT_EQ(Host.Frames, Frames);
  EXPECT_EQ(CellValues(*E), Before);
}

// Takes the starting state as its parameter and gets there through Reach, so both keys are tried
// from each of the seven states.
class CodeFromEveryState : public CodeTest, public ::testing::WithParamInterface<TZelmorState> {};

// Once the rain drains, Delete leaves it alone: reopening the rain would
// change the glyphs of letters that have landed. Its draw is made all the same.
TEST_P(CodeFromEveryState, OpenWindowStartsAStopOrAGrowingFrameUnlessEnding) {
  const bool Ending = GetParam() == msFallEnding || GetParam() == msFallEnded;
  for (const TZelmorState To : {msOpeningNewWindow2, msStopped}) {
    // Both outcomes need a new rain, since the first OpenWindow has already moved the scene to
    // another state.
    Start(4);
    Reach(GetParam());
    if (HasFatalFailure()) return;
    const int NbIter = E->NbIter();
    const TCellValues Cells = CellValues(*E);
    const uint32_t Seed =
        StateWhere([&] { return (Random(2) == 0) == (To == msOpeningNewWindow2); });
    RandSeed(Seed);
    E->OpenWindow();
    // One draw moves the generator from S to S x 134775813 + 1, modulo 2^32; from 1 it goes to
    // 134775814. Meeting exactly this value rules out both a missing and an extra draw.
    EXPECT_EQ(GetRandSeed(), Seed * 134775813u + 1u) << "one draw";
    EXPECT_EQ(E->ZelmorState(), Ending ? GetParam() : To);
    EXPECT_EQ(E->NbIter(), Ending ? NbIter : 0);
    EXPECT_EQ(CellValues(*E), Cells);
  }
}

TEST_P(CodeFromEveryState, EndItClampsTheRainAndStartsTheEnding) {
  Start(5);
  Reach(GetParam());
  if (HasFatalFailure()) return;
  // The positions already started are noted beforehand. EndIt must not forget them, or a letter
  // that has landed would be started a second time.
  std::vector<int> Started;
  for (int I = 1; I <= Params.ZELMOR_WIDTH; ++I)
    if (E->LetterStarted(I)) Started.push_back(I);
  // Rows 0 to 4 are edited below and have to be active, since EndIt goes through the active rows.
  ASSERT_GE(E->NbRow(), 5);
  // Values on both sides of each limit: heads at 2 and -1 are above row 3 and count as just
  // started, while 3 does not. A height of 21 is shortened, 20 is kept. The results for rows 0 and
  // 1 hold for rain rows; a row carrying a letter would be left falling, so another seed may need
  // other rows.
  E->Row(0).Y = 2, E->Row(1).Y = -1, E->Row(2).Y = 3;
  E->Row(3).Height = 21, E->Row(4).Height = 20;
  E->EndIt();
  // Rows that had only just started are finished; long trails are shortened.
  EXPECT_EQ(E->Row(0).Y, Params.ZELMOR_HEIGHT + 3);
  EXPECT_EQ(E->Row(1).Y, Params.ZELMOR_HEIGHT + 3);
  EXPECT_EQ(E->Row(2).Y, 3);
  // A shortened trail is drawn anew as 10 + Random(10), hence 10 to 19.
  EXPECT_GE(E->Row(3).Height, 10);
  EXPECT_LE(E->Row(3).Height, 19);
  EXPECT_EQ(E->Row(4).Height, 20);
  EXPECT_EQ(E->ZelmorState(), msFallEnding);
  EXPECT_EQ(E->NbIter(), 0);
  // The limit of row y is y * v + r with v at most 4 and r at most 19.
  for (int X = 0; X < Params.ZELMOR_WIDTH; ++X)
    for (int Y = 0; Y < Params.ZELMOR_HEIGHT; ++Y)
      ASSERT_LE(std::abs(E->TheZelmor[X][Y].Visible), 4 * Y + 19) << X << "," << Y;
  for (int I = 0; I < E->NbRow(); ++I) {
    EXPECT_GE(E->Row(I).Y, 3);
    EXPECT_LE(E->Row(I).Height, 20);
  }
  for (const int I : Started) EXPECT_TRUE(E->LetterStarted(I)) << "position " << I;
  // An ending ends again, however often it is restarted.
  EXPECT_GT(RunUntil(msFallEnded, 20000), 0);
}

INSTANTIATE_TEST_SUITE_P(Code, CodeFromEveryState,
                         ::testing::Values(msFalling, msFallEnding, msFallEnded, msOpeningNewWindow,
                                           msOpeningNewWindow2, msStopped, msDejaVu),
                         [](const auto& Info) { return std::string(StateName(Info.param)); });

TEST_F(CodeTest, NewSequenceSetsTheTimerAndDrawsNothing) {
  Start(6);
  EXPECT_EQ(E->ZelmorState(), msOpeningNewWindow);
  EXPECT_EQ(Timer.Interval(), E->Interval());
  // The range of intervals that the default settings allow, in milliseconds.
  EXPECT_GE(E->Interval(), 9);
  EXPECT_LE(E->Interval(), 12);
  EXPECT_EQ(Host.Frames, 0);
  ASSERT_TRUE(Timer.OnTimer);
  Timer.SetEnabled(false);
  Timer.SetEnabled(true);
  // One interval of simulated time has to give one tick through the timer's own handler: one frame
  // and one step of the opening window.
  Clock.Advance(E->Interval());
  EXPECT_TRUE(Timer.DoIdle());
  EXPECT_EQ(Host.Frames, 1);
  EXPECT_EQ(E->NbIter(), 1);
}

// The first step of the opening window darkens everything outside a 7 x 7
// square around the centre and highlights its frame around one inner cell.
TEST_F(CodeTest, OpeningWindowShowsOnlyItsFramedSquare) {
  Start(7);
  Tick();
  // On 85 x 48 cells the centre is (42, 24), so the square covers columns 38 to 44 and rows 20 to
  // 26. That is 49 cells, 48 without the inner cell (41, 23).
  const int Cx = Params.ZELMOR_WIDTH / 2, Cy = Params.ZELMOR_HEIGHT / 2;
  int FrameCells = 0;
  for (const TDrawCall& D : Host.Frame) {
    const int X = D.X / GLYPH_WIDTH, Y = D.Y / GLYPH_HEIGHT;
    ASSERT_TRUE(X >= Cx - 4 && X < Cx + 3 && Y >= Cy - 4 && Y < Cy + 3) << X << "," << Y;
    // The inner cell keeps whatever the rain put there, so its style is not fixed and it may be
    // dark as well.
    if (X == Cx - 1 && Y == Cy - 1) continue;
    EXPECT_EQ(D.Style, 4) << X << "," << Y;
    ++FrameCells;
  }
  EXPECT_EQ(FrameCells, 48);
}

// ---------------------------------------------------------------------------
// Lag

TEST_F(CodeTest, LagThreeRunsThreeFallingStepsAndDrawsOnce) {
  TZelmorSettings S;
  S.ChangingWindowFrequency = -1000000;  // no stops or frames in between
  Params = DeriveParameters(S, 1024, 768);

  // First run: a single late tick reported by the timer. The same seed is used again below for
  // three punctual ticks.
  Start(8);
  ReachFalling();
  const int Iterations = E->NbIterations(), Frames = Host.Frames;
  Timer.SetEnabled(false);
  Timer.SetEnabled(true);
  // Three and a half intervals, for example 35 ms at 10 ms. The extra half keeps the time well
  // away from the borders of a lag of 3.
  Clock.Advance(3 * E->Interval() + E->Interval() / 2);
  ASSERT_TRUE(Timer.DoIdle());
  EXPECT_EQ(E->NbIterations(), Iterations + 3);
  EXPECT_EQ(Host.Frames, Frames + 1);
  EXPECT_EQ(E->ZelmorState(), msFalling);
  // Changing is left out because drawing lowers it: this run draws once and the other three times,
  // so it differs although the rain is the same.
  const TCellValues Lagged = CellValues(*E, false);
  const uint32_t LaggedSeed = GetRandSeed();

  Start(8);
  ReachFalling();
  for (int I = 0; I < 3; ++I) Tick(1);
  EXPECT_EQ(E->ZelmorState(), msFalling);
  EXPECT_EQ(CellValues(*E, false), Lagged);
  // Equal cells might hide a different number of draws, so the generator has to end in the same
  // state too.
  EXPECT_EQ(GetRandSeed(), LaggedSeed);
}

TEST_F(CodeTest, StoppedMovesOneTickWhateverTheLag) {
  Start(9);
  Reach(msStopped);
  const int Frames = Host.Frames;
  // The first tick of a stop only levels the cells: a lit one becomes 6 whatever its sign, a
  // highlight SPEED_MAX - 1, and dark sections are lifted. Nothing is drawn, and the lag of 5 does
  // not count.
  Tick(5);
  EXPECT_EQ(E->NbIter(), 1);
  EXPECT_EQ(Host.Frames, Frames);
  // Without a lit cell the checks in the loop would pass and prove nothing, so at least one 6 has
  // to be seen.
  bool SawSix = false;
  for (int X = 0; X < Params.ZELMOR_WIDTH; ++X)
    for (int Y = 0; Y < Params.ZELMOR_HEIGHT; ++Y) {
      const TChar& C = E->TheZelmor[X][Y];
      ASSERT_TRUE(C.Visible == 0 || C.Visible == 6) << C.Visible;
      ASSERT_TRUE(C.HighLighted == 0 || C.HighLighted == SPEED_MAX - 1) << C.HighLighted;
      ASSERT_EQ(C.BlackTemp, 0);
      SawSix |= C.Visible == 6;
    }
  ASSERT_TRUE(SawSix);
  // The second tick takes the first fading step, from 6 to 5, and draws the first frame of the
  // stop, again once for a lag of 5.
  Tick(5);
  EXPECT_EQ(E->NbIter(), 2);
  EXPECT_EQ(Host.Frames, Frames + 1);
  for (int X = 0; X < Params.ZELMOR_WIDTH; ++X)
    for (int Y = 0; Y < Params.ZELMOR_HEIGHT; ++Y)
      ASSERT_TRUE(E->TheZelmor[X][Y].Visible == 0 || E->TheZelmor[X][Y].Visible == 5);
}

// Of the 51 ticks the first levels the cells, the next seven fade and draw, and the other 43 wait.
// Six fading steps bring a level of 6 down to 0; the next tick would open a new window.
TEST_F(CodeTest, StopFadesInSevenFramesThenHolds) {
  Start(10);
  Reach(msStopped);
  const int Frames = Host.Frames;
  for (int I = 0; I < 51; ++I) Tick(1);
  EXPECT_EQ(Host.Frames, Frames + 7);
  EXPECT_EQ(LitCells(), 0);
  EXPECT_EQ(E->ZelmorState(), msStopped);
}

// ---------------------------------------------------------------------------
// The ending

// The letters of the default end text, with their columns.
const std::vector<std::pair<int, char>> DEFAULT_LETTERS = {{28, 'Z'}, {30, 'E'}, {32, 'L'},
                                                           {34, 'M'}, {36, 'O'}, {38, 'R'}};

// The second parameter tells whether End is pressed before the first tick, so the text has to land
// from a rain that has not begun to fall as well as from one that ran its time.
class CodeEnding : public CodeTest,
                   public ::testing::WithParamInterface<std::tuple<uint32_t, bool>> {};

TEST_P(CodeEnding, DefaultTextLandsInTheMiddleRow) {
  const auto [Seed, Early] = GetParam();
  TZelmorSettings S;
  S.FallingCodeDuration = 2;
  S.FallingCodeDurationDelta = 0;
  Params = DeriveParameters(S, 1024, 768);
  // The columns in DEFAULT_LETTERS hold for this width, so another width should fail here and not
  // as misplaced letters.
  ASSERT_EQ(Params.ZELMOR_WIDTH, 85);
  Start(Seed);
  if (Early) E->EndIt();
  ASSERT_GT(RunUntil(msFallEnded, 40000), 0);

  const int Middle = Params.ZELMOR_HEIGHT / 2;
  std::vector<std::pair<int, char>> Landed;
  for (int X = 0; X < Params.ZELMOR_WIDTH; ++X)
    for (int Y = 0; Y < Params.ZELMOR_HEIGHT; ++Y) {
      const TChar& C = E->TheZelmor[X][Y];
      // A Latin cell marks a letter. With all of them collected, both a stray letter and a missing
      // one would show.
      if (!C.IsLatin) continue;
      EXPECT_EQ(Y, Middle) << "column " << X;
      Landed.emplace_back(X, char(C.CharNum + 32));
    }
  EXPECT_EQ(Landed, DEFAULT_LETTERS);
  // The last frame shows them from the character rows of the atlas.
  for (const auto& [Column, Letter] : DEFAULT_LETTERS) {
    // The atlas holds 48 glyphs a row, with characters from style 6 on. 'Z' is 90, so its code is
    // 58: glyph 10 in style 7, drawn at 12 x 28 = 336 and 16 x 24 = 384. 'E' has code 37 and stays
    // in style 6.
    const int Code = Letter - 32;
    const TDrawCall Want{Code % 48, 12 * Column, 16 * Middle, 6 + Code / 48};
    EXPECT_NE(std::find(Host.Frame.begin(), Host.Frame.end(), Want), Host.Frame.end()) << Letter;
  }
}

// Five seeds, each with and without the early End, make ten tests.
INSTANTIATE_TEST_SUITE_P(Code, CodeEnding,
                         ::testing::Combine(::testing::Values(1u, 2u, 3u, 77u, 1234u),
                                            ::testing::Bool()));

TEST_F(CodeTest, TextOfGapsEndsWhenEveryCellHasFaded) {
  TZelmorSettings S;
  // Underscores are gaps, so there is no letter to wait for and the ending depends on fading
  // alone. With no letters, not one lit cell may remain.
  S.FallingText = std::string(66, '_');
  S.FallingCodeDuration = 1;
  S.FallingCodeDurationDelta = 0;
  Params = DeriveParameters(S, 1024, 768);
  for (const uint32_t Seed : {1u, 2u, 3u}) {
    Start(Seed);
    ASSERT_GT(RunUntil(msFallEnding, 20000), 0);
    ASSERT_GT(LitCells(), 0);
    int Ticks = 0;
    // Each tick that leaves the scene in its ending has to leave a lit cell too, which pins the
    // change to the very tick on which the last cell goes dark.
    while (E->ZelmorState() == msFallEnding) {
      ASSERT_LT(++Ticks, 20000);
      Tick();
      if (E->ZelmorState() == msFallEnding) {
        ASSERT_GT(LitCells(), 0) << "tick " << Ticks;
      }
    }
    EXPECT_EQ(E->ZelmorState(), msFallEnded);
    EXPECT_EQ(LitCells(), 0);
  }
}

TEST_F(CodeTest, FinishedRowsStayFinishedDuringTheEnding) {
  TZelmorSettings S;
  // Without letters no finished row is taken up again. With the default text a finished row could
  // be given a letter and begin once more at the top.
  S.FallingText = std::string(66, '_');
  Params = DeriveParameters(S, 1024, 768);
  Start(11);
  Reach(msFallEnding);
  std::vector<int> Finished;
  // Records which rows were past the bottom when the ending began; these are the ones that must
  // not come back as rain.
  for (int I = 0; I < E->NbRow(); ++I) Finished.push_back(E->Row(I).Y >= Params.ZELMOR_HEIGHT);
  for (int T = 0; T < 30 && E->ZelmorState() == msFallEnding; ++T) {
    Tick();
    for (int I = 0; I < E->NbRow(); ++I)
      if (Finished[I]) {
        ASSERT_GE(E->Row(I).Y, Params.ZELMOR_HEIGHT) << "row " << I;
      }
  }
}

TEST_F(CodeTest, OpenWindowDuringTheEndingLeavesItToEnd) {
  TZelmorSettings S;
  S.FallingCodeDuration = 1;
  S.FallingCodeDurationDelta = 0;
  Params = DeriveParameters(S, 1024, 768);
  Start(12);
  ASSERT_GT(RunUntil(msFallEnding, 2000), 0);
  // Tries both results of the key's draw. The tick in between makes the second press meet an
  // ending that has moved on.
  for (const TZelmorState To : {msOpeningNewWindow2, msStopped}) {
    OpenWindowTo(To);
    EXPECT_EQ(E->ZelmorState(), msFallEnding);
    Tick();
  }
  EXPECT_GT(RunUntil(msFallEnded, 20000), 0);
}

// End during the drain finishes the rain rows that have only just started,
// but a letter that has only just started keeps falling and lands.
TEST_F(CodeTest, EndDuringTheDrainLetsJustStartedLettersFall) {
  // Five seeds are run so that the letter is caught in different rows and at different moments of
  // the drain.
  const int H = Params.ZELMOR_HEIGHT;
  for (const uint32_t Seed : {1u, 2u, 3u, 4u, 5u}) {
    Start(Seed);
    Reach(msFallEnding);
    if (HasFatalFailure()) return;
    int Letter = -1;
    // Ticks until some row carries a letter whose head is still above row 3, the zone in which
    // EndIt finishes rain rows.
    for (int T = 0; T < 2000 && Letter < 0; ++T) {
      Tick();
      for (int I = 0; I < E->NbRow() && Letter < 0; ++I)
        if (E->Row(I).CarriesLetter() && E->Row(I).Y < 3) Letter = I;
    }
    ASSERT_GE(Letter, 0) << "no letter seen starting";
    // A copy, because EndIt and the later ticks change the live row.
    const TRow Before = E->Row(Letter);
    E->Row(0).Y = 2;
    if (Letter == 0) E->Row(1).Y = 2;
    E->EndIt();
    EXPECT_EQ(E->Row(Letter).Y, Before.Y);
    EXPECT_EQ(E->Row(Letter).Letter(), Before.Letter());
    EXPECT_EQ(E->Row(Letter == 0 ? 1 : 0).Y,
              E->Row(Letter == 0 ? 1 : 0).CarriesLetter() ? 2 : H + 3);
    ASSERT_GT(RunUntil(msFallEnded, 20000), 0);
    // The letter has to stand in the column where it was seen starting, which shows that it was
    // not finished and sent again elsewhere.
    EXPECT_TRUE(E->TheZelmor[Before.X][H / 2].IsLatin);
    EXPECT_EQ(E->TheZelmor[Before.X][H / 2].CharNum + 32, Before.Letter());
  }
}

// A key pressed before a tick: 'E' for End, 'D' for Delete, 0 for none.
// EndingTick counts the ticks since the rain first began its ending, 0 before.
struct TPressPattern {
  const char* Name;
  // Gets the state before the tick. Keys is a generator separate from the scene's, so deciding
  // about a key does not shift the rain's own draws.
  std::function<char(TZelmorState State, int EndingTick, uint32_t Seed, std::minstd_rand& Keys)>
      Press;
};

void PrintTo(const TPressPattern& C, std::ostream* Os) {
  *Os << C.Name;
}

const TPressPattern PRESS_PATTERNS[] = {
    {"NoKeys", [](TZelmorState, int, uint32_t, std::minstd_rand&) { return char(0); }},
    {"EndOnceIntoTheEnding",
     [](TZelmorState, int Tick, uint32_t Seed, std::minstd_rand&) {
       // The seed picks the tick, so the 60 seeds spread the press over the first 50 ticks of the
       // ending: seed 7 presses at tick 8. Before the ending Tick is 0 and nothing matches.
       return Tick == 1 + int(Seed % 50) ? 'E' : char(0);
     }},
    {"EndEveryThirdTickOfTheDrain",
     [](TZelmorState State, int Tick, uint32_t, std::minstd_rand&) {
       // Presses at ticks 1, 4, 7 and so on up to 148, as long as the rain is still draining.
       return State == msFallEnding && Tick < 150 && Tick % 3 == 1 ? 'E' : char(0);
     }},
    {"EndWhileTheTextStands",
     [](TZelmorState State, int, uint32_t, std::minstd_rand& Keys) {
       // On average one press in forty ticks. End restarts the drain with the letters already
       // standing, and they have to survive it.
       return State == msFallEnded && Keys() % 40 == 0 ? 'E' : char(0);
     }},
    {"DeleteOnceIntoTheEnding",
     [](TZelmorState State, int Tick, uint32_t Seed, std::minstd_rand&) {
       return State == msFallEnding && Tick == 1 + int(Seed % 50) ? 'D' : char(0);
     }},
    {"DeleteWhileTheTextStands",
     [](TZelmorState State, int, uint32_t, std::minstd_rand& Keys) {
       return State == msFallEnded && Keys() % 40 == 0 ? 'D' : char(0);
     }},
    {"DeleteThenEndIntoTheEnding",
     [](TZelmorState, int Tick, uint32_t Seed, std::minstd_rand&) {
       // End follows Delete by one to seven ticks. For seed 45 Delete comes at tick 6 and End at 6
       // + 1 + 3 = 10.
       const int At = 1 + int(Seed % 40);
       return Tick == At ? 'D' : Tick == At + 1 + int(Seed % 7) ? 'E' : char(0);
     }},
    // Either key on one tick in twenty, from the start until well into the drain.
    {"KeysAtRandom",
     [](TZelmorState, int Tick, uint32_t, std::minstd_rand& Keys) {
       // Of the forty values 0 means End and 1 means Delete. The number is drawn before Tick is
       // checked, so it is used up on ticks without a key too.
       const unsigned Draw = Keys() % 40;
       return Tick > 120 || Draw > 1 ? char(0) : Draw == 0 ? 'E' : 'D';
     }},
};

class CodeEndingUnderKeys : public CodeTest, public ::testing::WithParamInterface<TPressPattern> {};

// However End and Delete are pressed, the rain ends with exactly its text in
// the middle row, each letter legible, and nothing else on the last frame.
TEST_P(CodeEndingUnderKeys, LeavesExactlyTheText) {
  TZelmorSettings S;
  S.FallingCodeDuration = 2;
  S.FallingCodeDurationDelta = 0;
  Params = DeriveParameters(S, 1024, 768);
  const int Middle = Params.ZELMOR_HEIGHT / 2;
  // The full list of draws expected on the last frame. Its order fits because drawing goes column
  // by column and DEFAULT_LETTERS is sorted by column.
  std::vector<TDrawCall> Want;
  for (const auto& [Column, Letter] : DEFAULT_LETTERS) {
    const int Code = Letter - 32;
    Want.push_back({Code % 48, 12 * Column, 16 * Middle, 6 + Code / 48});
  }
  int Failed = 0;
  for (uint32_t Seed = 1; Seed <= 60; ++Seed) {
    // Clears the counters of the previous seed. With Switches still at 1 the loop below would not
    // run at all.
    Host = TRecordingHost{};
    Start(Seed);
    std::minstd_rand Keys(Seed);
    int EndingTick = 0, Ticks = 0;
    while (Host.Switches == 0) {
      ASSERT_LT(++Ticks, 100000) << "state " << StateName(E->ZelmorState());
      // Starts with the first tick that begins in msFallEnding and then goes on counting, even
      // while the text stands or a key changes the state.
      if (EndingTick > 0 || E->ZelmorState() == msFallEnding) ++EndingTick;
      const char Key = GetParam().Press(E->ZelmorState(), EndingTick, Seed, Keys);
      if (Key == 'E') E->EndIt();
      if (Key == 'D') E->OpenWindow();
      Tick();
    }
    std::vector<std::pair<int, char>> Landed;
    for (int X = 0; X < Params.ZELMOR_WIDTH; ++X)
      for (int Y = 0; Y < Params.ZELMOR_HEIGHT; ++Y)
        if (E->TheZelmor[X][Y].IsLatin)
          Landed.emplace_back(X * 1000 + Y, char(E->TheZelmor[X][Y].CharNum + 32));
    std::vector<std::pair<int, char>> WantLanded;
    for (const auto& [Column, Letter] : DEFAULT_LETTERS)
      WantLanded.emplace_back(Column * 1000 + Middle, Letter);
    // Checks the cells as well as the picture: a leftover rain glyph would show only in the frame,
    // a letter overwritten after the last drawing only in the cells.
    const bool Good = Landed == WantLanded && Host.Frame == Want;
    EXPECT_TRUE(Good) << "latin cells (column*1000+row) " << ::testing::PrintToString(Landed)
                      << "; last frame " << ::testing::PrintToString(Host.Frame);
    // A bad seed is counted and the loop goes on, so one run reports every seed that fails.
    Failed += !Good;
  }
  EXPECT_EQ(Failed, 0);
}

INSTANTIATE_TEST_SUITE_P(Code, CodeEndingUnderKeys, ::testing::ValuesIn(PRESS_PATTERNS),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// ---------------------------------------------------------------------------
// The column tests and the rows

struct TRowAt {
  // Places row number Index with its head at (X, Y). Speed is the wait between moves, so a larger
  // value means a slower row.
  int Index, X, Y, Speed;
};

// X and Speed describe the new row that asks for a column; Free is the expected answer.
struct TRowFreeCase {
  const char* Name;
  std::vector<TRowAt> Rows;
  int X, Speed;
  bool Free;
};

void PrintTo(const TRowFreeCase& C, std::ostream* Os) {
  *Os << C.Name;
}

class CodeRowFree : public CodeTest, public ::testing::WithParamInterface<TRowFreeCase> {};

// 160 x 75 cells, three active rows; rows not named sit finished in column 159.
TEST_P(CodeRowFree, AnswersByBothRules) {
  const TRowFreeCase& C = GetParam();
  TZelmorSettings S;
  // A density of 3 without spread gives exactly three active rows, which the cases with row 2
  // (counted) and row 3 (ignored) depend on.
  S.CharacterDensity = 3;
  S.CharacterDensityDelta = 0;
  Params = DeriveParameters(S, 1920, 1200);
  ASSERT_EQ(Params.ZELMOR_HEIGHT, 75);
  Start(13);
  ASSERT_EQ(E->NbRow(), 3);
  // Parks one row more than is active, because a case also puts the inactive row 3 into the tested
  // column. A head at 100 lies below the 75 rows, so a parked row blocks nothing.
  for (int I = 0; I < 4; ++I) E->Row(I).X = 159, E->Row(I).Y = 100, E->Row(I).Speed = 1;
  for (const TRowAt& R : C.Rows)
    E->Row(R.Index).X = R.X, E->Row(R.Index).Y = R.Y, E->Row(R.Index).Speed = R.Speed;
  // A column is taken while a head in it is above row 5, or while (75 - Y) x its speed is at least
  // 75 x the new speed. For Y = 45, speed 5 against 2 this is 150 against 150, taken; for Y = 46
  // it is 145 against 150, free.
  EXPECT_EQ(E->RowFree(C.X, C.Speed), C.Free);
}

const TRowFreeCase ROW_FREE_CASES[] = {
    {"EmptyColumn", {{0, 7, 0, 1}}, 8, 1, true},
    {"RowInItsFirstFiveRows", {{0, 7, 4, 6}}, 7, 1, false},
    {"RowAboveTheGrid", {{0, 7, -1, 6}}, 7, 6, false},
    {"RowPastItsFirstFiveRows", {{0, 7, 5, 1}}, 7, 2, true},
    // (75 - 45) x 5 = 150 = 75 x 2: the new row would catch up.
    {"SlowRowAheadOfAFasterOne", {{0, 7, 45, 5}}, 7, 2, false},
    {"SlowRowFurtherAhead", {{0, 7, 46, 5}}, 7, 2, true},
    {"SlowerNewRow", {{0, 7, 45, 5}}, 7, 3, true},
    {"FinishedRow", {{0, 7, 75, 6}}, 7, 1, true},
    {"LastActiveRowCounts", {{0, 7, 60, 1}, {2, 7, 0, 1}}, 7, 1, false},
    {"InactiveRowIgnored", {{3, 7, 0, 1}}, 7, 1, true},
    {"WideColumn", {{1, 150, 2, 1}}, 150, 6, false},
};

INSTANTIATE_TEST_SUITE_P(Code, CodeRowFree, ::testing::ValuesIn(ROW_FREE_CASES),
                         [](const auto& Info) { return std::string(Info.param.Name); });

TEST_F(CodeTest, LetterInATakenColumnFailsAndTheRowKeepsItsPlace) {
  Start(14);
  // Moves the rows out of the way, finished and in column 80, so that row 0 alone decides whether
  // column 10 is taken.
  for (int I = 0; I < E->NbRow(); ++I) E->Row(I).X = 80, E->Row(I).Y = 60;
  E->Row(0).X = 10, E->Row(0).Y = 2;
  TRow& R = E->Row(1);
  // The head in row 2 of column 10 blocks it. The refused row keeps its column and head and
  // carries no letter, so it can still be chosen for another try.
  EXPECT_FALSE(R.Init(10, 'Q'));
  EXPECT_EQ(R.X, 80);
  EXPECT_EQ(R.Y, 60);
  EXPECT_EQ(R.Letter(), ' ');
  EXPECT_TRUE(R.Init(11, 'Q'));
  EXPECT_EQ(R.X, 11);
  // A started row waits one cell above the grid, and its first move brings the head to row 0.
  EXPECT_EQ(R.Y, -1);
  EXPECT_EQ(R.Letter(), 'Q');
  EXPECT_EQ(R.Y1(), -1);
  EXPECT_EQ(R.Y2(), Params.ZELMOR_HEIGHT);
}

TEST_F(CodeTest, RainRowWindowsLieWithinTheGrid) {
  Start(15);
  // Notes whether a window is cut at the top and whether it is cut at the bottom, so the four
  // kinds of window give the four possible pairs.
  std::set<std::pair<bool, bool>> Kinds;
  for (int T = 0; T < 2000; ++T) {
    TRow& R = E->Row(T % E->NbRow());
    R.Init();
    ASSERT_GE(R.X, 0);
    ASSERT_LT(R.X, Params.ZELMOR_WIDTH);
    ASSERT_GE(R.Speed, 1);
    ASSERT_LE(R.Speed, SPEED_MAX);
    ASSERT_GE(R.Y1(), -1);
    ASSERT_LE(R.Y2(), Params.ZELMOR_HEIGHT);
    ASSERT_LT(R.Y1(), R.Y2());
    Kinds.insert({R.Y1() > -1, R.Y2() < Params.ZELMOR_HEIGHT});
  }
  EXPECT_EQ(Kinds.size(), 4u);  // whole, lower part, upper part, middle part
}

// A grid whose columns are all free, for rows tested on their own.
struct TOpenGrid : TRows {
  using TRows::TRows;
  bool RowFree(int, int) override { return true; }
  bool ShortRowFree(int, int, int) override { return true; }
};

// A rain row over the whole height whose next step moves its head to row 11
// of column X.
TRow& RowAboutToMove(TOpenGrid& Grid, TRow& Row, int X) {
  Row = TRow(&Grid);
  // About one rain row in five gets a shortened window, so the draw is repeated until the window
  // covers the whole height. With another window row 11 might lie outside it and stay dark for
  // that reason.
  do Row.Init();
  while (Row.Y1() != -1 || Row.Y2() != Grid.GridHeight());
  Row.X = X;
  Row.Y = 10;
  // The step adds one to Pos before comparing it with Speed, so Pos equal to Speed makes the very
  // next step move the head.
  Row.Pos = Row.Speed;
  return Row;
}

// The columns in which row Y holds a lit cell.
std::set<int> LitColumns(const TRows& Grid, int Y) {
  // Used on a grid that was cleared just before, so what it finds comes from the single step under
  // test.
  std::set<int> Columns;
  for (int X = 0; X < Grid.GridWidth(); ++X)
    if (Grid.TheZelmor[X][Y].Visible != 0) Columns.insert(X);
  return Columns;
}

TEST_F(CodeTest, RainRowLightsItsColumnOrANeighbourWithinTheGrid) {
  RandSeed(23);
  auto Grid = std::make_unique<TOpenGrid>(Params);
  TRow Row;
  for (const int X : {0, 40, Params.ZELMOR_WIDTH - 1}) {
    std::set<int> Seen;
    for (int Trial = 0; Trial < 300; ++Trial) {
      // Cleared for each trial, so a cell lit earlier cannot be taken for the work of this step.
      Grid->TheZelmor = {};
      RowAboutToMove(*Grid, Row, X).StepIt(false);
      ASSERT_EQ(Row.Y, 11);
      const std::set<int> Lit = LitColumns(*Grid, 11);
      // None is allowed, since a row skips about one cell in fifteen. More than one would mean
      // that the row lit its own column and a neighbour together.
      ASSERT_LE(Lit.size(), 1u);
      Seen.insert(Lit.begin(), Lit.end());
    }
    // A row goes one column aside in about one step of twenty-five on either side. In 300 trials
    // that is roughly a dozen each way, enough to see both; at the edges the column outside the
    // grid drops out.
    std::set<int> Expected;
    for (const int C : {X - 1, X, X + 1})
      if (C >= 0 && C < Params.ZELMOR_WIDTH) Expected.insert(C);
    EXPECT_EQ(Seen, Expected) << "column " << X;
  }
}

// While the rain drains, only a positively lit cell above the head lets a
// row light its cell; a highlighted trail counts as dark.
TEST_F(CodeTest, DrainingRowLightsOnlyUnderALitColumn) {
  struct TDrainingGrid : TOpenGrid {
    // Sets the state while the grid is built, because the rule for the drain is read from the
    // grid's state and no public call sets it here.
    explicit TDrainingGrid(const TDerivedParameters& P) : TOpenGrid(P) {
      FZelmorState = msFallEnding;
    }
  };
  RandSeed(24);
  auto Grid = std::make_unique<TDrainingGrid>(Params);
  TRow Row;
  for (const int Above : {0, -30, 30}) {
    int Lit = 0;
    for (int Trial = 0; Trial < 50; ++Trial) {
      Grid->TheZelmor = {};
      // One cell above the head at row 11, in the row's own column: dark, a highlighted trail, or
      // lit.
      Grid->TheZelmor[40][3].Visible = Above;
      RowAboutToMove(*Grid, Row, 40).StepIt(false);
      Lit += !LitColumns(*Grid, 11).empty();
    }
    // Even under a lit cell about one step in fifteen lights nothing, so 47 of the 50 trials are
    // to be expected and more than 40 is asked for.
    if (Above > 0)
      EXPECT_GT(Lit, 40);
    else
      EXPECT_EQ(Lit, 0) << "above " << Above;
  }
}

TEST_F(CodeTest, ShortRowSlidesEverySeventhStepWithItsDarkSection) {
  RandSeed(16);
  auto Grid = std::make_unique<TOpenGrid>(Params);
  TShortRow Row(Grid.get());
  Row.Init();
  ASSERT_GE(Row.X, 0);
  ASSERT_LT(Row.Y2, Params.ZELMOR_HEIGHT);
  ASSERT_GE(Row.Y2 - Row.Y1, 5);
  // With Pos at 0 and a speed of 6, six steps bring Pos to 6, which does not yet exceed the speed.
  // The seventh makes it 7 and slides the row.
  Row.Pos = 0;
  auto& Column = Grid->TheZelmor[Row.X];
  // Numbers from 100 up are outside the real glyphs, so each cell shows where its glyph came from
  // and a newly drawn one can be told apart.
  for (int Y = 0; Y < Params.ZELMOR_HEIGHT; ++Y) Column[Y] = TChar{false, 100 + Y, 0, 0, 0, 0, 0};
  Column[Row.Y1].BlackTemp = 3;
  Column[Row.Y1].BlackTempVisible = 4;
  for (int I = 0; I < 6; ++I) Row.StepIt(false);
  for (int Y = 0; Y < Params.ZELMOR_HEIGHT; ++Y) ASSERT_EQ(Column[Y].CharNum, 100 + Y);
  Row.StepIt(false);
  for (int Y = Row.Y1 + 1; Y <= Row.Y2; ++Y) {
    // Each cell now holds the number of the cell above it. A slide done from the top down would
    // have copied one number through the whole segment.
    EXPECT_EQ(Column[Y].CharNum, 100 + Y - 1);
    EXPECT_EQ(Column[Y].Changing, SPEED_MAX);
  }
  EXPECT_LT(Column[Row.Y1].CharNum, NB_GLYPH);
  // The cell below the segment must be untouched. It exists: Y1 is at most 32 and Y2 at most 32 +
  // 14 = 46 on 48 rows.
  EXPECT_EQ(Column[Row.Y2 + 1].CharNum, 100 + Row.Y2 + 1);
  // The dark section moves down with the glyphs and gains SPEED_MAX on the way: 3 + 6 = 9 here and
  // 4 + 6 = 10 for its visible part.
  EXPECT_EQ(Column[Row.Y1 + 1].BlackTemp, 3 + SPEED_MAX);
  EXPECT_EQ(Column[Row.Y1 + 1].BlackTempVisible, 4 + SPEED_MAX);
}

TEST_F(CodeTest, ShortRowWithoutRoomStaysInactive) {
  Params.ZELMOR_HEIGHT = 5;  // no segment of six cells fits
  RandSeed(17);
  auto Grid = std::make_unique<TOpenGrid>(Params);
  TShortRow Row(Grid.get());
  Row.Init();
  EXPECT_EQ(Row.X, -1);
  EXPECT_EQ(Row.Y1, -1);
  EXPECT_EQ(Row.Y2, -1);
  // Asks for a restart as well, yet the step has to return at once: X = -1 is not a column that
  // could be read or written.
  Row.StepIt(true);
  EXPECT_EQ(Row.X, -1);
}

TEST_F(CodeTest, LetterComesToRestInTheMiddleRow) {
  RandSeed(18);
  auto Grid = std::make_unique<TOpenGrid>(Params);
  TRow Row(Grid.get());
  ASSERT_TRUE(Row.Init(40, 'K'));
  // Stops when the row counts as finished. The limit of 1000 keeps a letter that does not land
  // from hanging the test.
  for (int I = 0; I < 1000 && Row.Y < Params.ZELMOR_HEIGHT; ++I) Row.StepIt(false);
  // Landing puts the head at height + 1, here 49, which marks the row as finished although its
  // letter stands in row 24.
  ASSERT_EQ(Row.Y, Params.ZELMOR_HEIGHT + 1);
  for (int Y = 0; Y < Params.ZELMOR_HEIGHT; ++Y) {
    const TChar& C = Grid->TheZelmor[40][Y];
    // The cells passed on the way have to lose their Latin mark again, so only the middle row may
    // still have it.
    EXPECT_EQ(C.IsLatin, Y == Params.ZELMOR_HEIGHT / 2) << Y;
    if (C.IsLatin) {
      EXPECT_EQ(C.CharNum, 'K' - 32);
    }
  }
  // A step changes the glyph under the head while the head is in the grid. At 49 it is outside,
  // and so the landed letter stays readable.
  for (int I = 0; I < 50; ++I) Row.StepIt(false);
  EXPECT_EQ(Grid->TheZelmor[40][Params.ZELMOR_HEIGHT / 2].CharNum, 'K' - 32);
}

// ---------------------------------------------------------------------------
// The drawing rule

struct TDrawCase {
  const char* Name;
  // The fields come in the order given above the table. Only this cell is set, so it alone can
  // give a draw.
  TChar Cell;
  int Style;  // -1: not drawn
  int ChangingAfter;
};

void PrintTo(const TDrawCase& C, std::ostream* Os) {
  *Os << C.Name;
}

class CodeDrawRule : public CodeTest, public ::testing::WithParamInterface<TDrawCase> {};

// A 2 x 2 grid with the cell under test at (1, 1).
TEST_P(CodeDrawRule, CellStateGivesStyle) {
  const TDrawCase& C = GetParam();
  Params.ZELMOR_WIDTH = 2;
  Params.ZELMOR_HEIGHT = 2;
  RandSeed(19);
  E = std::make_unique<TTestEmulator>(Params, Host, Timer);
  // The scene is built but no sequence is started, so the other three cells stay unlit and DrawAll
  // sees just this one.
  E->TheZelmor[1][1] = C.Cell;
  E->DrawAll();
  EXPECT_EQ(Host.Frames, 1);
  if (C.Style < 0) {
    EXPECT_TRUE(Host.Frame.empty());
  } else {
    // A Latin code can be above 47 and is folded into its atlas row: 'Z' has code 58 and becomes
    // glyph 10, with the style telling the row.
    const int Num = C.Cell.IsLatin ? C.Cell.CharNum % 48 : C.Cell.CharNum;
    EXPECT_EQ(Host.Frame, (std::vector<TDrawCall>{{Num, 12, 16, C.Style}}));
  }
  // Drawing uses up Changing only where the just-changed style is chosen: 2 becomes 1 there, but
  // stays 2 under a highlight.
  EXPECT_EQ(E->TheZelmor[1][1].Changing, C.ChangingAfter);
}

// Fields: IsLatin, CharNum, Changing, HighLighted, Visible, BlackTemp, BlackTempVisible.
const TDrawCase DRAW_CASES[] = {
    {"LatinLowRow", {true, 'A' - 32, 0, 0, 0, 0, 0}, 6, 0},
    {"LatinHighRow", {true, 'Z' - 32, 0, 0, 0, 0, 0}, 7, 0},
    {"LatinBeforeHighlight", {true, 'E' - 32, 3, 9, 20, 0, 0}, 6, 3},
    {"WhiteHead", {false, 7, 0, SPEED_MAX + 1, 0, 0, 0}, 5, 0},
    {"HighlightedAtSpeedMax", {false, 7, 0, SPEED_MAX, 0, 0, 0}, 4, 0},
    {"HighlightedBeforeDark", {false, 7, 2, 1, 30, 5, 9}, 4, 2},
    {"DarkDim", {false, 7, 0, 0, 30, 1, 6}, 1, 0},
    {"DarkDimmest", {false, 7, 0, 0, 30, 1, 5}, 0, 0},
    {"DarkHidden", {false, 7, 0, 0, 30, 1, 0}, -1, 0},
    {"JustChanged", {false, 7, 2, 0, 11, 0, 0}, 3, 1},
    {"JustChangedHighlightedTrail", {false, 7, 1, 0, -11, 0, 0}, 3, 0},
    {"Steady", {false, 7, 0, 0, 11, 0, 0}, 2, 0},
    {"HighlightedTrail", {false, 7, 0, 0, -11, 0, 0}, 4, 0},
    {"DimKeepsChanging", {false, 7, 3, 0, 10, 0, 0}, 1, 3},
    {"DimTrail", {false, 7, 0, 0, -6, 0, 0}, 1, 0},
    {"Dimmest", {false, 7, 0, 0, 5, 0, 0}, 0, 0},
    {"DimmestTrail", {false, 7, 0, 0, -1, 0, 0}, 0, 0},
    {"Unlit", {false, 7, 5, 0, 0, 0, 0}, -1, 5},
};

INSTANTIATE_TEST_SUITE_P(Code, CodeDrawRule, ::testing::ValuesIn(DRAW_CASES),
                         [](const auto& Info) { return std::string(Info.param.Name); });

TEST_F(CodeTest, DrawAllGoesColumnByColumnAndPresentsOnce) {
  Params.ZELMOR_WIDTH = 3;
  Params.ZELMOR_HEIGHT = 2;
  RandSeed(20);
  E = std::make_unique<TTestEmulator>(Params, Host, Timer);
  // The glyph number holds the position, 10 x column + row, so a wrong order or a swapped axis can
  // be read from the numbers.
  for (int X = 0; X < 3; ++X)
    for (int Y = 0; Y < 2; ++Y) E->TheZelmor[X][Y] = TChar{false, 10 * X + Y, 0, 0, 20, 0, 0};
  E->TheZelmor[5][5].Visible = 20;  // outside the grid in use
  E->DrawAll();
  EXPECT_EQ(Host.Frame, (std::vector<TDrawCall>{{0, 0, 0, 2},
                                                {1, 0, 16, 2},
                                                {10, 12, 0, 2},
                                                {11, 12, 16, 2},
                                                {20, 24, 0, 2},
                                                {21, 24, 16, 2}}));
  EXPECT_EQ(Host.Frames, 1);
}

// Letters that are not printable land in Latin cells that point outside the
// character rows, so the real primitive draws nothing for them.
TEST_F(CodeTest, UnprintableLettersLandButDrawNothing) {
  TZelmorSettings S;
  // Bytes 1 and 200 give the codes -31 and 168, both outside the two character rows; 'A' is the
  // readable letter to compare with. They stand in columns 0, 2 and 4, with gaps between them.
  S.FallingText = std::string("\x01_\xC8_A_\x7F", 7);
  S.FallingCodeDuration = 1;
  S.FallingCodeDurationDelta = 0;
  Params = DeriveParameters(S, 1024, 768);
  Start(21);
  ASSERT_GT(RunUntil(msFallEnded, 20000), 0);
  const int Middle = Params.ZELMOR_HEIGHT / 2;
  for (const int X : {0, 2, 4}) ASSERT_TRUE(E->TheZelmor[X][Middle].IsLatin) << X;

  TSceneHost Real;
  Real.Surface.SetSize(1024, 768);
  // Eight rows of 48 glyphs at 12 x 16 pixels, filled with one colour so that a copied glyph
  // leaves pixels that are not black.
  Real.GlyphSurface.SetSize(576, 128);
  Real.GlyphSurface.Fill(0x00FF00);
  Real.WhiteCircleSurface.SetSize(24, 24);
  // The same grid, drawn by a scene made with the real primitives.
  auto OnReal = std::make_unique<TTestEmulator>(Params, Real, Timer);
  OnReal->TheZelmor = E->TheZelmor;
  for (int X = 0; X < Params.ZELMOR_WIDTH; ++X)
    for (int Y = 0; Y < Params.ZELMOR_HEIGHT; ++Y)
      if (!OnReal->TheZelmor[X][Y].IsLatin) OnReal->TheZelmor[X][Y] = TChar{};
  OnReal->DrawAll();
  // Looks for a pixel that is not black within the 12 x 16 cell of the column in the middle row.
  auto Drawn = [&](int Column) {
    for (int Y = 0; Y < 16; ++Y)
      for (int X = 0; X < 12; ++X)
        if (Real.Surface.Pixel(12 * Column + X, 16 * Middle + Y) != 0) return true;
    return false;
  };
  EXPECT_FALSE(Drawn(0));
  EXPECT_FALSE(Drawn(2));
  // The readable letter has to leave pixels; otherwise the two checks above would also pass on a
  // surface where nothing was drawn.
  EXPECT_TRUE(Drawn(4));
}

// ---------------------------------------------------------------------------
// Hand-edited settings

TEST_F(CodeTest, IntervalNeverBelowOneMs) {
  TZelmorSettings S;
  // The slow end of the range is a speed of 54, which gives 60 - 54 = 6 ms. Speeds of 60 and more
  // would give 0 or less and are lifted to 1.
  S.FallingSpeed = 58;
  S.FallingSpeedDelta = 4;
  Params = DeriveParameters(S, 1024, 768);
  std::set<int> Intervals;
  for (uint32_t Seed = 1; Seed <= 40; ++Seed) {
    Start(Seed);
    Intervals.insert(E->Interval());
    ASSERT_EQ(Timer.Interval(), E->Interval());
    // A stop draws the interval again.
    Reach(msStopped);
    // A stop lasts 52 ticks: one to level the cells, seven to fade, 43 to wait and one to reopen,
    // which draws the new interval.
    for (int I = 0; I < 52; ++I) Tick();
    ASSERT_EQ(E->ZelmorState(), msOpeningNewWindow);
    Intervals.insert(E->Interval());
    ASSERT_EQ(Timer.Interval(), E->Interval());
  }
  // The 40 seeds together have to reach both ends of the range, so the set also shows that the
  // lower limit was really met.
  EXPECT_EQ(*Intervals.begin(), 1);
  EXPECT_EQ(*Intervals.rbegin(), 6);
}

struct TExtreme {
  // A string and not a literal, because some names are put together at run time.
  std::string Name;
  // Changes the default settings in place, so each case names just what differs. SW and SH are the
  // surface size in pixels.
  std::function<void(TZelmorSettings&)> Edit;
  int SW, SH;
  int LagCount;
  // Ticks after which End is pressed once if the rain has not begun its
  // ending by then; 0 for a rain that must end by itself.
  int EndAt = 0;
};

void PrintTo(const TExtreme& C, std::ostream* Os) {
  *Os << C.Name;
}

class CodeExtreme : public CodeTest, public ::testing::WithParamInterface<TExtreme> {};

// A whole rain, from its start to the scene switch after the end text.
TEST_P(CodeExtreme, RunsAWholeRain) {
  const TExtreme& C = GetParam();
  TZelmorSettings S;
  C.Edit(S);
  Params = DeriveParameters(S, C.SW, C.SH);
  for (const uint32_t Seed : {1u, 2u}) {
    // Reset per seed, because the loop below stops at the first switch it sees.
    Host.Switches = 0;
    Start(Seed);
    ASSERT_GE(E->NbRow(), 0);
    ASSERT_LE(E->NbRow(), E->NbRowCreated());
    // The pool has a fixed upper bound however large the density is, and the active rows have to
    // fit into the pool.
    ASSERT_LE(E->NbRowCreated(), NB_ROW_MAX_MAX);
    int Ticks = 0;
    while (Host.Switches == 0) {
      // The count is far above what a rain needs, so reaching it means that a state is no longer
      // left.
      ASSERT_LT(++Ticks, 400000) << "state " << StateName(E->ZelmorState());
      const TZelmorState State = E->ZelmorState();
      // Pressed once at most, and not if the ending has begun, since that would start the drain
      // again. Ticks begins at 1, so an EndAt of 0 does not match.
      if (Ticks == C.EndAt && State != msFallEnding && State != msFallEnded) E->EndIt();
      Tick(C.LagCount);
      // Checked on every tick because a stop draws the interval and the row count again in
      // mid-rain.
      ASSERT_GE(Timer.Interval(), 1);
      ASSERT_LE(E->NbRow(), E->NbRowCreated());
    }
  }
}

const TExtreme EXTREMES[] = {
    // The top of the dialog's speed range with its shortest duration: steps of 1 ms.
    {"Fastest",
     [](TZelmorSettings& S) {
       S.FallingSpeed = 58, S.FallingSpeedDelta = 4, S.FallingCodeDuration = 60;
     },
     1024, 768, 50},
    {"FarBeyondFastest",
     [](TZelmorSettings& S) {
       S.FallingSpeed = 500, S.FallingSpeedDelta = 40, S.FallingCodeDuration = 10;
     },
     1024, 768, 50},
    {"SlowerThanStill", [](TZelmorSettings& S) { S.FallingSpeed = -100; }, 800, 600, 1},
    {"DensestOnASmallPool",
     [](TZelmorSettings& S) { S.CharacterDensity = 46, S.CharacterDensityDelta = 4; }, 120, 160, 5},
    {"DensityBeyondThePool",
     [](TZelmorSettings& S) { S.CharacterDensity = 100000, S.FallingCodeDuration = 30; }, 1920,
     1200, 5},
    {"NegativeDeltas",
     [](TZelmorSettings& S) {
       S.CharacterDensityDelta = -5, S.FallingSpeedDelta = -3, S.FallingCodeDurationDelta = -4;
       S.FallingCodeDuration = 5;
     },
     1024, 768, 5},
    {"NegativeCountsAndDurations",
     [](TZelmorSettings& S) {
       S.CharacterDensity = -10, S.FallingCodeDuration = -5, S.ChangingWindowFrequency = 200;
     },
     1024, 768, 5},
    {"StopsAllTheTime",
     [](TZelmorSettings& S) { S.ChangingWindowFrequency = 90, S.FallingCodeDuration = 1; }, 1024,
     768, 1},
    {"TextLongerThanTheGrid",
     [](TZelmorSettings& S) {
       // An 800 pixel surface has 66 columns, so every W lies past the right edge. Letters that
       // cannot start must not keep the rain from ending.
       S.FallingText = std::string(100, '_') + std::string(100, 'W');
       S.FallingCodeDuration = 5;
     },
     800, 600, 5},
    {"TextNotPrintable",
     [](TZelmorSettings& S) {
       S.FallingText = std::string("\x01\x1F\x7F\x80\xFF \t\n", 8);
       S.FallingCodeDuration = 5;
     },
     1024, 768, 5},
    {"NoGrid", [](TZelmorSettings&) {}, 11, 15, 5},
    {"OneCell", [](TZelmorSettings&) {}, 12, 16, 5},
    {"TinyGrid", [](TZelmorSettings&) {}, 36, 48, 5},
    {"LowGrid", [](TZelmorSettings&) {}, 240, 80, 5},
    {"NarrowGrid", [](TZelmorSettings&) {}, 24, 768, 5},
    {"ShortGrid", [](TZelmorSettings&) {}, 480, 160, 5},
    {"FourRows", [](TZelmorSettings&) {}, 480, 64, 5},
};

INSTANTIATE_TEST_SUITE_P(Code, CodeExtreme, ::testing::ValuesIn(EXTREMES),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// Every integer key of the rain at the smallest and the largest value a
// settings file can hold, the others at their defaults. Some of them make a
// rain that would last for years or stop at every step, so End cuts those short.
std::vector<TExtreme> KeysAtTheirEdges() {
  using TField = int TZelmorSettings::*;
  // Pairs each name with a pointer to its field, so one loop can set any of them through S.*Field.
  const std::pair<const char*, TField> KEYS[] = {
      {"CharacterDensity", &TZelmorSettings::CharacterDensity},
      {"CharacterDensityDelta", &TZelmorSettings::CharacterDensityDelta},
      {"FallingSpeed", &TZelmorSettings::FallingSpeed},
      {"FallingSpeedDelta", &TZelmorSettings::FallingSpeedDelta},
      {"FallingCodeDuration", &TZelmorSettings::FallingCodeDuration},
      {"FallingCodeDurationDelta", &TZelmorSettings::FallingCodeDurationDelta},
      {"ChangingWindowFrequency", &TZelmorSettings::ChangingWindowFrequency}};
  std::vector<TExtreme> Cases;
  for (const auto& [Key, Field] : KEYS)
    for (const int Value : {INT_MIN, INT_MAX}) {
      // Gives names such as FallingSpeedSmallest for INT_MIN and FallingSpeedLargest for INT_MAX.
      const std::string Name = std::string(Key) + (Value < 0 ? "Smallest" : "Largest");
      // The lambda captures Field and Value by value because the cases outlive this loop. End is
      // pressed at tick 2000 if the rain is still going.
      Cases.push_back(
          {Name, [Field, Value](TZelmorSettings& S) { S.*Field = Value; }, 1024, 768, 5, 2000});
    }
  // The resolution index chooses the surface; unknown indices mean the screen's size.
  for (const int Value : {INT_MIN, INT_MAX}) {
    // Here the extreme value goes into the choice of the surface and not into the settings, so
    // these rains are short and have to end without End.
    const TSurfaceSize Size = SurfaceSizeFor(Value, 1024, 768);
    Cases.push_back({Value < 0 ? "ResolutionSmallest" : "ResolutionLargest",
                     [](TZelmorSettings& S) { S.FallingCodeDuration = 5; }, Size.Width, Size.Height,
                     5, 0});
  }
  return Cases;
}

// A second group for the same test, with a prefix of its own so that its names cannot clash with
// the table above.
INSTANTIATE_TEST_SUITE_P(KeyAtItsEdge, CodeExtreme, ::testing::ValuesIn(KeysAtTheirEdges()),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// The count of falling steps saturates at the largest int, so the longest
// duration stays one below it and the rain still ends.
TEST_F(CodeTest, LongestDurationStaysBelowTheSaturatedCount) {
  TZelmorSettings S;
  S.FallingCodeDuration = INT_MAX;
  S.FallingCodeDurationDelta = 0;
  Params = DeriveParameters(S, 1024, 768);
  Start(23);
  // The ending begins when the count is greater than the limit. Nothing is greater than INT_MAX,
  // so a limit equal to it could not be passed.
  EXPECT_EQ(E->NbIterationsMax(), INT_MAX - 1);
}

TEST_F(CodeTest, RowCountIsLoweredToThePool) {
  TZelmorSettings S;
  // With a spread of 4 even the lowest draw lies above the 30 rows of the pool, so the result does
  // not hang on the seed.
  S.CharacterDensity = 46;
  S.CharacterDensityDelta = 4;
  Params = DeriveParameters(S, 120, 160);  // 10 columns: a pool of 30 rows
  Start(22);
  EXPECT_EQ(E->NbRowCreated(), 30);
  EXPECT_EQ(E->NbRow(), 30);
  S.CharacterDensity = -3;
  Params = DeriveParameters(S, 120, 160);
  Start(22);
  EXPECT_EQ(E->NbRow(), 0);
}

// ---------------------------------------------------------------------------
// A second, literal reading of the rain's rules, written step by step apart
// from Code.cpp. Run in lockstep with TCodeEmulator from the same generator
// state, it must draw the same numbers in the same order and leave the same
// cells, rows, counters and frames after every tick. Only our decisions for
// hand-edited values are added, each marked.

class TReferenceRain {
 public:
  // X is the column and Y the head, from -1 above the grid; a head at H or below counts as
  // finished. Cells strictly between FY1 and FY2 are lit. Pos counts the steps since the last move
  // and Speed the steps to wait. Speed x Height sets how long a lit cell glows. FChar is 0 before
  // the first RowInit, a space for rain, and otherwise the letter carried.
  struct TReferenceRow {
    char FChar = 0;
    int FY1 = 0, FY2 = 0;
    bool FHighlight = false;
    int X = 0, Y = 0, Speed = 0, Pos = 0, Height = 0;
  };
  // A vertical segment from Y1 to Y2 whose glyphs slide down. X = -1 means that no place was found
  // and the row does nothing.
  struct TReferenceShortRow {
    int X = -1, Y1 = -1, Y2 = -1, Speed = 0, Pos = 0;
  };

  // Create(Params, Host, Timer).
  explicit TReferenceRain(const TDerivedParameters& P)
      : Params(P), W(P.ZELMOR_WIDTH), H(P.ZELMOR_HEIGHT), FFallingEndText(P.FallingEndText) {
    // One row more than the largest count, up to the fixed bound. Of these only the first FNbRow
    // move; the others keep their values and are compared as well.
    Rows.resize(std::min(Params.NB_ROW_MAX + 1, NB_ROW_MAX_MAX));
    ShortRows.resize(Params.NB_SHORT_ROW);
  }

  // Held by reference, so the parameters have to outlive the model, and a change to them affects
  // it at once.
  const TDerivedParameters& Params;
  const int W, H;
  TGrid G{};
  TZelmorState State = msFalling;
  std::vector<TReferenceRow> Rows;
  std::vector<TReferenceShortRow> ShortRows;
  int FNbRow = 0, FInterval = 0, FNbIterationsMax = 0, FNbIterations = 0, FNbIter = 0;
  int FChangingWindowFrequency = 0, FChangingWindowFrequency2 = 0;
  std::string FFallingEndText, EndText;
  bool EndTextInit[161] = {};  // positions 1 to 160
  int TimerInterval = 0;
  std::vector<TDrawCall> LastFrame;
  int Frames = 0, Switches = 0;

  // Our decision for grids without columns or rows: a cell outside
  // the grid in use reads as blank and takes no writes.
  TChar Scratch;
  // Outside the grid it hands out Scratch, blanked on each call, so a write there is lost and does
  // not come back with a later read.
  TChar& At(int X, int Y) {
    if (X >= 0 && X < W && Y >= 0 && Y < H) return G[X][Y];
    return Scratch = TChar{};
  }
  // Returns a copy, so the values stay as they were while the caller writes to other cells.
  TChar Read(int X, int Y) { return At(X, Y); }

  bool RowFree(int X, int Speed) {
    bool Free = true;
    for (int I = 0; I < FNbRow; ++I) {
      const TReferenceRow& R = Rows[I];
      // The left side stands for the time the old row still needs to the bottom, the right side
      // for the time the new row needs for the whole height. If the old row needs as long or
      // longer, the new one would run into it. For H = 48, a head at 24 with speed 6 gives 144,
      // which blocks speeds up to 3.
      if (R.X == X && (R.Y < 5 || (H - R.Y) * R.Speed >= H * Speed)) Free = false;
    }
    return Free;
  }

  // NbRow is the column wanted for a letter, or -1 for a rain row that looks for its own. The
  // draws have to keep this order, since a swapped pair would change every number that follows.
  bool RowInit(TReferenceRow& R, int NbRow = -1, char Letter = ' ') {
    // On 48 rows the height lies between 15 and 158; a letter replaces it further down.
    R.Height = Random(3 * H) + 15;  // 1
    bool Partial = false;           // 2
    if (NbRow == -1) {
      // One rain row in five gets a shortened window. On 48 rows that is a lower part starting at
      // 0 to 23, an upper part ending at 24 to 47, or a middle part from 0 to 18 down to 24 to 42.
      if (Random(5) == 0) {
        Partial = true;
        const int Which = Random(3);
        if (Which == 0) {
          R.FY1 = Random(H / 2);
          R.FY2 = H;
        } else if (Which == 1) {
          R.FY1 = -1;
          R.FY2 = H / 2 + Random(H / 2);
        } else {
          R.FY1 = Random(H / 2 - 5);
          R.FY2 = H / 2 + Random(H / 2 - 5);
        }
      }
    }
    if (!Partial) R.FY1 = -1, R.FY2 = H;
    R.Speed = Random(SPEED_MAX) + 1;  // 3
    R.FHighlight = Random(5) == 0;
    R.Pos = Random(R.Speed);
    R.FChar = ' ';
    if (NbRow != -1) {  // 4
      // A refusal comes after height, speed, highlight, position and character have been replaced.
      // Only column and head are as before, so a finished row stays finished.
      if (!RowFree(NbRow, R.Speed)) return false;
      // Letters get short trails, 5 to 15 on 48 rows.
      R.Height = Random(H / 3 - 5) + 5;
      R.X = NbRow;
      R.Y = -1;
      R.FChar = Letter;
      return true;
    }
    for (int Draw = 1; Draw <= 40; ++Draw) {  // 5
      // The column is stored before the test, so an active row is also compared with its own old
      // head. A newly created row has its head at 0, inside the first five rows, and therefore
      // goes through all forty draws and keeps that head.
      R.X = Random(W);
      // The fortieth column is drawn and stored but not tested, so 39 columns have a chance. The
      // number has to be used up all the same to keep the generator in step.
      if (Draw == 40) return false;
      if (RowFree(R.X, R.Speed)) {
        R.Y = -1;
        return true;
      }
    }
    return false;
  }

  void RowStepIt(TReferenceRow& R, bool ReInit = true) {
    R.Pos = R.Pos + 1;                                                // 1
    // The glyph under the head changes on every step, also between moves. Heads outside the grid
    // make no draw, which keeps a landed letter as it is.
    if (0 <= R.Y && R.Y <= H - 1) At(R.X, R.Y).CharNum = Random(48);  // 2
    // Pos has to exceed Speed, so a row moves every Speed + 1 steps: every second step at speed 1,
    // every seventh at speed 6.
    if (R.Pos > R.Speed) {                                            // 3
      const bool Letter = R.FChar != ' ';
      // Rain moves on without a limit, but a letter stops counting at the middle row. Once parked
      // at H + 1 it does not move again.
      if (!Letter || R.Y < H / 2) R.Y = R.Y + 1;
      R.Pos = 0;
      // The sign of Visible carries the kind of trail: negative for a highlighted one. Fading
      // moves either sign towards 0.
      const int S = R.FHighlight ? -1 : 1;
      if (R.Y < R.FY2) {
        if (Letter) {
          // The cell the letter has just left becomes an ordinary glyph again. In row 0 there is
          // no cell above, so nothing is drawn or written.
          if (R.Y > R.FY1 && R.Y >= 1) {
            TChar& Left = At(R.X, R.Y - 1);
            Left.IsLatin = false;
            Left.CharNum = Random(48);
            Left.Changing = SPEED_MAX;
          }
          TChar& Head = At(R.X, R.Y);
          Head.IsLatin = true;
          // The cast keeps bytes above 127 positive: 200 gives 168, where a signed char would give
          // -88.
          Head.CharNum = int(static_cast<unsigned char>(R.FChar)) - 32;
          Head.Changing = 0;
          Head.Visible = S * R.Speed * R.Height + Random(10);
          // On 48 rows the letter lands when the head reaches 24. Setting it to 49 marks the row
          // as finished, free to carry another letter.
          if (R.Y > H / 2 - 1) R.Y = H + 1;
        } else {
          int D = 0;
          // The draw stands before the edge test, so it is also made in the first and last
          // columns. The second draw follows only if the first did not move the cell aside.
          if (Random(25) == 0 && R.X > 0) {
            D = -1;
          } else if (Random(25) == 0 && R.X < W - 1) {
            D = 1;
          }
          bool Dark = false;
          // During the drain a row may light its cell only if something from the head up to row 0
          // of its own column is still lit. Otherwise a column that has gone dark would light up
          // again.
          if (State == msFallEnding) {
            Dark = true;
            for (int Y = R.Y; Y >= 0; --Y)
              if (Read(R.X, Y).Visible > 0) Dark = false;
          }
          if (R.Y > R.FY1) {
            // Drawn inside the window even if the column is dark, so the darkness changes the
            // picture but not the sequence of numbers.
            if (Random(15) > 0) {
              if (!Dark) {
                TChar& C = At(R.X + D, R.Y);
                C.Visible = S * R.Speed * R.Height + Random(10);
                // The glow at the head lasts longer for slow rows. With SPEED_MAX at 6, a speed of
                // 4 gives 8 and shows white at first, while a speed of 3 gives 6 and is merely
                // highlighted.
                C.HighLighted = 2 * R.Speed;
              }
            }
          }
        }
      } else if (ReInit) {
        // Past its window a row starts again at once. Without ReInit the head just goes on down,
        // so a row with a shortened window also gets below the grid and counts as finished.
        RowInit(R);
      }
    }
  }

  void ShortInit(TReferenceShortRow& S) {
    // Each try takes three draws whether it fits or not. The last of the 41 is not accepted even
    // if it fits, and the row then becomes inactive.
    for (int Draw = 1; Draw <= 41; ++Draw) {
      S.X = Random(W);
      S.Y1 = Random(H - 15);
      // The segment has 6 to 15 cells. On 48 rows Y1 is at most 32 and Y2 at most 46, so the first
      // try fits there; low grids can fail all of them.
      S.Y2 = S.Y1 + 5 + Random(10);
      if (Draw <= 40 && S.Y2 < H) {  // ShortRowFree is always true
        S.Speed = SPEED_MAX;
        S.Pos = Random(S.Speed);
        return;
      }
    }
    S.X = S.Y1 = S.Y2 = -1;
  }

  void ShortStepIt(TReferenceShortRow& S, bool ReInit = true) {
    if (S.X < 0) return;
    S.Pos = S.Pos + 1;
    if (S.Pos > S.Speed) {
      S.Pos = 0;
      // From the bottom up, so each cell takes the glyph above before that one is replaced.
      for (int Y = S.Y2; Y >= S.Y1 + 1; --Y) {
        const TChar A = Read(S.X, Y - 1);
        TChar& C = At(S.X, Y);
        C.CharNum = A.CharNum;
        C.Changing = SPEED_MAX;
        // A dark source passes its darkness on; a source that is not dark leaves the cell's own
        // dark values alone.
        if (A.BlackTemp > 0) {
          C.BlackTemp = A.BlackTemp + S.Speed;
          C.BlackTempVisible = A.BlackTempVisible + S.Speed;
        }
      }
      At(S.X, S.Y1).CharNum = Random(48);
      if (Random(6) == 0) {
        const int B = Random(5);
        // B runs from 0 to 4, so the darkness lasts 0 to 24 steps, where 0 means none. The glyph
        // stays faintly visible for the first 12.
        At(S.X, S.Y1).BlackTemp = B * SPEED_MAX;
        At(S.X, S.Y1).BlackTempVisible = 2 * SPEED_MAX;
      }
      // Reached only on a step that slides, so a ReInit passed on another step has no effect and
      // is not remembered.
      if (ReInit) ShortInit(S);
    }
  }

  // Our decisions: a row count within the pool, an interval of at
  // least 1 ms, negative durations and spreads as 0.
  void DrawRowCount() {
    // The drawn count may be negative or larger than the pool; the clamp keeps every index below
    // FNbRow valid.
    FNbRow = std::clamp(Params.NbRowMini + Random(Params.NbRowRand), 0, int(Rows.size()));
  }
  void DrawInterval() {
    FInterval = std::max(1, 60 - (Params.CodeIntervalMini + Random(Params.CodeIntervalRand)));
  }
  void ChangingFrequencies() {
    // Turns seconds into steps of the current interval, so it has to be computed again whenever
    // the interval is drawn. At 10 ms, 30 seconds become 3000 steps, and the growing frame gets
    // 750.
    FChangingWindowFrequency = std::max(0, Params.ChangingWindowFrequency * 1000 / FInterval);
    FChangingWindowFrequency2 = FChangingWindowFrequency / 4;
  }

  void NewSequence() {
    DrawRowCount();                                                                            // 1
    DrawInterval();                                                                            // 2
    const int Seconds = std::max(0, Params.NbIterationMini + Random(Params.NbIterationRand));  // 3
    // Uses the mean interval and not the one just drawn. With a mean of 10 ms one second is 100
    // steps, whether the timer runs at 9 or at 12 ms.
    FNbIterationsMax =
        Seconds * 1000 /
        std::max(1, 60 - Params.CodeIntervalMini - std::max(0, Params.CodeIntervalRand) / 2);
    ChangingFrequencies();       // 4
    State = msOpeningNewWindow;  // 5
    TimerInterval = FInterval;
    FNbIterations = 0;
    FNbIter = 0;
    // The text is cut to the 160 positions that EndTextInit has room for; positions count from 1.
    EndText = FFallingEndText.substr(0, 160);  // 6
    for (int I = 1; I <= W; ++I) EndTextInit[I] = false;
    for (int X = 0; X < W; ++X)  // 7
      for (int Y = 0; Y < H; ++Y) {
        TChar& C = G[X][Y];
        C.IsLatin = false;
        // One draw per cell, column by column. This order has to match the scene's, or the
        // generators part at the start of the rain.
        C.CharNum = Random(48);
        C.Changing = SPEED_MAX;
        C.HighLighted = C.Visible = C.BlackTemp = C.BlackTempVisible = 0;
      }
    for (int I = 0; I < FNbRow; ++I) {  // 8
      // Each row is placed and moved once before the next is placed, because the next one's search
      // for a free column looks at where this one stands.
      RowInit(Rows[I]);
      RowStepIt(Rows[I], true);
    }
    for (TReferenceShortRow& S : ShortRows) {  // 9
      ShortInit(S);
      ShortStepIt(S, true);
    }
    TimerInterval = FInterval;    // 10
    // Fifty steps in advance, without fading and without a frame, so the rain is already on its
    // way when the window opens.
    for (int T = 0; T < 50; ++T)  // 11
      for (int I = 0; I < FNbRow; ++I) RowStepIt(Rows[I], true);
  }

  void RefreshChars(bool RandomChange = true) {
    for (int X = 0; X < W; ++X)
      for (int Y = 0; Y < H; ++Y) {
        TChar& C = G[X][Y];
        // Moves one step towards 0 from either side, so a highlighted trail keeps its sign until
        // it is dark.
        if (C.Visible > 0)
          --C.Visible;
        else if (C.Visible < 0)
          ++C.Visible;
        if (C.HighLighted > 0) --C.HighLighted;
        if (C.BlackTemp > 0) --C.BlackTemp;
        if (C.BlackTempVisible > 0) --C.BlackTempVisible;
      }
    if (RandomChange)
      for (int I = 0; I < Params.NB_NEW_GLYPH; ++I) {
        // Separate statements fix the order of the draws. As two arguments of one call they could
        // be evaluated in either order.
        const int X = Random(W);
        const int Y = Random(H);
        At(X, Y).CharNum = Random(48);
        At(X, Y).Changing = SPEED_MAX;
      }
  }

  void EndingClamp() {
    for (int X = 0; X < W; ++X) {
      // Limits how many steps each cell may still glow. With R = 5 and V = 2, row 0 keeps at most
      // 5 and row 10 at most 25, so a column darkens from the top down at its own pace.
      const int R = Random(20);
      const int V = Random(SPEED_MAX - 2) + 1;
      for (int Y = 0; Y < H; ++Y) {
        const int L = Y * V + R;
        if (G[X][Y].Visible > L) G[X][Y].Visible = L;
        if (G[X][Y].Visible < -L) G[X][Y].Visible = -L;
      }
    }
    for (int I = 0; I < FNbRow; ++I) {
      // Rows with a height of 20 or less make no draw here, so the number of draws depends on the
      // rows.
      if (Rows[I].Height > 20) Rows[I].Height = 10 + Random(10);
      // Our decision: a letter that has only just started keeps falling.
      const bool Letter = Rows[I].FChar != ' ' && Rows[I].FChar != 0;
      // A head at H + 3 is below the grid, so the row counts as finished and can carry a letter.
      if (Rows[I].Y < 3 && !Letter) Rows[I].Y = H + 3;
    }
    FNbIter = 0;
    State = msFallEnding;
  }

  // Positions count from 1 and the text from 0. An underscore is a gap, and positions past the end
  // of the text are no letters.
  bool IsLetter(int I) const { return I <= int(EndText.size()) && EndText[I - 1] != '_'; }
  bool AllStarted() const {
    // Looks no further than the grid is wide, so letters past the right edge do not hold up the
    // ending.
    for (int I = 1; I <= W; ++I)
      if (IsLetter(I) && !EndTextInit[I]) return false;
    return true;
  }

  // m and k of step n; a grid without rows of cells (no division by 0) keeps m at 0.
  void Frame(int N, int& M, int& K) const {
    // The frame grows in the proportions of the grid. On 85 x 48 cells step 10 gives M = 850 / 96
    // = 8 columns and K = 5 rows on each side.
    M = H > 0 ? W * N / (2 * H) : 0;
    K = N / 2;
  }

  void StepIt(int LagCount) {
    const int Cx = W / 2, Cy = H / 2;
    int M = 0, K = 0;
    switch (State) {
      case msFalling:
        // The lag is worked off completely, even if a step changes the state, and a single frame
        // is drawn at the end.
        for (int Step = 0; Step < LagCount; ++Step) {
          RefreshChars(true);
          FNbIterations = FNbIterations + 1;
          // The three outcomes exclude each other: once the time is over neither draw is made, and
          // after a stop the frame's draw is left out.
          if (FNbIterations > FNbIterationsMax) {
            EndingClamp();
          } else if (Random(FChangingWindowFrequency) == 0) {
            State = msStopped;
            FNbIter = 0;
          } else if (Random(FChangingWindowFrequency2) == 0) {
            State = msOpeningNewWindow2;
            FNbIter = 0;
          }
          for (int I = 0; I < FNbRow; ++I) RowStepIt(Rows[I], true);
          for (TReferenceShortRow& S : ShortRows) {
            // Drawn for every short row, inactive ones included, before the step decides whether
            // it matters.
            const bool R = Random(300) == 0;
            ShortStepIt(S, R);
          }
        }
        DrawAll();
        break;
      case msFallEnding: {
        for (int Step = 0; Step < LagCount; ++Step) {
          // No random glyph changes while the rain drains, so these draws are missing here.
          RefreshChars(false);
          // Our decision: without active rows no letter can start.
          if (!AllStarted() && FNbRow > 0) {
            int I;
            // Guesses positions until one holds a letter that has not started. The condition above
            // guarantees that there is one, so the loop ends.
            do I = Random(W) + 1;
            while (!IsLetter(I) || EndTextInit[I]);
            // Looks for a finished row to carry the letter, in at most 200 tries. The first one
            // found is used and the search ends even if its column is taken; the letter then stays
            // open for a later step.
            for (int Draw = 0; Draw < 200; ++Draw) {
              TReferenceRow& R = Rows[Random(FNbRow)];
              if (R.Y >= H) {
                EndTextInit[I] = RowInit(R, I - 1, EndText[I - 1]);
                break;
              }
            }
          }
          // Rows are not restarted, so they run out one after another and become free for letters.
          for (int I = 0; I < FNbRow; ++I) RowStepIt(Rows[I], false);
        }
        int Lit = 0, Letters = 0;
        for (int X = 0; X < W; ++X)
          for (int Y = 0; Y < H; ++Y) Lit += G[X][Y].Visible != 0;
        // Landed letters may still glow, so as many lit cells as the text has letters are
        // accepted: six for the default text.
        for (const char C : EndText) Letters += C != '_';
        // Our decision: the ending also waits for every letter under way to land.
        bool Falling = false;
        // A landed letter is parked at H + 1 and no longer counts. Rain rows still above the
        // bottom do not delay the end here.
        for (int I = 0; I < FNbRow; ++I)
          if (Rows[I].FChar != ' ' && Rows[I].FChar != 0 && Rows[I].Y < H) Falling = true;
        if ((AllStarted() || FNbRow == 0) && !Falling && Lit <= Letters) {
          for (int X = 0; X < W; ++X)
            for (int Y = 0; Y < H; ++Y)
              if (!G[X][Y].IsLatin) G[X][Y].Visible = 0;
          State = msFallEnded;
          FNbIter = 0;
        }
        DrawAll();
        break;
      }
      case msFallEnded:
        // Nothing is drawn in this state. The lag counts in full, so the text stands for 201 steps
        // however they are split into ticks.
        FNbIter = FNbIter + LagCount;
        if (FNbIter >= 201) ++Switches;
        break;
      case msOpeningNewWindow:
        // Unlike falling, this loop stops as soon as the state changes, so the rest of a late tick
        // is dropped.
        for (int Step = 0; Step < LagCount && State == msOpeningNewWindow; ++Step) {
          for (int I = 0; I < FNbRow; ++I) RowStepIt(Rows[I], true);
          Frame(FNbIter, M, K);
          // Left and top belong to the square, right and bottom do not. On 85 columns step 0
          // covers 38 to 44, seven cells wide.
          const int OL = Cx - 4 - M, OT = Cy - 4 - K, OR = Cx + 3 + M, OB = Cy + 3 + K;
          const int IL = Cx - 1 - M, IT = Cy - 1 - K, IR = Cx + M, IB = Cy + K;
          // The window has outgrown the grid on some side. On 85 x 48 cells that happens at step
          // 42, where the top is 24 - 4 - 21 = -1.
          if (OL < 0 || OR >= W || OT < 0 || OB >= H) {
            State = msFalling;
          } else {
            for (int X = 0; X < W; ++X)
              for (int Y = 0; Y < H; ++Y) {
                const bool Outer = OL <= X && X < OR && OT <= Y && Y < OB;
                const bool Inner = IL <= X && X < IR && IT <= Y && Y < IB;
                if (Outer && !Inner) G[X][Y].HighLighted = SPEED_MAX - 1;
                // Everything outside the square is darkened, while the cells inside the frame keep
                // showing the rain.
                if (!Outer) G[X][Y].Visible = 0, G[X][Y].HighLighted = 0;
              }
          }
          RefreshChars(true);
          FNbIter = FNbIter + 1;
        }
        DrawAll();
        break;
      case msOpeningNewWindow2:
        for (int Step = 0; Step < LagCount; ++Step) {
          for (int I = 0; I < FNbRow; ++I) RowStepIt(Rows[I], true);
          Frame(FNbIter, M, K);
          for (int X = 0; X < W; ++X)
            for (int Y = 0; Y < H; ++Y) {
              const bool Outer =
                  Cx - 4 - M <= X && X <= Cx + 3 + M && Cy - 4 - K <= Y && Y <= Cy + 3 + K;
              // Both ends belong to the frame here, so the outer square starts eight cells wide,
              // not seven as in the opening window.
              const bool Inner = Cx - 1 - M <= X && X <= Cx + M && Cy - 1 - K <= Y && Y <= Cy + K;
              TChar& C = G[X][Y];
              // Only cells that already show something are highlighted, so the frame passes over
              // the rain without lighting dark places. Cells outside are left as they are.
              if (Outer && !Inner && (C.HighLighted > 0 || C.Visible > 0 || C.BlackTempVisible > 0))
                C.HighLighted = SPEED_MAX - 1;
            }
          RefreshChars(true);
          FNbIter = FNbIter + 1;
        }
        DrawAll();
        Frame(FNbIter, M, K);
        // Tested after the drawing with the step already counted on. On 48 rows this is true after
        // 42 ticks: 24 - 21 - 4 = -1.
        if (Cx - M - 4 < 0 || Cy - K - 4 < 0) State = msFalling;
        break;
      case msStopped:
        if (FNbIter == 0) {
          for (int X = 0; X < W; ++X)
            for (int Y = 0; Y < H; ++Y) {
              TChar& C = G[X][Y];
              // The sign is dropped, so highlighted trails fade like ordinary ones, and all lit
              // cells go dark together.
              if (C.Visible != 0) C.Visible = 6;
              if (C.HighLighted > 0) C.HighLighted = SPEED_MAX - 1;
              C.BlackTemp = 0;
            }
          FNbIter = 1;
        } else if (FNbIter <= 7) {
          for (int X = 0; X < W; ++X)
            for (int Y = 0; Y < H; ++Y) {
              TChar& C = G[X][Y];
              if (C.Visible > 0)
                --C.Visible;
              else if (C.Visible < 0)
                ++C.Visible;
            }
          // Runs for counter values 1 to 7, which makes the seven frames of the fade. The values 8
          // to 50 then wait without drawing.
          FNbIter = FNbIter + 1;
          DrawAll();
        } else if (FNbIter <= 50) {
          FNbIter = FNbIter + 1;
        } else {
          // The rain goes on with a new row count and pace, in the order of draws used by
          // NewSequence. FNbIterations is not reset, so stops do not lengthen the total falling
          // time.
          DrawRowCount();
          DrawInterval();
          TimerInterval = FInterval;
          ChangingFrequencies();
          State = msOpeningNewWindow;
          FNbIter = 0;
        }
        break;
      case msDejaVu:
        break;
    }
  }

  // Our decision: the draw is made, but an ending is not reopened.
  void OpenWindow() {
    // The draw comes before the check of the state, so the generator moves on by one number
    // whether the key has an effect or not.
    const TZelmorState Next = Random(2) == 0 ? msOpeningNewWindow2 : msStopped;
    if (State == msFallEnding || State == msFallEnded) return;
    State = Next;
    FNbIter = 0;
  }
  void EndIt() { EndingClamp(); }

  void DrawAll() {
    LastFrame.clear();
    for (int X = 0; X < W; ++X)
      for (int Y = 0; Y < H; ++Y) {
        TChar& C = G[X][Y];
        int Num = C.CharNum, Style = -1;
        // Brightness depends on the size of Visible alone; the sign matters only for the steady
        // glyph further down.
        const int Magnitude = C.Visible < 0 ? -C.Visible : C.Visible;
        // The order of the tests is the rule: a letter wins over a highlight, a highlight over a
        // dark section, and that over the normal brightness.
        if (C.IsLatin) {
          Num = C.CharNum % 48, Style = 6 + C.CharNum / 48;
        } else if (C.HighLighted > SPEED_MAX) {
          Style = 5;
        } else if (C.HighLighted > 0) {
          Style = 4;
        } else if (C.BlackTemp > 0) {
          if (C.BlackTempVisible > 5)
            Style = 1;
          else if (C.BlackTempVisible > 0)
            Style = 0;
        } else if (Magnitude > 10) {
          if (C.Changing > 0) {
            Style = 3;
            // Goes down only when the glyph is drawn in this style, so it counts frames and not
            // steps. A late tick lowers it once.
            C.Changing = C.Changing - 1;
          } else {
            Style = C.Visible > 0 ? 2 : 4;
          }
        } else if (Magnitude > 5) {
          Style = 1;
        } else if (Magnitude > 0) {
          Style = 0;
        }
        if (Style >= 0) LastFrame.push_back({Num, 12 * X, 16 * Y, Style});
      }
    ++Frames;
  }
};

// The first difference between the scene and the literal reading, or "".
std::string Difference(TTestEmulator& E, const TReferenceRain& S, const TRecordingHost& Host,
                       const platform::TDXTimer& Timer) {
  // Builds the message for a number that differs. The checks go from state and counters to cells
  // and rows, so the report names the simplest difference first.
  auto Say = [](const char* What, long long Got, long long Want) {
    return std::string(What) + ": " + std::to_string(Got) + ", the reference gives " +
           std::to_string(Want);
  };
  if (E.ZelmorState() != S.State) return Say("state", E.ZelmorState(), S.State);
  if (E.NbRow() != S.FNbRow) return Say("FNbRow", E.NbRow(), S.FNbRow);
  if (E.NbRowCreated() != int(S.Rows.size())) return Say("rows", E.NbRowCreated(), S.Rows.size());
  if (E.NbShortRow() != int(S.ShortRows.size()))
    return Say("short rows", E.NbShortRow(), S.ShortRows.size());
  if (E.Interval() != S.FInterval) return Say("FInterval", E.Interval(), S.FInterval);
  if (Timer.Interval() != S.TimerInterval) return Say("timer", Timer.Interval(), S.TimerInterval);
  if (E.NbIter() != S.FNbIter) return Say("FNbIter", E.NbIter(), S.FNbIter);
  if (E.NbIterations() != S.FNbIterations)
    return Say("FNbIterations", E.NbIterations(), S.FNbIterations);
  if (E.NbIterationsMax() != S.FNbIterationsMax)
    return Say("FNbIterationsMax", E.NbIterationsMax(), S.FNbIterationsMax);
  if (Host.Frames != S.Frames) return Say("frames", Host.Frames, S.Frames);
  if (Host.Switches != S.Switches) return Say("scene switches", Host.Switches, S.Switches);
  if (Host.Frame != S.LastFrame) return "the last frame's glyphs differ";
  for (int I = 1; I <= S.W; ++I)
    if (E.LetterStarted(I) != S.EndTextInit[I])
      return Say("EndTextInit at position", I, S.EndTextInit[I]);
  // Turns a cell into a tuple for printing; the comparison itself uses the cell's own operator.
  auto Fields = [](const TChar& C) {
    return std::tuple(C.IsLatin, C.CharNum, C.Changing, C.HighLighted, C.Visible, C.BlackTemp,
                      C.BlackTempVisible);
  };
  for (int X = 0; X < S.W; ++X)
    for (int Y = 0; Y < S.H; ++Y)
      if (!(E.TheZelmor[X][Y] == S.G[X][Y]))
        return "cell " + std::to_string(X) + "," + std::to_string(Y) + " (IsLatin, CharNum, " +
               "Changing, HighLighted, Visible, BlackTemp, BlackTempVisible): " +
               ::testing::PrintToString(Fields(E.TheZelmor[X][Y])) + ", the reference gives " +
               ::testing::PrintToString(Fields(S.G[X][Y]));
  // Covers the whole pool, since an inactive row can become active after a stop and would then
  // bring its old values into the rain.
  for (int I = 0; I < int(S.Rows.size()); ++I) {
    TRow& A = E.Row(I);
    const TReferenceRain::TReferenceRow& B = S.Rows[I];
    const auto Got = std::tuple(A.X, A.Y, A.Speed, A.Pos, A.Height, A.Y1(), A.Y2(), A.Highlight(),
                                int(A.Letter()));
    const auto Want =
        std::tuple(B.X, B.Y, B.Speed, B.Pos, B.Height, B.FY1, B.FY2, B.FHighlight, int(B.FChar));
    if (Got != Want)
      return "row " + std::to_string(I) + " (X, Y, Speed, Pos, Height, FY1, FY2, FHighlight, " +
             "FChar): " + ::testing::PrintToString(Got) + ", the reference gives " +
             ::testing::PrintToString(Want);
  }
  for (int I = 0; I < int(S.ShortRows.size()); ++I) {
    const TShortRow& A = E.ShortRow(I);
    const TReferenceRain::TReferenceShortRow& B = S.ShortRows[I];
    // Compared as one tuple, so the message shows all the fields of the row side by side.
    const auto Got = std::tuple(A.X, A.Y1, A.Y2, A.Speed, A.Pos);
    const auto Want = std::tuple(B.X, B.Y1, B.Y2, B.Speed, B.Pos);
    if (Got != Want)
      return "short row " + std::to_string(I) +
             " (X, Y1, Y2, Speed, Pos): " + ::testing::PrintToString(Got) +
             ", the reference gives " + ::testing::PrintToString(Want);
  }
  return "";
}

struct TLockstepCase {
  const char* Name;
  std::function<void(TZelmorSettings&)> Edit;
  int SW, SH;
  int MaxLag;       // lags are 1 to MaxLag, from a generator of the test's own
  int KeyPercent;   // chance per tick of Delete or End between ticks
  int Rains;        // whole rains to run, each to its scene switch
  int Seeds;        // how many of the seeds 1, 99 and 4242 to run
  bool EveryState;  // the run must tick in each of the six states that transitions reach
};

void PrintTo(const TLockstepCase& C, std::ostream* Os) {
  *Os << C.Name;
}

// Runs each case on the real scene and on TReferenceRain and stops at the first tick on which they
// differ.
class CodeLockstep : public CodeTest, public ::testing::WithParamInterface<TLockstepCase> {};

TEST_P(CodeLockstep, DrawsAndStepsLikeTheReference) {
  const TLockstepCase& C = GetParam();
  TZelmorSettings Settings;
  C.Edit(Settings);
  Params = DeriveParameters(Settings, C.SW, C.SH);
  const uint32_t SEEDS[] = {1u, 99u, 4242u};
  for (int K = 0; K < C.Seeds; ++K) {
    const uint32_t Seed = SEEDS[K];
    SCOPED_TRACE("seed " + std::to_string(Seed));
    // A new model starts with zero frames and switches, so the host's counters have to start from
    // zero as well.
    Host = TRecordingHost{};
    RandSeed(Seed);
    E = std::make_unique<TTestEmulator>(Params, Host, Timer);
    TReferenceRain S(Params);
    // Runs one operation on both from the same generator state.
    auto Both = [&](const char* What, const std::function<void()>& OnScene,
                    const std::function<void()>& OnReference) {
      // The scene draws first, then the generator is set back and the model draws from the same
      // state. If both end in the same state, the next operation simply goes on from there.
      const uint32_t Before = GetRandSeed();
      OnScene();
      const uint32_t After = GetRandSeed();
      RandSeed(Before);
      OnReference();
      // Checked before the values, because a different number of draws is the cause and different
      // cells usually its result.
      if (GetRandSeed() != After) return std::string(What) + ": the draws differ";
      return Difference(*E, S, Host, Timer);
    };
    std::minstd_rand Driver(Seed);  // lags and keys, apart from the scene's generator
    std::set<TZelmorState> Ticked;
    // Later rains start on the same scene and model without rebuilding them, so what NewSequence
    // leaves over from the last rain is compared too.
    for (int Rain = 0; Rain < C.Rains; ++Rain) {
      std::string Diff = Both(
          "NewSequence", [&] { E->NewSequence(); }, [&] { S.NewSequence(); });
      ASSERT_EQ(Diff, "") << "rain " << Rain << ", NewSequence";
      // Switches counts over all rains, so rain 0 ends when it reaches 1 and rain 1 when it
      // reaches 2.
      for (int T = 1; S.Switches == Rain; ++T) {
        ASSERT_LT(T, 200000) << "no end in state " << StateName(S.State);
        const int Key = int(Driver() % 1000);
        // Key runs from 0 to 999. With 1 percent the values 0 to 9 press a key: the five even ones
        // End, the five odd ones Delete.
        if (Key < C.KeyPercent * 10) {
          const bool End = Key % 2 == 0;
          Diff = End ? Both(
                           "EndIt", [&] { E->EndIt(); }, [&] { S.EndIt(); })
                     : Both(
                           "OpenWindow", [&] { E->OpenWindow(); }, [&] { S.OpenWindow(); });
          ASSERT_EQ(Diff, "") << "rain " << Rain << ", tick " << T;
        }
        const int Lag = 1 + int(Driver() % C.MaxLag);
        // Kept from before the step, so the message names the state that ran and not the one it
        // led to.
        const TZelmorState From = S.State;
        Ticked.insert(From);
        Diff = Both(
            "StepIt", [&] { E->StepIt(Timer, Lag); }, [&] { S.StepIt(Lag); });
        ASSERT_EQ(Diff, "") << "rain " << Rain << ", tick " << T << " from state "
                            << StateName(From) << " with LagCount " << Lag;
      }
    }
    if (C.EveryState) {
      // Every state except msDejaVu, which no transition reaches.
      EXPECT_EQ(Ticked.size(), 6u) << "the run did not tick in every state";
    }
  }
}

const TLockstepCase LOCKSTEP_CASES[] = {
    // Short rains with a stop or a growing frame every two or three seconds.
    {"Defaults1024",
     [](TZelmorSettings& S) { S.FallingCodeDuration = 4, S.ChangingWindowFrequency = 58; }, 1024,
     768, 1, 0, 2, 2, true},
    {"LateTicks800",
     [](TZelmorSettings& S) { S.FallingCodeDuration = 6, S.ChangingWindowFrequency = 57; }, 800,
     600, 4, 0, 2, 2, true},
    // Delete and End at any moment, on the widest grid (a pool of 392 rows).
    {"KeysWidest1920",
     [](TZelmorSettings& S) { S.FallingCodeDuration = 3, S.ChangingWindowFrequency = 58; }, 1920,
     1200, 3, 1, 1, 1, true},
    {"DenseFast",
     [](TZelmorSettings& S) {
       S.CharacterDensity = 46, S.CharacterDensityDelta = 4, S.FallingSpeed = 58,
       S.FallingSpeedDelta = 4, S.FallingCodeDuration = 1;
     },
     1280, 1024, 6, 0, 1, 2, false},
    {"TextLongerThanTheGrid",
     [](TZelmorSettings& S) {
       // The grid has 66 columns: THE_END stands in positions 41 to 47, some of the x fit behind
       // it and the others lie past the edge. The text is longer than 160, so the cut is tested as
       // well.
       S.FallingText = std::string(40, '_') + "THE_END" + std::string(150, 'x');
       S.FallingCodeDuration = 2;
     },
     800, 600, 2, 0, 1, 3, false},
    {"LowGridOfFourRows", [](TZelmorSettings& S) { S.FallingCodeDuration = 2; }, 480, 64, 3, 1, 1,
     3, false},
    {"NarrowGridOfTwoColumns", [](TZelmorSettings& S) { S.FallingCodeDuration = 2; }, 24, 768, 3, 1,
     1, 3, false},
    {"NoColumns", [](TZelmorSettings& S) { S.FallingCodeDuration = 1; }, 11, 768, 3, 1, 1, 3,
     false},
    {"NoRowsOfCells", [](TZelmorSettings& S) { S.FallingCodeDuration = 1; }, 800, 15, 3, 1, 1, 3,
     false},
    // Negative spreads act as 0; the duration is 1 - (-1) = 2 seconds.
    {"NegativeValues",
     [](TZelmorSettings& S) {
       S.CharacterDensityDelta = -5, S.FallingSpeedDelta = -3, S.FallingCodeDurationDelta = -1;
       S.FallingCodeDuration = 1;
     },
     1024, 768, 2, 1, 1, 2, false},
};

INSTANTIATE_TEST_SUITE_P(Code, CodeLockstep, ::testing::ValuesIn(LOCKSTEP_CASES),
                         [](const auto& Info) { return std::string(Info.param.Name); });

}  // namespace
}  // namespace zelmor
