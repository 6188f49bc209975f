/*
 * Turns command-line arguments into settings overrides and usage text, both driven by the
 * program's option table. ParseOptions makes a TParser for one pass: Run hands each argument to
 * Take, which sorts out help, module switches and plain arguments and sends the rest through
 * TakeOption and Set to Store. The steps share FIndex, which moves on when a switch consumes the
 * next argument, and FResult, whose Error stops the pass. OptionsHelp builds its lines from the
 * same table, so the two agree on names and ranges.
 */
#include "platform/Options.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <optional>

#include "platform/Backend.h"

namespace platform {

namespace {

bool IsWindowIdSwitch(std::string_view Arg) {
  return Arg == "-window-id" || Arg == "--window-id";
}

// Windows' settings page starts its preview with "/p HANDLE" or
// "/p:HANDLE", the only module request there is on that system.
bool IsPreviewSwitch(std::string_view Arg) {
  return backend::SaverConventions().SettingsPageSwitches &&
         (Arg == "/p" || Arg == "/P" || Arg == "-p" || Arg == "-P");
}

// Must accept the same spellings as the module parser in Module.cpp; a form missing here would be
// taken for an option or a plain argument.
bool IsModuleSwitch(std::string_view Arg) {
  return Arg == "-root" || Arg == "--root" || IsWindowIdSwitch(Arg) ||
         Arg.substr(0, 12) == "--window-id=" || IsPreviewSwitch(Arg) ||
         (Arg.size() > 3 && IsPreviewSwitch(Arg.substr(0, 2)) && Arg[2] == ':');
}

bool IsHelp(std::string_view Arg) {
  return Arg == "--help" || Arg == "-help" || Arg == "-h";
}

// The pointer refers into the caller's table, and the first entry of that name wins.
const TOption* Find(std::span<const TOption> Table, std::string_view Name) {
  const auto It =
      std::find_if(Table.begin(), Table.end(), [&](const TOption& O) { return O.Name == Name; });
  return It == Table.end() ? nullptr : &*It;
}

std::string Quoted(std::string_view Text) {
  return "\"" + std::string(Text) + "\"";
}

// Length and digits are checked first, so the conversion below cannot fail or stop early:
// "#FF8000" gives 0xFF8000.
std::optional<int> ParseColour(std::string_view Text) {
  if (Text.size() != 7 || Text[0] != '#' ||
      Text.find_first_not_of("0123456789abcdefABCDEF", 1) != std::string_view::npos)
    return std::nullopt;
  unsigned Value = 0;
  std::from_chars(Text.data() + 1, Text.data() + Text.size(), Value, 16);
  return int(Value);
}

// Reads the arguments one by one; the first fault ends the reading.
class TParser {
 public:
  TParser(const std::vector<std::string>& Args, std::span<const TOption> Table)
      : FArgs(Args), FTable(Table) {}

  TOptionArgs Run() {
    // Take may move FIndex past a value, even to the end of FArgs; the bound is tested again
    // before each access. FResult is moved out, so a parser serves for one Run.
    for (FIndex = 0; FIndex < FArgs.size() && FResult.Error.empty(); ++FIndex) Take(FArgs[FIndex]);
    return std::move(FResult);
  }

 private:
  void Take(const std::string& Arg) {
    if (IsHelp(Arg)) {
      FResult.Help = true;
    } else if (IsModuleSwitch(Arg)) {
      // The module layer reads it, and the window that follows.
      if (IsWindowIdSwitch(Arg) || IsPreviewSwitch(Arg)) ++FIndex;
    } else if (Arg.size() < 2 || Arg[0] != '-') {
      // A lone "-" is too short to be an option and lands here too, which also keeps Arg[1] valid
      // in TakeOption.
      FResult.Others.push_back(Arg);
    } else {
      TakeOption(Arg);
    }
  }

  void TakeOption(const std::string& Arg) {
    const bool TwoDashes = Arg[1] == '-';
    std::string_view Name = std::string_view(Arg).substr(TwoDashes ? 2 : 1);
    std::optional<std::string_view> Inline;
    if (const size_t Equals = Name.find('='); Equals != std::string_view::npos) {
      Inline = Name.substr(Equals + 1);
      Name = Name.substr(0, Equals);
    }
    // The full name is tried before the "no-" prefix is cut off, so a table entry that itself
    // begins with "no-" stays reachable.
    if (const TOption* O = Find(FTable, Name)) return Set(Arg, *O, Inline);
    if (Name.rfind("no-", 0) == 0)
      if (const TOption* O = Find(FTable, Name.substr(3)); O && O->Kind == okBool) {
        if (Inline) return Fail(Quoted(Arg) + ": the option takes no value");
        return Store(*O, 0, "0");
      }
    // A word with one dash may be the screensaver switch ("-s").
    if (TwoDashes || !FResult.Others.empty())
      return Fail("unknown option " + Quoted(Arg.substr(0, Arg.find('='))));
    // Only the first plain argument may be an unknown single-dash word: "-s" alone is kept, but a
    // second such word after it is an error.
    FResult.Others.push_back(Arg);
  }

  void Set(const std::string& Arg, const TOption& O, std::optional<std::string_view> Inline) {
    if (O.Kind == okBool) {
      if (!Inline) return Store(O, 0, "1");
      const std::optional<int32_t> Value = ParseIniInteger(*Inline);
      if (!Value) return Fail(Quoted(Arg) + ": not a number");
      // Any non-zero number is stored as "1", so "--name=5" and "--name" give the same override.
      return Store(O, 0, *Value != 0 ? "1" : "0");
    }
    std::string_view Text;
    if (Inline) {
      Text = *Inline;
    } else if (FIndex + 1 < FArgs.size()) {
      // The next argument is taken whatever it starts with, so "--name -5" passes a negative
      // number.
      Text = FArgs[++FIndex];
    } else {
      return Fail(Quoted(Arg) + " needs a value");
    }
    const std::string Shown = "--" + std::string(O.Name) + " " + Quoted(Text);
    if (O.Kind == okColour) {
      const std::optional<int> Rgb = ParseColour(Text);
      if (!Rgb) return Fail(Shown + ": not a colour #RRGGBB");
      // Shifts of 16, 8 and 0 pick red, green and blue: "#FF8000" stores "255", "128" and "0"
      // under Keys[0] to Keys[2].
      for (int I = 0; I < 3; ++I) Store(O, I, std::to_string((*Rgb >> (16 - 8 * I)) & 0xFF));
      return;
    }
    const std::optional<int32_t> Value = ParseIniInteger(Text);
    if (!Value) return Fail(Shown + ": not a whole number");
    // The range applies to the number as typed, before Offset and Scale.
    if (*Value < O.Min || *Value > O.Max)
      return Fail(Shown + ": not in " + std::to_string(O.Min) + " to " + std::to_string(O.Max));
    // With Offset 100 and Scale -1, a typed 30 is stored as "70".
    Store(O, 0, std::to_string(O.Offset + O.Scale * *Value));
  }

  void Store(const TOption& O, int Key, std::string Value) {
    // The value has already been checked by now, so a bad one is an error even for an option that
    // is stored nowhere.
    if (O.Section.empty()) return;
    TIniOverrides& List = FResult.Overrides;
    // Matching by section and key, not by option name, also lets two options that share a key
    // replace each other.
    std::erase_if(List, [&](const TIniOverride& Old) {
      return Old.Section == O.Section && Old.Key == O.Keys[Key];
    });
    List.push_back({std::string(O.Section), std::string(O.Keys[Key]), std::move(Value)});
  }

  void Fail(std::string Text) { FResult.Error = std::move(Text); }

  const std::vector<std::string>& FArgs;
  std::span<const TOption> FTable;
  size_t FIndex = 0;
  TOptionArgs FResult;
};

std::string Synopsis(const TOption& O) {
  const std::string Name = "--" + std::string(O.Name);
  switch (O.Kind) {
    case okBool:
      return Name + ", --no-" + std::string(O.Name);
    case okColour:
      return Name + " #RRGGBB";
    case okInteger:
      break;
  }
  return Name + " N";
}

std::string Range(const TOption& O) {
  switch (O.Kind) {
    case okBool:
      return O.Default ? "default: on" : "default: off";
    case okColour:
      return "default " + ColourText(O.Default);
    case okInteger:
      break;
  }
  std::string Text = std::to_string(O.Min) + " to " + std::to_string(O.Max);
  if (!O.Section.empty()) Text += ", default " + std::to_string(O.Default);
  return Text;
}

}  // namespace

TOptionArgs ParseOptions(const std::vector<std::string>& Args, std::span<const TOption> Table) {
  return TParser(Args, Table).Run();
}

std::string OptionsHelp(std::span<const TOption> Table) {
  std::string Text;
  for (const TOption& O : Table) {
    std::string Line = "  " + Synopsis(O);
    // Pads to column 28 but keeps at least two spaces: an 11-character line grows to 28, a
    // 30-character one to 32.
    Line.resize(std::max<size_t>(Line.size() + 2, 28), ' ');
    Text += Line + std::string(O.Help) + " (" + Range(O) + ")\n";
  }
  return Text;
}

std::string ModuleArgsError(const TOptionArgs& Options) {
  if (Options.Others.empty()) return {};
  const std::string& First = Options.Others.front();
  return (First.size() > 1 && First[0] == '-' ? "unknown option " : "unexpected argument ") +
         Quoted(First);
}

int ReportUsageError(std::string_view Program, std::string_view Error, std::string_view Usage) {
  // The views need not end in a null, so each is printed with its length.
  std::fprintf(stderr, "%.*s: %.*s\n%.*s", int(Program.size()), Program.data(), int(Error.size()),
               Error.data(), int(Usage.size()), Usage.data());
  return 1;
}

std::string ColourText(int Rgb) {
  char Text[8];
  // The mask keeps the number to six digits, which with "#" and the null exactly fill Text.
  std::snprintf(Text, sizeof Text, "#%06X", unsigned(Rgb) & 0xFFFFFF);
  return Text;
}

}  // namespace platform
