#include "ModuleList.h"

#include <algorithm>
#include <string_view>

namespace xsmodules {

namespace {

// A physical line: its text [Begin, End) without the line end, and where the
// next line starts.
struct TLine {
  size_t Begin;
  size_t End;
  size_t Next;
};

// The "programs" resource: its first and last physical lines, and where its
// value starts on the first one (just after the colon).
struct TResource {
  size_t First;
  size_t Last;
  size_t ValueBegin;
};

struct TScan {
  std::vector<TResource> Programs;
  std::string Fault;  // why the file cannot be edited safely
};

std::vector<TLine> SplitLines(const std::string& Text) {
  std::vector<TLine> Lines;
  size_t Pos = 0;
  while (Pos < Text.size()) {
    const size_t Newline = Text.find('\n', Pos);
    size_t End = Newline == std::string::npos ? Text.size() : Newline;
    const size_t Next = Newline == std::string::npos ? Text.size() : Newline + 1;
    if (End > Pos && Text[End - 1] == '\r') --End;
    Lines.push_back({Pos, End, Next});
    Pos = Next;
  }
  return Lines;
}

std::string_view Content(const std::string& Text, const TLine& Line) {
  return std::string_view(Text).substr(Line.Begin, Line.End - Line.Begin);
}

// A line continues on the next one when it ends with an odd number of
// backslashes: an even number are escaped backslashes.
bool Continues(const std::string& Text, const TLine& Line) {
  size_t Count = 0;
  for (size_t I = Line.End; I > Line.Begin && Text[I - 1] == '\\'; --I) ++Count;
  return Count % 2 == 1;
}

std::string_view Trim(std::string_view Text) {
  const size_t First = Text.find_first_not_of(" \t");
  if (First == std::string_view::npos) return {};
  const size_t Last = Text.find_last_not_of(" \t");
  return Text.substr(First, Last - First + 1);
}

// True for "programs", "*programs" and "XScreenSaver.programs".
bool IsProgramsKey(std::string_view Key) {
  Key = Trim(Key);
  const size_t Separator = Key.find_last_of("*.");
  if (Separator != std::string_view::npos) Key = Key.substr(Separator + 1);
  return Key == "programs";
}

std::string LineNumber(size_t Index) {
  return "line " + std::to_string(Index + 1);
}

TScan ScanPrograms(const std::string& Text, const std::vector<TLine>& Lines) {
  TScan Scan;
  if (Text.find('\0') != std::string::npos) {
    Scan.Fault = "it holds a NUL byte, so it is no settings file";
    return Scan;
  }
  for (size_t I = 0; I < Lines.size(); ++I) {
    const size_t First = I;
    const std::string_view Line = Content(Text, Lines[I]);
    const size_t Lead = Line.find_first_not_of(" \t");
    if (Lead == std::string_view::npos || Line[Lead] == '!' || Line[Lead] == '#') continue;
    while (Continues(Text, Lines[I]) && I + 1 < Lines.size()) ++I;
    // Whatever is added after it would become part of it.
    if (Continues(Text, Lines[I])) {
      Scan.Fault = LineNumber(First) + " runs on to the end of the file";
      return Scan;
    }
    const size_t Colon = Line.find(':');
    if (Colon == std::string_view::npos || !IsProgramsKey(Line.substr(0, Colon))) continue;
    Scan.Programs.push_back({First, I, Lines[First].Begin + Colon + 1});
  }
  if (Scan.Programs.size() > 1)
    Scan.Fault = "it has two module lists, in " + LineNumber(Scan.Programs[0].First) + " and " +
                 LineNumber(Scan.Programs[1].First);
  return Scan;
}

// The part of a line of the list that holds entries: after the colon on the
// first line, without the continuation backslash.
std::string_view Segment(const std::string& Text, const std::vector<TLine>& Lines,
                         const TResource& Resource, size_t Index) {
  const TLine& Line = Lines[Index];
  const size_t Begin = Index == Resource.First ? Resource.ValueBegin : Line.Begin;
  const size_t End = Continues(Text, Line) ? Line.End - 1 : Line.End;
  return std::string_view(Text).substr(Begin, End - Begin);
}

// The entries of a segment, split at the escape "\n".
std::vector<std::string_view> Entries(std::string_view Segment) {
  std::vector<std::string_view> Result;
  size_t Start = 0;
  auto Keep = [&](size_t End) {
    const std::string_view Entry = Trim(Segment.substr(Start, End - Start));
    if (!Entry.empty()) Result.push_back(Entry);
  };
  for (size_t I = 0; I + 1 < Segment.size(); ++I) {
    if (Segment[I] != '\\') continue;
    if (Segment[I + 1] == 'n') {
      Keep(I);
      Start = I + 2;
    }
    ++I;
  }
  Keep(Segment.size());
  return Result;
}

// The file name of the program an entry runs, past its "-", visual and label.
std::string_view ProgramOf(std::string_view Entry) {
  Entry = Trim(Entry);
  if (!Entry.empty() && Entry.front() == '-') Entry = Trim(Entry.substr(1));
  const size_t WordEnd = std::min(Entry.find_first_of(" \t"), Entry.size());
  if (WordEnd > 0 && Entry[0] != '"' && Entry[WordEnd - 1] == ':')
    Entry = Trim(Entry.substr(WordEnd));
  if (!Entry.empty() && Entry.front() == '"') {
    const size_t Close = Entry.find('"', 1);
    Entry = Close == std::string_view::npos ? std::string_view() : Trim(Entry.substr(Close + 1));
  }
  Entry = Entry.substr(0, std::min(Entry.find_first_of(" \t"), Entry.size()));
  const size_t Slash = Entry.rfind('/');
  return Slash == std::string_view::npos ? Entry : Entry.substr(Slash + 1);
}

bool Runs(std::string_view Entry, const TModule& Module) {
  return ProgramOf(Entry) == ProgramOf(Module.Command);
}

bool RunsAny(std::string_view Entry, const std::vector<TModule>& Modules) {
  return std::any_of(Modules.begin(), Modules.end(),
                     [&](const TModule& Module) { return Runs(Entry, Module); });
}

bool Listed(const std::string& Text, const std::vector<TLine>& Lines, const TResource& Resource,
            const TModule& Module) {
  for (size_t I = Resource.First; I <= Resource.Last; ++I)
    for (std::string_view Entry : Entries(Segment(Text, Lines, Resource, I)))
      if (Runs(Entry, Module)) return true;
  return false;
}

// The file's own line end, so that added lines match the others.
std::string LineEnd(const std::string& Text) {
  const size_t Newline = Text.find('\n');
  return Newline != std::string::npos && Newline > 0 && Text[Newline - 1] == '\r' ? "\r\n" : "\n";
}

// The daemon's list as the resource of a user's file.
std::string DaemonList(const std::string& Defaults, const std::string& Eol) {
  const std::vector<TLine> Lines = SplitLines(Defaults);
  const TScan Scan = ScanPrograms(Defaults, Lines);
  if (!Scan.Fault.empty() || Scan.Programs.empty()) return "programs:" + Eol;
  const TResource& Resource = Scan.Programs.front();
  std::string List = "programs:";
  List += Defaults.substr(Resource.ValueBegin, Lines[Resource.First].End - Resource.ValueBegin);
  List += Eol;
  for (size_t I = Resource.First + 1; I <= Resource.Last; ++I) {
    List += Content(Defaults, Lines[I]);
    List += Eol;
  }
  return List;
}

bool HasAt(const std::string& Text, size_t Pos, const std::string& Part) {
  return Pos <= Text.size() && Text.compare(Pos, Part.size(), Part) == 0;
}

TEdit Refused(std::string Reason) {
  return {esRefused, {}, std::move(Reason)};
}

TEdit Changed(std::string Text) {
  return {esChanged, std::move(Text), {}};
}

// An entry on the first line of a list, where AddModules puts its entries
// when that line does not continue: a list on one line stays on one line.
std::string InlineEntry(const TModule& Module) {
  return "\t\"" + Module.Label + "\"\t" + Module.Command + "\t\\n";
}

// Takes out the lines of the list whose entries all run one of the modules.
TEdit RemoveLines(const std::string& Text, const std::vector<TModule>& Modules) {
  const std::vector<TLine> Lines = SplitLines(Text);
  const TScan Scan = ScanPrograms(Text, Lines);
  if (!Scan.Fault.empty()) return Refused(Scan.Fault);
  if (Scan.Programs.empty()) return {esUnchanged, Text, {}};
  const TResource& Resource = Scan.Programs.front();
  std::string Result = Text;
  bool Any = false;
  for (size_t I = Resource.Last + 1; I-- > Resource.First;) {
    const std::vector<std::string_view> Found = Entries(Segment(Text, Lines, Resource, I));
    const auto Ours = std::count_if(Found.begin(), Found.end(), [&](std::string_view Entry) {
      return RunsAny(Entry, Modules);
    });
    if (Ours == 0) continue;
    if (I == Resource.First || Ours < static_cast<long>(Found.size()))
      return Refused(LineNumber(I) + " holds one of our modules beside other text of the list");
    // The last line ends the list: emptied rather than taken out, so that the
    // line before it, which continues, does not run into the next resource.
    const size_t End = I == Resource.Last ? Lines[I].End : Lines[I].Next;
    Result.erase(Lines[I].Begin, End - Lines[I].Begin);
    Any = true;
  }
  return Any ? Changed(Result) : TEdit{esUnchanged, Text, {}};
}

}  // namespace

std::string EntryLine(const TModule& Module, const std::string& Eol) {
  return "\t\t\"" + Module.Label + "\"\t" + Module.Command + "\t\t\\n\\" + Eol;
}

TEdit AddModules(const std::string& Text, const std::string& DaemonDefaults,
                 const std::vector<TModule>& Modules) {
  const std::vector<TLine> Lines = SplitLines(Text);
  const TScan Scan = ScanPrograms(Text, Lines);
  if (!Scan.Fault.empty()) return Refused(Scan.Fault);
  const std::string Eol = LineEnd(Text);
  if (Scan.Programs.empty()) {
    std::string WithList = Text;
    if (!WithList.empty() && WithList.back() != '\n') WithList += Eol;
    WithList += DaemonList(DaemonDefaults, Eol);
    TEdit Edit = AddModules(WithList, "", Modules);
    return Edit.Status == esUnchanged ? Changed(WithList) : Edit;
  }
  const TResource& Resource = Scan.Programs.front();
  const bool OwnLines = Continues(Text, Lines[Resource.First]);
  std::string Block;
  for (const TModule& Module : Modules)
    if (!Listed(Text, Lines, Resource, Module))
      Block += OwnLines ? EntryLine(Module, Eol) : InlineEntry(Module);
  if (Block.empty()) return {esUnchanged, Text, {}};
  std::string Result = Text;
  Result.insert(OwnLines ? Lines[Resource.First].Next : Resource.ValueBegin, Block);
  return Changed(Result);
}

TEdit RemoveModules(const std::string& Text, const std::vector<TModule>& Modules) {
  const std::vector<TLine> Lines = SplitLines(Text);
  const TScan Scan = ScanPrograms(Text, Lines);
  if (!Scan.Fault.empty()) return Refused(Scan.Fault);
  if (Scan.Programs.empty()) return {esUnchanged, Text, {}};
  // Entries that AddModules put on the first line go when the file without
  // them is the one from which AddModules made this one.
  const size_t At = Scan.Programs.front().ValueBegin;
  std::string Block;
  for (const TModule& Module : Modules)
    if (HasAt(Text, At + Block.size(), InlineEntry(Module))) Block += InlineEntry(Module);
  if (!Block.empty()) {
    std::string Without = Text;
    Without.erase(At, Block.size());
    const TEdit Again = AddModules(Without, "", Modules);
    if (Again.Status == esChanged && Again.Text == Text) {
      const TEdit Rest = RemoveLines(Without, Modules);
      return Rest.Status == esUnchanged ? Changed(Without) : Rest;
    }
  }
  return RemoveLines(Text, Modules);
}

}  // namespace xsmodules
