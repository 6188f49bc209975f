/*
 * Checks the text helpers of the intro: the call trace line, the four messages with their user
 * name, the delays of the second message and the number split into cells. Each expectation passes
 * plain values and compares the result, so no window or clock is needed. Text is UTF-8, and
 * lengths are counted in characters rather than bytes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "thezelmor/core/Intro.h"
#include "thezelmor/core/TraceGrid.h"

namespace thezelmor {
namespace {

TEST(CallTrace, FixedOrLiveDateAndTime) {
  const TDateTime March5 = {2024, 3, 5, 9, 7, 3};
  // Mode 0 ignores the date passed in and gives a fixed line, with colons in its time where the
  // live form has dashes.
  EXPECT_EQ(CallTraceLine(0, March5), "Call trans opt: received. 2-19-98 13:24:18 REC:Log>");
  EXPECT_EQ(CallTraceLine(1, March5), "Call trans opt: received. 03-05-24 09-07-03 REC:Log>");
  EXPECT_EQ(CallTraceLine(7, {1999, 12, 31, 23, 59, 58}),
            "Call trans opt: received. 12-31-99 23-59-58 REC:Log>");
  // The year is its last two digits, zero-padded, so 2000 gives 00.
  EXPECT_EQ(CallTraceLine(1, {2000, 1, 2, 0, 0, 0}),
            "Call trans opt: received. 01-02-00 00-00-00 REC:Log>");
}

TEST(Messages, AddressTheNameChosenByTheUserMode) {
  struct {
    const char* Name;
    int UserMode;
    // Cut by characters: 24 e's and two accented letters are 26 characters in 28 bytes, and the
    // first 25 characters take 26 bytes. Cutting at 25 bytes would split a letter.
    std::string UserName;
    std::string LoggedOn;
    std::string Expected;
  } Cases[] = {
      {"mode 0 ignores both names", 0, "trinity", "morpheus", "Neo"},
      {"mode 1 takes the logged-on name", 1, "trinity", "morpheus", "Morpheus"},
      {"mode 1 keeps a long logged-on name whole", 1, "x", std::string(30, 'a'),
       "A" + std::string(29, 'a')},
      {"mode 1 without a logged-on name", 1, "trinity", "", "Neo"},
      {"mode 2 takes the typed name", 2, "trinity", "morpheus", "Trinity"},
      {"any other mode too", -3, "trinity", "morpheus", "Trinity"},
      {"a typed name is cut to 25 characters", 2, "abcdefghijklmnopqrstuvwxyz1234", "",
       "Abcdefghijklmnopqrstuvwxy"},
      {"characters, not bytes", 2, std::string(24, 'e') + "\xC3\xA9\xC3\xA9", "",
       "E" + std::string(23, 'e') + "\xC3\xA9"},
      {"an empty typed name", 2, "", "morpheus", "Neo"},
      {"a leading digit stays", 2, "7of9", "", "7of9"},
      {"a leading accented letter stays", 2, "\xC3\xA9lodie", "", "\xC3\xA9lodie"},
      {"only a to z are raised", 2, "{neo", "", "{neo"},
      {"an upper-case name stays", 2, "TRINITY", "", "TRINITY"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    TSettingsValues Settings;
    Settings.UserMode = C.UserMode;
    Settings.UserName = C.UserName;
    const auto M = MessageTexts(Settings, C.LoggedOn);
    EXPECT_EQ(M[0], "Wake up, " + C.Expected + "...");
    EXPECT_EQ(M[1], "The Zelmor has you...");
    EXPECT_EQ(M[2], "Follow the white rabbit.");
    EXPECT_EQ(M[3], "Knock, Knock, " + C.Expected + ".");
  }
}

TEST(Messages, TheSecondHasOneDelayPerCharacter) {
  // The text is plain ASCII, so size() equals its 21 characters; changing its length means
  // changing the delays too.
  EXPECT_EQ(MESSAGE_2_DELAYS.size(), std::string("The Zelmor has you...").size());
}

TEST(TraceNumber, CutOrPaddedToTenCharacters) {
  using V = std::vector<std::string>;
  EXPECT_EQ(TraceNumber("5550690"), (V{"5", "5", "5", "0", "6", "9", "0", " ", " ", " "}));
  EXPECT_EQ(TraceNumber("01234567890123"), (V{"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"}));
  EXPECT_EQ(TraceNumber(""), V(10, " "));
  // The literal is in two pieces because the hex escape would otherwise swallow the digits after
  // it.
  EXPECT_EQ(TraceNumber("\xC3\xA9"
                        "123456789x"),
            (V{"\xC3\xA9", "1", "2", "3", "4", "5", "6", "7", "8", "9"}));
}

}  // namespace
}  // namespace thezelmor
