#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/Shell.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

class RuntimeFolders : public ::testing::Test {
 protected:
  fs::path Root;
  std::string Private;

  void SetUp() override {
    char Template[] = "/tmp/runtime-folder-test-XXXXXX";
    ASSERT_NE(mkdtemp(Template), nullptr);
    Root = Template;
    Private = (Root / ("zelmor-" + std::to_string(getuid()))).string();
  }
  void TearDown() override { fs::remove_all(Root); }

  static unsigned ModeOf(const std::string& Path) {
    struct stat St;
    return lstat(Path.c_str(), &St) == 0 ? St.st_mode & 07777 : 0;
  }
};

TEST_F(RuntimeFolders, AUsableRuntimeFolderIsUsedAsItIs) {
  fs::create_directory(Root / "run");
  const std::string Run = (Root / "run").string();
  EXPECT_EQ(RuntimeFolder(Run.c_str(), Root.string()), Run);
  EXPECT_FALSE(fs::exists(Private));
}

TEST_F(RuntimeFolders, OtherwiseAPrivateFolderIsMadeAndNothingElse) {
  std::ofstream((Root / "file").string()) << "x";
  const std::string Missing = (Root / "missing").string();
  const std::string File = (Root / "file").string();
  for (const char* Given :
       {static_cast<const char*>(nullptr), "", "relative", Missing.c_str(), File.c_str()}) {
    SCOPED_TRACE(Given ? Given : "(unset)");
    EXPECT_EQ(RuntimeFolder(Given, Root.string() + "/"), Private);
    EXPECT_EQ(ModeOf(Private), 0700u);
    EXPECT_FALSE(fs::exists(Missing));
  }
}

TEST_F(RuntimeFolders, APrivateFolderSomeoneElseCouldHaveMadeIsRefused) {
  fs::create_directory(Root / "elsewhere");
  struct {
    const char* Name;
    void (*Make)(const fs::path& Target, const fs::path& Elsewhere);
  } Cases[] = {
      {"open to all",
       [](const fs::path& T, const fs::path&) {
         fs::create_directory(T);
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
    fs::remove_all(Private);
    Case.Make(Private, Root / "elsewhere");
    EXPECT_EQ(RuntimeFolder(nullptr, Root.string()), "");
  }
  if (getuid() == 0) {
    SCOPED_TRACE("another user's");
    fs::remove_all(Private);
    fs::create_directory(Private);
    chmod(Private.c_str(), 0700);
    ASSERT_EQ(chown(Private.c_str(), 65534, 65534), 0);
    EXPECT_EQ(RuntimeFolder(nullptr, Root.string()), "");
  }
}

TEST_F(RuntimeFolders, TheGuardInThePrivateFolderHoldsAgainstASecondHolder) {
  const std::string Folder = RuntimeFolder(nullptr, Root.string());
  ASSERT_EQ(Folder, Private);
  bool AlreadyExists = true;
  auto First = TNamedGuard::Create("Guard", AlreadyExists, Folder);
  ASSERT_NE(First, nullptr);
  EXPECT_FALSE(AlreadyExists);
  EXPECT_EQ(TNamedGuard::Create("Guard", AlreadyExists, Folder), nullptr);
  EXPECT_TRUE(AlreadyExists);
  First.reset();
  EXPECT_NE(TNamedGuard::Create("Guard", AlreadyExists, Folder), nullptr);
  EXPECT_FALSE(AlreadyExists);
}

}  // namespace
}  // namespace platform
