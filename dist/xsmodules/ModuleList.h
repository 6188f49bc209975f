#pragma once

// The list of screen-saver modules in XScreenSaver's settings file
// (~/.xscreensaver): its "programs" resource, one entry per module, each a
// command with an optional "-" (disabled), visual ("GL:") and quoted label,
// entries separated by "\n" and lines joined by a trailing backslash. The
// edits here change only the lines they add or take out and keep every other
// byte of the file.

#include <string>
#include <vector>

namespace xsmodules {

// A module as an entry of the list.
struct TModule {
  std::string Label;    // the name the daemon's settings show, e.g. "Zelmor"
  std::string Command;  // e.g. "/usr/libexec/xscreensaver/zelmor -root"
};

enum TEditStatus { esChanged, esUnchanged, esRefused };

struct TEdit {
  TEditStatus Status = esUnchanged;
  std::string Text;    // the whole new file, when changed
  std::string Reason;  // why the file was left alone, when refused
};

// Lists the modules that are not listed yet (enabled or not) at the head of
// the list. A file without a list gets the daemon's own (the "programs"
// resource of DaemonDefaults, the text of its app-defaults file) after ours,
// since a list in the file replaces the daemon's.
TEdit AddModules(const std::string& Text, const std::string& DaemonDefaults,
                 const std::vector<TModule>& Modules);

// Takes out every entry that runs one of the modules, whatever its path,
// label or state; after AddModules the file is again byte for byte what it was.
TEdit RemoveModules(const std::string& Text, const std::vector<TModule>& Modules);

// The line AddModules writes for a module, ending with the continuation and EOL.
std::string EntryLine(const TModule& Module, const std::string& Eol);

}  // namespace xsmodules
