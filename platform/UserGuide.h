#pragma once
// The user's guide that the programs' links open: the one installed with
// them, or in a build, the README of the source tree it was built from.
#include <functional>
#include <string>

namespace platform {

// The guide's file name where the programs are installed (see
// InstalledDocumentFolder in Shell.h), and the README's in a source tree.
constexpr const char* USER_GUIDE_FILE_NAME = "guide.html";
constexpr const char* README_FILE_NAME = "README.md";

enum TGuideKind { gkNone, gkInstalled, gkReadme };

struct TUserGuide {
  TGuideKind Kind = gkNone;
  // The file to open; empty for none.
  std::string Path;
  bool operator==(const TUserGuide&) const = default;
};

// The guide in DocumentFolder when it is there. Otherwise, for a program
// that is not installed (its folder is no system folder), the README beside
// the program or one or two folders above it, as in a build's "bin" folder
// inside the source tree. Folders end with a separator; Exists tells
// whether a file is there.
TUserGuide FindUserGuide(const std::string& DocumentFolder, const std::string& ProgramFolder,
                         bool Installed, const std::function<bool(const std::string&)>& Exists);
// The guide of the running program.
TUserGuide UserGuide();

}  // namespace platform
