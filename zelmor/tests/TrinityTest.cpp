/*
 * Runs the letter-typing scene against a recording host and a simulated clock, one timer tick at a
 * time. NewSequence clears the screen and sets the first pause; after that each tick draws,
 * presents a frame and leaves the next interval on the timer. A line is typed one letter per tick
 * with the cursor behind it, then blinks ten times, and the tick after that starts the next line
 * or asks the host for the switch. Pauses come from the shared random generator, so its seed
 * decides the intervals.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "platform/FrameTimer.h"
#include "platform/Random.h"
#include "zelmor/core/Global.h"
#include "zelmor/core/Trinity.h"
#include "zelmor/tests/SceneRecorder.h"

namespace {

using namespace zelmor::testing;

using zelmor::TTrinityText;

using TTick = TTickRecord;

class TrinityTextTest : public ::testing::Test {
 protected:
  static constexpr uint32_t SEED = 20240511;

  // Must be declared before Timer, which is constructed from it.
  platform::TSimClock Clock;
  platform::TDXTimer Timer{Clock};
  TRecordingHost Host;

  void SetUp() override { platform::RandSeed(SEED); }

  TTick Tick() { return RunTick(Clock, Timer, Host); }

  // Ticks until the scene asks for the switch; gives up after Limit ticks.
  std::vector<TTick> RunToSwitch(int Limit = 10000) {
    // A switch count left from an earlier run would end the loop at once, so a test that runs
    // several scenes sets Host.Switches back to 0. The tick that asks for the switch is the last
    // one in the result.
    std::vector<TTick> Ticks;
    while (Host.Switches == 0 && int(Ticks.size()) < Limit) Ticks.push_back(Tick());
    return Ticks;
  }
};

TEST_F(TrinityTextTest, FiveLetterLineIsTypedBlinkedAndHandedBack) {
  TTrinityText Scene(Host, 70, {"Hello"}, Timer);
  Scene.NewSequence();
  ASSERT_EQ(Host.Draws, std::vector<TDraw>{Clear()}) << "the scene starts on a cleared screen";
  Host.Draws.clear();

  const std::vector<TTick> Ticks = RunToSwitch();
  ASSERT_EQ(Ticks.size(), 16u) << "five letters, ten blinks, one closing tick";
  // Cells are 20 wide and the first letter stands at 20, so letter 5 is at 100 and the cursor
  // behind it at 120, where it then blinks.
  for (int N = 1; N <= 5; ++N)
    EXPECT_EQ(Ticks[N - 1].Draws, (std::vector<TDraw>{Alpha("Hello"[N - 1], 20 * N, 3),
                                                      Alpha(CURSOR, 20 * (N + 1), 3)}))
        << "letter " << N;
  for (int B = 0; B < 10; ++B) {
    const char Expected = B % 2 == 0 ? CURSOR : ' ';
    EXPECT_EQ(Ticks[5 + B].Draws, std::vector<TDraw>{Alpha(Expected, 120, 3)}) << "blink " << B;
  }
  EXPECT_EQ(Ticks[15].Draws, std::vector<TDraw>{Clear()});
  EXPECT_TRUE(Ticks[15].Switched);
  EXPECT_EQ(Host.Switches, 1);
}

TEST_F(TrinityTextTest, IntervalsFollowTheTypingAndBlinkingPhases) {
  TTrinityText Scene(Host, 70, {"abc", "de"}, Timer);
  Scene.NewSequence();
  EXPECT_EQ(Timer.Interval(), 40) << "the first letter waits the fixed pause";
  const std::vector<TTick> Ticks = RunToSwitch();

  // The pause after a letter and after a blink is drawn anew each time, in
  // the order the ticks happen; replaying the generator gives the same pauses.
  platform::RandSeed(SEED);
  // At speed 70 a pause lies between 40 and 239. The replay matches only while the scene draws one
  // number per pause and none elsewhere, such as in NewSequence.
  auto Pause = [] { return 40 + platform::Random(200); };
  std::vector<int> Expected;
  for (int Letters : {3, 2}) {
    for (int N = 1; N < Letters; ++N) Expected.push_back(Pause());
    Expected.insert(Expected.end(), 10, 100);  // the last letter and nine of ten blinks
    Expected.push_back(Pause());               // the pause after the tenth blink
  }
  std::vector<int> Actual;
  // The closing tick is left out because no pause is expected after it. That leaves 25 intervals:
  // 2 + 10 + 1 for "abc" and 1 + 10 + 1 for "de".
  for (size_t I = 0; I + 1 < Ticks.size(); ++I) Actual.push_back(Ticks[I].Interval);
  EXPECT_EQ(Actual, Expected) << "seed " << SEED;
  for (int Interval : Actual) {
    EXPECT_GE(Interval, 40);
    EXPECT_LT(Interval, 240);
  }
}

TEST_F(TrinityTextTest, WritingSpeedSetsThePauseRange) {
  struct TCase {
    int WritingSpeed;
    int Least;
    int Most;
  };
  // Both cases and the 40 to 239 of speed 70 fit a least pause of 110 - speed and a range of 550 -
  // 5 * speed: speed 40 gives 70 and 350, so at most 70 + 349 = 419.
  for (const TCase& C : {TCase{40, 70, 419}, TCase{100, 10, 59}}) {
    platform::RandSeed(SEED);
    TTrinityText Scene(Host, C.WritingSpeed, {std::string(400, 'x')}, Timer);
    Scene.NewSequence();
    int Least = 1 << 30, Most = 0;
    // Stops one short of the 400 letters, since the last letter is followed by the fixed blink
    // interval and not by a random pause.
    for (int N = 1; N < 400; ++N) {
      const int Interval = Tick().Interval;
      Least = std::min(Least, Interval);
      Most = std::max(Most, Interval);
    }
    EXPECT_GE(Least, C.Least) << "speed " << C.WritingSpeed << ", seed " << SEED;
    EXPECT_LE(Most, C.Most) << "speed " << C.WritingSpeed << ", seed " << SEED;
    // For speed 40 a tenth of the span is 349 / 10 = 34, so some pause must be below 104 and some
    // above 385.
    EXPECT_LT(Least, C.Least + (C.Most - C.Least) / 10) << "the pause should use its range";
    EXPECT_GT(Most, C.Most - (C.Most - C.Least) / 10) << "the pause should use its range";
  }
}

TEST_F(TrinityTextTest, WritingSpeedsOfHandEditedSettingsBeyondTheRangeStillTypeTheLine) {
  // The settings are read without clamping; pauses from such speeds are
  // odd, but the letter is typed as usual.
  for (const int WritingSpeed : {INT_MIN, INT_MAX, -1900000000}) {
    Host.Switches = 0;
    Host.Draws.clear();
    TTrinityText Scene(Host, WritingSpeed, {"ab"}, Timer);
    Scene.NewSequence();
    // The run needs 13 ticks; the low limit makes a stalled scene fail soon.
    const std::vector<TTick> Ticks = RunToSwitch(100);
    ASSERT_EQ(Ticks.size(), 2u + 10u + 1u) << "speed " << WritingSpeed;
    EXPECT_EQ(Ticks[0].Draws, (std::vector<TDraw>{Alpha('a', 20, 3), Alpha(CURSOR, 40, 3)}));
    EXPECT_EQ(Ticks[1].Draws, (std::vector<TDraw>{Alpha('b', 40, 3), Alpha(CURSOR, 60, 3)}));
  }
}

TEST_F(TrinityTextTest, EachLineStartsOnAClearedScreenAndEmptyLinesArePassedOver) {
  TTrinityText Scene(Host, 70, {"ab", "", "", "c"}, Timer);
  Scene.NewSequence();
  std::vector<TTick> Ticks = RunToSwitch();
  ASSERT_EQ(Ticks.size(), 2u + 10u + 1u + 10u + 1u);

  const TTick& FirstOfNextLine = Ticks[12];
  // One clear for each of the two empty lines and one for "c", all within the tick that types its
  // letter.
  EXPECT_EQ(FirstOfNextLine.Draws, (std::vector<TDraw>{Clear(), Clear(), Clear(), Alpha('c', 20, 3),
                                                       Alpha(CURSOR, 40, 3)}))
      << "the empty lines show nothing but a cleared screen";
  EXPECT_EQ(Ticks[13].Draws.front(), Alpha(CURSOR, 40, 3)) << "the blink follows the last line";
}

TEST_F(TrinityTextTest, NoLinesEndsAtTheFirstTickAfterOneClearedFrame) {
  TTrinityText Scene(Host, 70, {}, Timer);
  Scene.NewSequence();
  const TTick First = Tick();
  EXPECT_TRUE(First.Switched);
  // Nothing was typed, so this closing tick does not clear again, unlike the one that follows a
  // blinked line.
  EXPECT_TRUE(First.Draws.empty());
  EXPECT_EQ(Host.Draws, std::vector<TDraw>{Clear()});
  EXPECT_EQ(Host.Frames, 1);
}

TEST_F(TrinityTextTest, CharactersTheFontCannotShowArePassedOver) {
  // The second line holds two bytes above 127 and nothing the font can show, so it must pass like
  // an empty line.
  TTrinityText Scene(Host, 70, {"a\tb\x01", "\xC3\xA9", "c"}, Timer);
  Scene.NewSequence();
  const std::vector<TTick> Ticks = RunToSwitch();
  ASSERT_EQ(Host.Switches, 1) << "typing must not stall";

  std::string Typed;
  std::vector<int> Xs;
  // Cursor and space are skipped because the blink draws them too.
  for (const TTick& T : Ticks)
    for (const TDraw& D : T.Draws)
      if (D.Call == 'A' && D.Ch != CURSOR && D.Ch != ' ') Typed += D.Ch, Xs.push_back(D.X);
  EXPECT_EQ(Typed, "abc");
  // 'b' directly follows 'a' at 40: a dropped character leaves no gap.
  EXPECT_EQ(Xs, (std::vector<int>{20, 40, 20}));
  EXPECT_EQ(Ticks.size(), 2u + 10u + 1u + 10u + 1u) << "no tick is spent on a dropped character";
}

TEST_F(TrinityTextTest, EndItReturnsToTheCodeRainInEveryPhase) {
  struct TCase {
    const char* Phase;
    int TicksBefore;
  };
  // "ab": ticks 1-2 type, 3-12 blink, 13 types the next line.
  for (const TCase& C : {TCase{"before the first tick", 0}, TCase{"typing", 1},
                         TCase{"blinking", 5}, TCase{"next line", 13}}) {
    Host.Switches = 0;
    TTrinityText Scene(Host, 70, {"ab", "cd"}, Timer);
    Scene.NewSequence();
    for (int I = 0; I < C.TicksBefore; ++I) Tick();
    ASSERT_EQ(Host.Switches, 0) << C.Phase;
    // The switch must be asked for within this call, without waiting for another tick.
    Scene.EndIt();
    EXPECT_EQ(Host.Switches, 1) << C.Phase;
  }
}

TEST_F(TrinityTextTest, ARunAfterAnInterruptedBlinkFinishesThatBlinkFirst) {
  TTrinityText Scene(Host, 70, {"ab"}, Timer);
  Scene.NewSequence();
  for (int I = 0; I < 2 + 3; ++I) Tick();  // two letters, three of ten blinks
  Scene.EndIt();

  Host.Draws.clear();
  Scene.NewSequence();
  EXPECT_EQ(Host.Draws, std::vector<TDraw>{Clear()});
  EXPECT_EQ(Timer.Interval(), 40);
  std::vector<TDraw> Blinks;
  for (int I = 0; I < 7; ++I) {
    const TTick T = Tick();
    Blinks.insert(Blinks.end(), T.Draws.begin(), T.Draws.end());
    // The fixed 40 replaces the usual 100 between blinks; the interval after the last blink is not
    // checked here.
    if (I < 6) {
      EXPECT_EQ(T.Interval, 40) << "blink " << I;
    }
  }
  // Three of ten blinks were done; the seven left run at the fixed pause in
  // the first cell, then typing starts over.
  std::vector<TDraw> Expected;
  // Count is the number of blinks still to come after this one. A full blink runs from 9 down to 0
  // with the cursor on odd counts, so after three blinks it goes on at 6 with a blank.
  for (int Count = 6; Count >= 0; --Count)
    Expected.push_back(Alpha(Count % 2 ? CURSOR : ' ', 20, 3));
  EXPECT_EQ(Blinks, Expected);
  // Typing begins at the first letter again, and without another clear, since NewSequence has
  // already cleared the screen.
  EXPECT_EQ(Tick().Draws, (std::vector<TDraw>{Alpha('a', 20, 3), Alpha(CURSOR, 40, 3)}));
}

}  // namespace
