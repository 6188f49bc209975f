#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "thezelmor/core/SettingsMap.h"

namespace thezelmor {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& Path) {
  std::ifstream In(Path, std::ios::binary);
  return {std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>()};
}

class SettingsSave : public ::testing::Test {
 protected:
  fs::path Dir;
  void SetUp() override {
    Dir = fs::temp_directory_path() / ("settings-save-" + std::to_string(getpid()));
    fs::remove_all(Dir);
    fs::create_directories(Dir);
  }
  void TearDown() override { fs::remove_all(Dir); }
};

TEST_F(SettingsSave, UnchangedValuesKeepTheirBytesAndOtherLinesStay) {
  const fs::path Ini = Dir / "TheZelmor.ini";
  std::ofstream(Ini, std::ios::binary) << "; mine\r\n[Settings]\r\nTintR = 80 \r\n"
                                          "UserName=\"Trin\xFF\"\n[Other]\r\nKey=1\r\n";
  TSettingsValues Values;
  Values.TintR = 80;
  Values.UserName = "Trin\xFF";
  Values.TintG = 1;
  ASSERT_TRUE(SaveSettingsFile(Ini.string(), Ini.string(), Values));
  const std::string After = ReadAll(Ini);
  EXPECT_EQ(After.rfind("; mine\r\n[Settings]\r\nTintR = 80 \r\nUserName=\"Trin\xFF\"\n", 0), 0u)
      << After;
  EXPECT_NE(After.find("TintG=1\r\n"), std::string::npos);
  EXPECT_NE(After.find("[Other]\r\nKey=1\r\n"), std::string::npos);
}

// A value that reads back as the text to write is left as it stands, even
// where writing that text would store other bytes.
TEST_F(SettingsSave, AValueThatReadsAsTheTextToWriteIsLeftAlone) {
  const std::string LongName(3000, 'n');
  const struct {
    const char* Name;
    std::string Line;
  } Cases[] = {
      {"blanks inside quotes", "UserName=\"  Trinity  \""},
      {"quotes inside quotes", "UserName='\"Neo\"'"},
      {"longer than a value is read", "UserName=" + LongName},
      {"a NUL byte, which no write could store", std::string("UserName=Tri\0nity", 17)},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    const fs::path Ini = Dir / "TheZelmor.ini";
    const std::string Before = "[Settings]\n" + Case.Line + "\nTintR=1\n";
    std::ofstream(Ini, std::ios::binary) << Before;
    TSettingsValues Values = LoadSettings(Ini.string());
    Values.TintR = 2;
    ASSERT_TRUE(SaveSettingsFile(Ini.string(), Ini.string(), Values));
    const std::string After = ReadAll(Ini);
    EXPECT_EQ(After.rfind("[Settings]\n" + Case.Line + "\nTintR=2\r\n", 0), 0u) << After;
  }
}

// FIFOs are a POSIX fixture.
#ifndef _WIN32
TEST_F(SettingsSave, AFileThatIsNoRegularFileIsNeverReplaced) {
  const fs::path Fifo = Dir / "TheZelmor.ini";
  ASSERT_EQ(mkfifo(Fifo.c_str(), 0600), 0);
  EXPECT_FALSE(SaveSettingsFile(Fifo, Fifo, TSettingsValues{}));
  EXPECT_TRUE(fs::is_fifo(Fifo));
}
#endif  // _WIN32

TEST_F(SettingsSave, AValueThatWouldBreakALineSavesNothing) {
  const fs::path Ini = Dir / "TheZelmor.ini";
  std::ofstream(Ini, std::ios::binary) << "[Settings]\r\nTintR=1\r\n";
  TSettingsValues Values;
  Values.UserName = "two\nlines";
  EXPECT_FALSE(SaveSettingsFile(Ini.string(), Ini.string(), Values));
  EXPECT_EQ(ReadAll(Ini), "[Settings]\r\nTintR=1\r\n");
}

}  // namespace
}  // namespace thezelmor
