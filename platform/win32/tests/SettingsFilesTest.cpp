// The settings files' seam on Windows: UTF-8 names reach the system as
// UTF-16, bytes stay as they are, a replacement is whole or nothing, and
// files marked read-only or held by others are left alone.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/IniFile.h"
#include "platform/win32/Win32.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using win32::Widen;

// A fresh folder whose name is not in any ANSI code page.
class SettingsFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* Info = ::testing::UnitTest::GetInstance()->current_test_info();
    FFolder = ::testing::TempDir() + "Zelm\xC3\xB6r \xCE\xA9 \xE8\xA8\xAD\xE5\xAE\x9A " +
              Info->name() + "\\";
    // A run that was cut short may have left its folder behind, and stray files would upset the
    // tests that count entries.
    fs::remove_all(Widen(FFolder));
    ASSERT_TRUE(fs::create_directories(Widen(FFolder)));
  }
  void TearDown() override {
    std::error_code Ec;
    // A read-only file cannot be deleted, so attributes are reset before the folder is removed.
    // The error code lets a folder that was never made pass without an exception.
    for (const auto& Entry : fs::directory_iterator(Widen(FFolder), Ec))
      SetFileAttributesW(Entry.path().c_str(), FILE_ATTRIBUTE_NORMAL);
    fs::remove_all(Widen(FFolder), Ec);
  }

  std::string Path(const std::string& Name) const { return FFolder + Name; }

  static std::string Read(const std::string& Name) {
    std::string Bytes;
    // A failed expectation does not stop the test; the caller then gets whatever bytes the read
    // left.
    EXPECT_EQ(ReadSettingsBytes(Name, Bytes), TIniFileState::Loaded) << Name;
    return Bytes;
  }

  // The names in the folder, as the system lists them.
  std::vector<std::wstring> Entries() const {
    std::vector<std::wstring> Names;
    for (const auto& Entry : fs::directory_iterator(Widen(FFolder)))
      Names.push_back(Entry.path().filename().wstring());
    return Names;
  }

  // UTF-8, ending in a backslash, so that Path only has to append a name.
  std::string FFolder;
};

// Bytes of the ANSI code page and of UTF-8, a NUL and lone line ends.
const std::string MIXED_BYTES =
    std::string("[Sect]\r\nName=M\xFCller\r\nText=\xE2\x82\xAC\n") + std::string(1, '\0') + "\rend";

TEST_F(SettingsFiles, NamesAreUtf8AndBytesStayAsTheyAre) {
  const std::string Name = Path("Einstellung \xC3\xA4\xE2\x82\xAC.ini");
  ASSERT_TRUE(ReplaceFileAtomic(Name, MIXED_BYTES));
  EXPECT_EQ(Entries(), std::vector<std::wstring>{L"Einstellung \u00E4\u20AC.ini"});
  EXPECT_EQ(Read(Name), MIXED_BYTES);
  // The first call created the file; this one goes over an existing file, with shorter contents of
  // which nothing old may remain.
  ASSERT_TRUE(ReplaceFileAtomic(Name, "[A]\r\nB=1\r\n"));
  EXPECT_EQ(Read(Name), "[A]\r\nB=1\r\n");
  EXPECT_EQ(Entries().size(), 1u) << "a temporary file was left beside the settings";
}

TEST_F(SettingsFiles, IniFileSavesAndReadsThroughTheSeam) {
  const std::string Name = Path("\xE8\xA8\xAD\xE5\xAE\x9A.ini");
  {
    // The block ends the writer's life before the file is read, so the values checked below come
    // from a second object's own reading.
    TIniFile Ini(Name);
    // The literal is split because a hex escape takes every hex digit that follows: written in one
    // piece, \x9F and the letter e would be read as the single escape \x9Fe.
    ASSERT_TRUE(Ini.WriteString("Main", "Caption",
                                "Gr\xC3\xBC\xC3\x9F"
                                "e"));
    ASSERT_TRUE(Ini.WriteInteger("Main", "Speed", -12));
  }
  const TMemIniFile Ini(Name);
  EXPECT_EQ(Ini.State(), TIniFileState::Loaded);
  EXPECT_EQ(Ini.ReadString("Main", "Caption", ""),
            "Gr\xC3\xBC\xC3\x9F"
            "e");
  EXPECT_EQ(Ini.ReadInteger("Main", "Speed", 0), -12);
}

TEST_F(SettingsFiles, WhatIsNoFileOnDiskIsMissingOrUnreadable) {
  std::string Bytes = "stale";
  // The stale text shows that a failed read empties the caller's buffer instead of leaving old
  // contents in it.
  EXPECT_EQ(ReadSettingsBytes(Path("none.ini"), Bytes), TIniFileState::Missing);
  EXPECT_EQ(Bytes, "");
  // Windows reports a missing folder with another error code than a missing file; both have to
  // count as Missing.
  EXPECT_EQ(ReadSettingsBytes(Path("no folder\\none.ini"), Bytes), TIniFileState::Missing);
  ASSERT_TRUE(fs::create_directory(Widen(Path("folder.ini"))));
  EXPECT_EQ(ReadSettingsBytes(Path("folder.ini"), Bytes), TIniFileState::Unreadable);
  EXPECT_FALSE(MayReplaceFile(Path("folder.ini")));
  EXPECT_FALSE(ReplaceFileAtomic(Path("folder.ini"), "x"));
  // NUL can be opened and read as empty, but it is a device, so it must not pass for an empty
  // settings file.
  EXPECT_EQ(ReadSettingsBytes("NUL", Bytes), TIniFileState::Unreadable);
}

TEST_F(SettingsFiles, TooLargeFileIsUnreadable) {
  const std::string Name = Path("large.ini");
  // One byte over the limit. The limit binds reading only: the same file is written without
  // complaint.
  ASSERT_TRUE(ReplaceFileAtomic(Name, std::string(size_t(MAX_INI_FILE_SIZE) + 1, 'x')));
  std::string Bytes;
  EXPECT_EQ(ReadSettingsBytes(Name, Bytes), TIniFileState::Unreadable);
  EXPECT_TRUE(Bytes.empty());
}

TEST_F(SettingsFiles, ReadOnlyFileIsNeverReplaced) {
  const std::string Name = Path("locked \xC3\xA9.ini");
  ASSERT_TRUE(ReplaceFileAtomic(Name, "[A]\r\nB=old\r\n"));
  ASSERT_TRUE(SetFileAttributesW(Widen(Name).c_str(), FILE_ATTRIBUTE_READONLY));
  EXPECT_FALSE(MayReplaceFile(Name));
  EXPECT_FALSE(ReplaceFileAtomic(Name, "[A]\r\nB=new\r\n"));
  TMemIniFile Ini(Name);
  // The change is made in memory and succeeds; the read-only mark is met only when UpdateFile goes
  // to the disk.
  ASSERT_TRUE(Ini.WriteString("A", "B", "newer"));
  EXPECT_FALSE(Ini.UpdateFile());
  EXPECT_EQ(Read(Name), "[A]\r\nB=old\r\n");
  EXPECT_EQ(Entries().size(), 1u);
}

TEST_F(SettingsFiles, FileHeldByAnotherProgramKeepsItsBytesWhenTheReplacementFails) {
  const std::string Name = Path("held.ini");
  ASSERT_TRUE(ReplaceFileAtomic(Name, "old"));
  // Another program has it open and lets others read it, but not rename,
  // delete or write it.
  const HANDLE Held = CreateFileW(Widen(Name).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(Held, INVALID_HANDLE_VALUE);
  // The result is kept and the handle closed before anything is checked, so that a failed check
  // cannot leave the file held and TearDown unable to delete it.
  const bool Replaced = ReplaceFileAtomic(Name, "new");
  CloseHandle(Held);
  EXPECT_FALSE(Replaced);
  EXPECT_EQ(Read(Name), "old");
  EXPECT_EQ(Entries().size(), 1u) << "the temporary file was left behind";
  // The same call succeeds once the handle is closed, which shows that the refusal came from the
  // other holder alone.
  EXPECT_TRUE(ReplaceFileAtomic(Name, "new"));
  EXPECT_EQ(Read(Name), "new");
}

TEST_F(SettingsFiles, ReplacementKeepsTheFilesAttributes) {
  const std::string Name = Path("hidden.ini");
  ASSERT_TRUE(ReplaceFileAtomic(Name, "old"));
  ASSERT_TRUE(SetFileAttributesW(Widen(Name).c_str(), FILE_ATTRIBUTE_HIDDEN));
  // A new file put in the old one's place would come with attributes of its own, so the hidden
  // mark has to be carried over.
  ASSERT_TRUE(ReplaceFileAtomic(Name, "new"));
  EXPECT_EQ(Read(Name), "new");
  EXPECT_TRUE(GetFileAttributesW(Widen(Name).c_str()) & FILE_ATTRIBUTE_HIDDEN);
}

TEST_F(SettingsFiles, TemporariesOfARunningSaveStay) {
  const std::string Name = Path("busy.ini");
  // Beside it, what a save of this very process would be writing now.
  const std::string Busy = Path(".busy.ini." + std::to_string(GetCurrentProcessId()) + "-999999");
  ASSERT_TRUE(ReplaceFileAtomic(Busy, "partial"));
  // The other file's name carries the id of a process that still runs, so this save must not sweep
  // it away as a leftover.
  ASSERT_TRUE(ReplaceFileAtomic(Name, "whole"));
  EXPECT_EQ(Read(Busy), "partial");
  EXPECT_EQ(Read(Name), "whole");
}

}  // namespace
}  // namespace platform
