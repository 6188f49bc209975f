/*
 * Turns the arguments into options and a module request, and decides whether the program ends at
 * once. Help is handled first, then option errors, then arguments unfit for module mode; Exit
 * stays empty when the program may go on.
 */
#include "platform/CommandLine.h"

#include <cstdio>
#include <cstdlib>

#include "platform/Backend.h"

namespace platform {

namespace {

// The window a screen-saver daemon names in its variable, where the system
// has one.
const char* DaemonWindow() {
  const char* Variable = backend::SaverConventions().DaemonWindowVariable;
  return Variable ? std::getenv(Variable) : nullptr;
}

}  // namespace

TCommandLine ReadCommandLine(const std::vector<std::string>& Args, std::span<const TOption> Table,
                             std::string_view Program, std::string_view Usage) {
  TCommandLine Line;
  Line.Options = ParseOptions(Args, Table);
  if (Line.Options.Help) {
    std::fwrite(Usage.data(), 1, Usage.size(), stdout);
    Line.Exit = 0;
    return Line;
  }
  Line.Request = ParseModuleArgs(Args, DaemonWindow(), Line.Options.Others.empty());
  std::string Error = Line.Options.Error;
  // Keeps the first complaint: module arguments are checked only when the options parsed without
  // an error.
  if (Error.empty() && Line.Request.Module) Error = ModuleArgsError(Line.Options);
  if (!Error.empty()) Line.Exit = ReportUsageError(Program, Error, Usage);
  return Line;
}

}  // namespace platform
