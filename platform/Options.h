#pragma once
// Command-line options in the style of screen-saver modules. Each program
// describes its options in a table; an option stands for a settings key (a
// colour for three: red, green and blue), and the values the options give
// are read in place of the file's for one run and never written.
//
// Accepted forms: "--name value", "-name value", "--name=value" and
// "-name=value"; a Boolean is set by "--name" and cleared by "--no-name"
// (also with one dash, or "--name=N" with N read as the file reads a
// Boolean). Integers are read as the file reads them and must lie in the
// option's range; a colour is "#RRGGBB". The module switches "-root" and
// "-window-id ID" (also with two dashes) pass without a word: the module
// layer reads them.
#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/IniFile.h"

namespace platform {

enum TOptionKind { okBool, okInteger, okColour };

struct TOption {
  std::string_view Name = {};
  TOptionKind Kind = okInteger;
  // What the option does, for the usage text.
  std::string_view Help = {};
  // Where the value goes; an empty section takes the option and uses it
  // nowhere.
  std::string_view Section = {};
  // A colour's red, green and blue keys; otherwise the first alone.
  std::array<std::string_view, 3> Keys = {};
  // The values an integer option accepts.
  int Min = 0;
  int Max = 0;
  // What the program uses without the option and without a settings file:
  // an integer as typed, a Boolean 1 or 0, a colour as 0xRRGGBB.
  int Default = 0;
  // An integer option's key receives Offset + Scale x value.
  int Offset = 0;
  int Scale = 1;
};

struct TOptionArgs {
  // One per key the options set; a later option replaces an earlier one.
  TIniOverrides Overrides;
  // The arguments that are no option, in order: the screensaver switch and
  // what follows it.
  std::vector<std::string> Others;
  // "--help", "-help" or "-h" was given.
  bool Help = false;
  // Empty when the arguments can be used; otherwise why not, in one line.
  std::string Error;
};

// Reads the options of Table from the arguments after the program name. An
// argument with two dashes that names no option is an error; one with a
// single dash that names none is left among Others (it may be a switch).
TOptionArgs ParseOptions(const std::vector<std::string>& Args, std::span<const TOption> Table);

// One line per option of Table, as the usage text lists them.
std::string OptionsHelp(std::span<const TOption> Table);

// Arguments module mode cannot use: the complaint about the first of
// Others, or empty when there is none.
std::string ModuleArgsError(const TOptionArgs& Options);

// Prints "Program: Error" and then Usage to standard error; returns the exit
// code of a usage error, 1.
int ReportUsageError(std::string_view Program, std::string_view Error, std::string_view Usage);

// A colour value as the options write it: "#RRGGBB".
std::string ColourText(int Rgb);

}  // namespace platform
