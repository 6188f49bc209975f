#include "platform/IniFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <deque>
#include <unordered_map>
#include <utility>

#include "platform/Utf.h"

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

// A value without its blanks and one pair of matching quotes.
std::string_view Unquoted(std::string_view Raw) {
  Raw = Trim(Raw);
  if (Raw.size() >= 2 && (Raw.front() == '"' || Raw.front() == '\'') && Raw.back() == Raw.front())
    Raw = Raw.substr(1, Raw.size() - 2);
  return Raw;
}

std::string ValueText(std::string_view Raw) {
  Raw = Unquoted(Raw);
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

enum TEditResult { erRefused, erUnchanged, erChanged };

enum TLineEnd : uint8_t { leNone, leLf, leCr, leCrLf };

std::string_view EndBytes(TLineEnd End) {
  switch (End) {
    case leLf:
      return "\n";
    case leCr:
      return "\r";
    case leCrLf:
      return LINE_END;
    default:
      return {};
  }
}

struct TNameHash {
  size_t operator()(std::string_view Name) const {
    uint64_t Hash = 14695981039346656037u;
    for (const char C : Name) {
      Hash ^= static_cast<unsigned char>(LowerAscii(C));
      Hash *= 1099511628211u;
    }
    return static_cast<size_t>(Hash);
  }
};

struct TNameEqual {
  bool operator()(std::string_view A, std::string_view B) const { return SameName(A, B); }
};

// The first and the last live entry of a name; the entries between them are
// chained through their NextSame links.
struct TChain {
  int32_t First = -1;
  int32_t Last = -1;
};

using TNameIndex = std::unordered_map<std::string_view, TChain, TNameHash, TNameEqual>;

// A header, a key line, or a run of other lines, kept as text in the loaded
// bytes or in an edit.
struct TRecord {
  uint32_t Store = 0;       // 0: the loaded bytes, otherwise the edit numbered so
  uint32_t Begin = 0;       // first byte of the text in its store
  uint32_t Length = 0;      // the text without its last line end
  uint32_t Equals = 0;      // where a key's "=" is in the text
  int32_t Next = -1;        // the next record in file order
  int32_t NextSame = -1;    // the next key of the same name in its section
  TLineKind Kind = lkText;  // lkSection, lkKey, or lkText for everything else
  TLineEnd End = leNone;
  bool Dead = false;  // deleted: written no more
};

struct TSectionRecord {
  int32_t Header = -1;
  int32_t NextSame = -1;  // the next section of the same name
  bool Dead = false;
  std::vector<int32_t> Keys;  // key records in file order; deleted ones may stay
  // Made on the first lookup in the section: the first live key of each name.
  mutable std::unique_ptr<TNameIndex> Index;
};

TLineEnd EndOf(std::string_view Bytes, const TLine& Line) {
  if (Line.End == Line.ContentEnd) return leNone;
  if (Line.End - Line.ContentEnd == 2) return leCrLf;
  return Bytes[Line.ContentEnd] == '\n' ? leLf : leCr;
}

}  // namespace

// The file image: its records in file order, its sections and an index of
// section names. Text is never moved once stored, so the indexes can hold
// views of it.
struct TIniImage {
  std::string Source;
  size_t Start = 0;  // after a byte-order mark
  std::deque<std::string> Edits;
  std::vector<TRecord> Records;
  int32_t Head = -1;
  int32_t Tail = -1;
  std::vector<TSectionRecord> Sections;
  TNameIndex SectionIndex;

  explicit TIniImage(std::string Bytes);

  std::string_view Text(const TRecord& Record) const;
  std::string_view Name(const TRecord& Record) const;
  std::string_view RawValue(int32_t Key) const;
  int32_t FindSection(std::string_view Section) const;
  int32_t FindKey(int32_t Section, std::string_view Key) const;
  std::optional<std::string_view> Lookup(std::string_view Section, std::string_view Key) const;
  std::vector<std::string> Keys(std::string_view Section) const;

  TEditResult Write(std::string_view Section, std::string_view Key, std::string_view Value);
  TEditResult Delete(std::string_view Section, std::string_view Key);
  TEditResult Erase(std::string_view Section);
  std::string Bytes() const;

 private:
  int32_t Add(TRecord Record);
  int32_t InsertAfter(int32_t After, TRecord Record);
  TRecord NewRecord(std::string Text, TLineKind Kind, size_t Equals = 0);
  void AddSection(int32_t Header);
  int32_t LastKey(int32_t Section);
  void IndexKey(TNameIndex& Index, int32_t Key);
};

TIniImage::TIniImage(std::string Bytes) : Source(std::move(Bytes)) {
  Start = ContentStart(Source);
  int32_t Section = -1;
  ForEachLine(Source, [&](const TLine& Line) {
    TRecord Record;
    Record.Begin = static_cast<uint32_t>(Line.Begin);
    Record.Length = static_cast<uint32_t>(Line.ContentEnd - Line.Begin);
    Record.End = EndOf(Source, Line);
    if (Line.Kind == lkSection) {
      Record.Kind = lkSection;
      AddSection(Add(Record));
      Section = static_cast<int32_t>(Sections.size()) - 1;
    } else if (Line.Kind == lkKey && Section >= 0) {
      Record.Kind = lkKey;
      Record.Equals = static_cast<uint32_t>(Line.ValueBegin - 1 - Line.Begin);
      Sections[Section].Keys.push_back(Add(Record));
    } else if (Tail >= 0 && Records[Tail].Kind == lkText) {
      // Comments, blank lines and other text between keys make one record.
      Records[Tail].Length = static_cast<uint32_t>(Line.ContentEnd - Records[Tail].Begin);
      Records[Tail].End = Record.End;
    } else {
      Add(Record);
    }
    return true;
  });
}

std::string_view TIniImage::Text(const TRecord& Record) const {
  const std::string_view Store = Record.Store == 0 ? Source : Edits[Record.Store - 1];
  return Store.substr(Record.Begin, Record.Length);
}

std::string_view TIniImage::Name(const TRecord& Record) const {
  const std::string_view Line = Text(Record);
  if (Record.Kind == lkKey) return Trim(Line.substr(0, Record.Equals));
  const std::string_view Inside = Trim(Line).substr(1);
  return Trim(Inside.substr(0, Inside.find(']')));
}

std::string_view TIniImage::RawValue(int32_t Key) const {
  const TRecord& Record = Records[Key];
  return Trim(Text(Record).substr(Record.Equals + 1));
}

int32_t TIniImage::FindSection(std::string_view Section) const {
  const auto Found = SectionIndex.find(Section);
  return Found == SectionIndex.end() ? -1 : Found->second.First;
}

int32_t TIniImage::FindKey(int32_t Section, std::string_view Key) const {
  const TSectionRecord& S = Sections[Section];
  if (!S.Index) {
    S.Index = std::make_unique<TNameIndex>();
    for (const int32_t K : S.Keys)
      if (!Records[K].Dead) const_cast<TIniImage*>(this)->IndexKey(*S.Index, K);
  }
  const auto Found = S.Index->find(Key);
  return Found == S.Index->end() ? -1 : Found->second.First;
}

std::optional<std::string_view> TIniImage::Lookup(std::string_view Section,
                                                  std::string_view Key) const {
  const int32_t S = FindSection(Trim(Section));
  if (S < 0) return std::nullopt;
  const int32_t K = FindKey(S, Trim(Key));
  if (K < 0) return std::nullopt;
  return RawValue(K);
}

std::vector<std::string> TIniImage::Keys(std::string_view Section) const {
  std::vector<std::string> Names;
  const int32_t S = FindSection(Trim(Section));
  if (S < 0) return Names;
  for (const int32_t K : Sections[S].Keys)
    if (!Records[K].Dead) Names.emplace_back(Name(Records[K]));
  return Names;
}

void TIniImage::IndexKey(TNameIndex& Index, int32_t Key) {
  TChain& Chain = Index[Name(Records[Key])];
  if (Chain.First < 0)
    Chain.First = Key;
  else
    Records[Chain.Last].NextSame = Key;
  Chain.Last = Key;
}

void TIniImage::AddSection(int32_t Header) {
  const auto Number = static_cast<int32_t>(Sections.size());
  Sections.emplace_back().Header = Header;
  TChain& Chain = SectionIndex[Name(Records[Header])];
  if (Chain.First < 0)
    Chain.First = Number;
  else
    Sections[Chain.Last].NextSame = Number;
  Chain.Last = Number;
}

int32_t TIniImage::Add(TRecord Record) {
  const auto Number = static_cast<int32_t>(Records.size());
  Records.push_back(Record);
  if (Tail >= 0)
    Records[Tail].Next = Number;
  else
    Head = Number;
  Tail = Number;
  return Number;
}

int32_t TIniImage::InsertAfter(int32_t After, TRecord Record) {
  if (After < 0) {
    // Only the file's last line can lack a line end; what follows it needs one.
    if (Tail >= 0 && Records[Tail].End == leNone) Records[Tail].End = leCrLf;
    return Add(Record);
  }
  if (Records[After].End == leNone) Records[After].End = leCrLf;
  const auto Number = static_cast<int32_t>(Records.size());
  Record.Next = Records[After].Next;
  Records.push_back(Record);
  Records[After].Next = Number;
  if (Tail == After) Tail = Number;
  return Number;
}

TRecord TIniImage::NewRecord(std::string Text, TLineKind Kind, size_t Equals) {
  TRecord Record;
  Record.Length = static_cast<uint32_t>(Text.size());
  Record.Equals = static_cast<uint32_t>(Equals);
  Record.Kind = Kind;
  Record.End = leCrLf;
  Edits.push_back(std::move(Text));
  Record.Store = static_cast<uint32_t>(Edits.size());
  return Record;
}

int32_t TIniImage::LastKey(int32_t Section) {
  std::vector<int32_t>& Keys = Sections[Section].Keys;
  while (!Keys.empty() && Records[Keys.back()].Dead) Keys.pop_back();
  return Keys.empty() ? Sections[Section].Header : Keys.back();
}

TEditResult TIniImage::Write(std::string_view Section, std::string_view Key,
                             std::string_view Value) {
  if (!SectionAllowed(Section) || !KeyAllowed(Key) || HoldsLineBreak(Value)) return erRefused;
  Section = Trim(Section);
  Key = Trim(Key);
  int32_t S = FindSection(Section);
  if (S < 0) {
    std::string Header;
    Header.reserve(Section.size() + 2);
    Header += '[';
    Header.append(Section);
    Header += ']';
    AddSection(InsertAfter(-1, NewRecord(std::move(Header), lkSection)));
    S = static_cast<int32_t>(Sections.size()) - 1;
  }
  if (const int32_t K = FindKey(S, Key); K >= 0) {
    // A value that reads the same keeps its bytes and its line.
    if (Unquoted(RawValue(K)) == Unquoted(Value)) return erUnchanged;
    TRecord& Record = Records[K];
    // Everything up to the "=" stays, so the key keeps its spelling.
    std::string Line(Text(Record).substr(0, Record.Equals + 1));
    Line.append(Value);
    const TRecord Replaced = NewRecord(std::move(Line), lkKey, Record.Equals);
    Record.Store = Replaced.Store;
    Record.Begin = 0;
    Record.Length = Replaced.Length;
    Record.End = leCrLf;
    return erChanged;
  }
  std::string Line(Key);
  Line += '=';
  Line.append(Value);
  const int32_t K = InsertAfter(LastKey(S), NewRecord(std::move(Line), lkKey, Key.size()));
  Sections[S].Keys.push_back(K);
  IndexKey(*Sections[S].Index, K);
  return erChanged;
}

TEditResult TIniImage::Delete(std::string_view Section, std::string_view Key) {
  if (!SectionAllowed(Section) || !KeyAllowed(Key)) return erRefused;
  const int32_t S = FindSection(Trim(Section));
  if (S < 0) return erUnchanged;
  const int32_t K = FindKey(S, Trim(Key));
  if (K < 0) return erUnchanged;
  Records[K].Dead = true;
  TChain& Chain = Sections[S].Index->find(Trim(Key))->second;
  Chain.First = Records[K].NextSame;
  if (Chain.First < 0) Chain.Last = -1;
  return erChanged;
}

TEditResult TIniImage::Erase(std::string_view Section) {
  if (!SectionAllowed(Section)) return erRefused;
  const int32_t S = FindSection(Trim(Section));
  if (S < 0) return erUnchanged;
  TSectionRecord& Erased = Sections[S];
  // The section's lines run up to the next header; lines after an erased
  // header were erased with it.
  for (int32_t R = Erased.Header; R >= 0; R = Records[R].Next) {
    if (R != Erased.Header && Records[R].Kind == lkSection) break;
    Records[R].Dead = true;
  }
  Erased.Dead = true;
  TChain& Chain = SectionIndex.find(Trim(Section))->second;
  Chain.First = Erased.NextSame;
  if (Chain.First < 0) Chain.Last = -1;
  Erased.Keys.clear();
  Erased.Index.reset();
  return erChanged;
}

std::string TIniImage::Bytes() const {
  size_t Size = Start;
  for (int32_t R = Head; R >= 0; R = Records[R].Next)
    if (!Records[R].Dead) Size += Records[R].Length + 2;
  std::string Out;
  Out.reserve(Size);
  Out.append(Source, 0, Start);
  for (int32_t R = Head; R >= 0; R = Records[R].Next) {
    if (Records[R].Dead) continue;
    Out.append(Text(Records[R]));
    Out.append(EndBytes(Records[R].End));
  }
  return Out;
}

TTextEncoding TextEncodingOf(std::string_view Bytes) {
  // UTF-32's marks are tried first: little-endian's starts as UTF-16's does.
  if (Bytes.starts_with(std::string_view("\xFF\xFE\0\0", 4)) ||
      Bytes.starts_with(std::string_view("\0\0\xFE\xFF", 4)))
    return teUnknown;
  if (Bytes.starts_with("\xFF\xFE")) return teUtf16LE;
  if (Bytes.starts_with("\xFE\xFF")) return teUnknown;
  return teBytes;
}

std::string IniErrorText(TIniError Error, const std::string& FileName) {
  const char* Why = "could not be written";
  switch (Error) {
    case ieUnreadable:
      Why = "cannot be read";
      break;
    case ieTooLarge:
      Why = "is too large to be a settings file";
      break;
    case ieEncoding:
      Why = "is in a text encoding that cannot be written back";
      break;
    case ieNotWritable:
      Why = "may not be written";
      break;
    default:
      break;
  }
  return "The settings could not be saved: \"" + FileName + "\" " + Why + ". Nothing was changed.";
}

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
  const TIniImage Image{std::string(FileBytes)};
  const std::optional<std::string_view> Raw = Image.Lookup(Section, Key);
  if (!Raw) return std::nullopt;
  return ValueText(*Raw);
}

std::vector<std::string> IniSectionKeys(std::string_view FileBytes, std::string_view Section) {
  return TIniImage{std::string(FileBytes)}.Keys(Section);
}

namespace {

template <typename TEdit>
std::optional<std::string> EditImage(std::string_view FileBytes, TEdit&& Edit) {
  TIniImage Image{std::string(FileBytes)};
  switch (Edit(Image)) {
    case erRefused:
      return std::nullopt;
    case erUnchanged:
      return std::string(FileBytes);
    default:
      return Image.Bytes();
  }
}

}  // namespace

std::optional<std::string> IniWriteString(std::string_view FileBytes, std::string_view Section,
                                          std::string_view Key, std::string_view Value) {
  return EditImage(FileBytes, [&](TIniImage& Image) { return Image.Write(Section, Key, Value); });
}

std::optional<std::string> IniDeleteKey(std::string_view FileBytes, std::string_view Section,
                                        std::string_view Key) {
  return EditImage(FileBytes, [&](TIniImage& Image) { return Image.Delete(Section, Key); });
}

std::optional<std::string> IniEraseSection(std::string_view FileBytes, std::string_view Section) {
  return EditImage(FileBytes, [&](TIniImage& Image) { return Image.Erase(Section); });
}

// ---------------------------------------------------------------------------
// TMemIniFile

TMemIniFile::TMemIniFile(std::string FileName) : FFileName(std::move(FileName)) {
  // A save killed before its rename leaves its temporary file behind. The
  // program's first look at its settings clears those away, not only its
  // next save, which may never come.
  RemoveStaleTemporaries(FFileName);
  Reload();
}

TMemIniFile::TMemIniFile(TMemIniFile&&) noexcept = default;
TMemIniFile& TMemIniFile::operator=(TMemIniFile&&) noexcept = default;
TMemIniFile::~TMemIniFile() = default;

void TMemIniFile::Reload() {
  std::string Bytes;
  FState = ReadSettingsBytes(FFileName, Bytes, FError);
  FEncoding = FState == TIniFileState::Loaded ? TextEncodingOf(Bytes) : teBytes;
  if (FEncoding != teBytes) {
    // The image holds UTF-8, which a valid UTF-16 text becomes and comes
    // back from unchanged. A text that would not come back is never read,
    // so that no save can replace it.
    std::optional<std::string> Text = FEncoding == teUtf16LE ? Utf16LEToUtf8(Bytes) : std::nullopt;
    Bytes = Text ? std::move(*Text) : std::string();
    if (!Text) {
      FState = TIniFileState::Unreadable;
      FError = ieEncoding;
    }
  }
  FImage = std::make_unique<TIniImage>(std::move(Bytes));
  FModified = false;
}

void TMemIniFile::Rename(std::string FileName) {
  FFileName = std::move(FileName);
  FModified = true;
}

std::optional<std::string_view> TMemIniFile::Find(std::string_view Section,
                                                  std::string_view Key) const {
  for (const TIniOverride& O : FOverrides)
    if (SameName(Trim(O.Section), Trim(Section)) && SameName(Trim(O.Key), Trim(Key)))
      return std::string_view(O.Value);
  return FImage->Lookup(Section, Key);
}

std::string TMemIniFile::ReadString(std::string_view Section, std::string_view Key,
                                    std::string_view Default) const {
  const std::optional<std::string_view> Raw = Find(Section, Key);
  return Raw ? ValueText(*Raw) : std::string(Default);
}

int32_t TMemIniFile::ReadInteger(std::string_view Section, std::string_view Key,
                                 int32_t Default) const {
  const std::optional<std::string_view> Raw = Find(Section, Key);
  if (!Raw) return Default;
  return ParseIniInteger(ValueText(*Raw)).value_or(Default);
}

bool TMemIniFile::ReadBool(std::string_view Section, std::string_view Key, bool Default) const {
  return ReadInteger(Section, Key, Default ? 1 : 0) != 0;
}

std::vector<std::string> TMemIniFile::ReadSection(std::string_view Section) const {
  return FImage->Keys(Section);
}

bool TMemIniFile::SectionExists(std::string_view Section) const {
  return FImage->FindSection(Trim(Section)) >= 0;
}

bool TMemIniFile::ValueExists(std::string_view Section, std::string_view Key) const {
  return FImage->Lookup(Section, Key).has_value();
}

bool TMemIniFile::Apply(int Result) {
  if (Result == erRefused) return false;
  if (Result == erChanged) FModified = true;
  return true;
}

bool TMemIniFile::WriteString(std::string_view Section, std::string_view Key,
                              std::string_view Value) {
  if (FEncoding == teUtf16LE && !(IsUtf8(Section) && IsUtf8(Key) && IsUtf8(Value))) return false;
  return Apply(FImage->Write(Section, Key, Value));
}

bool TMemIniFile::WriteInteger(std::string_view Section, std::string_view Key, int32_t Value) {
  return WriteString(Section, Key, std::to_string(Value));
}

bool TMemIniFile::WriteBool(std::string_view Section, std::string_view Key, bool Value) {
  return WriteString(Section, Key, Value ? "1" : "0");
}

bool TMemIniFile::DeleteKey(std::string_view Section, std::string_view Key) {
  return Apply(FImage->Delete(Section, Key));
}

bool TMemIniFile::EraseSection(std::string_view Section) {
  return Apply(FImage->Erase(Section));
}

std::optional<std::string> TMemIniFile::Encoded() const {
  std::string Text = FImage->Bytes();
  if (FEncoding != teUtf16LE) return Text;
  return Utf8ToUtf16LE(Text);
}

std::string TMemIniFile::Image() const {
  // The writers let only UTF-8 into a UTF-16 image, so it always encodes.
  return Encoded().value_or(std::string());
}

bool TMemIniFile::UpdateFile() {
  // Keys of a file that could not be read would be lost by replacing it;
  // the error of the load says why.
  if (FState == TIniFileState::Unreadable) return false;
  FError = ieNone;
  // Saving what a file already holds must still fail when the file may not
  // be written, so that the user learns it at once.
  if (!FModified) {
    if (!MayReplaceFile(FFileName)) FError = ieNotWritable;
    return FError == ieNone;
  }
  const std::optional<std::string> Bytes = Encoded();
  if (!Bytes) {
    FError = ieEncoding;
    return false;
  }
  if (!ReplaceFileAtomic(FFileName, *Bytes)) {
    FError = MayReplaceFile(FFileName) ? ieWriteFailed : ieNotWritable;
    return false;
  }
  FModified = false;
  FState = TIniFileState::Loaded;
  return true;
}

// ---------------------------------------------------------------------------
// TIniFile

template <typename TEdit>
bool TIniFile::Commit(TEdit&& Edit) {
  // The file is read anew so that writes of others in between are kept.
  Reload();
  if (FFile.State() == TIniFileState::Unreadable || !Edit(FFile)) return false;
  if (FFile.UpdateFile()) return true;
  const TIniError Failed = FFile.Error();
  Reload();
  FError = Failed;
  return false;
}

bool TIniFile::WriteString(std::string_view Section, std::string_view Key, std::string_view Value) {
  return Commit([&](TMemIniFile& File) { return File.WriteString(Section, Key, Value); });
}

bool TIniFile::WriteInteger(std::string_view Section, std::string_view Key, int32_t Value) {
  return WriteString(Section, Key, std::to_string(Value));
}

bool TIniFile::WriteBool(std::string_view Section, std::string_view Key, bool Value) {
  return WriteString(Section, Key, Value ? "1" : "0");
}

bool TIniFile::DeleteKey(std::string_view Section, std::string_view Key) {
  return Commit([&](TMemIniFile& File) { return File.DeleteKey(Section, Key); });
}

bool TIniFile::EraseSection(std::string_view Section) {
  return Commit([&](TMemIniFile& File) { return File.EraseSection(Section); });
}

}  // namespace platform
