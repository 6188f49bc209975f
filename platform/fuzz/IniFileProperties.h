#pragma once
// Properties the profile reader and writers keep on any file image, whatever
// its bytes. The fuzz target checks them on generated inputs and the unit
// tests on a seeded corpus, so both hold the code to the same promises.
#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/IniFile.h"
#include "platform/Utf.h"

namespace platform {

// Where the lines of a file image start, split as the reader splits them
// (CRLF, LF or CR, after a byte-order mark), followed by the image's size.
inline std::vector<size_t> IniLineStarts(std::string_view Bytes) {
  std::vector<size_t> Starts;
  size_t Pos = Bytes.starts_with("\xEF\xBB\xBF") ? 3 : 0;
  if (Pos < Bytes.size()) Starts.push_back(Pos);
  for (; Pos < Bytes.size(); ++Pos) {
    if (Bytes[Pos] != '\r' && Bytes[Pos] != '\n') continue;
    if (Bytes[Pos] == '\r' && Pos + 1 < Bytes.size() && Bytes[Pos + 1] == '\n') ++Pos;
    if (Pos + 1 < Bytes.size()) Starts.push_back(Pos + 1);
  }
  Starts.push_back(Bytes.size());
  return Starts;
}

inline size_t IniCommonPrefix(std::string_view A, std::string_view B) {
  size_t N = 0;
  while (N < A.size() && N < B.size() && A[N] == B[N]) ++N;
  return N;
}

inline size_t IniCommonSuffix(std::string_view A, std::string_view B) {
  size_t N = 0;
  while (N < A.size() && N < B.size() && A[A.size() - 1 - N] == B[B.size() - 1 - N]) ++N;
  return N;
}

// True when Edited is Original with the bytes from one line start to another
// cut out, covering at most MaxLines lines. Every other line stays as it was.
inline bool IniCutsWholeLines(std::string_view Original, std::string_view Edited, size_t MaxLines) {
  if (Edited.size() >= Original.size()) return false;
  const size_t Cut = Original.size() - Edited.size();
  const size_t Prefix = IniCommonPrefix(Original, Edited);
  const size_t Suffix = IniCommonSuffix(Original, Edited);
  const std::vector<size_t> Starts = IniLineStarts(Original);
  // A cut at S fits when the bytes before S and the bytes after S + Cut agree.
  for (size_t I = 0; I < Starts.size() && Starts[I] <= Prefix; ++I) {
    if (Starts[I] + Suffix < Edited.size()) continue;
    const auto End = std::lower_bound(Starts.begin() + I, Starts.end(), Starts[I] + Cut);
    if (End != Starts.end() && *End == Starts[I] + Cut &&
        static_cast<size_t>(End - (Starts.begin() + I)) <= MaxLines)
      return true;
  }
  return false;
}

// True when Edited is Original with one line, or nothing, at a line start
// replaced by bytes that end in a line end and are at most MaxGrowth longer.
inline bool IniReplacesOneLine(std::string_view Original, std::string_view Edited,
                               size_t MaxGrowth) {
  const size_t Prefix = IniCommonPrefix(Original, Edited);
  const size_t Suffix = IniCommonSuffix(Original, Edited);
  const std::vector<size_t> Starts = IniLineStarts(Original);
  for (size_t I = 0; I < Starts.size() && Starts[I] <= Prefix; ++I) {
    for (size_t Removed : {size_t{0}, I + 1 < Starts.size() ? Starts[I + 1] - Starts[I] : 0}) {
      const size_t Rest = Original.size() - Starts[I] - Removed;
      if (Rest > Suffix || Edited.size() < Starts[I] + Rest) continue;
      const size_t Inserted = Edited.size() - Starts[I] - Rest;
      if (Inserted > Removed + MaxGrowth) continue;
      if (Inserted > 0 && Edited[Starts[I] + Inserted - 1] != '\n') continue;
      return true;
    }
  }
  return false;
}

// Describes how the file's bytes fail to come back from the other encoding,
// or returns "" when they do: a file kept in UTF-16 is edited as its UTF-8
// text and written back from it.
inline std::string CheckUtf16RoundTrip(std::string_view File) {
  if (const std::optional<std::string> Text = Utf16LEToUtf8(File);
      Text && Utf8ToUtf16LE(*Text) != File)
    return "a UTF-16 text does not come back as it was";
  if (const std::optional<std::string> Wide = Utf8ToUtf16LE(File);
      Wide && Utf16LEToUtf8(*Wide) != File)
    return "a UTF-8 text does not come back from UTF-16 as it was";
  return "";
}

// Describes the first broken property for this file image and these caller
// arguments, or returns "" when all hold.
inline std::string CheckIniProperties(std::string_view File, std::string_view Section,
                                      std::string_view Key, std::string_view Value) {
  const std::optional<std::string> Old = IniLookup(File, Section, Key);
  const std::vector<std::string> Keys = IniSectionKeys(File, Section);
  if (Old && Old->size() > 2047) return "a value is longer than 2047 bytes";
  if (Old && Keys.empty()) return "a key is found in a section that lists none";
  (void)ParseIniInteger(Old.value_or(std::string(Value)));

  // Every listed key can be looked up. Only the first and last few are
  // tried, so that the check stays linear in the file's size.
  for (size_t I = 0; I < Keys.size(); ++I) {
    if (I == 8 && Keys.size() > 16) I = Keys.size() - 8;
    if (!IniLookup(File, Section, Keys[I])) return "a listed key is not found";
  }

  if (const std::optional<std::string> Written = IniWriteString(File, Section, Key, Value)) {
    const std::string Alone = "[s]\r\nk=" + std::string(Value);
    if (IniLookup(*Written, Section, Key) != IniLookup(Alone, "s", "k"))
      return "a written value does not read back";
    if (IniWriteString(*Written, Section, Key, Value) != Written)
      return "writing the same value again changes the file";
    const std::vector<std::string> After = IniSectionKeys(*Written, Section);
    if (After.size() != Keys.size() + (Old ? 0 : 1) ||
        !std::equal(Keys.begin(), Keys.end(), After.begin()))
      return "writing a key changes the other keys of its section";
    // At most a line end, a header and the key's line are added.
    const size_t Growth = Section.size() + Key.size() + Value.size() + 9;
    if (!IniReplacesOneLine(File, *Written, Growth)) return "writing a key changes other lines";
  }

  if (const std::optional<std::string> Deleted = IniDeleteKey(File, Section, Key)) {
    if (!Old && *Deleted != File) return "deleting a missing key changes the file";
    if (Old && !IniCutsWholeLines(File, *Deleted, 1))
      return "deleting a key does more than cut its line";
    if (IniSectionKeys(*Deleted, Section).size() != Keys.size() - (Old ? 1 : 0))
      return "deleting a key removes another number of keys";
  }

  if (const std::optional<std::string> Erased = IniEraseSection(File, Section)) {
    if (*Erased != File && !IniCutsWholeLines(File, *Erased, File.size()))
      return "erasing a section does more than cut out whole lines";
    if (!Keys.empty() && *Erased == File) return "erasing a section with keys changes nothing";
  }
  return "";
}

}  // namespace platform
