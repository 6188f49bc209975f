/*
 * Drives the phone trace scene tick by tick on a simulated clock and checks what it draws, the
 * timer interval it sets and when it asks the host to switch scenes. A run types three status
 * lines with blinking after each, searches for the digits of the number, then either blinks the
 * cursor after the whole number or breaks off with a banner. Chance decides the search, and it
 * comes from one global generator, so a test that needs a certain outcome seeds it, builds the
 * scene, starts it and only then ticks. Helpers collect the ticks and look for seeds that lead to
 * a wanted ending.
 */
#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "platform/FrameTimer.h"
#include "platform/Random.h"
#include "zelmor/core/Global.h"
#include "zelmor/core/Phone.h"
#include "zelmor/tests/SceneRecorder.h"

namespace {

using namespace zelmor::testing;

using zelmor::TPhoneSequence;

// The number row is row 4 of the text grid: 3 + 20 * 4 = 83. The status lines lie above it, at 3,
// 23 and 43.
constexpr int NUMBER_ROW_Y = 83;

// A tick of the trace, with what its drawing tells.
struct TTick : TTickRecord {
  // The digit field is drawn from the number row down.
  bool Searched() const {
    // Typed letters and cursors are 'A' draws too, but they stay above 83, and so does the final
    // cursor at 81. Black cells of the field start at 83, so the height tells the two apart.
    for (const TDraw& D : Draws)
      if (D.Call == 'N' || (D.Call == 'A' && D.Y >= NUMBER_ROW_Y)) return true;
    return false;
  }
  bool Banner() const {
    for (const TDraw& D : Draws)
      if (D.Call == 'S') return true;
    return false;
  }
  // The digits shown on the number row, by position.
  std::map<int, char> NumberRow() const {
    // Cells are 20 wide, so X below 200 means positions 0 to 9. The row goes on to the right of
    // them with ordinary field cells, which must not be counted as digits of the number.
    std::map<int, char> Row;
    for (const TDraw& D : Draws)
      if (D.Y == NUMBER_ROW_Y && D.X < 200) Row[D.X / 20] = D.Ch;
    return Row;
  }
};

// Clock is declared before Timer because the timer is built on it. DateTime reads Now at each
// call, so a test can change the time between two runs of the same scene.
class PhoneSequenceTest : public ::testing::Test {
 protected:
  platform::TSimClock Clock;
  platform::TDXTimer Timer{Clock};
  TRecordingHost Host;
  zelmor::TDateTimeText Now{"05-04-2024", "14:05:09"};
  zelmor::TDateTimeSource DateTime = [this] { return Now; };
  // A small digit field keeps the long runs quick: 20 columns, 2 rows.
  zelmor::TDerivedParameters Params = SmallDigitField();

  static zelmor::TDerivedParameters SmallDigitField() {
    zelmor::TDerivedParameters P;
    // Both values are the last index, not a count: columns 0 to 19 and rows 4 to 5 make the 20 by
    // 2 field.
    P.PHONE_WIDTH = 19;
    P.PHONE_HEIGHT = 5;
    return P;
  }

  // Starts each test from the same generator state, whatever ran before it.
  void SetUp() override { platform::RandSeed(1); }

  TTick Tick() { return {RunTick(Clock, Timer, Host)}; }

  // Ticks until Done holds for a tick or the scene switches; gives up after
  // Limit ticks. The last tick returned is the one Done held for.
  template <typename TDone>
  std::vector<TTick> RunUntil(TDone Done, int Limit = 5000) {
    std::vector<TTick> Ticks;
    const int Switches = Host.Switches;
    while (int(Ticks.size()) < Limit) {
      Ticks.push_back(Tick());
      if (Done(Ticks.back()) || Host.Switches > Switches) break;
    }
    return Ticks;
  }
  // The condition is never met, so only a scene switch or the tick limit ends the run.
  std::vector<TTick> RunToSwitch() {
    return RunUntil([](const TTick&) { return false; });
  }

  // Runs a whole trace with each seed from 1 up and returns the first seed
  // whose run ends as wanted; 0 when none does or a run never ends.
  uint32_t FindSeed(const std::string& Number, int Speed, bool WantBanner) {
    for (uint32_t Seed = 1; Seed <= 200; ++Seed) {
      platform::RandSeed(Seed);
      TPhoneSequence Scene(Params, Host, Number, Speed, Timer, DateTime);
      Scene.NewSequence();
      const int Switches = Host.Switches;
      bool Banner = false;
      for (const TTick& T : RunToSwitch()) Banner = Banner || T.Banner();
      Host.Draws.clear();
      // No switch means that the run used up its 5000 ticks. Seeds start at 1, which leaves 0 free
      // to report failure.
      if (Host.Switches == Switches) return 0;  // the trace never ended
      if (Banner == WantBanner) return Seed;
    }
    return 0;
  }
};

// The first line has 49 characters, so its last letter lands at x = 960 and the cursor blinks at
// 20 * 49 = 980. That last letter already sets the slower interval of 100, and the tenth blink
// sets it back to 10 for the next line.
TEST_F(PhoneSequenceTest, StatusLinesAreTypedAndFollowedByBlinking) {
  TPhoneSequence Scene(Params, Host, "5558462871", 50, Timer, DateTime);
  Scene.NewSequence();
  EXPECT_EQ(Host.Draws, std::vector<TDraw>{{'C'}});
  EXPECT_EQ(Timer.Interval(), 10);

  const std::vector<std::string> Lines = {"Call trans opt:received.05-04-2024 14:05 RBC:Log>",
                                          "WARNING: carrier anomaly", "Trace program: running"};
  for (int L = 0; L < 3; ++L) {
    const std::string& Line = Lines[L];
    const int Y = 3 + 20 * L, Length = int(Line.size());
    for (int N = 1; N <= Length; ++N) {
      const TTick T = Tick();
      ASSERT_EQ(T.Draws,
                (std::vector<TDraw>{Alpha(Line[N - 1], 20 * (N - 1), Y), Alpha(CURSOR, 20 * N, Y)}))
          << "line " << L << ", letter " << N;
      ASSERT_EQ(T.Interval, N == Length ? 100 : 10) << "line " << L << ", letter " << N;
    }
    for (int B = 0; B < 10; ++B) {
      const TTick T = Tick();
      // Even blinks show the cursor and odd ones erase it, so the tenth leaves the cell blank
      // before the next line starts.
      ASSERT_EQ(T.Draws, std::vector<TDraw>{Alpha(B % 2 ? ' ' : CURSOR, 20 * Length, Y)})
          << "line " << L << ", blink " << B;
      ASSERT_EQ(T.Interval, B == 9 ? 10 : 100) << "line " << L << ", blink " << B;
    }
  }
  const TTick Between = Tick();
  EXPECT_TRUE(Between.Draws.empty()) << "the tick after the last line only ends the typing";
  const TTick FirstSearch = Tick();
  EXPECT_TRUE(FirstSearch.Searched());
  EXPECT_EQ(FirstSearch.Interval, 10);
  EXPECT_EQ(Host.Switches, 0);
}

// One scene is started four times with a different time each, which shows that the line is built
// at the start of a run and not when the scene is constructed. In the last case the five
// characters are 1, 4, a letter outside ASCII, 0 and 5, so "1405" is typed.
TEST_F(PhoneSequenceTest, FirstLineIsRebuiltAtEachStartWithTheFirstFiveCharactersOfTheTime) {
  struct TCase {
    zelmor::TDateTimeText Now;
    std::string Line;
  };
  const TCase Cases[] = {
      {{"05-04-2024", "14:05:09"}, "Call trans opt:received.05-04-2024 14:05 RBC:Log>"},
      {{"12-31-99", "9:07:33 PM"}, "Call trans opt:received.12-31-99 9:07: RBC:Log>"},
      // Five characters, not five bytes: a letter outside ASCII counts as
      // one, and it is passed over, so typing goes on.
      {{"1-2-2025",
        "\xE5\x8D\x88"
        "10:05"},
       "Call trans opt:received.1-2-2025 10:0 RBC:Log>"},
      {{"2026-12-15",
        "14\xE6\x97\xB6"
        "05\xE5\x88\x86"
        "09\xE7\xA7\x92"},
       "Call trans opt:received.2026-12-15 1405 RBC:Log>"},
  };
  TPhoneSequence Scene(Params, Host, "5558462871", 50, Timer, DateTime);
  for (const TCase& C : Cases) {
    Now = C.Now;
    Scene.NewSequence();
    std::string Typed;
    // A typing tick draws a letter and the cursor after it.
    for (const TTick& T : RunUntil([](const TTick& T) { return T.Interval == 100; }))
      if (T.Draws.size() == 2) Typed += T.Draws.front().Ch;
    EXPECT_EQ(Typed, C.Line);
    Scene.EndIt();
  }
  // One switch for each EndIt, and none from the typing.
  EXPECT_EQ(Host.Switches, 4);
}

// Separators of more than one character, as in "2026. 12. 15.", shrink to one dash, and whatever
// follows the last number leaves no dash behind.
TEST(PhoneDateTest, LocaleDatesGetOneDashBetweenTheirParts) {
  struct TCase {
    std::string LocaleDate;
    std::string Shown;
  };
  const TCase Cases[] = {
      {"12/15/26", "12-15-26"},
      {"15.12.2026", "15-12-2026"},
      {"2026-12-15", "2026-12-15"},
      {"2026. 12. 15.", "2026-12-15"},
      // Year, month and day each followed by a letter outside ASCII.
      {"2026\xE5\xB9\xB4"
       "12\xE6\x9C\x88"
       "15\xE6\x97\xA5",
       "2026-12-15"},
      {"2026\xEB\x85\x84 12\xEC\x9B\x94 15\xEC\x9D\xBC", "2026-12-15"},
  };
  for (const TCase& C : Cases) EXPECT_EQ(zelmor::DashSeparated(C.LocaleDate), C.Shown);
}

// Reads the real clock and the machine's locale, so only the shape of the date can be checked, not
// its value.
TEST_F(PhoneSequenceTest, DateOfTheWallClockUsesDashes) {
  const std::string Date = zelmor::LocalDateTimeText().Date;
  EXPECT_FALSE(Date.empty());
  EXPECT_EQ(Date.find('/'), std::string::npos) << Date;
  EXPECT_EQ(Date.find('.'), std::string::npos) << Date;
  EXPECT_NE(Date.find('-'), std::string::npos) << Date;
}

// Checks every search tick of a run: the number row shows exactly the found
// positions with their digits, the columns of found positions are black, the
// others flicker, and positions are found one at a time.
void CheckSearch(const std::vector<TTick>& Ticks, const std::string& Number, int Columns,
                 int Rows) {
  std::set<int> FoundBefore;
  int HighLighted = 0;
  for (size_t K = 0; K < Ticks.size(); ++K) {
    const TTick& T = Ticks[K];
    if (!T.Searched()) continue;
    // The columns of found positions are black below the number row.
    std::set<int> Found;
    // Field columns repeat every ten positions, so black cells in column 3 and column 13 both mean
    // that position 3 is found.
    for (const TDraw& D : T.Draws)
      if (D.Call == 'A' && D.Y > NUMBER_ROW_Y) Found.insert(D.X / 20 % 10);
    for (const auto& [Position, Ch] : T.NumberRow()) {
      EXPECT_TRUE(Found.count(Position)) << "tick " << K << ": digit " << Position << " shown";
      // Must stop the function before the next line indexes the number.
      ASSERT_LT(size_t(Position), Number.size());
      EXPECT_EQ(Ch, Number[Position]) << "tick " << K;
    }
    // The converse of the loop above: a found position has to show its digit, unless the number is
    // blank there.
    for (int Position : Found) {
      if (size_t(Position) < Number.size() && Number[Position] != ' ') {
        EXPECT_TRUE(T.NumberRow().count(Position)) << "tick " << K << ": digit " << Position;
      }
    }
    // Found positions stay found. std::includes needs sorted ranges, which the sets provide.
    EXPECT_TRUE(std::includes(Found.begin(), Found.end(), FoundBefore.begin(), FoundBefore.end()));
    EXPECT_LE(Found.size(), FoundBefore.size() + 1) << "tick " << K;
    FoundBefore = Found;

    int LastX = 0;
    size_t Cells = 0;
    for (const TDraw& D : T.Draws) {
      if (D.Call == 'S') continue;
      EXPECT_GE(D.X, LastX) << "tick " << K << ": cells go column by column";
      LastX = D.X;
      // The ten number positions are kept out of the cell count, as an unfound one isn't drawn at
      // all and would make the total vary.
      const bool OnNumberRow = D.Y == NUMBER_ROW_Y && D.X < 200;
      if (OnNumberRow) {
        EXPECT_EQ(D.Call, 'N');
        EXPECT_FALSE(D.HighLight) << "tick " << K;
      } else {
        ++Cells;
        EXPECT_EQ(D.Call == 'N', !Found.count(D.X / 20 % 10)) << "tick " << K << ", x " << D.X;
        HighLighted += D.HighLight;
      }
    }
    // In the small field this is 20 * 2 - 10 = 30 cells on every search tick, flickering or black.
    EXPECT_EQ(Cells, size_t(Columns * Rows - 10)) << "tick " << K;
  }
  EXPECT_EQ(FoundBefore.size(), 10u) << "the last search tick shows the whole number";
  EXPECT_GT(HighLighted, 0) << "some flickering digits are highlighted";
}

// Replays every search tick of whole runs from the generator state before
// the tick: column by column, each flickering cell takes its digit and then
// its highlight; then come the chance to find a digit (drawn even when the
// number is complete), the positions tried, and the chance to break off.
TEST_F(PhoneSequenceTest, EverySearchTickDrawsFromTheGeneratorInOrder) {
  const std::string Number = "5558462871";
  constexpr int Speed = 100, FindChance = 10, FailChance = 100;
  int Completed = 0, Banners = 0;
  for (uint32_t Seed = 1; Seed <= 30; ++Seed) {
    SCOPED_TRACE("seed " + std::to_string(Seed));
    platform::RandSeed(Seed);
    TPhoneSequence Scene(Params, Host, Number, Speed, Timer, DateTime);
    Scene.NewSequence();
    // Stops at the silent tick after the last status line, so the next tick is the first of the
    // search and nothing has been found yet.
    RunUntil([](const TTick& T) { return T.Interval == 10 && T.Draws.empty(); });
    std::set<int> Found;
    for (bool Over = false; !Over;) {
      const uint32_t Before = platform::GetRandSeed();
      const TTick T = Tick();
      const uint32_t After = platform::GetRandSeed();

      platform::RandSeed(Before);
      // Taken before this tick's find: the field is drawn first, so a digit found now appears only
      // on the next tick.
      const int F = int(Found.size());
      std::vector<TDraw> Expected;
      for (int I = 0; I < 20; ++I)
        for (int J = 4; J <= 5; ++J) {
          if (J == 4 && I < 10) {
            // An unfound position of the number row draws nothing and takes no random number. A
            // stray call here would shift all the values after it.
            if (Found.count(I)) Expected.push_back({'N', Number[I], 20 * I, 83, false});
          } else if (!Found.count(I % 10)) {
            const char Digit = char('0' + platform::Random(10));
            const bool HighLight = platform::Random(7) == 0;
            Expected.push_back({'N', Digit, 20 * I, 3 + 20 * J, HighLight});
          } else {
            Expected.push_back(Alpha(' ', 20 * I, 3 + 20 * J));
          }
        }
      const bool FindNow = platform::Random(FindChance) == 0;
      // The chance is taken on its own line above so that it uses up a random number even at ten
      // found. The count is tested here because, with no position free, the loop below would not
      // end.
      if (F < 10 && FindNow) {
        int Position;
        do Position = platform::Random(10);
        while (Found.count(Position));
        Found.insert(Position);
      }
      const bool FailNow = platform::Random(FailChance) == 0;
      // Uses the count from before the find. When the third digit is found in this very tick, F is
      // still 2 and no break-off is possible; when the seventh is, F is 6 and it still is.
      if (FailNow && F >= 3 && F <= 6) Expected.push_back({'S', 0, 400, 400});

      ASSERT_EQ(T.Draws, Expected) << "found " << F;
      ASSERT_EQ(platform::GetRandSeed(), After) << "found " << F;
      platform::RandSeed(After);
      if (F == 10) ++Completed;
      if (T.Banner()) ++Banners;
      // The tick that draws all ten digits is the last of the search, one tick after the tenth was
      // found.
      Over = F == 10 || T.Banner();
      ASSERT_EQ(T.Interval, F == 10 ? 100 : T.Banner() ? 5000 : 10) << "found " << F;
    }
    Scene.EndIt();
    Host.Draws.clear();
  }
  EXPECT_GT(Completed, 0);
  EXPECT_GT(Banners, 0);
}

// The seed is chosen so that the run completes, as CheckSearch requires.
TEST_F(PhoneSequenceTest, NumberRowShowsOnlyFoundDigits) {
  const uint32_t Seed = FindSeed("5558462871", 50, false);
  ASSERT_NE(Seed, 0u);
  platform::RandSeed(Seed);
  TPhoneSequence Scene(Params, Host, "5558462871", 50, Timer, DateTime);
  Scene.NewSequence();
  SCOPED_TRACE("seed " + std::to_string(Seed));
  CheckSearch(RunToSwitch(), "5558462871", 20, 2);
}

// Positions past the end of a short number still have to be found, though they show nothing, so
// even the empty number goes through all ten. A longer number is cut after its tenth character.
TEST_F(PhoneSequenceTest, ShortAndBlankNumbersComplete) {
  struct TCase {
    std::string Setting;
    std::string Shown;  // the ten positions as the finished number row shows them
  };
  const TCase Cases[] = {
      {"123", "123       "},
      {"", "          "},
      {"12 45", "12 45     "},
      {"555846287199", "5558462871"},
  };
  for (const TCase& C : Cases) {
    const uint32_t Seed = FindSeed(C.Setting, 100, false);
    ASSERT_NE(Seed, 0u) << C.Setting;
    platform::RandSeed(Seed);
    TPhoneSequence Scene(Params, Host, C.Setting, 100, Timer, DateTime);
    Scene.NewSequence();
    SCOPED_TRACE("number \"" + C.Setting + "\", seed " + std::to_string(Seed));
    const int Switches = Host.Switches;
    const std::vector<TTick> Ticks = RunToSwitch();
    ASSERT_EQ(Host.Switches, Switches + 1) << "the trace completes";
    CheckSearch(Ticks, C.Shown, 20, 2);

    // Starts blank and gathers digits over the whole run, so a position that shows no digit keeps
    // its space.
    std::string Row(10, ' ');
    for (const TTick& T : Ticks)
      for (const auto& [Position, Ch] : T.NumberRow()) Row[Position] = Ch;
    EXPECT_EQ(Row, C.Shown);
    Host.Draws.clear();
  }
}

TEST_F(PhoneSequenceTest, CompleteNumberBlinksTheCursorAfterItForFiveSeconds) {
  const uint32_t Seed = FindSeed("5558462871", 50, false);
  ASSERT_NE(Seed, 0u);
  platform::RandSeed(Seed);
  TPhoneSequence Scene(Params, Host, "5558462871", 50, Timer, DateTime);
  Scene.NewSequence();
  // Consumes the ticks up to the first search tick. The second run then starts inside the search
  // and ends at the first change of interval, which for this seed is the complete number.
  RunUntil([](const TTick& T) { return T.Searched(); });
  const std::vector<TTick> Search = RunUntil([](const TTick& T) { return T.Interval != 10; });
  for (size_t K = 0; K + 1 < Search.size(); ++K) ASSERT_TRUE(Search[K].Searched()) << K;
  const TTick& Last = Search.back();
  EXPECT_EQ(Last.NumberRow().size(), 10u);
  EXPECT_EQ(Last.Interval, 100);

  // Fifty blinks of 100 make the five seconds. The cursor stands at x = 20 * 10, just after the
  // tenth digit, and the last blink switches the scene, so no further interval is expected of it.
  for (int B = 0; B < 50; ++B) {
    const TTick T = Tick();
    ASSERT_EQ(T.Draws, std::vector<TDraw>{Alpha(B % 2 ? ' ' : CURSOR, 200, 81)}) << "blink " << B;
    ASSERT_EQ(T.Switched, B == 49) << "blink " << B;
    if (B < 49) {
      ASSERT_EQ(T.Interval, 100) << "blink " << B;
    }
  }
}

// Many seeds are run so that both ends of the range come up. The checks for three and six at the
// end fail if the range has narrowed, and the check on each banner fails if it has widened.
TEST_F(PhoneSequenceTest, BreakOffHappensOnlyWhileThreeToSixDigitsAreFound) {
  std::map<int, int> BannersByFound;
  int Completed = 0;
  for (uint32_t Seed = 1; Seed <= 300; ++Seed) {
    platform::RandSeed(Seed);
    TPhoneSequence Scene(Params, Host, "5558462871", 100, Timer, DateTime);
    Scene.NewSequence();
    const std::vector<TTick> Ticks = RunToSwitch();
    Host.Draws.clear();
    const auto Banner =
        std::find_if(Ticks.begin(), Ticks.end(), [](auto& T) { return T.Banner(); });
    if (Banner == Ticks.end()) {
      ++Completed;
      continue;
    }
    // The number row of the banner tick is the count the chance was taken at.
    const int Found = int(Banner->NumberRow().size());
    ++BannersByFound[Found];
    EXPECT_TRUE(Found >= 3 && Found <= 6) << "seed " << Seed << ": break-off at " << Found;
    EXPECT_EQ(Banner->Draws.back(), (TDraw{'S', 0, 400, 400})) << "seed " << Seed;
    EXPECT_EQ(Banner->Interval, 5000) << "seed " << Seed;
    // The banner stays for one interval of 5000, and the tick after it draws nothing and switches
    // the scene.
    ASSERT_EQ(Banner + 2, Ticks.end()) << "seed " << Seed << ": one more tick ends the scene";
    EXPECT_TRUE(Ticks.back().Draws.empty()) << "seed " << Seed;
    EXPECT_TRUE(Ticks.back().Switched) << "seed " << Seed;
  }
  EXPECT_GT(Completed, 0);
  EXPECT_GT(BannersByFound[3], 0) << "the third digit is within the break-off range";
  EXPECT_GT(BannersByFound[6], 0) << "the sixth digit is within the break-off range";
}

TEST_F(PhoneSequenceTest, CertainChancesFindEveryTickAndBreakOffAtTheThirdDigit) {
  // A hand-edited speed of 110 makes both chances certain.
  TPhoneSequence Scene(Params, Host, "5558462871", 110, Timer, DateTime);
  Scene.NewSequence();
  RunUntil([](const TTick& T) { return T.Searched(); });
  // Stands for the first search tick, which has just been consumed and was drawn before its own
  // find. The next ticks show 1, 2 and 3 digits, and the one showing 3 breaks off.
  std::vector<size_t> Shown = {0};
  for (;;) {
    const TTick T = Tick();
    Shown.push_back(T.NumberRow().size());
    // The size limit ends the loop even if neither the banner nor a switch comes.
    if (T.Banner() || T.Switched || Shown.size() > 20) break;
  }
  EXPECT_EQ(Shown, (std::vector<size_t>{0, 1, 2, 3}));
}

// Extreme values in both directions must neither overflow nor stall the search. Each tick shows
// one digit more than the last, until either a banner or the full ten; both endings are accepted.
TEST_F(PhoneSequenceTest, SpeedsOfHandEditedSettingsBeyondTheRangeFindADigitEveryTick) {
  for (const int Speed : {110, 1000, INT_MAX, INT_MIN}) {
    SCOPED_TRACE("speed " + std::to_string(Speed));
    TPhoneSequence Scene(Params, Host, "5558462871", Speed, Timer, DateTime);
    Scene.NewSequence();
    RunUntil([](const TTick& T) { return T.Searched(); });
    size_t Shown = 0;
    for (;;) {
      const TTick T = Tick();
      ASSERT_EQ(T.NumberRow().size(), Shown + 1);
      Shown = T.NumberRow().size();
      if (T.Banner() || Shown == 10) break;
    }
    Scene.EndIt();
    Host.Draws.clear();
  }
}

TEST_F(PhoneSequenceTest, DigitAreaCoversA1024By768SurfaceWithItsLastCellsCut) {
  // Must come before the scene is constructed, since the scene takes its field size from Params.
  Params = zelmor::DeriveParameters(zelmor::TZelmorSettings{}, 1024, 768);
  TPhoneSequence Scene(Params, Host, "5558462871", 50, Timer, DateTime);
  Scene.NewSequence();
  const TTick First = RunUntil([](const TTick& T) { return T.Searched(); }).back();
  std::set<int> Xs, Ys;
  // Number positions aren't drawn yet, but columns 0 to 9 still appear through the rows below, and
  // y = 83 through the columns to the right. So the sets hold the whole grid: 51 * 20 = 1020 and
  // 83 + 34 * 20 = 763.
  for (const TDraw& D : First.Draws) Xs.insert(D.X), Ys.insert(D.Y);
  ASSERT_EQ(Xs.size(), 52u);
  ASSERT_EQ(Ys.size(), 35u);
  EXPECT_EQ(*Xs.begin(), 0);
  EXPECT_EQ(*Xs.rbegin(), 1020) << "the last column shows 4 pixels";
  EXPECT_EQ(*Ys.begin(), 83);
  EXPECT_EQ(*Ys.rbegin(), 763) << "the last row shows 5 pixels";
  EXPECT_EQ(First.Draws.size(), 52u * 35u - 10u) << "unfound digits of the number row stay black";
}

TEST_F(PhoneSequenceTest, EndItReturnsToTheCodeRainInEveryPhase) {
  // Only a run that completes reaches the final blinking, so that case needs a searched seed. The
  // banner case relies on speed 110 instead, which makes the break-off certain.
  const uint32_t Completing = FindSeed("5558462871", 100, false);
  ASSERT_NE(Completing, 0u);
  struct TCase {
    const char* Phase;
    int Speed;
    uint32_t Seed;
    std::function<bool(const TTick&)> Reached;
  };
  const TCase Cases[] = {
      {"typing", 50, 1, [](const TTick&) { return true; }},
      {"blinking after a line", 50, 1, [](const TTick& T) { return T.Interval == 100; }},
      {"searching", 50, 1, [](const TTick& T) { return T.Searched(); }},
      {"final blinking", 100, Completing,
       [](const TTick& T) { return T.Searched() && T.Interval == 100; }},
      {"banner", 110, 1, [](const TTick& T) { return T.Banner(); }},
  };
  for (const TCase& C : Cases) {
    platform::RandSeed(C.Seed);
    TPhoneSequence Scene(Params, Host, "5558462871", C.Speed, Timer, DateTime);
    Scene.NewSequence();
    const int Switches = Host.Switches;
    const std::vector<TTick> Ticks = RunUntil(C.Reached);
    ASSERT_TRUE(C.Reached(Ticks.back())) << C.Phase;
    // The scene must not have switched by itself yet; otherwise the single switch expected after
    // EndIt would prove nothing.
    ASSERT_EQ(Host.Switches, Switches) << C.Phase;
    Scene.EndIt();
    EXPECT_EQ(Host.Switches, Switches + 1) << C.Phase;
    Host.Draws.clear();
  }
}

// NewSequence resets the typing position but not the blink count, so how the previous run ended
// decides what the first ticks of the next one draw. Each part below ends a run in another way and
// then checks that typing starts with its first letter all the same.
TEST_F(PhoneSequenceTest, ANewRunFinishesTheBlinkingLeftByThePreviousOne) {
  TPhoneSequence Scene(Params, Host, "5558462871", 50, Timer, DateTime);

  // Ended during the first line's blinking, after three of ten blinks: the
  // seven left are finished at the start of line 0, at the typing pace.
  Scene.NewSequence();
  RunUntil([](const TTick& T) { return T.Interval == 100; });
  for (int B = 0; B < 3; ++B) Tick();
  Scene.EndIt();
  Scene.NewSequence();
  for (int Count = 6; Count >= 0; --Count) {
    const TTick T = Tick();
    // Odd counts show the cursor and even ones erase it. The seven ticks go from 6 down to 0, so
    // they begin and end with a blank, now in the first cell of the line.
    ASSERT_EQ(T.Draws, std::vector<TDraw>{Alpha(Count % 2 ? CURSOR : ' ', 0, 3)}) << Count;
    ASSERT_EQ(T.Interval, 10) << Count;
  }
  EXPECT_EQ(Tick().Draws, (std::vector<TDraw>{Alpha('C', 0, 3), Alpha(CURSOR, 20, 3)}));

  // Ended by its final blinking: the next run spends one silent tick.
  const uint32_t Seed = FindSeed("5558462871", 50, false);
  ASSERT_NE(Seed, 0u);
  platform::RandSeed(Seed);
  Scene.NewSequence();
  RunToSwitch();
  Scene.NewSequence();
  const TTick Silent = Tick();
  EXPECT_TRUE(Silent.Draws.empty()) << ::testing::PrintToString(Silent.Draws);
  EXPECT_EQ(Silent.Interval, 10);
  EXPECT_EQ(Tick().Draws, (std::vector<TDraw>{Alpha('C', 0, 3), Alpha(CURSOR, 20, 3)}));
  Scene.EndIt();

  // Ended by the banner, whose tick left the count at -1: the next run's
  // first tick takes it to -2, an even count, and so erases the first cell.
  TPhoneSequence Failing(Params, Host, "5558462871", 110, Timer, DateTime);
  // Speed 110 makes the banner certain, so this part needs no seed.
  Failing.NewSequence();
  ASSERT_TRUE(RunUntil([](const TTick& T) { return T.Banner(); }).back().Banner());
  ASSERT_TRUE(Tick().Switched);
  Failing.NewSequence();
  const TTick Erasing = Tick();
  EXPECT_EQ(Erasing.Draws, std::vector<TDraw>{Alpha(' ', 0, 3)});
  EXPECT_EQ(Erasing.Interval, 10);
  EXPECT_EQ(Tick().Draws, (std::vector<TDraw>{Alpha('C', 0, 3), Alpha(CURSOR, 20, 3)}));
}

}  // namespace
