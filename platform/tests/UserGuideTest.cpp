/*
 * Checks which help document is chosen for a program: its installed guide, else a README near a
 * program that is not installed. Each table row lists the files that exist, and FindUserGuide asks
 * about them through a callback, so Windows and POSIX paths are tested alike without touching the
 * disk.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/UserGuide.h"

namespace platform {
namespace {

// The README search starts in the program's folder and climbs at most two levels, nearest first.
// From /a/b/c/bin/ it may look in bin, c and b, so /a/README.md is out of reach.
TEST(UserGuide, TheInstalledGuideElseTheReadmeOfTheBuild) {
  const struct {
    const char* Name;
    std::string DocumentFolder, ProgramFolder;
    bool Installed;
    std::set<std::string> Files;
    // An empty value means that nothing was found; the rows with {} expect a default kind and
    // path.
    TUserGuide Want;
  } Cases[] = {
      {"installed under /usr",
       "/usr/share/doc/zelmor/",
       "/usr/bin/",
       true,
       {"/usr/share/doc/zelmor/guide.html", "/README.md"},
       {gkInstalled, "/usr/share/doc/zelmor/guide.html"}},
      {"an installed program without its guide opens no stranger's README",
       "/usr/share/doc/zelmor/",
       "/usr/bin/",
       true,
       {"/usr/README.md", "/README.md"},
       {}},
      {"installed on Windows",
       "C:\\Program Files\\Zelmor\\",
       "C:\\Windows\\System32\\",
       true,
       {"C:\\Program Files\\Zelmor\\guide.html"},
       {gkInstalled, "C:\\Program Files\\Zelmor\\guide.html"}},
      {"a build inside the source tree",
       "/src/zelmor/build/share/doc/zelmor/",
       "/src/zelmor/build/bin/",
       false,
       {"/src/zelmor/README.md"},
       {gkReadme, "/src/zelmor/README.md"}},
      {"a Windows build",
       "",
       "Z:\\src\\zelmor\\build-windows\\bin\\",
       false,
       {"Z:\\src\\zelmor\\README.md"},
       {gkReadme, "Z:\\src\\zelmor\\README.md"}},
      {"the nearest README wins",
       "",
       "/src/zelmor/build/bin/",
       false,
       {"/src/zelmor/build/README.md", "/src/zelmor/README.md"},
       {gkReadme, "/src/zelmor/build/README.md"}},
      {"a README beside the program",
       "",
       "/home/neo/savers/",
       false,
       {"/home/neo/savers/README.md", "/home/README.md"},
       {gkReadme, "/home/neo/savers/README.md"}},
      {"no further than two folders up", "", "/a/b/c/bin/", false, {"/a/README.md"}, {}},
      {"the installed guide before a README",
       "/opt/z/share/doc/zelmor/",
       "/opt/z/bin/",
       false,
       {"/opt/z/share/doc/zelmor/guide.html", "/opt/z/README.md"},
       {gkInstalled, "/opt/z/share/doc/zelmor/guide.html"}},
      {"nothing at all", "", "/tmp/x/", false, {}, {}},
      {"a folder at the top", "", "/", false, {"/README.md"}, {gkReadme, "/README.md"}},
  };
  for (const auto& C : Cases) {
    // Paths are matched as exact strings, so a result with a doubled slash or the wrong separator
    // would count as a file that doesn't exist.
    const auto Exists = [&](const std::string& Path) { return C.Files.count(Path) > 0; };
    const TUserGuide Got = FindUserGuide(C.DocumentFolder, C.ProgramFolder, C.Installed, Exists);
    EXPECT_EQ(Got.Kind, C.Want.Kind) << C.Name;
    EXPECT_EQ(Got.Path, C.Want.Path) << C.Name;
  }
}

}  // namespace
}  // namespace platform
