/*
 * Filters, limits and inserts UTF-16 input into edited text, and converts that text to and from
 * UTF-8. Input goes through TypeInto, which has AcceptedInput filter it and cut it to the free
 * room before it replaces the selection. Walks over characters go through CharacterAt, so a
 * surrogate pair is filtered, counted and cut as one character. The two keeping classes remember
 * the bytes behind shown text, because decoding malformed UTF-8 to U+FFFD cannot be undone by
 * converting back.
 */
#include "platform/EditText.h"

#include <algorithm>

#include "platform/Controls.h"
#include "platform/Utf.h"

namespace platform {

namespace {

bool IsHigh(char16_t Unit) {
  return Unit >= 0xD800 && Unit <= 0xDBFF;
}
bool IsLow(char16_t Unit) {
  return Unit >= 0xDC00 && Unit <= 0xDFFF;
}

// The character at Pos and how many units it takes: a whole pair, or a
// single unit (a lone half of a pair as itself).
char32_t CharacterAt(std::u16string_view Text, size_t Pos, size_t& Units) {
  if (IsHigh(Text[Pos]) && Pos + 1 < Text.size() && IsLow(Text[Pos + 1])) {
    Units = 2;
    // Each half carries ten bits: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
    return 0x10000 + ((char32_t(Text[Pos]) - 0xD800) << 10) + (char32_t(Text[Pos + 1]) - 0xDC00);
  }
  Units = 1;
  return Text[Pos];
}

void AppendUtf16(std::u16string& Out, char32_t Code) {
  if (Code < 0x10000) {
    Out += char16_t(Code);
    return;
  }
  Code -= 0x10000;
  Out += char16_t(0xD800 + (Code >> 10));
  Out += char16_t(0xDC00 + (Code & 0x3FF));
}

}  // namespace

// Refuses control characters, the line and paragraph separators U+2028 and U+2029, and surrogate
// halves, so a lone half never gets through FilterInput.
bool Printable(char32_t Code) {
  if (Code < 0x20 || (Code >= 0x7F && Code < 0xA0)) return false;
  if (Code == 0x2028 || Code == 0x2029) return false;
  return !(Code >= 0xD800 && Code <= 0xDFFF) && Code <= 0x10FFFF;
}

bool AllPrintable(std::u16string_view Text) {
  if (Text.empty()) return false;
  for (size_t Pos = 0, Units = 0; Pos < Text.size(); Pos += Units)
    if (!Printable(CharacterAt(Text, Pos, Units))) return false;
  return true;
}

std::u16string FilterInput(std::u16string_view Input, const TKeyFilter& Filter) {
  std::u16string Kept;
  for (size_t Pos = 0, Units = 0; Pos < Input.size(); Pos += Units) {
    const char32_t Code = CharacterAt(Input, Pos, Units);
    // The filter sees one 16-bit unit, too small for a paired character, so OUTSIDE_BMP_KEY goes
    // in its place. A filter drops a character by setting the key to 0.
    char16_t Key = Units == 2 ? OUTSIDE_BMP_KEY : char16_t(Code);
    if (Filter) Filter(Key);
    // A character beyond the plane the filter left alone enters whole;
    // one it changed gives way to what it made.
    const char32_t Result = Units == 2 && Key == OUTSIDE_BMP_KEY ? Code : Key;
    if (Key != 0 && Printable(Result)) AppendUtf16(Kept, Result);
  }
  return Kept;
}

size_t CharacterCount(std::u16string_view Text) {
  size_t Count = 0;
  for (size_t Pos = 0, Units = 0; Pos < Text.size(); Pos += Units, ++Count)
    CharacterAt(Text, Pos, Units);
  return Count;
}

std::u16string AcceptedInput(std::u16string_view Text, size_t From, size_t Length,
                             std::u16string_view Input, const TKeyFilter& Filter, int MaxLength) {
  std::u16string Kept = FilterInput(Input, Filter);
  // A limit of zero or less means no limit.
  if (MaxLength <= 0) return Kept;
  From = std::min(From, Text.size());
  Length = std::min(Length, Text.size() - From);
  // The selection is about to be replaced, so its characters don't count: with "abcd", two
  // selected and a limit of 5, 2 remain and 3 may enter.
  const size_t Remaining = CharacterCount(Text) - CharacterCount(Text.substr(From, Length));
  const size_t Room = Remaining < size_t(MaxLength) ? size_t(MaxLength) - Remaining : 0;
  size_t End = 0;
  for (size_t Count = 0, Units = 0; End < Kept.size() && Count < Room; End += Units, ++Count)
    CharacterAt(Kept, End, Units);
  Kept.resize(End);
  return Kept;
}

TEditState TypeInto(const TEditState& Edit, std::u16string_view Input, const TKeyFilter& Filter,
                    int MaxLength) {
  // The selection may run backwards or past the end of the text; both ends are ordered and
  // clamped.
  const size_t From = std::min({Edit.SelStart, Edit.SelEnd, Edit.Text.size()});
  const size_t To = std::min(std::max(Edit.SelStart, Edit.SelEnd), Edit.Text.size());
  const std::u16string Kept = AcceptedInput(Edit.Text, From, To - From, Input, Filter, MaxLength);
  TEditState Result = Edit;
  // When nothing is accepted the selected text stays, rather than being deleted by a refused key.
  if (Kept.empty()) return Result;
  Result.Text.replace(From, To - From, Kept);
  Result.SelStart = Result.SelEnd = From + Kept.size();
  return Result;
}

// Holds back a high half until the next unit. A low half completes it; any other unit discards it,
// and a low half with none waiting yields nothing.
std::u16string TUnitJoiner::Take(char16_t Unit) {
  const char16_t High = FHigh;
  FHigh = 0;
  if (IsHigh(Unit)) {
    FHigh = Unit;
    return {};
  }
  if (IsLow(Unit)) return High ? std::u16string{High, Unit} : std::u16string();
  return std::u16string(1, Unit);
}

std::string ToUtf8(std::u16string_view Text) {
  std::string Out;
  Out.reserve(Text.size());
  for (size_t Pos = 0, Units = 0; Pos < Text.size(); Pos += Units) {
    const char32_t Code = CharacterAt(Text, Pos, Units);
    // A lone half has no UTF-8 form, so it becomes U+FFFD.
    AppendUtf8(Out, Code >= 0xD800 && Code <= 0xDFFF ? 0xFFFD : Code);
  }
  return Out;
}

std::u16string ToUtf16(std::string_view Utf8) {
  std::u16string Out;
  Out.reserve(Utf8.size());
  for (size_t Pos = 0; Pos < Utf8.size();) {
    const std::optional<char32_t> Code = NextUtf8(Utf8, Pos);
    AppendUtf16(Out, Code.value_or(0xFFFD));
    // Stepping over the bad byte keeps the loop moving.
    if (!Code) ++Pos;
  }
  return Out;
}

std::vector<std::u16string> SplitLines(std::u16string_view Text) {
  std::vector<std::u16string> Lines;
  std::u16string Line;
  for (size_t I = 0; I < Text.size(); ++I) {
    if (Text[I] != u'\r' && Text[I] != u'\n') {
      Line += Text[I];
      continue;
    }
    // CR LF counts as one break.
    if (Text[I] == u'\r' && I + 1 < Text.size() && Text[I + 1] == u'\n') ++I;
    Lines.push_back(std::move(Line));
    Line.clear();
  }
  // A final break adds no empty line: "a\n" gives one line, "a\n\nb" three.
  if (!Line.empty()) Lines.push_back(std::move(Line));
  return Lines;
}

void TKeptText::Set(std::string Bytes, std::u16string Shown) {
  FBytes = std::move(Bytes);
  FShown = std::move(Shown);
}

std::string TKeptText::Read(std::u16string_view Shown) const {
  // Unedited text returns its exact original bytes.
  return Shown == FShown ? FBytes : ToUtf8(Shown);
}

void TKeptLines::Set(const std::vector<std::string>& Bytes,
                     const std::vector<std::u16string>& Shown) {
  FLoaded.clear();
  for (size_t I = 0; I < Bytes.size() && I < Shown.size(); ++I) {
    // Pairing by index ends at a string with a break inside; that string and later ones are
    // converted on reading.
    if (Bytes[I].find_first_of("\r\n") != std::string::npos) break;
    FLoaded.emplace(Shown[I], Bytes[I]);
  }
}

std::vector<std::string> TKeptLines::Read(const std::vector<std::u16string>& Shown) const {
  std::vector<std::string> Lines;
  for (const std::u16string& Line : Shown) {
    // Lookup is by content, so a line that moved still finds its bytes.
    const auto Found = FLoaded.find(Line);
    Lines.push_back(Found != FLoaded.end() ? Found->second : ToUtf8(Line));
  }
  return Lines;
}

}  // namespace platform
