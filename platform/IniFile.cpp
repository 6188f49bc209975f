#include "platform/IniFile.h"

#include <QFile>
#include <QSaveFile>
#include <QString>
#include <utility>

namespace platform {

namespace {

constexpr std::string_view UTF8_BOM = "\xEF\xBB\xBF";
constexpr std::string_view LINE_END = "\r\n";
// A value is read into a 2048-character buffer that keeps room for its terminator.
constexpr size_t MAX_VALUE_LENGTH = 2047;

bool IsBlank(char C) {
  return C == ' ' || C == '\t' || C == '\v' || C == '\r';
}

std::string_view Trim(std::string_view Text) {
  while (!Text.empty() && IsBlank(Text.front())) Text.remove_prefix(1);
  while (!Text.empty() && IsBlank(Text.back())) Text.remove_suffix(1);
  return Text;
}

char LowerAscii(char C) {
  return C >= 'A' && C <= 'Z' ? static_cast<char>(C - 'A' + 'a') : C;
}

bool SameName(std::string_view A, std::string_view B) {
  if (A.size() != B.size()) return false;
  for (size_t I = 0; I < A.size(); ++I)
    if (LowerAscii(A[I]) != LowerAscii(B[I])) return false;
  return true;
}

enum TLineKind { lkText, lkComment, lkSection, lkKey };

struct TLine {
  size_t Begin = 0;       // first byte of the line
  size_t ValueBegin = 0;  // first byte after the "=" of a key
  size_t ContentEnd = 0;  // first byte of the line end
  size_t End = 0;         // first byte of the next line
  TLineKind Kind = lkText;
  std::string_view Name;   // section or key name without its blanks
  std::string_view Value;  // a key's value without its blanks, quotes kept
};

size_t ContentStart(std::string_view Bytes) {
  return Bytes.starts_with(UTF8_BOM) ? UTF8_BOM.size() : 0;
}

void Classify(std::string_view Text, TLine& Line) {
  const std::string_view Stripped = Trim(Text);
  if (Stripped.empty()) return;
  if (Stripped.front() == ';') {
    Line.Kind = lkComment;
  } else if (Stripped.front() == '[') {
    Line.Kind = lkSection;
    std::string_view Inside = Stripped.substr(1);
    Line.Name = Trim(Inside.substr(0, Inside.find(']')));
  } else if (const size_t Equals = Text.find('='); Equals != std::string_view::npos) {
    Line.Kind = lkKey;
    Line.Name = Trim(Text.substr(0, Equals));
    Line.Value = Trim(Text.substr(Equals + 1));
    Line.ValueBegin = Line.Begin + Equals + 1;
  }
}

// Calls Visit with every line in file order until it returns false. Each
// byte is looked at a bounded number of times, so any input reads in linear
// time.
template <typename TVisit>
void ForEachLine(std::string_view Bytes, TVisit&& Visit) {
  size_t Pos = ContentStart(Bytes);
  while (Pos < Bytes.size()) {
    TLine Line;
    Line.Begin = Pos;
    const size_t Eol = Bytes.find_first_of("\r\n", Pos);
    if (Eol == std::string_view::npos) {
      Line.ContentEnd = Line.End = Bytes.size();
    } else {
      Line.ContentEnd = Eol;
      const bool CrLf = Bytes[Eol] == '\r' && Eol + 1 < Bytes.size() && Bytes[Eol + 1] == '\n';
      Line.End = Eol + (CrLf ? 2 : 1);
    }
    Classify(Bytes.substr(Pos, Line.ContentEnd - Pos), Line);
    if (!Visit(std::as_const(Line))) return;
    Pos = Line.End;
  }
}

struct TSectionMatch {
  bool Found = false;
  TLine Header;
  size_t End = 0;                // where the next section starts, or the file's end
  std::optional<TLine> Key;      // the first key of the wanted name
  std::optional<TLine> LastKey;  // the last key line of the section
};

// Finds the first section of a name; names are expected without their blanks.
TSectionMatch FindSection(std::string_view Bytes, std::string_view Section,
                          std::optional<std::string_view> Key) {
  TSectionMatch Match;
  Match.End = Bytes.size();
  ForEachLine(Bytes, [&](const TLine& Line) {
    if (Line.Kind == lkSection) {
      if (Match.Found) {
        Match.End = Line.Begin;
        return false;
      }
      if (SameName(Line.Name, Section)) {
        Match.Found = true;
        Match.Header = Line;
      }
    } else if (Match.Found && Line.Kind == lkKey) {
      Match.LastKey = Line;
      if (Key && !Match.Key && SameName(Line.Name, *Key)) Match.Key = Line;
    }
    return true;
  });
  return Match;
}

bool IsContinuationByte(char C) {
  return (static_cast<unsigned char>(C) & 0xC0) == 0x80;
}

size_t Utf8SequenceLength(char Lead) {
  const auto B = static_cast<unsigned char>(Lead);
  if (B >= 0xF0 && B <= 0xF7) return 4;
  if (B >= 0xE0) return B <= 0xEF ? 3 : 1;
  if (B >= 0xC0) return 2;
  return 1;
}

std::string ValueText(std::string_view Raw) {
  if (Raw.size() >= 2 && (Raw.front() == '"' || Raw.front() == '\'') && Raw.back() == Raw.front())
    Raw = Raw.substr(1, Raw.size() - 2);
  if (Raw.size() > MAX_VALUE_LENGTH) {
    // Cutting inside a UTF-8 character would hand the caller a broken one;
    // drop its first bytes too. Invalid sequences are cut where they stand.
    size_t Cut = MAX_VALUE_LENGTH;
    size_t Lead = Cut;
    while (Lead + 3 > Cut && IsContinuationByte(Raw[Lead])) --Lead;
    if (Lead < Cut && !IsContinuationByte(Raw[Lead]) && Lead + Utf8SequenceLength(Raw[Lead]) > Cut)
      Cut = Lead;
    Raw = Raw.substr(0, Cut);
  }
  return std::string(Raw);
}

bool HoldsLineBreak(std::string_view Text) {
  return Text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

// The writers' checks. Names are taken as the caller gave them, before
// their blanks are dropped, so that a CR among the blanks is refused too.
bool SectionAllowed(std::string_view Section) {
  return !HoldsLineBreak(Section) && Section.find(']') == std::string_view::npos;
}

bool KeyAllowed(std::string_view Key) {
  if (HoldsLineBreak(Key) || Key.find('=') != std::string_view::npos) return false;
  const std::string_view Name = Trim(Key);
  return Name.empty() || (Name.front() != ';' && Name.front() != '[');
}

std::string Splice(std::string_view Bytes, size_t From, size_t To, std::string_view Insert) {
  std::string Out;
  Out.reserve(Bytes.size() - (To - From) + Insert.size());
  Out.append(Bytes.substr(0, From));
  Out.append(Insert);
  Out.append(Bytes.substr(To));
  return Out;
}

std::string KeyLine(std::string_view Key, std::string_view Value) {
  std::string Line;
  Line.reserve(Key.size() + Value.size() + 3);
  Line.append(Key);
  Line += '=';
  Line.append(Value);
  Line.append(LINE_END);
  return Line;
}

enum TLoadResult { lrLoaded, lrMissing, lrFailed };

TLoadResult LoadFile(const std::string& FileName, std::string& Bytes) {
  Bytes.clear();
  QFile File(QString::fromStdString(FileName));
  if (!File.exists()) return lrMissing;
  if (!File.open(QIODevice::ReadOnly)) return lrFailed;
  const QByteArray Data = File.readAll();
  if (File.error() != QFileDevice::NoError) return lrFailed;
  Bytes.assign(Data.constData(), static_cast<size_t>(Data.size()));
  return lrLoaded;
}

// QSaveFile writes a temporary file beside the target, flushes it to disk
// and renames it over the target; it keeps the target's permissions and
// writes through a symbolic link to the file it points at.
bool SaveFile(const std::string& FileName, std::string_view Bytes) {
  QSaveFile File(QString::fromStdString(FileName));
  if (!File.open(QIODevice::WriteOnly)) return false;
  const auto Size = static_cast<qint64>(Bytes.size());
  if (File.write(Bytes.data(), Size) != Size) {
    File.cancelWriting();
    return false;
  }
  return File.commit();
}

template <typename TEdit>
bool EditFile(const std::string& FileName, TEdit&& Edit) {
  std::string Bytes;
  // A file that exists but cannot be read is not overwritten: its keys would be lost.
  if (LoadFile(FileName, Bytes) == lrFailed) return false;
  const std::optional<std::string> Edited = Edit(std::string_view(Bytes));
  if (!Edited) return false;
  if (*Edited == Bytes) return true;
  return SaveFile(FileName, *Edited);
}

std::string ReadFileOrEmpty(const std::string& FileName) {
  std::string Bytes;
  LoadFile(FileName, Bytes);
  return Bytes;
}

}  // namespace

std::optional<int32_t> ParseIniInteger(std::string_view Text) {
  std::string_view Rest = Text;
  bool Hex = false;
  bool Negative = false;
  if (Rest.size() > 2 && Rest[0] == '0' && (Rest[1] == 'x' || Rest[1] == 'X')) {
    // The wrapper turns this prefix into "$", so no sign may follow it.
    Rest.remove_prefix(2);
    Hex = true;
  } else {
    if (!Rest.empty() && (Rest.front() == '+' || Rest.front() == '-')) {
      Negative = Rest.front() == '-';
      Rest.remove_prefix(1);
    }
    if (!Rest.empty() && Rest.front() == '$') {
      Rest.remove_prefix(1);
      Hex = true;
    }
  }
  if (Rest.empty()) return std::nullopt;

  // Hexadecimal values may use all 32 bits and wrap to negative numbers;
  // decimal ones must fit a signed 32-bit integer.
  const uint64_t Limit = Hex ? 0xFFFFFFFFu : (Negative ? 0x80000000u : 0x7FFFFFFFu);
  uint64_t Magnitude = 0;
  for (const char C : Rest) {
    unsigned Digit;
    if (C >= '0' && C <= '9')
      Digit = static_cast<unsigned>(C - '0');
    else if (Hex && C >= 'a' && C <= 'f')
      Digit = static_cast<unsigned>(C - 'a' + 10);
    else if (Hex && C >= 'A' && C <= 'F')
      Digit = static_cast<unsigned>(C - 'A' + 10);
    else
      return std::nullopt;
    Magnitude = Magnitude * (Hex ? 16 : 10) + Digit;
    if (Magnitude > Limit) return std::nullopt;
  }
  uint32_t Bits = static_cast<uint32_t>(Magnitude);
  if (Negative) Bits = 0u - Bits;
  return static_cast<int32_t>(Bits);
}

std::optional<std::string> IniLookup(std::string_view FileBytes, std::string_view Section,
                                     std::string_view Key) {
  const TSectionMatch Match = FindSection(FileBytes, Trim(Section), Trim(Key));
  if (!Match.Key) return std::nullopt;
  return ValueText(Match.Key->Value);
}

std::vector<std::string> IniSectionKeys(std::string_view FileBytes, std::string_view Section) {
  Section = Trim(Section);
  std::vector<std::string> Keys;
  bool Inside = false;
  ForEachLine(FileBytes, [&](const TLine& Line) {
    if (Line.Kind == lkSection) {
      if (Inside) return false;
      Inside = SameName(Line.Name, Section);
    } else if (Inside && Line.Kind == lkKey) {
      Keys.emplace_back(Line.Name);
    }
    return true;
  });
  return Keys;
}

std::optional<std::string> IniWriteString(std::string_view FileBytes, std::string_view Section,
                                          std::string_view Key, std::string_view Value) {
  if (!SectionAllowed(Section) || !KeyAllowed(Key) || HoldsLineBreak(Value)) return std::nullopt;
  Section = Trim(Section);
  Key = Trim(Key);
  const TSectionMatch Match = FindSection(FileBytes, Section, Key);

  if (!Match.Found) {
    std::string Out(FileBytes);
    if (Out.size() > ContentStart(FileBytes) && Out.back() != '\n' && Out.back() != '\r')
      Out.append(LINE_END);
    Out += '[';
    Out.append(Section);
    Out += ']';
    Out.append(LINE_END);
    Out.append(KeyLine(Key, Value));
    return Out;
  }

  if (Match.Key) {
    // Everything up to the "=" stays, so the key keeps its spelling.
    std::string Rest(Value);
    Rest.append(LINE_END);
    return Splice(FileBytes, Match.Key->ValueBegin, Match.Key->End, Rest);
  }

  const TLine& After = Match.LastKey ? *Match.LastKey : Match.Header;
  std::string Insert;
  if (After.End == After.ContentEnd) Insert.append(LINE_END);  // the file's last line had no end
  Insert.append(KeyLine(Key, Value));
  return Splice(FileBytes, After.End, After.End, Insert);
}

std::optional<std::string> IniDeleteKey(std::string_view FileBytes, std::string_view Section,
                                        std::string_view Key) {
  if (!SectionAllowed(Section) || !KeyAllowed(Key)) return std::nullopt;
  const TSectionMatch Match = FindSection(FileBytes, Trim(Section), Trim(Key));
  if (!Match.Key) return std::string(FileBytes);
  return Splice(FileBytes, Match.Key->Begin, Match.Key->End, {});
}

std::optional<std::string> IniEraseSection(std::string_view FileBytes, std::string_view Section) {
  if (!SectionAllowed(Section)) return std::nullopt;
  const TSectionMatch Match = FindSection(FileBytes, Trim(Section), std::nullopt);
  if (!Match.Found) return std::string(FileBytes);
  return Splice(FileBytes, Match.Header.Begin, Match.End, {});
}

TIniFile::TIniFile(std::string FileName) : FFileName(std::move(FileName)) {}

std::string TIniFile::ReadString(std::string_view Section, std::string_view Key,
                                 std::string_view Default) const {
  std::optional<std::string> Value = IniLookup(ReadFileOrEmpty(FFileName), Section, Key);
  return Value ? std::move(*Value) : std::string(Default);
}

int32_t TIniFile::ReadInteger(std::string_view Section, std::string_view Key,
                              int32_t Default) const {
  const std::optional<std::string> Value = IniLookup(ReadFileOrEmpty(FFileName), Section, Key);
  if (!Value) return Default;
  return ParseIniInteger(*Value).value_or(Default);
}

bool TIniFile::ReadBool(std::string_view Section, std::string_view Key, bool Default) const {
  return ReadInteger(Section, Key, Default ? 1 : 0) != 0;
}

std::vector<std::string> TIniFile::ReadSection(std::string_view Section) const {
  return IniSectionKeys(ReadFileOrEmpty(FFileName), Section);
}

bool TIniFile::SectionExists(std::string_view Section) const {
  return FindSection(ReadFileOrEmpty(FFileName), Trim(Section), std::nullopt).Found;
}

bool TIniFile::ValueExists(std::string_view Section, std::string_view Key) const {
  return IniLookup(ReadFileOrEmpty(FFileName), Section, Key).has_value();
}

bool TIniFile::WriteString(std::string_view Section, std::string_view Key, std::string_view Value) {
  return EditFile(FFileName, [&](std::string_view Bytes) {
    return IniWriteString(Bytes, Section, Key, Value);
  });
}

bool TIniFile::WriteInteger(std::string_view Section, std::string_view Key, int32_t Value) {
  return WriteString(Section, Key, std::to_string(Value));
}

bool TIniFile::WriteBool(std::string_view Section, std::string_view Key, bool Value) {
  return WriteString(Section, Key, Value ? "1" : "0");
}

bool TIniFile::DeleteKey(std::string_view Section, std::string_view Key) {
  return EditFile(FFileName,
                  [&](std::string_view Bytes) { return IniDeleteKey(Bytes, Section, Key); });
}

bool TIniFile::EraseSection(std::string_view Section) {
  return EditFile(FFileName,
                  [&](std::string_view Bytes) { return IniEraseSection(Bytes, Section); });
}

}  // namespace platform
