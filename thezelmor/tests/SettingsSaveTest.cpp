/*
 * Saves settings to real files in a scratch directory and compares the bytes before and after.
 * Each test writes a file in binary mode, fills a TSettingsValues by hand or through LoadSettings,
 * calls SaveSettingsFile and reads the result back with ReadAll. The first path given to the save
 * is the file it reads and the second the file it writes; mostly they are the same. The tests
 * expect a save to touch just the lines whose value changed, and a refused save to leave the file
 * as it was.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>

#include "platform/Utf.h"
#include "thezelmor/core/SettingsMap.h"

namespace thezelmor {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& Path) {
  std::ifstream In(Path, std::ios::binary);
  return {std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>()};
}

// The process id keeps test processes that run at the same time apart. SetUp clears the directory
// first, since a run that broke off may have left one under the same id.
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
  // The one value the file has no line for, so the save has to add it to the section.
  Values.TintG = 1;
  ASSERT_TRUE(SaveSettingsFile(Ini.string(), Ini.string(), Values));
  const std::string After = ReadAll(Ini);
  // rfind from position 0 can match only at the start, so this is a prefix test. The blank after
  // 80, the quotes, the 0xFF byte and the bare line feed all have to survive.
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
    // A std::string because one line holds a NUL byte, where a C string would end. Its length of
    // 17 is 12 for "UserName=Tri", 1 for the NUL and 4 for "nity".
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
    // Values come from the file itself, so the save is asked to write back the name just as it was
    // read, and TintR is the only change.
    TSettingsValues Values = LoadSettings(Ini.string());
    Values.TintR = 2;
    ASSERT_TRUE(SaveSettingsFile(Ini.string(), Ini.string(), Values));
    const std::string After = ReadAll(Ini);
    // The rewritten line ends in CR LF although the file used LF alone; the UserName line keeps
    // its own ending.
    EXPECT_EQ(After.rfind("[Settings]\n" + Case.Line + "\nTintR=2\r\n", 0), 0u) << After;
  }
}

// FIFOs are a POSIX fixture.
#ifndef _WIN32
TEST_F(SettingsSave, AFileThatIsNoRegularFileIsNeverReplaced) {
  const fs::path Fifo = Dir / "TheZelmor.ini";
  ASSERT_EQ(mkfifo(Fifo.c_str(), 0600), 0);
  // Opening a FIFO that has no writer normally blocks, so a save that simply opened the path to
  // read it would hang here instead of returning false.
  EXPECT_FALSE(SaveSettingsFile(Fifo, Fifo, TSettingsValues{}));
  EXPECT_TRUE(fs::is_fifo(Fifo));
}
#endif  // _WIN32

// UTF-16 text behind its mark, as Windows' editor saves "Unicode".
std::string Utf16File(const std::string& Utf8) {
  // The mark goes in as its UTF-8 bytes EF BB BF and comes out of the conversion as FF FE.
  return platform::Utf8ToUtf16LE("\xEF\xBB\xBF" + Utf8).value();
}

// A file in UTF-16 is read as text and saved back in UTF-16, with the same
// changes, and only those, that a save makes to the file in UTF-8.
TEST_F(SettingsSave, AUtf16FileIsSavedInUtf16) {
  // Mixes what a conversion could lose: characters of two, three and four UTF-8 bytes, the last a
  // surrogate pair in UTF-16, and lines ending in CR LF, LF and CR alone.
  const std::string Before =
      "; \xE8\xA8\xAD\xE5\xAE\x9A\r\n[Settings]\r\nUserName = \"Tr\xC3\xAFnity\" \r\nTintR=1\n"
      "[Other]\rKey=\xF0\x9F\x98\x80\r\n";
  const fs::path Utf16 = Dir / "TheZelmor.ini";
  const fs::path Utf8 = Dir / "utf8.ini";
  std::ofstream(Utf16, std::ios::binary) << Utf16File(Before);
  std::ofstream(Utf8, std::ios::binary) << "\xEF\xBB\xBF" + Before;
  TSettingsValues Values = LoadSettings(Utf16.string());
  EXPECT_EQ(Values.UserName, "Tr\xC3\xAFnity");
  EXPECT_EQ(Values.TintR, 1);
  Values.TintR = 2;
  Values.PhoneNumber = "\xE2\x98\x8E 555";
  // Both files get the same values, so a difference between the results can come only from the
  // encoding.
  for (const fs::path& File : {Utf16, Utf8}) {
    std::string Failure;
    ASSERT_TRUE(SaveSettingsFile(File.string(), File.string(), Values, &Failure)) << Failure;
    EXPECT_EQ(Failure, "");
  }
  const std::string Saved = ReadAll(Utf8);
  ASSERT_NE(Saved.find("TintR=2\r\n"), std::string::npos);
  // substr(3) drops the three bytes of the UTF-8 mark, because Utf16File puts a mark in front
  // itself.
  EXPECT_EQ(ReadAll(Utf16), Utf16File(Saved.substr(3)));
  EXPECT_EQ(LoadSettings(Utf16.string()).PhoneNumber, "\xE2\x98\x8E 555");
}

// A file that cannot be read is never replaced, and the failure names it
// and says why, even when the save would go to another file.
TEST_F(SettingsSave, AFileThatCannotBeReadIsNamedAndLeftAlone) {
  const std::string Utf16LE = Utf16File("[Settings]\r\nTintR=1\r\n");
  std::string Utf16BE = Utf16LE;
  // Swapping the bytes of each pair turns little-endian into big-endian, the mark included: FF FE
  // becomes FE FF.
  for (size_t I = 0; I + 1 < Utf16BE.size(); I += 2) std::swap(Utf16BE[I], Utf16BE[I + 1]);
  const struct {
    const char* Name;
    std::string Bytes;
    // Zero leaves the file as long as Bytes; another value is the length the file is stretched to.
    uintmax_t Size;
    std::string Why;
  } Cases[] = {
      {"UTF-16 big-endian", Utf16BE, 0, "is in a text encoding that cannot be written back"},
      {"UTF-16 of an odd length", Utf16LE + "\n", 0, "is in a text encoding"},
      {"larger than a settings file may be", "[Settings]\r\n",
       uintmax_t(platform::MAX_INI_FILE_SIZE) + 1, "is too large to be a settings file"},
  };
  const fs::path Ini = Dir / "TheZelmor.ini";
  for (const auto& Case : Cases) {
    for (const fs::path& Target : {Ini, Dir / "user" / "TheZelmor.ini"}) {
      SCOPED_TRACE(std::string(Case.Name) + " to " + Target.string());
      std::ofstream(Ini, std::ios::binary) << Case.Bytes;
      if (Case.Size) fs::resize_file(Ini, Case.Size);
      std::string Failure;
      EXPECT_FALSE(SaveSettingsFile(Ini.string(), Target.string(), TSettingsValues{}, &Failure));
      EXPECT_NE(Failure.find("\"" + Ini.string() + "\" " + Case.Why), std::string::npos) << Failure;
      EXPECT_EQ(fs::file_size(Ini), Case.Size ? Case.Size : Case.Bytes.size());
      if (!Case.Size) {
        EXPECT_EQ(ReadAll(Ini), Case.Bytes);
      }
      // The second target lies in a directory that does not exist yet, and a refused save must not
      // create it.
      EXPECT_FALSE(fs::exists(Dir / "user"));
    }
  }
}

TEST_F(SettingsSave, AValueThatWouldBreakALineSavesNothing) {
  const fs::path Ini = Dir / "TheZelmor.ini";
  std::ofstream(Ini, std::ios::binary) << "[Settings]\r\nTintR=1\r\n";
  TSettingsValues Values;
  // Written out, "lines" would become a line of its own. The whole save is refused, so TintR, 80
  // in Values, does not replace the 1 either.
  Values.UserName = "two\nlines";
  EXPECT_FALSE(SaveSettingsFile(Ini.string(), Ini.string(), Values));
  EXPECT_EQ(ReadAll(Ini), "[Settings]\r\nTintR=1\r\n");
}

}  // namespace
}  // namespace thezelmor
