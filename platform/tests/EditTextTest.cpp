// The rules of an edit's and a memo's text, without a control: every
// backend routes the user's input and the bytes it keeps through them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ControlRules.h"
#include "platform/Controls.h"
#include "platform/EditText.h"

namespace platform {
namespace {

// One character that takes two UTF-16 units and four UTF-8 bytes. It makes the difference between
// units and characters visible in the cases below.
const std::u16string GRIN = u"\U0001F600";

void DigitsOnly(char16_t& Key) {
  if (Key < u'0' || Key > u'9') Key = 0;
}

void Upper(char16_t& Key) {
  if (Key >= u'a' && Key <= u'z') Key = char16_t(Key - u'a' + u'A');
}

// The filter's answer is judged again after it returns, so a control character or half a pair made
// by the filter is dropped just like one that came with the input.
TEST(EditInput, TheFilterSeesEachCharacterOnceAndAPairAsTheStandIn) {
  const struct {
    const char* Name;
    TKeyFilter Filter;
    std::u16string Input, Kept;
  } Cases[] = {
      {"digits only refuses letters", DigitsOnly, u"a1b2", u"12"},
      {"digits only refuses a character beyond the plane", DigitsOnly, u"1" + GRIN + u"2", u"12"},
      {"the filter may change a character", Upper, u"ab1", u"AB1"},
      {"left alone, a pair enters whole", Upper, u"a" + GRIN, u"A" + GRIN},
      {"without a filter a pair enters", nullptr, GRIN + GRIN, GRIN + GRIN},
      {"the stand-in may become another character",
       [](char16_t& Key) {
         if (Key == OUTSIDE_BMP_KEY) Key = u'?';
       },
       GRIN + u"x", u"?x"},
      {"control characters never enter", nullptr, u"x\ty\nz\x7F\x85", u"xyz"},
      {"nor the line and paragraph separators", nullptr, u"a\u2028b\u2029", u"ab"},
      {"a lone half of a pair never enters", nullptr,
       std::u16string(u"a") + char16_t(0xD83D) + u"b", u"ab"},
      {"nor a half the filter makes", [](char16_t& Key) { Key = char16_t(0xDE00); }, u"ab", u""},
      {"a character the filter turns into a control one is dropped",
       [](char16_t& Key) { Key = u'\r'; }, u"ab", u""},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    EXPECT_EQ(FilterInput(Case.Input, Case.Filter), Case.Kept);
  }
  // The filter hears a pair once, as the stand-in, and in order.
  std::u16string Seen;
  // The result is ignored here: the capturing filter only records what it is handed, three keys
  // for an input of four units.
  FilterInput(u"a" + GRIN + u"b", [&Seen](char16_t& Key) { Seen += Key; });
  EXPECT_EQ(Seen, std::u16string(u"a") + OUTSIDE_BMP_KEY + u"b");
}

// The room is the limit less the characters that stay after the replaced span is taken out. For
// "a", a pair and "b" with the pair replaced and a limit of 3, two characters stay, so one of "xy"
// is let in.
TEST(EditInput, TheLimitCountsWholeCharactersAfterTheFilter) {
  const struct {
    const char* Name;
    std::u16string Text;
    // Both count UTF-16 units, unlike MaxLength, which counts characters: the end of "a" and a
    // pair is 3 here, though the text holds two characters.
    size_t From, Length;
    std::u16string Input;
    TKeyFilter Filter;
    // Zero means no limit.
    int MaxLength;
    std::u16string Accepted;
  } Cases[] = {
      {"no limit", u"abc", 3, 0, u"defg", nullptr, 0, u"defg"},
      {"fills up to the limit", u"ab", 2, 0, u"cdef", nullptr, 4, u"cd"},
      {"counts what the filter kept", u"", 0, 0, u"a1b2c3d4", DigitsOnly, 3, u"123"},
      {"a pair is one character", u"ab", 2, 0, GRIN + GRIN, nullptr, 3, GRIN},
      {"a pair in the text counts one", u"a" + GRIN, 3, 0, u"bc", nullptr, 3, u"b"},
      {"a pair that does not fit is not split", u"ab", 2, 0, u"c" + GRIN, nullptr, 3, u"c"},
      {"a full edit takes nothing", u"abc", 1, 0, u"x", nullptr, 3, u""},
      {"a text set longer than the limit takes nothing", u"abcdef", 6, 0, u"x", nullptr, 3, u""},
      {"the replaced selection makes room", u"abc", 1, 2, u"xyz", nullptr, 3, u"xy"},
      {"a replaced pair makes room for one", u"a" + GRIN + u"b", 1, 2, u"xy", nullptr, 3, u"x"},
      {"a span past the end is cut to the text", u"ab", 5, 9, u"xyz", nullptr, 3, u"x"},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    EXPECT_EQ(
        AcceptedInput(Case.Text, Case.From, Case.Length, Case.Input, Case.Filter, Case.MaxLength),
        Case.Accepted);
  }
}

// The two numbers of a state are the ends of the selection in units, in either order, and equal
// when nothing is selected. Typing "b" over 3 to 1 in "axxd" starts at the lower end, 1, and
// leaves both at 1 + 1 = 2. When the limit lets nothing in, the selected text must stay as well,
// or a refused key would act as a deletion.
TEST(EditInput, TypingReplacesTheSelectionAndPutsTheCursorAfterIt) {
  const struct {
    const char* Name;
    TEditState Before;
    std::u16string Input;
    int MaxLength;
    TEditState After;
  } Cases[] = {
      {"at the cursor", {u"ad", 1, 1}, u"bc", 0, {u"abcd", 3, 3}},
      {"over a selection", {u"axxd", 1, 3}, u"bc", 0, {u"abcd", 3, 3}},
      {"a selection made backwards", {u"axxd", 3, 1}, u"b", 0, {u"abd", 2, 2}},
      {"a pair moves the cursor by two units", {u"", 0, 0}, GRIN, 0, {GRIN, 2, 2}},
      {"nothing let in changes nothing", {u"abc", 1, 2}, u"x", 2, {u"abc", 1, 2}},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    EXPECT_EQ(TypeInto(Case.Before, Case.Input, nullptr, Case.MaxLength), Case.After);
  }
}

// A pair may arrive as two separate events. The joiner holds a first half back and gives nothing
// for it until the next unit decides whether the pair is complete.
TEST(EditInput, UnitsArrivingOneAtATimeMakeWholeCharacters) {
  const char16_t High = 0xD83D, Low = 0xDE00;
  const struct {
    const char* Name;
    std::u16string Units;
    std::u16string Typed;
  } Cases[] = {
      {"plain characters pass", u"ab", u"ab"},
      {"a pair is one character", {High, Low}, GRIN},
      {"a lone second half is dropped", {u'a', Low, u'b'}, u"ab"},
      {"a first half without its second is dropped", {High, u'a'}, u"a"},
      {"a first half followed by another keeps the later one", {High, High, Low}, GRIN},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    // A fresh joiner for each case, because a first half held back from one case would otherwise
    // meet the units of the next.
    TUnitJoiner Joiner;
    std::u16string Typed;
    for (const char16_t Unit : Case.Units) Typed += Joiner.Take(Unit);
    EXPECT_EQ(Typed, Case.Typed);
  }
}

// A break ends a line rather than separating two, so a final one adds no empty line, and CR
// followed by LF counts as one break. "a\r\n\r\n" is therefore "a" and one empty line.
TEST(EditText, LinesBreakAtCarriageReturnsAndLineFeeds) {
  const struct {
    std::u16string Text;
    std::vector<std::u16string> Lines;
  } Cases[] = {
      {u"", {}},
      {u"one", {u"one"}},
      {u"one\n", {u"one"}},
      {u"\n", {u""}},
      {u"a\r\nb\rc\nd", {u"a", u"b", u"c", u"d"}},
      {u"a\n\nb\r\n", {u"a", u"", u"b"}},
      {u"a\r\n\r\n", {u"a", u""}},
  };
  for (const auto& Case : Cases) EXPECT_EQ(SplitLines(Case.Text), Case.Lines);
}

// The original bytes hold only while the shown text is the one they were set with. After any
// change the whole text is written as UTF-8, so the untouched \xF6 becomes \xC3\xB6 along with the
// added "!".
TEST(EditText, SetBytesReadBackUntilTheShownTextChanges) {
  const std::string Latin1 = "J\xF6rg";
  const std::u16string Shown = u"J\u00F6rg";
  TKeptText Text;
  Text.Set(Latin1, Shown);
  EXPECT_EQ(Text.Read(Shown), Latin1);
  EXPECT_EQ(Text.Read(Shown + u"!"), "J\xC3\xB6rg!");
  EXPECT_EQ(Text.Read(u"a" + GRIN), "a\xF0\x9F\x98\x80");
}

// Lines are matched by their shown text, not by position, so a moved line takes its bytes along. A
// set line that holds a break shows as two lines, which ends the pairing of set and shown lines
// from there on; the Latin-1 line after it comes back as UTF-8.
TEST(EditText, MemoLinesKeepTheirBytesByWhatTheyShow) {
  const std::string Latin1 = "J\xF6rg", Utf8 = "J\xC3\xB6rg";
  const std::u16string Shown = u"J\u00F6rg";
  const struct {
    const char* Name;
    std::vector<std::string> Set;
    std::vector<std::u16string> ShownAfterSet, Now;
    std::vector<std::string> Read;
  } Cases[] = {
      {"left alone", {Latin1, "plain"}, {Shown, u"plain"}, {Shown, u"plain"}, {Latin1, "plain"}},
      {"moved", {Latin1, "plain"}, {Shown, u"plain"}, {u"plain", Shown}, {"plain", Latin1}},
      {"edited", {Latin1}, {Shown}, {Shown + u"!"}, {Utf8 + "!"}},
      {"of equal lines the first wins", {"a", "a\xFF"}, {u"a", u"a"}, {u"a"}, {"a"}},
      {"a line with a break ends what is known",
       {"x\ny", Latin1},
       {u"x", u"y", Shown},
       {u"x", u"y", Shown},
       {"x", "y", Utf8}},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    TKeptLines Lines;
    Lines.Set(Case.Set, Case.ShownAfterSet);
    EXPECT_EQ(Lines.Read(Case.Now), Case.Read);
  }
}

TEST(EditText, Utf16AndUtf8RoundTripAndBrokenTextBecomesTheReplacement) {
  const std::string Text = "a\xC3\xB6\xE4\xB8\xAD\xF0\x9F\x98\x80";
  EXPECT_EQ(ToUtf16(Text), u"a\u00F6\u4E2D" + GRIN);
  EXPECT_EQ(ToUtf8(ToUtf16(Text)), Text);
  // Half a pair has no UTF-8 form and becomes U+FFFD, the bytes EF BF BD.
  EXPECT_EQ(ToUtf8(std::u16string(u"a") + char16_t(0xDE00)), "a\xEF\xBF\xBD");
  EXPECT_EQ(ToUtf16("a\xFF"), u"a\uFFFD");
  EXPECT_EQ(CharacterCount(u"a" + GRIN + u"b"), 3u);
}

TEST(FontFamilies, TheClassicFacesHaveStandIns) {
  const struct {
    std::string Face;
    std::vector<std::string> Families;
  } Cases[] = {
      {"MS Sans Serif", {"MS Sans Serif", "Liberation Sans"}},
      {"Courier New", {"Courier New", "Liberation Mono"}},
      {"SimSun", {"宋体", "SimSun", "WenQuanYi Micro Hei", "Noto Sans CJK SC"}},
      {"宋体", {"宋体", "SimSun", "WenQuanYi Micro Hei", "Noto Sans CJK SC"}},
      {"Tahoma", {"Tahoma"}},
  };
  for (const auto& Case : Cases) EXPECT_EQ(FontFamilies(Case.Face), Case.Families) << Case.Face;
}

}  // namespace
}  // namespace platform
