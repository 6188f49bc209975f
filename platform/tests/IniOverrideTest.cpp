/*
 * Checks how an ini file object behaves when some of its values are overridden in memory. Each
 * test starts from the same bytes on disk, hands a list of section, key and value to TMemIniFile
 * or TIniFile, and reads through the normal calls. Later tests go back to the disk to show that
 * overrides change what is read, not what is stored.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/IniFile.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// Mixes a comment, spaced and unspaced keys and a quoted value, with CRLF line ends. The write
// test searches for "FallingSpeed=50\r\n", so that line must keep its exact form.
const std::string FILE_BYTES =
    "; kept\r\n[Code]\r\nFallingSpeed=50\r\nName = 'file'\r\n[Trinity]\r\nTrinityTextEnabled=1\r\n";

class IniOverride : public ::testing::Test {
 protected:
  void SetUp() override {
    Folder = fs::temp_directory_path() / ("ini-override-" + std::to_string(getpid()));
    fs::create_directories(Folder);
    File = (Folder / "test.ini").string();
    // Binary mode keeps the CRLF pairs as they are, and the temporary stream closes at the end of
    // the statement, so the bytes are written before a test opens the file.
    std::ofstream(File, std::ios::binary) << FILE_BYTES;
  }
  void TearDown() override { fs::remove_all(Folder); }

  std::string Bytes() const {
    std::ifstream In(File, std::ios::binary);
    return {std::istreambuf_iterator<char>(In), {}};
  }

  fs::path Folder;
  std::string File;
};

// An override is read by the rules of a value in the file, and its names
// match as the file's names do.
TEST_F(IniOverride, IsReadInPlaceOfTheFilesValue) {
  TMemIniFile Ini(File);
  // The first and last entries name the same key once case and outer spaces are ignored. The first
  // wins, so 0x2A reads as 42 and 99 is not seen.
  Ini.SetOverrides({{"code", " fallingspeed ", "0x2A"},
                    {"Trinity", "TrinityTextEnabled", "0"},
                    {"Code", "Name", "  \"two  words\" "},
                    {"Phone", "Missing", "7"},
                    {"Code", "FallingSpeed", "99"}});
  EXPECT_EQ(Ini.ReadInteger("Code", "FallingSpeed", -1), 42);
  EXPECT_EQ(Ini.ReadString("Code", "FallingSpeed", ""), "0x2A");
  EXPECT_FALSE(Ini.ReadBool("TRINITY", "TrinitytextEnabled", true));
  EXPECT_EQ(Ini.ReadString("Code", "Name", ""), "two  words");
  EXPECT_EQ(Ini.ReadInteger("Phone", "Missing", -1), 7);
  // Keys without an override still come from the file.
  Ini.SetOverrides({{"Code", "Other", "1"}});
  // A second SetOverrides replaces the earlier list as a whole, so 50 shows again.
  EXPECT_EQ(Ini.ReadInteger("Code", "FallingSpeed", -1), 50);
  EXPECT_EQ(Ini.ReadString("Code", "Name", ""), "file");
}

TEST_F(IniOverride, ABrokenNumberGivesTheDefault) {
  TMemIniFile Ini(File);
  Ini.SetOverrides({{"Code", "FallingSpeed", "fast"}});
  // The fallback is the caller's -1, not the 50 that the file holds for this key.
  EXPECT_EQ(Ini.ReadInteger("Code", "FallingSpeed", -1), -1);
}

// The key lists describe the file alone.
TEST_F(IniOverride, LeavesTheKeyListsAlone) {
  TMemIniFile Ini(File);
  Ini.SetOverrides({{"Phone", "Missing", "7"}, {"Code", "Extra", "1"}});
  EXPECT_FALSE(Ini.ValueExists("Phone", "Missing"));
  EXPECT_FALSE(Ini.SectionExists("Phone"));
  EXPECT_EQ(Ini.ReadSection("Code"), (std::vector<std::string>{"FallingSpeed", "Name"}));
}

TEST_F(IniOverride, IsNeverWritten) {
  TMemIniFile Mem(File);
  Mem.SetOverrides({{"Code", "FallingSpeed", "44"}, {"Phone", "Missing", "7"}});
  EXPECT_FALSE(Mem.Modified());
  EXPECT_EQ(Mem.Image(), FILE_BYTES);
  // A real change to another key forces a save, which must carry the file's 50 and not the 44.
  ASSERT_TRUE(Mem.WriteString("Code", "Other", "1"));
  ASSERT_TRUE(Mem.UpdateFile());
  const std::string Written = Bytes();
  EXPECT_NE(Written.find("FallingSpeed=50\r\n"), std::string::npos) << Written;
  EXPECT_EQ(Written.find("Missing"), std::string::npos) << Written;

  // A file whose writers commit at once reads the file anew for each write
  // and keeps its overrides through that.
  TIniFile Ini(File, {{"Code", "FallingSpeed", "44"}});
  ASSERT_TRUE(Ini.WriteInteger("Code", "Other", 2));
  EXPECT_EQ(Ini.ReadInteger("Code", "FallingSpeed", -1), 44);
  EXPECT_NE(Bytes().find("FallingSpeed=50\r\n"), std::string::npos) << Bytes();
}

TEST_F(IniOverride, ReadingLeavesTheFileByteForByte) {
  {
    const TIniFile Ini(File, {{"Code", "FallingSpeed", "44"}, {"New", "Key", "1"}});
    EXPECT_EQ(Ini.ReadInteger("Code", "FallingSpeed", -1), 44);
  }
  // The object is gone by now, so a write from its destructor would show here too.
  EXPECT_EQ(Bytes(), FILE_BYTES);
  EXPECT_FALSE(fs::exists(Folder / "missing.ini"));
  const TIniFile Missing((Folder / "missing.ini").string(), {{"New", "Key", "1"}});
  EXPECT_EQ(Missing.ReadInteger("New", "Key", -1), 1);
  EXPECT_FALSE(fs::exists(Folder / "missing.ini"));
}

}  // namespace
}  // namespace platform
