#pragma once
// The folders of the XDG base directory rules, with their variables passed
// in so that tests can give them.
#include <string>

namespace platform::posix {

// The folder of the running program's file, with a trailing separator;
// ProgramDir on a real system.
std::string ExecutableFolder();

// The user's configuration folder: XdgConfigHome when it is an absolute
// path, else Home's ".config", else the account's home folder's.
std::string UserConfigFolder(const char* XdgConfigHome, const char* Home);

// The folder for the user's runtime files (locks): $XDG_RUNTIME_DIR when it
// is a folder of the user's that can be written, otherwise a private folder
// in the temporary folder (TempDir, "/tmp" when empty) made for this user
// only. Empty when neither can be had safely, for example when someone else
// made the private folder first.
std::string RuntimeFolder();
std::string RuntimeFolder(const char* XdgRuntimeDir, const std::string& TempDir);

}  // namespace platform::posix
