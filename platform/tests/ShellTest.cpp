/*
 * Checks where a program keeps its runtime guard and its settings, using real folders, modes and
 * owners under /tmp. Each fixture makes a fresh root folder in SetUp and removes it in TearDown,
 * so tests share nothing on disk. The runtime tests pass that root as the fallback parent and look
 * at what was created there. The settings tests build program and user folders, then ask for the
 * read and write paths, as an ordinary user even when the tests run as root. The remaining tests
 * compare pure path decisions with tables.
 */
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/Shell.h"
#include "platform/posix/Folders.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// Private is the fallback path the tests expect: the root folder plus "zelmor-" and the numeric
// user id.
class RuntimeFolders : public ::testing::Test {
 protected:
  fs::path Root;
  std::string Private;

  void SetUp() override {
    // mkdtemp overwrites the X characters in place, so this must be a writable array and not a
    // pointer to a literal.
    char Template[] = "/tmp/runtime-folder-test-XXXXXX";
    ASSERT_NE(mkdtemp(Template), nullptr);
    Root = Template;
    Private = (Root / ("zelmor-" + std::to_string(getuid()))).string();
  }
  void TearDown() override { fs::remove_all(Root); }

  // Uses lstat so that a link would report its own mode and not its target's. The mask drops the
  // file type bits; a path that can't be examined gives 0, which equals no mode expected here.
  static unsigned ModeOf(const std::string& Path) {
    struct stat St;
    return lstat(Path.c_str(), &St) == 0 ? St.st_mode & 07777 : 0;
  }
};

TEST_F(RuntimeFolders, AUsableRuntimeFolderIsUsedAsItIs) {
  fs::create_directory(Root / "run");
  const std::string Run = (Root / "run").string();
  EXPECT_EQ(posix::RuntimeFolder(Run.c_str(), Root.string()), Run);
  EXPECT_FALSE(fs::exists(Private));
}

// Each unusable value must lead to the same private folder. Nothing removes it between passes, so
// the first pass needs it created and the later ones need the existing folder accepted.
TEST_F(RuntimeFolders, OtherwiseAPrivateFolderIsMadeAndNothingElse) {
  std::ofstream((Root / "file").string()) << "x";
  const std::string Missing = (Root / "missing").string();
  const std::string File = (Root / "file").string();
  // The cast gives the braced list a single element type; a bare nullptr among the strings would
  // stop its deduction.
  for (const char* Given :
       {static_cast<const char*>(nullptr), "", "relative", Missing.c_str(), File.c_str()}) {
    SCOPED_TRACE(Given ? Given : "(unset)");
    // The parent is given with a trailing slash here and without one elsewhere; the result must
    // not contain a doubled slash.
    EXPECT_EQ(posix::RuntimeFolder(Given, Root.string() + "/"), Private);
    EXPECT_EQ(ModeOf(Private), 0700u);
    EXPECT_FALSE(fs::exists(Missing));
  }
}

// A refusal gives an empty string. Every case puts something unacceptable at the very path that
// would be used, and no other folder may be chosen instead.
TEST_F(RuntimeFolders, APrivateFolderSomeoneElseCouldHaveMadeIsRefused) {
  fs::create_directory(Root / "elsewhere");
  struct {
    const char* Name;
    void (*Make)(const fs::path& Target, const fs::path& Elsewhere);
  } Cases[] = {
      {"open to all",
       [](const fs::path& T, const fs::path&) {
         fs::create_directory(T);
         // The mode is set separately because the one given at creation is reduced by the
         // process's umask.
         chmod(T.c_str(), 0777);
       }},
      {"readable by others",
       [](const fs::path& T, const fs::path&) {
         fs::create_directory(T);
         chmod(T.c_str(), 0755);
       }},
      {"a link", [](const fs::path& T, const fs::path& E) { fs::create_directory_symlink(E, T); }},
      {"a file", [](const fs::path& T, const fs::path&) { std::ofstream(T.string()) << "x"; }},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    // For the link case this removes the link itself and leaves its target alone.
    fs::remove_all(Private);
    Case.Make(Private, Root / "elsewhere");
    EXPECT_EQ(posix::RuntimeFolder(nullptr, Root.string()), "");
  }
  // Giving a folder to another user takes root's rights. Its mode is the accepted 0700, so the
  // owner is the only reason left to refuse it.
  if (getuid() == 0) {
    SCOPED_TRACE("another user's");
    fs::remove_all(Private);
    fs::create_directory(Private);
    chmod(Private.c_str(), 0700);
    ASSERT_EQ(chown(Private.c_str(), 65534, 65534), 0);
    EXPECT_EQ(posix::RuntimeFolder(nullptr, Root.string()), "");
  }
}

TEST_F(RuntimeFolders, TheGuardInThePrivateFolderHoldsAgainstASecondHolder) {
  const std::string Folder = posix::RuntimeFolder(nullptr, Root.string());
  ASSERT_EQ(Folder, Private);
  // Starts as true so that the false expected below proves that Create wrote it.
  bool AlreadyExists = true;
  auto First = TNamedGuard::Create("Guard", AlreadyExists, Folder);
  ASSERT_NE(First, nullptr);
  EXPECT_FALSE(AlreadyExists);
  // A guard conflicts with a second one even inside the same process, so no child process is
  // needed here.
  EXPECT_EQ(TNamedGuard::Create("Guard", AlreadyExists, Folder), nullptr);
  EXPECT_TRUE(AlreadyExists);
  First.reset();
  // Succeeds only because First was released above. The new guard is a temporary and is gone at
  // the end of this statement.
  EXPECT_NE(TNamedGuard::Create("Guard", AlreadyExists, Folder), nullptr);
  EXPECT_FALSE(AlreadyExists);
}

// Whole leading path components decide, not a text prefix: "/usrlocal/bin/" and "/library/bin/"
// fail, and so does a "/usr" further down the path. Doubled slashes are tolerated, but
// "/usr/../home/user/bin/" must not pass for a folder under /usr.
TEST(SystemFolders, AnInstalledProgramIsOneInAFolderOfTheSystem) {
  const struct {
    const char* Dir;
    bool System;
  } Cases[] = {
      {"/usr/bin/", true},
      {"/usr/local/bin/", true},
      {"/usr/games", true},
      {"/opt/zelmor/bin/", true},
      {"/bin/", true},
      {"/sbin/", true},
      {"/lib/xscreensaver/", true},
      {"/lib64/", true},
      {"//usr//bin/", true},
      {"/home/user/zelmor/build/bin/", false},
      {"/home/someone/src/zelmor/build-rel/bin/", false},
      {"/tmp/stage/usr/bin/", false},
      {"/srv/usr/bin/", false},
      {"/usrlocal/bin/", false},
      {"/library/bin/", false},
      {"/usr/../home/user/bin/", false},
      {"/", false},
      {"./", false},
      {"usr/bin/", false},
      {"", false},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Dir);
    EXPECT_EQ(IsSystemFolder(Case.Dir), Case.System);
  }
}

TEST(SystemFolders, TheUsersConfigurationFolderFollowsTheEnvironment) {
  const passwd* Pw = getpwuid(getuid());
  ASSERT_NE(Pw, nullptr);
  // The home folder from the user database is the last resort, when Home is null or empty. An Xdg
  // value counts only when it is an absolute path.
  const std::string Account = std::string(Pw->pw_dir) + "/.config";
  const struct {
    const char* Xdg;
    const char* Home;
    std::string Folder;
  } Cases[] = {
      {"/x/config", "/h", "/x/config"}, {"relative", "/h", "/h/.config"},
      {"", "/h", "/h/.config"},         {nullptr, "/h", "/h/.config"},
      {nullptr, "", Account},           {nullptr, nullptr, Account},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(std::string(Case.Xdg ? Case.Xdg : "(unset)") + " " +
                 (Case.Home ? Case.Home : "(unset)"));
    EXPECT_EQ(posix::UserConfigFolder(Case.Xdg, Case.Home), Case.Folder);
  }
}

// An ordinary user for the length of a scope. Root gives up its identity
// but keeps it saved, so that it can take it back at the end.
class TOrdinaryUser {
 public:
  static constexpr uid_t NOBODY = 65534;
  // Remembered before the switch, because getuid no longer returns 0 while the scope is active.
  TOrdinaryUser() : FWasRoot(getuid() == 0) {
    if (FWasRoot) FActive = setresuid(NOBODY, NOBODY, 0) == 0;
  }
  ~TOrdinaryUser() {
    if (FActive) {
      EXPECT_EQ(setresuid(0, 0, 0), 0);
    }
  }
  // A copy's destructor would take root's identity back while the first object's scope was still
  // running.
  TOrdinaryUser(const TOrdinaryUser&) = delete;
  TOrdinaryUser& operator=(const TOrdinaryUser&) = delete;
  // True for a user who never was root, since no switch was needed; false only when root failed to
  // switch.
  bool Ok() const { return !FWasRoot || FActive; }
  // The user the scope runs as.
  static uid_t Uid() { return getuid() == 0 ? NOBODY : getuid(); }

 private:
  bool FWasRoot;
  bool FActive = false;
};

class SettingsPaths : public ::testing::Test {
 protected:
  fs::path Root;

  void SetUp() override {
    char Template[] = "/tmp/settings-paths-test-XXXXXX";
    ASSERT_NE(mkdtemp(Template), nullptr);
    Root = Template;
    // mkdtemp makes the folder with mode 0700, which would keep the ordinary user from reaching
    // anything below it.
    chmod(Template, 0755);
  }
  void TearDown() override { fs::remove_all(Root); }

  // A program folder and a user's folder for one case. The program folder
  // belongs to Owner and can be written by them when Writable.
  TSettingsPlaces MakePlaces(const std::string& Name, bool Installed, bool Writable, uid_t Owner) {
    const fs::path Program = Root / Name / "bin";
    const fs::path User = Root / Name / "config" / "Zelmor";
    fs::create_directories(Program);
    fs::create_directories(User);
    // Fixed modes make the folders passable for other users whatever the umask was at creation.
    for (const fs::path& Dir : {Root / Name, Program, User.parent_path(), User})
      chmod(Dir.c_str(), 0755);
    // A group of -1 leaves the group unchanged. Without root's rights this works because Owner is
    // then the current user.
    EXPECT_EQ(chown(Program.c_str(), Owner, gid_t(-1)), 0);
    chmod(Program.c_str(), Writable ? 0755 : 0555);
    return {Program.string() + "/", Installed, User.string() + "/"};
  }
  static void Put(const std::string& Path) { std::ofstream(Path) << "[Common]\n"; }
};

// The program's folder writable or not, a file shipped beside the program
// or not, the user's own file or not: where the settings are read and
// written, for a program in a build folder and for an installed one.
TEST_F(SettingsPaths, AsAUserBesideTheProgramOnlyWhenItIsNoSystemFolderAndCanBeWritten) {
  enum TWhere { wBeside, wUser };
  // Writing goes beside the program only if it is not installed and its folder is writable.
  // Reading takes the file at the write place if there is one, else the shipped file, else the
  // write place again. So "installed-shipped" reads beside the program but writes to the user's
  // folder.
  const struct {
    const char* Name;
    bool Installed;
    bool Writable;
    bool Shipped;
    bool UserFile;
    TWhere Read;
    TWhere Write;
  } Cases[] = {
      {"build", false, true, false, false, wBeside, wBeside},
      {"build-with-users-file", false, true, true, true, wBeside, wBeside},
      {"read-only", false, false, false, false, wUser, wUser},
      {"read-only-shipped", false, false, true, false, wBeside, wUser},
      {"read-only-both", false, false, true, true, wUser, wUser},
      {"installed", true, true, false, false, wUser, wUser},
      {"installed-shipped", true, true, true, false, wBeside, wUser},
      {"installed-both", true, true, true, true, wUser, wUser},
      {"installed-read-only-shipped", true, false, true, false, wBeside, wUser},
  };
  const uid_t User = TOrdinaryUser::Uid();
  std::vector<TSettingsPlaces> Places;
  for (const auto& Case : Cases) {
    Places.push_back(MakePlaces(Case.Name, Case.Installed, Case.Writable, User));
    if (Case.Shipped) Put(Places.back().ProgramFolder + "zelmor.ini");
    if (Case.UserFile) Put(Places.back().UserFolder + "zelmor.ini");
  }
  // Only the path queries run as the ordinary user. The block ends that identity before the
  // comparisons and before TearDown, which must delete folders made under the original one.
  std::vector<std::pair<std::string, std::string>> Got;
  {
    TOrdinaryUser AsUser;
    if (!AsUser.Ok()) GTEST_SKIP() << "root cannot act as an ordinary user here";
    for (const TSettingsPlaces& Place : Places)
      Got.emplace_back(SettingsFilePath("zelmor.ini", Place),
                       SettingsWritePath("zelmor.ini", Place));
  }
  for (size_t I = 0; I < std::size(Cases); ++I) {
    SCOPED_TRACE(Cases[I].Name);
    const auto In = [&](TWhere Where) {
      return (Where == wBeside ? Places[I].ProgramFolder : Places[I].UserFolder) + "zelmor.ini";
    };
    EXPECT_EQ(Got[I].first, In(Cases[I].Read));
    EXPECT_EQ(Got[I].second, In(Cases[I].Write));
  }
}

// Root may write anywhere, the system's folders included; an installed
// program still keeps root's settings in root's own folder.
TEST_F(SettingsPaths, AsRootAnInstalledProgramWritesToTheUsersFolder) {
  if (getuid() != 0) GTEST_SKIP() << "needs root, who may write the system's folders";
  const std::string User = (Root / "config" / "Zelmor").string() + "/";
  const TSettingsPlaces System{"/usr/bin/", IsSystemFolder("/usr/bin/"), User};
  EXPECT_EQ(SettingsWritePath("zelmor.ini", System), User + "zelmor.ini");
  // A real file at this place on the machine would rightly be read first, so the check is made
  // only without one.
  if (!fs::exists("/usr/bin/zelmor.ini")) {
    EXPECT_EQ(SettingsFilePath("zelmor.ini", System), User + "zelmor.ini");
  }

  const TSettingsPlaces Installed = MakePlaces("root", true, true, 0);
  Put(Installed.ProgramFolder + "zelmor.ini");
  EXPECT_EQ(SettingsWritePath("zelmor.ini", Installed), Installed.UserFolder + "zelmor.ini");
  EXPECT_EQ(SettingsFilePath("zelmor.ini", Installed), Installed.ProgramFolder + "zelmor.ini");
  // Once the user's file exists, reading moves from the shipped file to it; the write path was
  // there all along.
  Put(Installed.UserFolder + "zelmor.ini");
  EXPECT_EQ(SettingsFilePath("zelmor.ini", Installed), Installed.UserFolder + "zelmor.ini");
}

TEST_F(SettingsPaths, TheRunningProgramsPlacesNameItsFolderAndTheUsers) {
  const TSettingsPlaces Places = SettingsPlaces("Zelmor");
  EXPECT_EQ(Places.ProgramFolder, ProgramDir());
  EXPECT_EQ(Places.Installed, IsSystemFolder(ProgramDir()));
  // UserConfigFolder ends without a slash, while the places carry one so that a file name can be
  // appended directly.
  EXPECT_EQ(Places.UserFolder, UserConfigFolder() + "/Zelmor/");
}

}  // namespace
}  // namespace platform
