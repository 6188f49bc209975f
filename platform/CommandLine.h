#pragma once
// A saver's command line, read once for both programs: its options, the
// module request of the system's convention (with the window a daemon names
// in its variable), the usage text for help and the complaint for a usage
// error.
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Module.h"
#include "platform/Options.h"

namespace platform {

struct TCommandLine {
  TOptionArgs Options;
  TModuleRequest Request;
  // Set when the program ends here, with this exit code: 0 after the usage
  // text was printed for help, 1 after a usage error was reported.
  std::optional<int> Exit;
};

// Reads Args, the arguments after the program name, against Table. Help
// prints Usage to standard output; an option the program cannot use, or an
// argument module mode cannot use, prints "Program: why" and Usage to
// standard error.
TCommandLine ReadCommandLine(const std::vector<std::string>& Args, std::span<const TOption> Table,
                             std::string_view Program, std::string_view Usage);

}  // namespace platform
