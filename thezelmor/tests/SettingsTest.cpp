/*
 * Checks what LoadSettings makes of a settings file: defaults, key lookup by section, number
 * conversion, clamping and booleans. The fixture gives each test its own folder; a test puts text
 * there with Write, reads it with Load and compares the fields, with ExpectDefaults as the common
 * check for input that yields nothing. Two table-driven fixtures build on it and run one body over
 * many lines of input. The last tests replace the file by a reader that throws after a set number
 * of reads, to show which values are kept.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

#ifndef _WIN32
#include "platform/tests/OpenCount.h"
#endif
#include "thezelmor/core/Settings.h"

namespace thezelmor {
namespace {

class SettingsFile : public ::testing::Test {
 protected:
  // Built while the fixture is constructed, when googletest already knows the current test, so its
  // name can be part of the folder's.
  std::filesystem::path Folder =
      std::filesystem::temp_directory_path() /
      ("thezelmor-settings-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
       "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
  // Initialised from Folder, so it has to be declared after it.
  std::filesystem::path Path = Folder / SETTINGS_FILE_NAME;

  // The name of a table-driven test contains a slash, as in "AreConvertedAndClamped/0", which
  // makes Folder two levels deep. create_directories makes both; create_directory would fail.
  void SetUp() override { std::filesystem::create_directories(Folder); }
  void TearDown() override { std::filesystem::remove_all(Folder); }
  // The stream is a temporary, so the text is flushed and the file closed before the call returns.
  // Opening truncates, so a second Write in one test replaces the first.
  void Write(const std::string& Text) { std::ofstream(Path, std::ios::binary) << Text; }
  TSettingsValues Load() { return LoadSettings(Path.string()); }

  // The one place where the tests list the defaults in full. DensityFraction goes with Density: 4
  // gives 0.4.
  static void ExpectDefaults(const TSettingsValues& S) {
    EXPECT_EQ(S.PhoneNumber, "5550690");
    EXPECT_EQ(S.UserName, "Neo");
    EXPECT_EQ(S.UserMode, 1);
    EXPECT_EQ(S.DateTimeMode, 0);
    EXPECT_TRUE(S.ShowIntro);
    EXPECT_TRUE(S.ShowTitle);
    EXPECT_EQ(S.TintR, 80);
    EXPECT_EQ(S.TintG, 248);
    EXPECT_EQ(S.TintB, 7);
    EXPECT_EQ(S.HighlightR, 230);
    EXPECT_EQ(S.HighlightG, 253);
    EXPECT_EQ(S.HighlightB, 157);
    EXPECT_EQ(S.OverallSpeed, 2400);
    EXPECT_EQ(S.Density, 4);
    EXPECT_DOUBLE_EQ(S.DensityFraction, 0.4);
    EXPECT_EQ(S.Variance, 130);
    EXPECT_EQ(S.SuspendTimeout, 0);
    EXPECT_FALSE(S.UseEscapeLMBExit);
    EXPECT_FALSE(S.LowPriority);
  }
};

TEST_F(SettingsFile, AValueMadeWithoutReadingHoldsEveryDefault) {
  ExpectDefaults(TSettingsValues{});
}

TEST_F(SettingsFile, MissingFileGivesEveryDefault) {
  ExpectDefaults(Load());
}

// The kernel's count of opens and FIFOs are POSIX fixtures.
#ifndef _WIN32
TEST_F(SettingsFile, AllKeysAreReadWithOneOpenOfTheFile) {
  Write("[Settings]\r\nUserName=Trin\r\nTintR=1\r\nDensity=10\r\n[PowerSave]\r\nLowPriority=1\r\n");
  // Counting starts after Write, whose own open would otherwise be counted too.
  platform::TOpenCount Opens(Path.string());
  ASSERT_TRUE(Opens.Watching());
  const TSettingsValues S = Load();
  EXPECT_EQ(Opens.Opens(), 1);
  EXPECT_EQ(S.UserName, "Trin");
  EXPECT_EQ(S.TintR, 1);
  EXPECT_EQ(S.Density, 10);
  EXPECT_TRUE(S.LowPriority);
}

TEST_F(SettingsFile, AFifoInPlaceOfTheFileGivesEveryDefaultWithoutWaiting) {
  // Nobody opens the other end, so a load that opened the FIFO in the ordinary blocking way would
  // never return.
  ASSERT_EQ(mkfifo(Path.c_str(), 0600), 0);
  ExpectDefaults(Load());
}
#endif  // _WIN32

TEST_F(SettingsFile, EmptyFileGivesEveryDefault) {
  Write("");
  ExpectDefaults(Load());
}

TEST_F(SettingsFile, KeysInOtherSectionsAreNotRead) {
  // Each key stands where it does not count: TintR before the first section and under PowerSave,
  // SuspendTimeout under Settings. Their values differ from the defaults 80 and 0, so reading one
  // of them would show.
  Write("TintR=1\r\n[PowerSave]\r\nTintR=2\r\n[Settings]\r\nSuspendTimeout=5\r\n");
  ExpectDefaults(Load());
}

TEST_F(SettingsFile, EveryKeyIsRead) {
  // Every value differs from its default, so a key that was skipped would fail its check. The
  // lower-case "settings" and "phonenumber" show that letter case does not matter in section and
  // key names.
  Write(
      "[settings]\r\nphonenumber=0123456789012\r\nUserName=Trinity\r\nUserMode=7\r\n"
      "ShowIntro=0\r\nShowTitle=0\r\nDateTimeMode=1\r\nTintR=1\r\nTintG=2\r\nTintB=3\r\n"
      "HighlightR=4\r\nHighlightG=5\r\nHighlightB=6\r\nOverallSpeed=1000\r\nDensity=7\r\n"
      "Variance=50\r\n[PowerSave]\r\nSuspendTimeout=12\r\nUseEscapeLMBExit=1\r\n"
      "LowPriority=1\r\n");
  const TSettingsValues S = Load();
  EXPECT_EQ(S.PhoneNumber, "0123456789012");  // not cut at load
  EXPECT_EQ(S.UserName, "Trinity");
  EXPECT_EQ(S.UserMode, 7);
  EXPECT_EQ(S.DateTimeMode, 1);
  EXPECT_FALSE(S.ShowIntro);
  EXPECT_FALSE(S.ShowTitle);
  EXPECT_EQ(S.TintR, 1);
  EXPECT_EQ(S.TintG, 2);
  EXPECT_EQ(S.TintB, 3);
  EXPECT_EQ(S.HighlightR, 4);
  EXPECT_EQ(S.HighlightG, 5);
  EXPECT_EQ(S.HighlightB, 6);
  EXPECT_EQ(S.OverallSpeed, 1000);
  EXPECT_EQ(S.Density, 7);
  EXPECT_DOUBLE_EQ(S.DensityFraction, 0.7);
  EXPECT_EQ(S.Variance, 50);
  EXPECT_EQ(S.SuspendTimeout, 12);
  EXPECT_TRUE(S.UseEscapeLMBExit);
  EXPECT_TRUE(S.LowPriority);
}

struct TIntegerCase {
  const char* Line;
  // A pointer to member, so that one test body can check whichever field the row names.
  int TSettingsValues::*Field;
  int Expected;
};

// googletest finds this by argument-dependent lookup and uses it to print the parameter; otherwise
// it would print the raw bytes of the struct.
void PrintTo(const TIntegerCase& C, std::ostream* Out) {
  *Out << C.Line;
}

class IntegerKeys : public SettingsFile, public ::testing::WithParamInterface<TIntegerCase> {};

TEST_P(IntegerKeys, AreConvertedAndClamped) {
  const TIntegerCase& C = GetParam();
  // The line goes into both sections, so a row need not say where its key belongs. The copy in the
  // wrong section is ignored, as KeysInOtherSections shows.
  Write(std::string("[Settings]\r\n") + C.Line + "\r\n[PowerSave]\r\n" + C.Line + "\r\n");
  const TSettingsValues S = Load();
  EXPECT_EQ(S.*C.Field, C.Expected) << C.Line;
}

// A value out of range moves to the nearest limit, while text that is no whole number gives the
// default: "12 3" and "0x" leave Variance at 130. Both "0x" and "$" introduce hexadecimal, so $20
// is 32, and 0x100 is 256, clamped to 255. UserMode, DateTimeMode and SuspendTimeout come through
// unclamped in their rows, negative numbers included.
INSTANTIATE_TEST_SUITE_P(
    Table, IntegerKeys,
    ::testing::Values(TIntegerCase{"TintR=300", &TSettingsValues::TintR, 255},
                      TIntegerCase{"TintR=-5", &TSettingsValues::TintR, 0},
                      TIntegerCase{"TintR=abc", &TSettingsValues::TintR, 80},
                      TIntegerCase{"TintG=256", &TSettingsValues::TintG, 255},
                      TIntegerCase{"TintB=-1", &TSettingsValues::TintB, 0},
                      TIntegerCase{"HighlightR=999", &TSettingsValues::HighlightR, 255},
                      TIntegerCase{"HighlightG=-7", &TSettingsValues::HighlightG, 0},
                      TIntegerCase{"HighlightB=0x100", &TSettingsValues::HighlightB, 255},
                      TIntegerCase{"OverallSpeed=0", &TSettingsValues::OverallSpeed, 400},
                      TIntegerCase{"OverallSpeed=99999", &TSettingsValues::OverallSpeed, 4000},
                      TIntegerCase{"OverallSpeed=400", &TSettingsValues::OverallSpeed, 400},
                      TIntegerCase{"Density=0", &TSettingsValues::Density, 1},
                      TIntegerCase{"Density=11", &TSettingsValues::Density, 10},
                      TIntegerCase{"Variance=0x10", &TSettingsValues::Variance, 16},
                      TIntegerCase{"Variance=$20", &TSettingsValues::Variance, 32},
                      TIntegerCase{"Variance=201", &TSettingsValues::Variance, 200},
                      TIntegerCase{"Variance=-1", &TSettingsValues::Variance, 0},
                      TIntegerCase{"Variance=0x", &TSettingsValues::Variance, 130},
                      TIntegerCase{"Variance=12 3", &TSettingsValues::Variance, 130},
                      TIntegerCase{"UserMode=-4", &TSettingsValues::UserMode, -4},
                      TIntegerCase{"DateTimeMode=99", &TSettingsValues::DateTimeMode, 99},
                      TIntegerCase{"SuspendTimeout=-3", &TSettingsValues::SuspendTimeout, -3},
                      TIntegerCase{"SuspendTimeout=x", &TSettingsValues::SuspendTimeout, 0}));

TEST_F(SettingsFile, DensityFractionFollowsTheClampedDensity) {
  // The fraction is a tenth of the density after clamping: -3 becomes 1 and so 0.1, not -0.3.
  for (auto [Line, Fraction] : {std::pair{"Density=0", 0.1}, std::pair{"Density=10", 1.0},
                                std::pair{"Density=-3", 0.1}, std::pair{"Density=3", 0.3}}) {
    Write(std::string("[Settings]\r\n") + Line + "\r\n");
    EXPECT_DOUBLE_EQ(Load().DensityFraction, Fraction) << Line;
  }
}

// The same text is read into two keys with opposite defaults. A real number gives both the same
// result, while "yes" or an empty value leaves them different, which tells a default from a fixed
// answer.
struct TBoolCase {
  const char* Value;
  bool ShowTitle;    // default true
  bool LowPriority;  // default false
};

// The quotes keep the empty value visible in the test's output.
void PrintTo(const TBoolCase& C, std::ostream* Out) {
  *Out << '"' << C.Value << '"';
}

class BooleanKeys : public SettingsFile, public ::testing::WithParamInterface<TBoolCase> {};

TEST_P(BooleanKeys, AreNonZeroIntegersWithTheirDefaultForText) {
  const TBoolCase& C = GetParam();
  Write(std::string("[Settings]\r\nShowTitle=") + C.Value +
        "\r\n[PowerSave]\r\nLowPriority=" + C.Value + "\r\n");
  const TSettingsValues S = Load();
  EXPECT_EQ(S.ShowTitle, C.ShowTitle) << C.Value;
  EXPECT_EQ(S.LowPriority, C.LowPriority) << C.Value;
}

INSTANTIATE_TEST_SUITE_P(Table, BooleanKeys,
                         ::testing::Values(TBoolCase{"2", true, true}, TBoolCase{"0", false, false},
                                           TBoolCase{"1", true, true}, TBoolCase{"-1", true, true},
                                           TBoolCase{"0x10", true, true},
                                           TBoolCase{"yes", true, false},
                                           TBoolCase{"", true, false}));

// A source that fails after a number of reads.
class TFailingReader final : public TSettingsReader {
 public:
  explicit TFailingReader(int ReadsBeforeFailure) : FLeft(ReadsBeforeFailure) {}
  std::string ReadString(std::string_view, std::string_view, std::string_view) override {
    Tick();
    return "read";
  }
  int32_t ReadInteger(std::string_view, std::string_view Key, int32_t) override {
    Tick();
    // 1 lies below the lowest speed of 400, so the result also shows whether clamping took place;
    // the other integers get 9.
    return Key == "OverallSpeed" ? 1 : 9;
  }
  bool ReadBool(std::string_view, std::string_view, bool Default) override {
    Tick();
    // The opposite of the default, so a flag that was read can be told from one that was not.
    return !Default;
  }

 private:
  void Tick() {
    // Tests the count before lowering it: with 13, thirteen reads succeed and the fourteenth
    // throws; with 0 the first one throws.
    if (FLeft-- == 0) throw std::runtime_error("read failed");
  }
  int FLeft;
};

TEST_F(SettingsFile, FailurePartWayKeepsWhatWasRead) {
  // Reads: PhoneNumber, UserName, UserMode, DateTimeMode, ShowIntro,
  // ShowTitle, the six colours, OverallSpeed, then Density fails.
  TFailingReader Reader(13);
  // The exception must not leave LoadSettings; what it had stored by then is returned, with
  // defaults for the rest.
  const TSettingsValues S = LoadSettings(Reader);
  EXPECT_EQ(S.PhoneNumber, "read");
  EXPECT_EQ(S.UserName, "read");
  EXPECT_EQ(S.UserMode, 9);
  EXPECT_FALSE(S.ShowIntro);
  EXPECT_FALSE(S.ShowTitle);
  EXPECT_EQ(S.TintR, 9);
  EXPECT_EQ(S.HighlightB, 9);
  EXPECT_EQ(S.OverallSpeed, 400);  // clamped before the failure
  EXPECT_EQ(S.Density, 4);
  EXPECT_DOUBLE_EQ(S.DensityFraction, 0.4);
  EXPECT_EQ(S.Variance, 130);
  EXPECT_EQ(S.SuspendTimeout, 0);
  EXPECT_FALSE(S.UseEscapeLMBExit);
  EXPECT_FALSE(S.LowPriority);
}

TEST_F(SettingsFile, FailureAtOnceGivesEveryDefault) {
  TFailingReader Reader(0);
  ExpectDefaults(LoadSettings(Reader));
}

}  // namespace
}  // namespace thezelmor
