/*
 * Tests the reading and editing of INI text on two levels: functions that take a whole file image
 * and give a value or a new image, and the file objects that load such an image and save it.
 * Tables of cases fix the rules for names, values, encodings and numbers; later tests use the
 * image functions as the measure for the objects, also on random bytes. Each disk test has a fresh
 * folder, so its listing shows leftover temporary files, and an unchanged inode shows that nothing
 * was replaced. TIniFile commits every write, TMemIniFile waits for UpdateFile.
 */
#include <gtest/gtest.h>
#ifdef _WIN32
#include <windows.h>
#else
#include <grp.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/IniFile.h"
#include "platform/Random.h"
#include "platform/Utf.h"
#include "platform/fuzz/IniFileProperties.h"
#ifndef _WIN32
#include "platform/tests/OpenCount.h"
#endif

namespace platform {
namespace {

// The tests' own generator: the process-wide one stays untouched.
TRandom TestGen;

using namespace std::literals;
namespace fs = std::filesystem;

// The mark in UTF-8. It is used in front of byte files and also as the text from which a UTF-16
// file gets its own mark.
const std::string BOM = "\xEF\xBB\xBF";

// ---------------------------------------------------------------------------
// Reading a file image

struct TReadCase {
  const char* Name;
  std::string File;
  std::string Section;
  std::string Key;
  // An absent value means the key was not found, which differs from a key whose value is empty.
  std::optional<std::string> Expected;
};

// A value is what follows the first equals sign, first stripped of blanks, then of one pair of
// matching quotes, and last cut to 2047 bytes without splitting a UTF-8 character. After 2044
// letters a four-byte character would end at byte 2048, so it goes entirely; after 2045 letters a
// two-byte one ends at 2047 and stays. The order matters: 2047 letters in quotes come back whole
// because the quotes are gone before the cut. Space, tab and vertical tab count as blanks.
const std::vector<TReadCase> READ_CASES = {
    // Names and case.
    {"names ignore ASCII case", "[Trinity]\r\nTrinityTextEnabled=0\r\n", "TRINITY",
     "TrinitytextEnabled", "0"},
    {"values keep their case", "[s]\r\nk=MiXeD\r\n", "s", "k", "MiXeD"},
    {"non-ASCII letters are not folded", "[\xC3\x84]\r\nk=1\r\n", "\xC3\xA4", "k", std::nullopt},

    // Blanks.
    {"blanks around a header and inside its brackets", " \t[ \vName\t ] \r\nk=v\r\n", "name", "k",
     "v"},
    {"blanks around key and value, inner blanks kept", "[s]\n \tkey \v= \t two  words \t\v\n", "s",
     "key", "two  words"},
    {"caller's blanks are ignored", "[s]\nkey=v\n", "  s\t", " key ", "v"},
    {"blanks inside a name matter", "[s]\nk ey=v\n", "s", "key", std::nullopt},

    // Quotes.
    {"double quotes are removed, inner blanks kept", "[s]\nk=\" quoted  \"\n", "s", "k",
     " quoted  "},
    {"single quotes are removed", "[s]\nk='x'\n", "s", "k", "x"},
    {"quotes after blanks are removed", "[s]\nk =  \"x\"  \n", "s", "k", "x"},
    {"mismatched quotes stay", "[s]\nk=\"x'\n", "s", "k", "\"x'"},
    {"an opening quote alone stays", "[s]\nk=\"x\n", "s", "k", "\"x"},
    {"a lone quote stays", "[s]\nk=\"\n", "s", "k", "\""},
    {"two quotes are an empty value", "[s]\nk=\"\"\n", "s", "k", ""},
    {"only one pair is removed", "[s]\nk=\"\"x\"\"\n", "s", "k", "\"x\""},
    {"inner quotes stay", "[s]\nk=\"a\"b\"\n", "s", "k", "a\"b"},
    {"key names keep their quotes", "[s]\n\"k\"=1\n", "s", "k", std::nullopt},
    {"a quoted key name is found with its quotes", "[s]\n\"k\"=1\n", "s", "\"k\"", "1"},
    {"section names keep their quotes", "[\"s\"]\nk=1\n", "s", "k", std::nullopt},

    // Comments.
    {"a semicolon line is a comment", "[s]\n;k=1\nk=2\n", "s", "k", "2"},
    {"an indented semicolon line is a comment", "[s]\n \t;k=1\n", "s", ";k", std::nullopt},
    {"a hash starts an ordinary key", "[s]\n#k=1\n", "s", "#k", "1"},
    {"a semicolon inside a value is text", "[s]\nk=1 ; note\n", "s", "k", "1 ; note"},
    {"text after the bracket of a header is ignored", "[s] k=1\nj=2\n", "s", "j", "2"},
    {"a key on a header line is no key", "[s] k=1\nj=2\n", "s", "k", std::nullopt},

    // Headers.
    {"a name ends at the first bracket", "[a]b]\nk=1\n", "a", "k", "1"},
    {"the rest after the first bracket is not the name", "[a]b]\nk=1\n", "a]b", "k", std::nullopt},
    {"a header without its bracket opens the section", "[ name \t\nk=1\n", "name", "k", "1"},
    {"empty brackets name the empty section", "k=0\n[]\nk=1\n", "", "k", "1"},
    {"lines before the first header are never found", "k=0\n[s]\n", "", "k", std::nullopt},
    {"a key before a header is not in it", "k=0\n[s]\n", "s", "k", std::nullopt},

    // First wins.
    {"the first key of a name wins", "[s]\nk=1\nK=2\n", "s", "k", "1"},
    {"only the first section of a name is searched", "[s]\nk=1\n[t]\n[S]\nj=2\n", "s", "j",
     std::nullopt},
    {"the first section of a name is read", "[s]\nk=1\n[t]\nk=3\n[S]\nk=2\n", "s", "k", "1"},
    {"the section after a duplicate is read", "[s]\n[t]\nk=3\n[S]\nk=2\n", "t", "k", "3"},

    // Keys without values.
    {"a line without an equals sign is no key", "[s]\nk\n", "s", "k", std::nullopt},
    {"an empty value is a value", "[s]\nk=\n", "s", "k", ""},
    {"a value of blanks is empty", "[s]\nk= \t \n", "s", "k", ""},
    {"the first equals sign splits", "[s]\nk==a=b\n", "s", "k", "=a=b"},
    {"a line starting with an equals sign is the empty key", "[s]\n=v\n", "s", "", "v"},

    // Line ends.
    {"CRLF line ends", "[s]\r\nk=v\r\nj=w\r\n", "s", "k", "v"},
    {"CR line ends", "[s]\rk=v\rj=w\r", "s", "j", "w"},
    {"mixed line ends", "[s]\r\na=1\rb=2\nc=3\r\n", "s", "c", "3"},
    {"a missing final line end loses nothing", "[s]\r\nk=last", "s", "k", "last"},
    {"a header as the last line without a line end", "[s]", "s", "k", std::nullopt},

    // Missing parts.
    {"an empty file", "", "s", "k", std::nullopt},
    {"a missing section", "[s]\nk=1\n", "t", "k", std::nullopt},
    {"a missing key", "[s]\nk=1\n", "s", "j", std::nullopt},

    // Length.
    {"a long value is cut to 2047 bytes", "[s]\nk=" + std::string(3000, 'x') + "\n", "s", "k",
     std::string(2047, 'x')},
    {"a value of 2047 bytes is whole", "[s]\nk=" + std::string(2047, 'x') + "\n", "s", "k",
     std::string(2047, 'x')},
    {"a long quoted value loses its quotes before the cut",
     "[s]\nk=\"" + std::string(2047, 'x') + "\"\n", "s", "k", std::string(2047, 'x')},
    {"the cut does not split a two-byte character",
     "[s]\nk=" + std::string(2046, 'x') + "\xC3\xA9" + "\n", "s", "k", std::string(2046, 'x')},
    {"the cut does not split a four-byte character",
     "[s]\nk=" + std::string(2044, 'x') + "\xF0\x9F\x98\x80" + "yz\n", "s", "k",
     std::string(2044, 'x')},
    {"a character ending at the cut is kept",
     "[s]\nk=" + std::string(2045, 'x') + "\xC3\xA9" + "yz\n", "s", "k",
     std::string(2045, 'x') + "\xC3\xA9"},
    {"invalid bytes are cut where they stand", "[s]\nk=" + std::string(2100, '\x80') + "\n", "s",
     "k", std::string(2047, '\x80')},

    // Encoding.
    {"a byte-order mark is skipped", BOM + "[s]\r\nk=1\r\n", "s", "k", "1"},
    {"a byte-order mark later is text", "[s]\r\n" + BOM + "k=1\r\n", "s", "k", std::nullopt},
    {"UTF-8 values come back as stored", "[s]\nk=\xE6\x97\xA5\xE6\x9C\xAC \xC3\xBC\n", "s", "k",
     "\xE6\x97\xA5\xE6\x9C\xAC \xC3\xBC"},
    {"invalid UTF-8 comes back as stored", "[s]\nk=\xFF\xFE\xC3\n", "s", "k", "\xFF\xFE\xC3"},
    {"UTF-8 names are matched byte for byte", "[\xC3\xA9t\xC3\xA9]\nk=1\n", "\xC3\xA9T\xC3\xA9",
     "K", "1"},
    {"NUL bytes are ordinary bytes", "[s]\nk\0=a\0b\n"s, "s", "k\0"s, "a\0b"s},
};

// Runs on images in memory, so a failure here lies in the lookup itself and not in loading a file.
TEST(IniLookupTest, ReadsLikeTheProfileFunctions) {
  for (const TReadCase& Case : READ_CASES) {
    SCOPED_TRACE(Case.Name);
    EXPECT_EQ(IniLookup(Case.File, Case.Section, Case.Key), Case.Expected);
  }
}

struct TKeysCase {
  const char* Name;
  std::string File;
  std::string Section;
  // The names as the file spells them, in file order. Duplicates are listed each time, although a
  // lookup finds only the first of them.
  std::vector<std::string> Expected;
};

// A line counts as a key when it holds an equals sign and is no comment, so "=4" adds the empty
// name and "#d=5" adds "#d". The list ends at the next header; a later section of the same name
// adds nothing.
const std::vector<TKeysCase> KEYS_CASES = {
    {"file order with duplicates, without comments and lines lacking an equals sign",
     "[s]\r\nb=1\r\n;c=2\r\nnokey\r\n  A = 2\r\nb=3\r\n=4\r\n#d=5\r\n[t]\r\nz=1\r\n",
     "S",
     {"b", "A", "b", "", "#d"}},
    {"only the first section of a name", "[s]\nk=1\n[t]\nx=1\n[S]\nj=2\n", "s", {"k"}},
    {"keys before the first header belong to none", "a=1\n[s]\nb=2\n", "", {}},
    {"an empty section", "[s]\n; nothing\n[t]\nx=1\n", "s", {}},
    {"a missing section", "[s]\nk=1\n", "t", {}},
    {"a last line without a line end", "[s]\nk=1", "s", {"k"}},
};

TEST(IniLookupTest, ListsTheKeysOfASection) {
  for (const TKeysCase& Case : KEYS_CASES) {
    SCOPED_TRACE(Case.Name);
    EXPECT_EQ(IniSectionKeys(Case.File, Case.Section), Case.Expected);
  }
}

// ---------------------------------------------------------------------------
// Text encodings

const std::string UTF16_BOM = "\xFF\xFE";

// Code units as UTF-16 little-endian bytes, whether they make valid text or
// not.
std::string Utf16(std::u16string_view Units) {
  // Works unit by unit without looking at pairs, which lets the tests build files with lone
  // surrogates that a real converter would refuse.
  std::string Bytes;
  for (const char16_t Unit : Units) {
    // The low byte goes first whatever the byte order of the machine: U+005B gives 5B 00.
    Bytes += static_cast<char>(Unit & 0xFF);
    Bytes += static_cast<char>(Unit >> 8);
  }
  return Bytes;
}

// ASCII text as UTF-16 big-endian, or as UTF-32 of either order.
std::string Widened(std::string_view Ascii, size_t Width, bool BigEndian) {
  std::string Bytes;
  // Each character fills one byte of its unit and the others stay zero, so this is right for ASCII
  // only.
  for (const char C : Ascii) {
    std::string Unit(Width, '\0');
    // The value sits in the last byte for big-endian and in the first for little-endian: "[" with
    // a width of 4 is 00 00 00 5B or 5B 00 00 00.
    Unit[BigEndian ? Width - 1 : 0] = C;
    Bytes += Unit;
  }
  return Bytes;
}

// Only a mark decides; text without one is plain bytes, even if it looks like UTF-16. The UTF-32
// little-endian mark FF FE 00 00 begins with the UTF-16 one, so the longer mark has to win, or
// such a file would be taken for UTF-16 that starts with a NUL.
TEST(TextEncodingTest, TheFirstBytesTellTheEncoding) {
  const struct {
    const char* Name;
    std::string Bytes;
    TTextEncoding Expected;
  } Cases[] = {
      {"an empty file", "", teBytes},
      {"plain text", "[s]\r\nk=v\r\n", teBytes},
      {"UTF-8 behind its mark", BOM + "[s]", teBytes},
      {"half a mark", "\xFF", teBytes},
      {"UTF-16 little-endian without a mark", Utf16(u"[s]"), teBytes},
      {"UTF-16 little-endian behind its mark", UTF16_BOM + Utf16(u"[s]"), teUtf16LE},
      {"the UTF-16 little-endian mark alone", UTF16_BOM, teUtf16LE},
      {"UTF-16 big-endian behind its mark", "\xFE\xFF" + Widened("[s]", 2, true), teUnknown},
      {"UTF-32 little-endian behind its mark", "\xFF\xFE\0\0"s + Widened("[s]", 4, false),
       teUnknown},
      {"UTF-32 big-endian behind its mark", "\0\0\xFE\xFF"s + Widened("[s]", 4, true), teUnknown},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    EXPECT_EQ(TextEncodingOf(Case.Bytes), Case.Expected);
  }
}

// The mark is converted like any other character, U+FEFF to EF BB BF, so a file keeps it through
// both directions. The pair D83D DE00 stands for 0x10000 + 0x3D * 0x400 + 0x200 = U+1F600, which
// is F0 9F 98 80 in UTF-8.
TEST(TextEncodingTest, Utf16BecomesUtf8AndComesBackByteForByte) {
  const struct {
    const char* Name;
    std::u16string Units;
    std::string Utf8;
  } Cases[] = {
      {"nothing", u"", ""},
      {"ASCII and every line end", u"[s]\r\nk=v\n\r", "[s]\r\nk=v\n\r"},
      {"a NUL", u"a\0b"s, "a\0b"s},
      {"the byte-order mark", u"\xFEFF", BOM},
      {"two bytes in UTF-8", u"M\u00FCller \u03A9", "M\xC3\xBCller \xCE\xA9"},
      {"three bytes in UTF-8", u"\u8A2D\u5B9A \u260E \uFFFF",
       "\xE8\xA8\xAD\xE5\xAE\x9A \xE2\x98\x8E \xEF\xBF\xBF"},
      {"a surrogate pair", u"\xD83D\xDE00", "\xF0\x9F\x98\x80"},
      {"the first and the last pair", u"\xD800\xDC00\xDBFF\xDFFF",
       "\xF0\x90\x80\x80\xF4\x8F\xBF\xBF"},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    EXPECT_EQ(Utf16LEToUtf8(Utf16(Case.Units)), Case.Utf8);
    // The way back is compared with the original units, since saving a UTF-16 file depends on both
    // directions being exact inverses.
    EXPECT_EQ(Utf8ToUtf16LE(Case.Utf8), Utf16(Case.Units));
  }
}

// A text that would not come back as it was is refused, so that a file is
// never written in other bytes than the ones it was read from.
TEST(TextEncodingTest, TextsThatWouldNotComeBackAreRefused) {
  const struct {
    const char* Name;
    std::string Bytes;
  } Utf16Cases[] = {
      {"an odd number of bytes", Utf16(u"[s]") + "\n"},
      {"a single byte", "\xFF"},
      {"a high surrogate at the end", Utf16(u"a\xD800")},
      {"a high surrogate before a letter", Utf16(u"\xD800"
                                                 u"a")},
      {"two high surrogates", Utf16(u"\xD800\xD800\xDC00")},
      {"a low surrogate alone", Utf16(u"a\xDC00")},
      {"a pair the wrong way round", Utf16(u"\xDC00\xD800")},
  };
  for (const auto& Case : Utf16Cases) {
    SCOPED_TRACE(Case.Name);
    // Refusal is an absent result, not an empty text: empty input converts well and gives an empty
    // string.
    EXPECT_EQ(Utf16LEToUtf8(Case.Bytes), std::nullopt);
  }
  // Each of these would either have no UTF-16 form or come back in other bytes. C0 80 would decode
  // to NUL and return as the single byte 00, and E0 80 AF would return as 2F. F4 90 80 80 would be
  // U+110000, one past the last code point, and ED A0 80 would be half a pair.
  const struct {
    const char* Name;
    std::string Text;
  } Utf8Cases[] = {
      {"a continuation byte alone", "a\x80"},
      {"a lead byte at the end", "a\xC3"},
      {"a sequence cut short", "\xE2\x82"},
      {"a lead byte before a letter", "\xC3(a"},
      {"Latin-1", "M\xFCller"},
      {"a NUL in two bytes", "\xC0\x80"},
      {"a longer form than needed", "\xE0\x80\xAF"},
      {"a surrogate", "\xED\xA0\x80"},
      {"past U+10FFFF", "\xF4\x90\x80\x80"},
      {"a byte no UTF-8 has", "\xFF"},
  };
  for (const auto& Case : Utf8Cases) {
    SCOPED_TRACE(Case.Name);
    EXPECT_EQ(Utf8ToUtf16LE(Case.Text), std::nullopt);
  }
}

// ---------------------------------------------------------------------------
// Numbers

struct TIntegerCase {
  std::string Text;
  std::optional<int32_t> Expected;
};

// An optional sign is followed by decimal digits or by "$" and hex digits; "0x" is accepted
// without a sign only. Decimal numbers must fit 32 signed bits, while hex ones may use all 32 bits
// and are then read as signed. The sign applies after that: $FFFFFFFF is -1, so -$FFFFFFFF is 1.
// Blanks are refused here, because the lookup has already stripped those around a value.
const std::vector<TIntegerCase> INTEGER_CASES = {
    {"0", 0},
    {"42", 42},
    {"+42", 42},
    {"-42", -42},
    {"0042", 42},
    {"00000000000000000000042", 42},
    {"0x20", 32},
    {"0X20", 32},
    {"0x1", 1},
    {"$20", 32},
    {"$ff", 255},
    {"$FF", 255},
    {"-$10", -16},
    {"+$10", 16},
    {"0x7FFFFFFF", 2147483647},
    {"$FFFFFFFF", -1},
    {"$80000000", std::numeric_limits<int32_t>::min()},
    {"-$FFFFFFFF", 1},
    {"2147483647", 2147483647},
    {"-2147483648", std::numeric_limits<int32_t>::min()},
    {"2147483648", std::nullopt},
    {"-2147483649", std::nullopt},
    {"4294967296", std::nullopt},
    {"99999999999999999999999", std::nullopt},
    {"$100000000", std::nullopt},
    {"0x100000000", std::nullopt},
    {"", std::nullopt},
    {"0x", std::nullopt},
    {"0X", std::nullopt},
    {"$", std::nullopt},
    {"-", std::nullopt},
    {"+", std::nullopt},
    {"-$", std::nullopt},
    {"0xg", std::nullopt},
    {"$-10", std::nullopt},
    {"0x-10", std::nullopt},
    {"-0x10", std::nullopt},
    {"x10", std::nullopt},
    {"--1", std::nullopt},
    {"12 3", std::nullopt},
    {" 12", std::nullopt},
    {"12 ", std::nullopt},
    {"abc", std::nullopt},
    {"1e3", std::nullopt},
    {"1.0", std::nullopt},
    {"0b1", std::nullopt},
    {"12abc", std::nullopt},
    {"\xD9\xA3", std::nullopt},
    {"1\0"s, std::nullopt},
};

TEST(ParseIniIntegerTest, ReadsLikeTheWrapper) {
  for (const TIntegerCase& Case : INTEGER_CASES) {
    SCOPED_TRACE(Case.Text);
    // An absent result is what lets ReadInteger fall back on the caller's default; a stored 0 must
    // not be mistaken for it.
    EXPECT_EQ(ParseIniInteger(Case.Text), Case.Expected);
  }
}

// ---------------------------------------------------------------------------
// Files on disk

class TIniFileTest : public ::testing::Test {
 protected:
  // Gives each test an empty folder of its own. The tests compare complete folder listings, so
  // files of another test or of a parallel run would break them.
  void SetUp() override {
#ifdef _WIN32
    // The process id keeps parallel runs apart and the counter keeps the tests of one run apart.
    // An earlier process may have had the same id, so whatever it left is removed before the
    // folder is made.
    static int Serial = 0;
    FDir = fs::temp_directory_path() /
           ("inifile-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++Serial));
    fs::remove_all(FDir);
    ASSERT_TRUE(fs::create_directory(FDir));
#else
    // mkdtemp writes the chosen name over the X's in this string, so the string must be modifiable
    // and holds the real folder name only after the call.
    std::string Pattern = (fs::temp_directory_path() / "inifile-XXXXXX").string();
    ASSERT_NE(mkdtemp(Pattern.data()), nullptr);
    FDir = Pattern;
#endif
  }
  void TearDown() override {
    fs::remove_all(FDir);
  }

  // Names may contain a subfolder, as in "absent/x.ini"; nothing is created here.
  std::string PathOf(const std::string& Name) const {
    return (FDir / Name).string();
  }

  // Creates the file or overwrites it in place, so an existing file keeps its inode and mode,
  // unlike a save that replaces it.
  std::string Put(const std::string& Name, std::string_view Bytes) const {
    // Binary mode keeps CR and LF as they are given. The stream is a temporary that ends with this
    // statement, so the bytes are in the file before the path is returned.
    std::ofstream(PathOf(Name), std::ios::binary).write(Bytes.data(), Bytes.size());
    return PathOf(Name);
  }

  // Gives nothing when there is no regular file at the path, which compares directly with an
  // expected absent file. A symbolic link is followed, so its target is read.
  static std::optional<std::string> Get(const std::string& Path) {
    if (!fs::is_regular_file(Path)) return std::nullopt;
    std::ifstream In(Path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(In), {});
  }

  // Lists hidden names too, which is how a temporary file left by a save is noticed. The order of
  // a directory listing is not defined, hence the sort.
  std::vector<std::string> FolderEntries() const {
    std::vector<std::string> Names;
    for (const fs::directory_entry& Entry : fs::directory_iterator(FDir))
      Names.push_back(Entry.path().filename().string());
    std::sort(Names.begin(), Names.end());
    return Names;
  }

#ifdef _WIN32
  // The file's index on its volume, which a replacement changes.
  static uint64_t InodeOf(const std::string& Path) {
    // An access of 0 asks for the file's attributes only, not for its contents.
    const HANDLE File = CreateFileA(Path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    BY_HANDLE_FILE_INFORMATION Info{};
    const bool Known = File != INVALID_HANDLE_VALUE && GetFileInformationByHandle(File, &Info);
    if (File != INVALID_HANDLE_VALUE) CloseHandle(File);
    // The index comes in two halves of 32 bits. Zero stands for a file that could not be opened or
    // queried.
    return Known ? (uint64_t(Info.nFileIndexHigh) << 32) | Info.nFileIndexLow : 0;
  }
#else
  // Follows links, and gives 0 when the file cannot be queried. Tests take the number before and
  // after a save: an equal one means the file itself was left in place.
  static ino_t InodeOf(const std::string& Path) {
    struct stat Info {};
    return stat(Path.c_str(), &Info) == 0 ? Info.st_ino : 0;
  }
#endif

  fs::path FDir;
};

// Each reader falls back on the default it is given, and ReadBool is asked with both defaults so
// that a fixed answer would be noticed.
TEST_F(TIniFileTest, MissingFileGivesTheDefaults) {
  const TIniFile Ini(PathOf("absent.ini"));
  EXPECT_EQ(Ini.ReadString("s", "k", "fallback"), "fallback");
  EXPECT_EQ(Ini.ReadInteger("s", "k", -7), -7);
  EXPECT_TRUE(Ini.ReadBool("s", "k", true));
  EXPECT_FALSE(Ini.ReadBool("s", "k", false));
  EXPECT_TRUE(Ini.ReadSection("s").empty());
  EXPECT_FALSE(Ini.SectionExists("s"));
  EXPECT_FALSE(Ini.ValueExists("s", "k"));
}

TEST_F(TIniFileTest, ReadsTypedValuesFromTheFile) {
  // Typed reads build on the string read. Resolution loses its blanks and then its quotes, leaving
  // 0x10, which is 16. "12 3" and the empty value are no numbers and give the default, while
  // ReadString still returns the empty text because the key exists. Quiet has no keys and exists
  // all the same.
  const TIniFile Ini(Put("a.ini",
                         "[Common]\r\nResolution = \"0x10\"\r\nText= Wake up \r\nBad=12 3\r\n"
                         "Empty=\r\n[Quiet]\r\n; no keys here\r\n"));
  EXPECT_EQ(Ini.ReadInteger("common", "resolution", 0), 16);
  EXPECT_EQ(Ini.ReadInteger("Common", "Bad", 5), 5);
  EXPECT_EQ(Ini.ReadInteger("Common", "Empty", 5), 5);
  EXPECT_EQ(Ini.ReadString("Common", "Text", "x"), "Wake up");
  EXPECT_EQ(Ini.ReadString("Common", "Empty", "x"), "");
  EXPECT_EQ(Ini.ReadSection("COMMON"),
            (std::vector<std::string>{"Resolution", "Text", "Bad", "Empty"}));
  EXPECT_TRUE(Ini.ValueExists("Common", "EMPTY"));
  EXPECT_FALSE(Ini.ValueExists("Common", "Missing"));
  EXPECT_TRUE(Ini.SectionExists("quiet"));
  EXPECT_FALSE(Ini.SectionExists("Loud"));
}

struct TBoolCase {
  std::optional<std::string> Stored;  // nullopt: no such key
  // What ReadBool gives for each default. The two agree when the stored text is an integer and
  // differ when the default decides.
  bool WithDefaultFalse;
  bool WithDefaultTrue;
};

// Any integer but zero is true, -1 and 2 included. Words such as "yes" and "true" are no integers,
// so they give the default rather than true.
TEST_F(TIniFileTest, ReadsBooleansAsIntegers) {
  const std::vector<TBoolCase> Cases = {
      {"1", true, true},       {"0", false, false},         {"2", true, true},
      {"-1", true, true},      {"$0", false, false},        {"0x01", true, true},
      {"yes", false, true},    {"true", false, true},       {"", false, true},
      {"\"0\"", false, false}, {std::nullopt, false, true},
  };
  for (const TBoolCase& Case : Cases) {
    SCOPED_TRACE(Case.Stored.value_or("(no key)"));
    // The object is made anew for each case, after the file is written, because it works on the
    // contents it loaded.
    const TIniFile Ini(Put("b.ini", Case.Stored ? "[s]\r\nk=" + *Case.Stored + "\r\n" : "[s]\r\n"));
    EXPECT_EQ(Ini.ReadBool("s", "k", false), Case.WithDefaultFalse);
    EXPECT_EQ(Ini.ReadBool("s", "k", true), Case.WithDefaultTrue);
  }
}

// Picks the call that a write case makes. Value is left empty for the last two, and Key for the
// last one.
enum TOperation { opWrite, opDelete, opErase };

struct TWriteCase {
  const char* Name;
  std::optional<std::string> Before;  // nullopt: no file
  TOperation Operation;
  std::string Section;
  std::string Key;
  std::string Value;
  // False is for refused names and values. Deleting or erasing something that is not there
  // succeeds and changes nothing, so true does not mean that the file was written.
  bool Result;
  std::optional<std::string> After;  // nullopt: no file
};

// A line that is added or replaced ends in CRLF, whatever the file uses, and all other lines keep
// their bytes. Replacing keeps the line up to its equals sign: "  Speed = 5 " set to 7 becomes "
// Speed =7". A last line without an end gets one before anything is added after it. Names that
// could not be read back, such as a key with an equals sign or a section with a closing bracket,
// are refused before anything is written.
const std::vector<TWriteCase> WRITE_CASES = {
    // Creating and appending.
    {"a missing file is created", std::nullopt, opWrite, "Settings", "PhoneNumber", "555", true,
     "[Settings]\r\nPhoneNumber=555\r\n"},
    {"the caller's blanks are not written", std::nullopt, opWrite, " Settings\t", " Key ", "v",
     true, "[Settings]\r\nKey=v\r\n"},
    {"values are written as they stand", std::nullopt, opWrite, "s", "k", " \"a\"=;#[b] ", true,
     "[s]\r\nk= \"a\"=;#[b] \r\n"},
    {"an empty file gets the section", "", opWrite, "s", "k", "v", true, "[s]\r\nk=v\r\n"},
    {"a new section goes at the end", "; top\r\n[a]\r\nx=1\r\n", opWrite, "b", "y", "2", true,
     "; top\r\n[a]\r\nx=1\r\n[b]\r\ny=2\r\n"},
    {"a new section after a last line without a line end", "[a]\nx=1", opWrite, "b", "y", "2", true,
     "[a]\nx=1\r\n[b]\r\ny=2\r\n"},
    {"a new section after a CR line end", "[a]\rx=1\r", opWrite, "b", "y", "2", true,
     "[a]\rx=1\r[b]\r\ny=2\r\n"},
    {"keys before the first header are in no section", "k=0\r\n", opWrite, "", "k", "1", true,
     "k=0\r\n[]\r\nk=1\r\n"},
    {"a byte-order mark stays in front", BOM, opWrite, "s", "k", "v", true, BOM + "[s]\r\nk=v\r\n"},

    // New keys.
    {"a new key goes after the last key of its section",
     "[a]\r\nx=1\r\n; note\r\n\r\n[b]\r\nz=3\r\n", opWrite, "A", "y", "2", true,
     "[a]\r\nx=1\r\ny=2\r\n; note\r\n\r\n[b]\r\nz=3\r\n"},
    {"a new key goes after the last key, not after other lines", "[a]\nx=1\nno key here\nw=0\n;c\n",
     opWrite, "a", "y", "2", true, "[a]\nx=1\nno key here\nw=0\ny=2\r\n;c\n"},
    {"a new key of an empty section goes after its header", "[a]\n; c\n[b]\n", opWrite, "a", "y",
     "2", true, "[a]\ny=2\r\n; c\n[b]\n"},
    {"a new key after a last line without a line end", "[a]\nk=1", opWrite, "a", "j", "2", true,
     "[a]\nk=1\r\nj=2\r\n"},
    {"a new key after a header without a line end", "[a", opWrite, "a", "j", "2", true,
     "[a\r\nj=2\r\n"},
    {"a new key after a CR line end", "[a]\rk=1\r", opWrite, "a", "j", "2", true,
     "[a]\rk=1\rj=2\r\n"},

    // Replacing.
    {"a value is replaced in place, the key keeps its spelling",
     "; top\n[A]\n  Speed = 5 \nother=x\n", opWrite, "a", "SPEED", "7", true,
     "; top\n[A]\n  Speed =7\r\nother=x\n"},
    {"a last line without a line end is replaced", "[a]\nk=1", opWrite, "a", "k", "2", true,
     "[a]\nk=2\r\n"},
    {"a quoted value is replaced whole", "[a]\r\nk=\"old\"\r\n", opWrite, "a", "k", "new", true,
     "[a]\r\nk=new\r\n"},
    {"the same value rewrites nothing", "[a]\r\nk=1\r\n", opWrite, "a", "k", "1", true,
     "[a]\r\nk=1\r\n"},
    {"a byte-order mark stays when a value is replaced", BOM + "[a]\r\nk=1\r\n", opWrite, "a", "k",
     "2", true, BOM + "[a]\r\nk=2\r\n"},
    {"only the first of duplicated keys is replaced", "[a]\nk=1\nk=2\n", opWrite, "a", "K", "3",
     true, "[a]\nk=3\r\nk=2\n"},
    {"only the first of duplicated sections gets a key", "[a]\nk=1\n[a]\nk=2\n", opWrite, "a", "j",
     "3", true, "[a]\nk=1\nj=3\r\n[a]\nk=2\n"},

    // Deleting keys.
    {"a key's line is removed", "[a]\r\nx=1\r\ny=2\r\n", opDelete, "a", "X", "", true,
     "[a]\r\ny=2\r\n"},
    {"the header stays when its last key goes", "[a]\r\nx=1\r\n", opDelete, "a", "x", "", true,
     "[a]\r\n"},
    {"a last line without a line end is removed", "[a]\nx=1\ny=2", opDelete, "a", "y", "", true,
     "[a]\nx=1\n"},
    {"only the first of duplicated keys is removed", "[a]\nk=1\nk=2\n", opDelete, "a", "k", "",
     true, "[a]\nk=2\n"},
    {"a key of a later duplicate section is not removed", "[a]\n[a]\nk=2\n", opDelete, "a", "k", "",
     true, "[a]\n[a]\nk=2\n"},
    {"deleting a missing key changes nothing", "[a]\nx=1\n", opDelete, "a", "y", "", true,
     "[a]\nx=1\n"},
    {"deleting in a missing section changes nothing", "[a]\nx=1\n", opDelete, "b", "x", "", true,
     "[a]\nx=1\n"},
    {"deleting in a missing file creates none", std::nullopt, opDelete, "a", "x", "", true,
     std::nullopt},

    // Erasing sections.
    {"a section goes with all its lines", "; top\r\n[a]\r\nx=1\r\n;c\r\n\r\n[b]\r\ny=2\r\n",
     opErase, "A", "", "", true, "; top\r\n[b]\r\ny=2\r\n"},
    {"the last section goes up to the file's end", "[a]\r\nx=1\r\n[b]\r\ny=2", opErase, "b", "", "",
     true, "[a]\r\nx=1\r\n"},
    {"only the first of duplicated sections goes", "[a]\nk=1\n[b]\n[a]\nk=2\n", opErase, "a", "",
     "", true, "[b]\n[a]\nk=2\n"},
    {"an empty section goes", "[a]\n[b]\nk=1\n", opErase, "a", "", "", true, "[b]\nk=1\n"},
    {"a byte-order mark stays when the first section goes", BOM + "[a]\r\nk=1\r\n", opErase, "a",
     "", "", true, BOM},
    {"erasing a missing section changes nothing", "[a]\nk=1\n", opErase, "b", "", "", true,
     "[a]\nk=1\n"},
    {"erasing in a missing file creates none", std::nullopt, opErase, "a", "", "", true,
     std::nullopt},

    // Refused names and values.
    {"a value holding LF", "[a]\r\n", opWrite, "a", "k", "1\nb=2", false, "[a]\r\n"},
    {"a value holding CR", "[a]\r\n", opWrite, "a", "k", "1\r[b]", false, "[a]\r\n"},
    {"a value holding NUL", "[a]\r\n", opWrite, "a", "k", "1\0"s, false, "[a]\r\n"},
    {"a key holding LF", "[a]\r\n", opWrite, "a", "k\nj", "1", false, "[a]\r\n"},
    {"a key ending in CR", "[a]\r\n", opWrite, "a", "k\r", "1", false, "[a]\r\n"},
    {"a key holding NUL", "[a]\r\n", opWrite, "a", "k\0"s, "1", false, "[a]\r\n"},
    {"a key holding an equals sign", "[a]\r\n", opWrite, "a", "k=j", "1", false, "[a]\r\n"},
    {"a key starting with a semicolon", "[a]\r\n", opWrite, "a", ";k", "1", false, "[a]\r\n"},
    {"a key starting with a semicolon after blanks", "[a]\r\n", opWrite, "a", " \t;k", "1", false,
     "[a]\r\n"},
    {"a key starting with a bracket", "[a]\r\n", opWrite, "a", "[b]", "1", false, "[a]\r\n"},
    {"a section holding LF", "[a]\r\n", opWrite, "a]\n[b", "k", "1", false, "[a]\r\n"},
    {"a section holding a closing bracket", "[a]\r\n", opWrite, "a]b", "k", "1", false, "[a]\r\n"},
    {"a section holding NUL", std::nullopt, opWrite, "a\0"s, "k", "1", false, std::nullopt},
    {"deleting a key holding LF", "[a]\r\nk=1\r\n", opDelete, "a", "k\n", "", false,
     "[a]\r\nk=1\r\n"},
    {"erasing a section holding CR", "[a]\r\nk=1\r\n", opErase, "a\r", "", "", false,
     "[a]\r\nk=1\r\n"},
};

TEST_F(TIniFileTest, WritesLikeTheProfileFunctions) {
  const std::string Path = PathOf("w.ini");
  for (const TWriteCase& Case : WRITE_CASES) {
    SCOPED_TRACE(Case.Name);
    // Removes the file of the case before, so that a case without a starting file really starts
    // without one.
    fs::remove(Path);
    if (Case.Before) Put("w.ini", *Case.Before);
    // Made after the file is in place, since the edit applies to the contents the object loads.
    TIniFile Ini(Path);
    bool Result = false;
    switch (Case.Operation) {
      case opWrite:
        Result = Ini.WriteString(Case.Section, Case.Key, Case.Value);
        break;
      case opDelete:
        Result = Ini.DeleteKey(Case.Section, Case.Key);
        break;
      case opErase:
        Result = Ini.EraseSection(Case.Section);
        break;
    }
    EXPECT_EQ(Result, Case.Result);
    EXPECT_EQ(Get(Path), Case.After);
    // Checks the whole folder: the save must leave no temporary file, and a refused or needless
    // write must not create the file.
    EXPECT_EQ(FolderEntries(),
              Case.After ? std::vector<std::string>{"w.ini"} : std::vector<std::string>{});
  }
}

// Both ends of the 32-bit range are written, since the lowest number has no positive counterpart
// and breaks code that negates first. The keys must come out in the order of the calls.
TEST_F(TIniFileTest, WritesIntegersInDecimalAndBooleansAsDigits) {
  TIniFile Ini(PathOf("n.ini"));
  EXPECT_TRUE(Ini.WriteInteger("n", "Negative", -16));
  EXPECT_TRUE(Ini.WriteInteger("n", "Min", std::numeric_limits<int32_t>::min()));
  EXPECT_TRUE(Ini.WriteInteger("n", "Max", std::numeric_limits<int32_t>::max()));
  EXPECT_TRUE(Ini.WriteBool("n", "On", true));
  EXPECT_TRUE(Ini.WriteBool("n", "Off", false));
  EXPECT_EQ(Get(Ini.FileName()),
            "[n]\r\nNegative=-16\r\nMin=-2147483648\r\nMax=2147483647\r\nOn=1\r\nOff=0\r\n");
}

TEST_F(TIniFileTest, WrittenValuesReadBack) {
  struct TEntry {
    std::string Section, Key, Value;
  };
  // The values are chosen to read back as written: none starts and ends with the same quote or has
  // blanks at its ends, and the long one has exactly the 2047 bytes a read returns. The checks
  // below use positions in this list, so new entries belong at the end.
  const std::vector<TEntry> Entries = {
      {"Common", "Resolution", "3"},
      {"Common", "Text", "=;#[not a section] \"inner\" 'quotes'"},
      {"Common", "Unicode", "\xE6\x97\xA5\xE6\x9C\xAC \xC3\xBC \xF0\x9F\x98\x80"},
      {"Common", "Empty", ""},
      {"Code", "Long", std::string(2047, 'L')},
      {"Code", "Hex", "0x1F"},
      {"", "Nameless", "section"},
      {"Phone", "Line0", "first"},
      {"Phone", "Line1", "second"},
      {"Phone", "line0", "first again"},  // the same key in other case
  };
  TIniFile Writer(PathOf("round.ini"));
  for (const TEntry& E : Entries) ASSERT_TRUE(Writer.WriteString(E.Section, E.Key, E.Value));
  ASSERT_TRUE(Writer.WriteInteger("Numbers", "Min", std::numeric_limits<int32_t>::min()));
  ASSERT_TRUE(Writer.WriteBool("Numbers", "Flag", false));

  // A second object loads what the first one saved, so these reads depend on the file and not on
  // the writer's memory.
  TIniFile Reader(PathOf("round.ini"));
  EXPECT_EQ(Reader.ReadString("Common", "Resolution", ""), "3");
  EXPECT_EQ(Reader.ReadString("Common", "Text", ""), Entries[1].Value);
  EXPECT_EQ(Reader.ReadString("Common", "Unicode", ""), Entries[2].Value);
  EXPECT_EQ(Reader.ReadString("Common", "Empty", "default"), "");
  EXPECT_EQ(Reader.ReadString("Code", "Long", ""), Entries[4].Value);
  EXPECT_EQ(Reader.ReadInteger("Code", "Hex", 0), 31);
  EXPECT_EQ(Reader.ReadString("", "Nameless", ""), "section");
  // The last entry replaced the value of Line0 instead of adding a key. The section below
  // therefore lists two keys, with the spelling of the first write.
  EXPECT_EQ(Reader.ReadString("Phone", "LINE0", ""), "first again");
  EXPECT_EQ(Reader.ReadInteger("Numbers", "Min", 0), std::numeric_limits<int32_t>::min());
  EXPECT_FALSE(Reader.ReadBool("Numbers", "Flag", true));
  EXPECT_EQ(Reader.ReadSection("Common"),
            (std::vector<std::string>{"Resolution", "Text", "Unicode", "Empty"}));
  EXPECT_EQ(Reader.ReadSection("Phone"), (std::vector<std::string>{"Line0", "Line1"}));

  // A second round of edits on the written file.
  ASSERT_TRUE(Writer.WriteInteger("common", "RESOLUTION", 4));
  ASSERT_TRUE(Writer.DeleteKey("Common", "Text"));
  ASSERT_TRUE(Writer.EraseSection("Code"));
  ASSERT_TRUE(Writer.WriteString("Common", "Added", "last"));
  EXPECT_EQ(Reader.ReadInteger("Common", "Resolution", 0), 3);  // as loaded
  // Until this call the reader answers from its loaded image, however often the writer saves.
  Reader.Reload();
  EXPECT_EQ(Reader.ReadInteger("Common", "Resolution", 0), 4);
  EXPECT_FALSE(Reader.ValueExists("Common", "Text"));
  EXPECT_FALSE(Reader.SectionExists("Code"));
  EXPECT_EQ(Reader.ReadString("Phone", "Line1", ""), "second");
  EXPECT_EQ(Reader.ReadSection("Common"),
            (std::vector<std::string>{"Resolution", "Unicode", "Empty", "Added"}));
  EXPECT_EQ(FolderEntries(), std::vector<std::string>{"round.ini"});
}

// A save makes the file but no folder above it, so a wrong path shows up as an error and leaves no
// new directories behind.
TEST_F(TIniFileTest, DoesNotCreateTheFolder) {
  TIniFile Ini(PathOf("absent/x.ini"));
  EXPECT_FALSE(Ini.WriteString("s", "k", "v"));
  EXPECT_EQ(Ini.Error(), ieWriteFailed);
  EXPECT_FALSE(fs::exists(PathOf("absent")));
}

// Something that exists but is no file differs from a missing file: reads give the defaults in
// both cases, but here a save is refused. The error has to be set by the load already, before any
// write is tried.
TEST_F(TIniFileTest, AFolderInPlaceOfTheFileIsNeitherReadNorReplaced) {
  fs::create_directory(PathOf("x.ini"));
  TIniFile Ini(PathOf("x.ini"));
  EXPECT_EQ(Ini.ReadString("s", "k", "d"), "d");
  EXPECT_EQ(Ini.Error(), ieUnreadable);
  EXPECT_FALSE(Ini.WriteString("s", "k", "v"));
  EXPECT_FALSE(Ini.EraseSection("s"));
  EXPECT_EQ(Ini.Error(), ieUnreadable);
  EXPECT_TRUE(fs::is_directory(PathOf("x.ini")));
  EXPECT_EQ(FolderEntries(), std::vector<std::string>{"x.ini"});
}

// A settings file as Windows' editor saves "Unicode" text.
std::string Utf16File(std::string_view Utf8) {
  // The mark is converted with the text and gives FF FE in front. The argument must be valid
  // UTF-8, as value() throws for a refused conversion.
  return Utf8ToUtf16LE(BOM + std::string(Utf8)).value();
}

// Read as text and written back in UTF-16, where every line nobody changed
// keeps its bytes, line ends of all kinds included.
TEST_F(TIniFileTest, AUtf16FileIsReadAndWrittenBackInUtf16) {
  const std::string Head =
      "; Einstellungen f\xC3\xBCr Zelm\xC3\xB6r, \xE8\xA8\xAD\xE5\xAE\x9A\r\n"
      "[Common]\r\n";
  const std::string Tail =
      "[Phone]\n"
      "PhoneNumber = \xE2\x98\x8E 555 \r\n"
      "Name=\xF0\x9F\x98\x80\r"
      "Other=\"x\"\r\n";
  // Only the Resolution line lies between the two parts, so the expected file after the edit is
  // built from the same Head and Tail. A change of any other byte breaks the comparison.
  const std::string Before = Head + "Resolution=2\r\n" + Tail;
  const std::string Path = Put("u.ini", Utf16File(Before));
  const auto Inode = InodeOf(Path);

  TMemIniFile Ini(Path);
  ASSERT_EQ(Ini.State(), TIniFileState::Loaded);
  EXPECT_EQ(Ini.Encoding(), teUtf16LE);
  EXPECT_EQ(Ini.ReadInteger("common", "RESOLUTION", 0), 2);
  EXPECT_EQ(Ini.ReadString("Phone", "PhoneNumber", ""), "\xE2\x98\x8E 555");
  EXPECT_EQ(Ini.ReadString("Phone", "Name", ""), "\xF0\x9F\x98\x80");
  EXPECT_EQ(Ini.ReadSection("Phone"), (std::vector<std::string>{"PhoneNumber", "Name", "Other"}));
  // Writing what it holds changes nothing.
  EXPECT_TRUE(Ini.WriteString("Phone", "PhoneNumber", "\xE2\x98\x8E 555"));
  // A commit without changes still succeeds, and the equal inode shows that it did not rewrite the
  // file.
  ASSERT_TRUE(Ini.UpdateFile());
  EXPECT_EQ(InodeOf(Path), Inode);

  // Bytes that are no UTF-8 have no place in such a file.
  EXPECT_FALSE(Ini.WriteString("Phone", "Name", "M\xFCller"));
  // Such bytes are refused at once in names as well as in values. If they were taken into the
  // image, the conversion back to UTF-16 would fail later and block the save of every other edit.
  EXPECT_FALSE(Ini.WriteString("Ph\xF6ne", "Name", "x"));
  EXPECT_FALSE(Ini.WriteString("Phone", "N\xE4me", "x"));
  EXPECT_FALSE(Ini.Modified());

  ASSERT_TRUE(Ini.WriteInteger("Common", "Resolution", 3));
  ASSERT_TRUE(Ini.WriteString("Trinity", "Line0", "Wake up, N\xC3\xA9o"));
  ASSERT_TRUE(Ini.UpdateFile());
  const std::string After =
      Head + "Resolution=3\r\n" + Tail + "[Trinity]\r\nLine0=Wake up, N\xC3\xA9o\r\n";
  EXPECT_EQ(Get(Path), Utf16File(After));
  // Image gives the bytes as they are on disk, in UTF-16, although names and values go in and out
  // as UTF-8.
  EXPECT_EQ(Ini.Image(), Utf16File(After));
  EXPECT_EQ(Ini.Encoding(), teUtf16LE);

  // Writes that commit at once keep the encoding as well.
  TIniFile Again(Path);
  EXPECT_EQ(Again.ReadString("Trinity", "Line0", ""), "Wake up, N\xC3\xA9o");
  // Other goes with its line. The next write keeps "PhoneNumber =" with its blank and puts the new
  // value behind it, just as in a byte file.
  EXPECT_TRUE(Again.DeleteKey("Phone", "Other"));
  EXPECT_TRUE(Again.WriteString("Phone", "PhoneNumber", "556"));
  EXPECT_EQ(Get(Path),
            Utf16File(Head + "Resolution=3\r\n[Phone]\nPhoneNumber =556\r\n"
                             "Name=\xF0\x9F\x98\x80\r[Trinity]\r\nLine0=Wake up, N\xC3\xA9o\r\n"));
  EXPECT_EQ(FolderEntries(), std::vector<std::string>{"u.ini"});
}

// A file in an encoding that could not be written back as it was is never
// written: reads give the defaults, and every save is refused, saying why.
TEST_F(TIniFileTest, AFileInAnEncodingThatCannotBeKeptIsNeverWritten) {
  const std::string_view Text = "[s]\r\nk=1\r\n";
  const std::string Utf16LE = Utf16File(Text);
  // The first three are recognized by their marks. The last three carry the UTF-16 little-endian
  // mark and fail only in the conversion, so both ways to an unreadable state are covered.
  const struct {
    const char* Name;
    std::string Bytes;
  } Cases[] = {
      {"UTF-16 big-endian", "\xFE\xFF" + Widened(Text, 2, true)},
      {"UTF-32 little-endian", "\xFF\xFE\0\0"s + Widened(Text, 4, false)},
      {"UTF-32 big-endian", "\0\0\xFE\xFF"s + Widened(Text, 4, true)},
      {"UTF-16 of an odd length", Utf16LE + "\n"},
      {"UTF-16 with a high surrogate alone", Utf16LE + Utf16(u"k2=\xD83D\r\n")},
      {"UTF-16 with a low surrogate alone", Utf16LE + Utf16(u"k2=\xDE00\r\n")},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    const std::string Path = Put("e.ini", Case.Bytes);
    const auto Inode = InodeOf(Path);
    TMemIniFile Ini(Path);
    EXPECT_EQ(Ini.State(), TIniFileState::Unreadable);
    EXPECT_EQ(Ini.Error(), ieEncoding);
    EXPECT_EQ(Ini.ReadString("s", "k", "default"), "default");
    EXPECT_TRUE(Ini.ReadSection("s").empty());
    // The edit is taken in memory and reported as done; the refusal comes with UpdateFile.
    // TIniFile below commits within the write, so there the write itself fails.
    EXPECT_TRUE(Ini.WriteString("s", "k", "2"));
    EXPECT_FALSE(Ini.UpdateFile());
    EXPECT_EQ(Ini.Error(), ieEncoding);
    TIniFile Committing(Path);
    EXPECT_FALSE(Committing.WriteString("s", "k", "2"));
    EXPECT_EQ(Committing.Error(), ieEncoding);
    EXPECT_EQ(Get(Path), Case.Bytes);
    // Equal bytes alone would not show a replacement by an identical copy; the inode does.
    EXPECT_EQ(InodeOf(Path), Inode);
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"e.ini"});
  }
}

#ifdef _WIN32
// A process that has ended. Its id stays its own while the handle is open.
class TEndedProcess {
 public:
  // Leaves the id at 0 when the process could not be started or did not end in time, so the user
  // must check Id before relying on it.
  TEndedProcess() {
    STARTUPINFOW Startup{};
    Startup.cb = sizeof Startup;
    PROCESS_INFORMATION Info{};
    // CreateProcessW may write into the command line, so it gets a modifiable buffer and not a
    // literal.
    std::wstring Command = L"cmd.exe /c exit";
    if (!CreateProcessW(nullptr, Command.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr,
                        nullptr, &Startup, &Info))
      return;
    // The thread handle is of no use here, while the process handle is kept: Windows does not give
    // the id to another process before the last handle is closed.
    CloseHandle(Info.hThread);
    FProcess = Info.hProcess;
    // The id is published only after the wait has succeeded. A process still running would be
    // taken for a save under way.
    if (WaitForSingleObject(FProcess, 60000) == WAIT_OBJECT_0) FId = Info.dwProcessId;
  }
  ~TEndedProcess() {
    if (FProcess) CloseHandle(FProcess);
  }
  // The object owns a handle; a copy would close the same one twice.
  TEndedProcess(const TEndedProcess&) = delete;
  TEndedProcess& operator=(const TEndedProcess&) = delete;
  unsigned long Id() const { return FId; }

 private:
  HANDLE FProcess = nullptr;
  unsigned long FId = 0;
};

unsigned long OwnProcessId() {
  return GetCurrentProcessId();
}
#else
class TEndedProcess {
 public:
  // The child ends through _exit, so it neither flushes the output buffers it shares a copy of nor
  // runs the test program's exit handlers. The parent has to wait for it: until then the ended
  // child remains in the process table and its id still counts as in use.
  TEndedProcess() {
    const pid_t Child = fork();
    if (Child == 0) _exit(0);
    if (Child > 0 && waitpid(Child, nullptr, 0) == Child) FId = static_cast<unsigned long>(Child);
  }
  unsigned long Id() const { return FId; }

 private:
  unsigned long FId = 0;
};

unsigned long OwnProcessId() {
  return static_cast<unsigned long>(getpid());
}
#endif

// A save killed before its rename leaves its temporary file behind, a first
// save even without the file it was to make. The next program that loads
// the file removes those of processes that have ended, and nothing else.
TEST_F(TIniFileTest, LoadingRemovesTheTemporariesOfEndedSaves) {
  // Kept in a variable for the whole test, because on Windows the id is reserved only as long as
  // this object holds its handle.
  const TEndedProcess Ended;
  ASSERT_NE(Ended.Id(), 0u);
  const std::string Dead = std::to_string(Ended.Id());
  const std::string Live = std::to_string(OwnProcessId());
  const std::vector<std::string> Kept = {
      ".s.ini." + Live + "-1",      // a save under way
      ".t.ini." + Dead + "-1",      // another file's
      "s.ini." + Dead + "-1",       // not hidden
      ".s.ini." + Dead + "-1.bak",  // more after the counter
  };
  // The second round has no settings file, as after a first save that was killed. The cleanup must
  // not depend on the file being there.
  for (const bool FileThere : {true, false}) {
    SCOPED_TRACE(FileThere ? "beside the file" : "where the file never came to be");
    // Empties the folder, so that the second round does not find the settings file of the first.
    for (const std::string& Name : FolderEntries()) fs::remove_all(FDir / Name);
    // Two counters of the same ended process: all its leftovers have to go, not just the first.
    Put(".s.ini." + Dead + "-1", "partial");
    Put(".s.ini." + Dead + "-27", "partial");
    for (const std::string& Name : Kept) Put(Name, "keep");
    std::vector<std::string> Want = Kept;
    if (FileThere) {
      Put("s.ini", "[s]\r\nk=1\r\n");
      Want.push_back("s.ini");
    }
    std::sort(Want.begin(), Want.end());

    // Constructing the object is the whole action under test; nothing is written through it.
    const TIniFile Ini(PathOf("s.ini"));
    EXPECT_EQ(FolderEntries(), Want);
    for (const std::string& Name : Kept) EXPECT_EQ(Get(PathOf(Name)), "keep") << Name;
  }
}

// File sizes limited per process, POSIX modes and owners, symbolic links,
// forked savers and the kernel's count of opens are POSIX fixtures; the
// Windows backend's tests check its own read-only files and failed
// replacements.
#ifndef _WIN32
// A write that runs out of room must leave the old file whole and no
// temporary file behind. The file size limit makes the write fail part way
// even for a privileged user.
TEST_F(TIniFileTest, FailedWriteLeavesTheFileAsItWas) {
  const std::string Before = "; keep me\r\n[s]\r\nk=1\r\n";
  TIniFile Ini(Put("full.ini", Before));

  rlimit Old{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &Old), 0);
  // Only the soft limit is lowered. The hard limit stays, which is what allows the old value to be
  // set again afterwards.
  rlimit Small = Old;
  Small.rlim_cur = 4096;
  // Going over the limit raises SIGXFSZ, which ends the process by default. With the signal
  // ignored, the write call fails with an error instead, and that is the case to be tested.
  const auto OldHandler = signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &Small), 0);
  // 20000 bytes against a limit of 4096: the first part still fits, so the failure comes in the
  // middle of the data.
  const bool Written = Ini.WriteString("s", "k", std::string(20000, 'x'));
  // Limit and handler are restored before the first check, since the limit holds for the whole
  // process, a report file of the test program included.
  setrlimit(RLIMIT_FSIZE, &Old);
  signal(SIGXFSZ, OldHandler);

  EXPECT_FALSE(Written);
  EXPECT_EQ(Ini.Error(), ieWriteFailed);
  EXPECT_EQ(Get(Ini.FileName()), Before);
  EXPECT_EQ(FolderEntries(), std::vector<std::string>{"full.ini"});
}

// A save puts a new file in the place of the old one, and a new file has a mode of its own unless
// the old one is carried over. The mode is checked against 0640 after the save.
TEST_F(TIniFileTest, KeepsThePermissionsOfTheFile) {
  TIniFile Ini(Put("p.ini", "[s]\r\nk=1\r\n"));
  fs::permissions(Ini.FileName(),
                  fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  ASSERT_TRUE(Ini.WriteString("s", "k", "2"));
  EXPECT_EQ(fs::status(Ini.FileName()).permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(Ini.ReadString("s", "k", ""), "2");
}

// Renaming over the link would turn it into a plain file and leave the target with its old
// contents. So the target is what gets replaced, and the listing shows that no temporary file
// stays beside it.
TEST_F(TIniFileTest, WritesThroughASymbolicLink) {
  Put("target.ini", "[s]\r\nk=1\r\n");
  fs::create_symlink("target.ini", PathOf("link.ini"));
  TIniFile Ini(PathOf("link.ini"));
  ASSERT_TRUE(Ini.WriteString("s", "k", "2"));
  EXPECT_TRUE(fs::is_symlink(PathOf("link.ini")));
  EXPECT_EQ(Get(PathOf("target.ini")), "[s]\r\nk=2\r\n");
  EXPECT_EQ(FolderEntries(), (std::vector<std::string>{"link.ini", "target.ini"}));
}

// A link is followed to the file it names, from the link's own folder, even
// when that file does not exist yet; the links stay links. A loop is no file
// at all.
TEST_F(TIniFileTest, WritesWhereLinksPointEvenWhenTheyDangle) {
  struct TLinkCase {
    const char* Name;
    std::vector<std::pair<std::string, std::string>> Links;  // link, its text
    std::string Opened;
    std::optional<std::string> Written;  // nullopt: the save fails
  };
  // A relative text counts from the folder of the link that holds it, not from the opened path:
  // "../up.ini" in sub leads to up.ini, and the chain one.ini, sub/two.ini, three.ini ends at
  // sub/three.ini. The last two cases have no place to write to, one for want of a folder and one
  // because the links never end.
  const std::vector<TLinkCase> Cases = {
      {"dangling", {{"zelmor.ini", "missing.ini"}}, "zelmor.ini", "missing.ini"},
      {"dangling from a subfolder", {{"sub/zelmor.ini", "../up.ini"}}, "sub/zelmor.ini", "up.ini"},
      {"dangling, absolute",
       {{"zelmor.ini", (FDir / "abs.ini").string()}},
       "zelmor.ini",
       "abs.ini"},
      {"a chain",
       {{"one.ini", "sub/two.ini"}, {"sub/two.ini", "three.ini"}},
       "one.ini",
       "sub/three.ini"},
      {"into a missing folder", {{"zelmor.ini", "nowhere/x.ini"}}, "zelmor.ini", std::nullopt},
      {"a loop", {{"a.ini", "b.ini"}, {"b.ini", "a.ini"}}, "a.ini", std::nullopt},
  };
  for (const TLinkCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    for (const std::string& Name : FolderEntries()) fs::remove_all(FDir / Name);
    // The folder is there in each case, though only some use it, so that the link texts find the
    // same surroundings.
    fs::create_directory(FDir / "sub");
    for (const auto& [Link, Text] : Case.Links) fs::create_symlink(Text, FDir / Link);
    // Taken after the links are made; a failed save must leave exactly this listing.
    const std::vector<std::string> Before = FolderEntries();

    TMemIniFile Ini(PathOf(Case.Opened));
    // The edit in memory succeeds even where the path leads nowhere, and the commit after it
    // decides.
    ASSERT_TRUE(Ini.WriteString("s", "k", "v"));
    EXPECT_EQ(Ini.UpdateFile(), Case.Written.has_value());
    // The plain replacement function has to follow the same links as the object. When the commit
    // succeeded, the file exists by now, so this call also covers a link that no longer dangles.
    EXPECT_EQ(ReplaceFileAtomic(PathOf(Case.Opened), "[s]\r\nk=v\r\n"), Case.Written.has_value());
    for (const auto& [Link, Text] : Case.Links) EXPECT_TRUE(fs::is_symlink(FDir / Link)) << Link;
    if (Case.Written) {
      EXPECT_EQ(Get(PathOf(*Case.Written)), "[s]\r\nk=v\r\n");
      EXPECT_EQ(TMemIniFile(PathOf(Case.Opened)).ReadString("s", "k", ""), "v");
    } else {
      EXPECT_EQ(FolderEntries(), Before);
    }
  }
}

// Whether a save may replace a file is the file's own permission, not the
// folder's: the folder here lets anyone rename over anything in it.
struct TPermissionCase {
  const char* Name;
  // Owner and group are applied only by the test that hands files to other users; the other test
  // reads Mode and Writable and leaves the file with its creator.
  uid_t Owner;
  gid_t Group;
  mode_t Mode;
  bool Writable;
};

// The saving user here is root. A file without any write bit is read-only
// for root too; one with any write bit is root's to write.
TEST_F(TIniFileTest, AReadOnlyFileIsNeverReplaced) {
  // The expectations depend on who runs the suite. With mode 0464 the owner has no write
  // permission, so an ordinary user is refused although the group may write, while root may write
  // because some write bit is set.
  const bool Root = geteuid() == 0;
  const std::vector<TPermissionCase> Cases = {
      {"read-only for all", 0, 0, 0444, false},
      {"read-only for the owner alone", 0, 0, 0400, false},
      {"read and run only", 0, 0, 0555, false},
      {"writable by the owner", 0, 0, 0644, true},
      {"writable by the owner alone", 0, 0, 0600, true},
      {"writable by the group alone", 0, 0, 0464, Root},
      {"writable by others alone", 0, 0, 0446, Root},
  };
  for (const TPermissionCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    const std::string Before = "; mine\r\n[s]\r\nk=1\r\n";
    const std::string Path = Put("p.ini", Before);
    ASSERT_EQ(chmod(Path.c_str(), Case.Mode), 0);
    const auto Inode = InodeOf(Path);

    // Saving what the file holds already fails just the same.
    TMemIniFile Ini(Path);
    ASSERT_EQ(Ini.State(), TIniFileState::Loaded);
    // Nothing was edited yet, so this asks just whether a save would be allowed. A program learns
    // of a read-only file even when it has nothing new to store.
    EXPECT_EQ(Ini.UpdateFile(), Case.Writable);
    EXPECT_EQ(Ini.Error(), Case.Writable ? ieNone : ieNotWritable);
    EXPECT_EQ(MayReplaceFile(Path), Case.Writable);
    ASSERT_TRUE(Ini.WriteString("s", "k", "2"));
    EXPECT_EQ(Ini.UpdateFile(), Case.Writable);
    EXPECT_EQ(Ini.Error(), Case.Writable ? ieNone : ieNotWritable);
    // The four ways to save or ask must agree on the same file: the commit, MayReplaceFile, the
    // object that writes at once and the plain replacement. The replacement comes last because its
    // "x" wipes out the settings the others need.
    EXPECT_EQ(TIniFile(Path).WriteString("s", "new", "3"), Case.Writable);
    EXPECT_EQ(ReplaceFileAtomic(Path, "x"), Case.Writable);

    if (!Case.Writable) {
      EXPECT_EQ(Get(Path), Before);
      EXPECT_EQ(InodeOf(Path), Inode);
    }
    // Checked for the writable files too, where several replacements have taken place by now and
    // each had to hand the mode on.
    EXPECT_EQ(fs::status(Path).permissions(), static_cast<fs::perms>(Case.Mode));
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"p.ini"});
    chmod(Path.c_str(), 0600);
    fs::remove(Path);
  }
}

// The same through a link: the file it names decides.
TEST_F(TIniFileTest, AReadOnlyFileBehindALinkIsNeverReplaced) {
  // The link itself carries no useful permission, and the folder would allow the rename, so the
  // mode of the target must be looked up before anything is replaced.
  const std::string Target = Put("target.ini", "[s]\r\nk=1\r\n");
  ASSERT_EQ(chmod(Target.c_str(), 0444), 0);
  fs::create_symlink("target.ini", PathOf("link.ini"));
  TMemIniFile Ini(PathOf("link.ini"));
  ASSERT_TRUE(Ini.WriteString("s", "k", "2"));
  EXPECT_FALSE(Ini.UpdateFile());
  EXPECT_EQ(Get(Target), "[s]\r\nk=1\r\n");
  EXPECT_TRUE(fs::is_symlink(PathOf("link.ini")));
  EXPECT_EQ(FolderEntries(), (std::vector<std::string>{"link.ini", "target.ini"}));
}

// Files of other users, saved by an ordinary user ("nobody") in a folder
// where anyone may rename anything. Only root can set this up, so the test
// runs where the suite runs as root.
TEST_F(TIniFileTest, AnotherUsersFileIsNeverReplaced) {
  if (geteuid() != 0) GTEST_SKIP() << "only root can give files to another user";
  constexpr uid_t NOBODY = 65534;
  // The kernel looks at one class of permission bits only: the owner's for the owner, otherwise
  // the group's for a member, otherwise those for all others. That is why the user's own file with
  // mode 0464 is refused although its group, which is the user's too, may write.
  const std::vector<TPermissionCase> Cases = {
      {"root's, writable by root alone", 0, 0, 0644, false},
      {"root's, read-only", 0, 0, 0444, false},
      {"root's, writable by all", 0, 0, 0666, true},
      {"root's, writable by the user's group", 0, NOBODY, 0664, true},
      {"root's, in the user's group, not writable by it", 0, NOBODY, 0644, false},
      {"the user's own", NOBODY, NOBODY, 0644, true},
      {"the user's own, read-only", NOBODY, NOBODY, 0444, false},
      {"the user's own, writable by the group but not the owner", NOBODY, NOBODY, 0464, false},
  };
  // mkdtemp makes the folder accessible to its owner alone. Opened to all, it would let the other
  // user rename over any file in it, so a refusal can come only from the check of the file.
  ASSERT_EQ(chmod(FDir.c_str(), 0777), 0);
  for (const TPermissionCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    const std::string Before = "; theirs\r\n[s]\r\nk=1\r\n";
    const std::string Path = Put("zelmor.ini", Before);
    ASSERT_EQ(chown(Path.c_str(), Case.Owner, Case.Group), 0);
    ASSERT_EQ(chmod(Path.c_str(), Case.Mode), 0);
    const auto Inode = InodeOf(Path);

    // Giving up root cannot be undone within a process, so the save runs in a child and the parent
    // stays able to prepare the next case.
    const pid_t Child = fork();
    ASSERT_GE(Child, 0);
    if (Child == 0) {
      // The order is fixed: dropping the extra groups and changing the group both need root, which
      // setuid gives up. Root's extra groups would otherwise still grant access through the group
      // bits.
      if (setgroups(0, nullptr) != 0 || setgid(NOBODY) != 0 || setuid(NOBODY) != 0) _exit(2);
      // A folder further up may be closed to the other user even though this one is open; then the
      // test can say nothing about the file.
      if (access(FDir.c_str(), W_OK | X_OK) != 0) _exit(3);
      TMemIniFile Ini(Path);
      if (Ini.State() != TIniFileState::Loaded || !Ini.WriteString("s", "k", "2")) _exit(4);
      // The exit status carries the outcome, as a failed check inside the child would not reach
      // the parent's results. 0 means saved and 1 refused; 2 and 3 mean that the user could not be
      // changed or the folder not used, and 4 that loading or editing failed.
      _exit(Ini.UpdateFile() ? 0 : 1);
    }
    int Status = 0;
    ASSERT_EQ(waitpid(Child, &Status, 0), Child);
    ASSERT_TRUE(WIFEXITED(Status));
    if (WEXITSTATUS(Status) == 2 || WEXITSTATUS(Status) == 3)
      GTEST_SKIP() << "cannot act as another user on this folder";
    // Leaves 0 and 1 as the possible answers; a 4 stops the test here instead of passing for a
    // refusal.
    ASSERT_LT(WEXITSTATUS(Status), 2);
    EXPECT_EQ(WEXITSTATUS(Status) == 0, Case.Writable);
    EXPECT_EQ(Get(Path), Case.Writable ? "; theirs\r\n[s]\r\nk=2\r\n" : Before);
    if (!Case.Writable) {
      struct stat Info {};
      ASSERT_EQ(stat(Path.c_str(), &Info), 0);
      // A replacement made by the other user would have a new inode and probably a new owner, so
      // identity, owner and mode are compared besides the bytes.
      EXPECT_EQ(Info.st_ino, Inode);
      EXPECT_EQ(Info.st_uid, Case.Owner);
      EXPECT_EQ(Info.st_mode & 07777, Case.Mode);
    }
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"zelmor.ini"});
    fs::remove(Path);
  }
}

// A save killed before its rename leaves its temporary file behind. The
// next save of the same file removes those of processes that have ended and
// nothing else.
TEST_F(TIniFileTest, ASaveRemovesTheTemporariesOfEndedSaves) {
  const pid_t Ended = fork();
  ASSERT_GE(Ended, 0);
  if (Ended == 0) _exit(0);
  // Waiting removes the child from the process table. Without it the id would still exist and the
  // leftovers would look like those of a living save.
  ASSERT_EQ(waitpid(Ended, nullptr, 0), Ended);
  const std::string Dead = std::to_string(Ended);
  const std::string Live = std::to_string(getpid());

  const std::vector<std::string> Stale = {
      ".s.ini." + Dead + "-1",
      ".s.ini." + Dead + "-27",
  };
  // A name is removed only if it matches completely: a dot, the file's name, a dot, the process id
  // without a leading zero, a hyphen and a counter of digits. Each entry breaks one part of that,
  // or belongs to this process, which is alive.
  const std::vector<std::string> Kept = {
      ".s.ini." + Live + "-1",      // a save under way
      ".other.ini." + Dead + "-1",  // another file's
      ".s.ini." + Dead,             // no counter
      ".s.ini." + Dead + "-",       // an empty counter
      ".s.ini." + Dead + "-1.bak",  // more after the counter
      ".s.ini.0" + Dead + "-1",     // a number the saves never write
      ".s.ini.-" + Dead + "-1",     // no process
      ".s.ini.0-1",                 // no process
      "s.ini." + Dead + "-1",       // not hidden
      ".s.ini.x" + Dead + "-1",     // no number
      ".s.ini." + Dead + "-1-2",    // two counters
      ".S.INI." + Dead + "-1",      // another name on this system
  };
  for (const std::string& Name : Stale) Put(Name, "partial");
  for (const std::string& Name : Kept) Put(Name, "keep");
  // Only files are removed, never a folder of that name.
  fs::create_directory(FDir / (".s.ini." + Dead + "-3"));

  TMemIniFile Ini(Put("s.ini", "[s]\r\nk=1\r\n"));
  ASSERT_TRUE(Ini.WriteString("s", "k", "2"));
  ASSERT_TRUE(Ini.UpdateFile());

  // The folder named like a temporary file belongs to what must remain, as does the saved file
  // itself.
  std::vector<std::string> Want = Kept;
  Want.push_back(".s.ini." + Dead + "-3");
  Want.push_back("s.ini");
  std::sort(Want.begin(), Want.end());
  EXPECT_EQ(FolderEntries(), Want);
  for (const std::string& Name : Kept) EXPECT_EQ(Get(PathOf(Name)), "keep") << Name;
  EXPECT_EQ(Get(PathOf("s.ini")), "[s]\r\nk=2\r\n");
}

TEST_F(TIniFileTest, ReadsTheFileOnceForAnyNumberOfReads) {
  std::string Bytes = "[Trinity]\r\n";
  for (int I = 0; I < 500; ++I)
    Bytes += "Line" + std::to_string(I) + "=text " + std::to_string(I) + "\r\n";
  const std::string Path = Put("once.ini", Bytes);
  // The counter is set up after the file is written and before the object is made, so it sees the
  // load and nothing of the preparation.
  TOpenCount Opens(Path);
  ASSERT_TRUE(Opens.Watching());
  TIniFile Ini(Path);
  // Runs one past the last key, so a missing key is asked for as well. A search that goes back to
  // the file when it finds nothing would add an open.
  for (int I = 0; I <= 500; ++I) {
    const std::string Key = "LINE" + std::to_string(I);
    EXPECT_EQ(Ini.ValueExists("trinity", Key), I < 500);
    EXPECT_EQ(Ini.ReadString("Trinity", Key, "-"), I < 500 ? "text " + std::to_string(I) : "-");
  }
  EXPECT_EQ(Ini.ReadSection("Trinity").size(), 500u);
  // Asked before the file is written again, since that would count as another open.
  EXPECT_EQ(Opens.Opens(), 1);

  // What others write later is seen after a reload.
  Put("once.ini", "[Trinity]\r\nLine0=new\r\n");
  EXPECT_EQ(Ini.ReadString("Trinity", "Line0", ""), "text 0");
  Ini.Reload();
  EXPECT_EQ(Ini.ReadString("Trinity", "Line0", ""), "new");
  EXPECT_FALSE(Ini.ValueExists("Trinity", "Line1"));
}
#endif  // _WIN32

TEST_F(TIniFileTest, ABatchOfEditsIsCommittedInOneReplacement) {
  const std::string Before =
      "; mine\n[Common]\nResolution = 2\n[Trinity]\nLine0=a\nLine1=b\nLine2=c\n";
  const std::string Path = Put("batch.ini", Before);
  TMemIniFile Ini(Path);
  ASSERT_EQ(Ini.State(), TIniFileState::Loaded);
  EXPECT_TRUE(Ini.WriteInteger("Common", "Resolution", 3));
  EXPECT_TRUE(Ini.WriteString("Trinity", "Line0", "first"));
  // Deleting Line2 and writing it again is not the same as replacing it: the key is added anew
  // after Line1, with a CRLF end. Had other keys followed, it would have moved behind them.
  EXPECT_TRUE(Ini.DeleteKey("Trinity", "Line2"));
  EXPECT_TRUE(Ini.WriteString("Trinity", "Line2", "again"));
  EXPECT_TRUE(Ini.WriteString("Phone", "PhoneNumber", "555"));
  // A refused write must not disturb the edits around it; neither the key nor its value appears in
  // the result below.
  EXPECT_FALSE(Ini.WriteString("Phone", "Bad", "a\nb"));
  // Reads see the edits; the file does not until the commit.
  EXPECT_EQ(Ini.ReadInteger("Common", "Resolution", 0), 3);
  EXPECT_EQ(Ini.ReadSection("Trinity"), (std::vector<std::string>{"Line0", "Line1", "Line2"}));
  EXPECT_EQ(Get(Path), Before);
  EXPECT_TRUE(Ini.Modified());

  ASSERT_TRUE(Ini.UpdateFile());
  // The commit clears the mark, and this is what makes the second UpdateFile below leave the file
  // alone.
  EXPECT_FALSE(Ini.Modified());
  const std::string After =
      "; mine\n[Common]\nResolution =3\r\n[Trinity]\nLine0=first\r\nLine1=b\nLine2=again\r\n"
      "[Phone]\r\nPhoneNumber=555\r\n";
  EXPECT_EQ(Get(Path), After);
  EXPECT_EQ(Ini.Image(), After);
  EXPECT_EQ(FolderEntries(), std::vector<std::string>{"batch.ini"});
  // Nothing left to write: no second replacement.
  const auto Inode = InodeOf(Path);
  ASSERT_TRUE(Ini.UpdateFile());
  EXPECT_EQ(InodeOf(Path), Inode);
}

// Values written again as they read keep the bytes of their lines, however
// the file spells them; a changed value is written the usual way.
TEST_F(TIniFileTest, ValuesThatReadTheSameKeepTheirBytes) {
  const std::string Before =
      "[Trinity]\nLine0 =  \xD6\xD0\xCE\xC4  \n[Phone]\r\nPhoneNumber=\"555\xFF\"\rEmpty=\n";
  const std::string Path = Put("same.ini", Before);
  const auto Inode = InodeOf(Path);
  TMemIniFile Ini(Path);
  // The comparison uses the value as it reads, without blanks and quotes, so these three writes
  // change nothing although the lines are spelled differently. The bytes are no valid UTF-8, which
  // a byte file may hold.
  EXPECT_TRUE(Ini.WriteString("trinity", "LINE0", "\xD6\xD0\xCE\xC4"));
  EXPECT_TRUE(Ini.WriteString("Phone", "PhoneNumber", "555\xFF"));
  EXPECT_TRUE(Ini.WriteString("Phone", "Empty", ""));
  EXPECT_FALSE(Ini.Modified());
  ASSERT_TRUE(Ini.UpdateFile());
  EXPECT_EQ(InodeOf(Path), Inode);
  EXPECT_EQ(Get(Path), Before);

  // A real change rewrites the line after its equals sign: the quotes go and the lone CR becomes
  // CRLF. The lines before and after it keep their bytes.
  EXPECT_TRUE(Ini.WriteString("Phone", "PhoneNumber", "556"));
  ASSERT_TRUE(Ini.UpdateFile());
  EXPECT_EQ(Get(Path),
            "[Trinity]\nLine0 =  \xD6\xD0\xCE\xC4  \n[Phone]\r\nPhoneNumber=556\r\nEmpty=\n");
}

// FIFOs, devices and sparse files are made with POSIX calls, owners are
// POSIX owners, and file names are bytes only there (Windows takes UTF-8).
#ifndef _WIN32
// Anything but a regular file of a sane size is neither read nor replaced,
// and nothing waits on it.
TEST_F(TIniFileTest, SpecialAndOversizedFilesAreUnreadable) {
  struct TSpecialCase {
    const char* Name;
    std::function<void(const std::string&)> Make;
    TIniError Error;
  };
  // Makes a function that creates an empty file and stretches it to the given size. The stretched
  // part takes no room on most file systems, so even 2 GB are ready at once.
  const auto Sized = [](off_t Size) {
    return [Size](const std::string& Path) {
      std::ofstream{Path};
      ASSERT_EQ(truncate(Path.c_str(), Size), 0);
    };
  };
  const std::vector<TSpecialCase> Cases = {
      {"a FIFO", [](const std::string& Path) { ASSERT_EQ(mkfifo(Path.c_str(), 0600), 0); },
       ieUnreadable},
      {"a link to /dev/zero",
       [](const std::string& Path) { fs::create_symlink("/dev/zero", Path); }, ieUnreadable},
      {"a link to /dev/urandom",
       [](const std::string& Path) { fs::create_symlink("/dev/urandom", Path); }, ieUnreadable},
      {"a sparse file of 2 GB", Sized(off_t{2} << 30), ieTooLarge},
      {"a file one byte over the limit", Sized(MAX_INI_FILE_SIZE + 1), ieTooLarge},
  };
  for (const TSpecialCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    const std::string Path = PathOf("special.ini");
    fs::remove(Path);
    Case.Make(Path);
    // The status follows links, so for a link it tells the type of the device behind it. The same
    // question after the refused saves shows that neither the link nor its target was replaced by
    // a plain file.
    const fs::file_type Type = fs::status(Path).type();
    // A size is asked for regular files only, because file_size fails for a FIFO or a device.
    const uintmax_t Size = Type == fs::file_type::regular ? fs::file_size(Path) : 0;
    // A plain open of the FIFO for reading would wait for a writer that never comes. The test
    // would then hang here instead of failing.
    TMemIniFile Ini(Path);
    EXPECT_EQ(Ini.State(), TIniFileState::Unreadable);
    EXPECT_EQ(Ini.Error(), Case.Error);
    EXPECT_EQ(Ini.ReadString("s", "k", "default"), "default");
    EXPECT_TRUE(Ini.WriteString("s", "k", "v"));
    // The error of the load is kept through edits and reported again by the save, so the cause is
    // known at either point.
    EXPECT_FALSE(Ini.UpdateFile());
    EXPECT_EQ(Ini.Error(), Case.Error);
    EXPECT_FALSE(TIniFile(Path).WriteString("s", "k", "v"));
    EXPECT_EQ(fs::status(Path).type(), Type);
    if (Type == fs::file_type::regular) {
      EXPECT_EQ(fs::file_size(Path), Size);
    }
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"special.ini"});
  }

  // A file of exactly the limit is still read.
  const std::string Path = PathOf("special.ini");
  fs::remove(Path);
  Put("special.ini", "[s]\nk=v\n");
  // Stretching fills the file with NUL bytes. They follow the last line end and hold no equals
  // sign, so they add no key, and the size limit itself is allowed.
  ASSERT_EQ(truncate(Path.c_str(), MAX_INI_FILE_SIZE), 0);
  const TMemIniFile Ini(Path);
  EXPECT_EQ(Ini.State(), TIniFileState::Loaded);
  EXPECT_EQ(Ini.ReadString("s", "k", ""), "v");
}

TEST_F(TIniFileTest, KeepsTheOwnerOfTheFile) {
  if (geteuid() != 0) GTEST_SKIP() << "only root can give a file to another user";
  const std::string Path = Put("owned.ini", "[s]\r\nk=1\r\n");
  ASSERT_EQ(chown(Path.c_str(), 65534, 65534), 0);
  // The mode 0604 gives others more than the group, so a default mode would not match it by
  // chance.
  ASSERT_EQ(chmod(Path.c_str(), 0604), 0);
  TMemIniFile Ini(Path);
  ASSERT_TRUE(Ini.WriteString("s", "k", "2"));
  // Root does the saving, so the new file would belong to root if owner and group were not handed
  // on.
  ASSERT_TRUE(Ini.UpdateFile());
  struct stat Info {};
  ASSERT_EQ(stat(Path.c_str(), &Info), 0);
  EXPECT_EQ(Info.st_uid, 65534u);
  EXPECT_EQ(Info.st_gid, 65534u);
  EXPECT_EQ(Info.st_mode & 07777, 0604u);
  EXPECT_EQ(Get(Path), "[s]\r\nk=2\r\n");
}

TEST_F(TIniFileTest, FileNamesAreBytes) {
  // The byte E9 alone is no valid UTF-8. Converting the path to text and back on the way to the
  // system calls would lose it, and the folder would not be found.
  const fs::path Folder = FDir / "caf\xE9";
  fs::create_directory(Folder);
  const std::string Path = (Folder / "zelmor.ini").string();
  std::ofstream(Path, std::ios::binary) << "[s]\r\nk=1\r\n";
  TMemIniFile Ini(Path);
  EXPECT_EQ(Ini.State(), TIniFileState::Loaded);
  EXPECT_EQ(Ini.ReadString("s", "k", ""), "1");
  ASSERT_TRUE(Ini.WriteString("s", "k", "2"));
  ASSERT_TRUE(Ini.UpdateFile());
  EXPECT_EQ(Get(Path), "[s]\r\nk=2\r\n");
  // The fixture's listing covers the outer folder only, so the leftovers of this save are looked
  // for here.
  EXPECT_EQ(std::distance(fs::directory_iterator(Folder), fs::directory_iterator{}), 1);
}

#endif  // _WIN32

// Many edits on one image give what the same edits give one at a time on
// fresh images, duplicates, deletions and erased sections included.
TEST_F(TIniFileTest, EditsOnOneImageMatchEditsOneAtATime) {
  TestGen.Seed(20240612u);
  // Few names, several of them equal apart from case or a trailing blank, so that random steps
  // often hit existing keys and duplicates. The same list serves sections and keys.
  static const char* NAMES[] = {"a", "A", "b", "k", "K ", "Line0", "Line1", ""};
  const auto Name = [] { return std::string(NAMES[TestGen.Random(int32_t(std::size(NAMES)))]); };
  for (int Round = 0; Round < 40; ++Round) {
    // The start has duplicate keys, a duplicate section, a comment, lone CR line ends and no end
    // after the last line, so each edit meets the awkward cases at once.
    std::string Bytes = "; top\n[a]\nk=1\nk=2\n;c\n[b]\rLine0=x\r[a]\nk=3\nb=4";
    const std::string Path = Put("seq.ini", Bytes);
    TMemIniFile Ini(Path);
    for (int Step = 0; Step < 60; ++Step) {
      // The three are drawn one after the other in this order, so a seed gives the same sequence
      // everywhere. With four possible values a write often repeats the stored one and must then
      // change nothing.
      const std::string Section = Name(), Key = Name(), Value = std::to_string(TestGen.Random(4));
      std::optional<std::string> Edited;
      bool Result = false;
      // Three of five steps write, so the image does not run empty through deletions and erased
      // sections.
      switch (TestGen.Random(5)) {
        case 0:
          Edited = IniDeleteKey(Bytes, Section, Key);
          Result = Ini.DeleteKey(Section, Key);
          break;
        case 1:
          Edited = IniEraseSection(Bytes, Section);
          Result = Ini.EraseSection(Section);
          break;
        default:
          Edited = IniWriteString(Bytes, Section, Key, Value);
          Result = Ini.WriteString(Section, Key, Value);
          break;
      }
      ASSERT_EQ(Result, Edited.has_value());
      // The result becomes the input of the next step, and both sides move on together. After a
      // refusal the old image stays valid.
      if (Edited) Bytes = *Edited;
      // Compared after each step, so the first edit that goes wrong is named, not just a
      // difference at the end.
      ASSERT_EQ(Ini.Image(), Bytes) << "round " << Round << " step " << Step;
      ASSERT_EQ(Ini.ReadSection(Section), IniSectionKeys(Bytes, Section));
      ASSERT_EQ(Ini.ReadString(Section, Key, "-"), IniLookup(Bytes, Section, Key).value_or("-"));
    }
    // Sixty edits end in one commit, and the file must then equal the image built without any file
    // object.
    ASSERT_TRUE(Ini.UpdateFile());
    EXPECT_EQ(Get(Path), Bytes);
  }
}

// ---------------------------------------------------------------------------
// Robustness on arbitrary bytes

constexpr uint32_t CORPUS_SEED = 20240611u;

// An empty alphabet means all 256 byte values. The bytes come from the shared generator, so the
// result depends on the seed and on all draws before it.
std::string RandomBytes(size_t Count, std::string_view Alphabet) {
  std::string Bytes(Count, '\0');
  for (char& C : Bytes)
    C = Alphabet.empty()
            ? static_cast<char>(TestGen.Random(256))
            : Alphabet[static_cast<size_t>(TestGen.Random(static_cast<int32_t>(Alphabet.size())))];
  return Bytes;
}

// Lines that look like a profile file, with every kind of damage mixed in.
std::string RandomProfileLines(size_t Count) {
  static const std::string_view NAMES[] = {"s",   "S",        " s ",      "k",     "K",    "",
                                           "a]b", "\xC3\xA9", "\xFF\xC3", "\"q\"", "k\0"sv};
  static const std::string_view LINE_ENDS[] = {"\r\n", "\n", "\r", "\r\r\n", "\n\r", ""};
  std::string Out;
  // Stops once the size is reached, so the text may be longer than asked by up to one line. An
  // empty line end makes two lines run together, which gives mixtures that the cases alone would
  // not.
  while (Out.size() < Count) {
    const std::string_view Name = NAMES[TestGen.Random(static_cast<int32_t>(std::size(NAMES)))];
    switch (TestGen.Random(8)) {
      case 0:
        // One header in four lacks its closing bracket.
        Out += "[" + std::string(Name) + (TestGen.Random(4) ? "]" : "");
        break;
      case 1:
        Out += ";" + std::string(Name) + "=c";
        break;
      case 2:
        Out += std::string(Name);
        break;
      case 3:
        // Lengths up to 2999 reach beyond the 2047 bytes of a value, and the C3 and A9 bytes in
        // the alphabet put whole and broken characters at the cut.
        Out += std::string(Name) + "=" + RandomBytes(TestGen.Random(3000), "xy \t\"'=\x80\xC3\xA9");
        break;
      case 4:
        Out += RandomBytes(TestGen.Random(64), "");
        break;
      default:
        Out += std::string(Name) + " = " + std::string(Name);
        break;
    }
    Out += LINE_ENDS[TestGen.Random(static_cast<int32_t>(std::size(LINE_ENDS)))];
  }
  return Out;
}

struct TCorpusEntry {
  std::string Name;
  std::string Bytes;
};

std::vector<TCorpusEntry> MakeCorpus() {
  // Seeding here makes the corpus the same for each call, whichever tests drew numbers before.
  TestGen.Seed(CORPUS_SEED);
  // The view literal keeps the NUL in the middle; built from a plain pointer, the alphabet would
  // end there.
  const std::string_view PROFILE_BYTES = "[]=;\"' \t\v\r\n\r\nskSK\0\xFF\xC3\xA9\xEF\xBB\xBF"sv;
  // The elements of a braced list are evaluated from left to right, so the random entries draw
  // their bytes in a fixed order. Inserting a random entry changes those after it. The large
  // regular ones bring out work that grows with the square of the size, such as searching from the
  // start at each line or bracket.
  std::vector<TCorpusEntry> Corpus = {
      {"uniform random bytes", RandomBytes(1 << 20, "")},
      {"random profile characters", RandomBytes(1 << 20, PROFILE_BYTES)},
      {"random profile lines", RandomProfileLines(2 << 20)},
      {"one value line of 4 MB", "[s]\nk=" + std::string(4 << 20, 'x')},
      {"one line without an equals sign", "[s]\n" + std::string(1 << 20, 'k')},
      {"one unterminated header", "[" + std::string(1 << 20, 's')},
      {"the same section again and again",
       [] {
         std::string Bytes;
         for (int I = 0; I < 100000; ++I) Bytes += "[s]\r\n";
         return Bytes;
       }()},
      {"a hundred thousand keys",
       [] {
         std::string Bytes = "[s]\n";
         // A thousand different names, each a hundred times, so a table of keys has to cope with
         // many duplicates and still let the first win.
         for (int I = 0; I < 100000; ++I) Bytes += "k" + std::to_string(I % 1000) + "=v\n";
         return Bytes;
       }()},
      {"only CR bytes", std::string(1 << 20, '\r')},
      {"only LF bytes", std::string(1 << 20, '\n')},
      {"only NUL bytes", std::string(1 << 20, '\0')},
      {"only equals signs", std::string(1 << 20, '=')},
      {"only opening brackets", std::string(1 << 20, '[')},
      {"only quotes", "[s]\nk=" + std::string(1 << 20, '"')},
      {"invalid UTF-8 everywhere", "\xEF\xBB[\xC3]\n\xFF\xFE=\xC0\x80\xED\xA0\x80\n" +
                                       RandomBytes(1 << 19, "\x80\xBF\xC0\xC1\xF5\xFF\xE0\xF0")},
      {"a byte-order mark alone", BOM},
      {"an empty file", ""},
  };
  return Corpus;
}

struct TCallerCase {
  std::string Section, Key, Value;
};

// Section, key and value of each call. Some are written as they stand, some need their blanks
// taken off, one value is longer than a read returns, and the others hold a character that the
// writers refuse.
const std::vector<TCallerCase> CALLER_CASES = {
    {"s", "k", "v"},   {" S ", "K ", " 'q' "}, {"", "", std::string(2100, 'w')},
    {"", "k", "\xC3"}, {"s", "k0", "v"},       {"absent", "absent", "v"},
    {"s", ";k", "v"},  {"s", "k=v", "v"},      {"s", "k", "x\ny"},
    {"a]b", "k", "v"}, {"s\r", "k", "v"},
};

TEST_F(TIniFileTest, ArbitraryBytesKeepEveryProperty) {
  SCOPED_TRACE("seed " + std::to_string(CORPUS_SEED));
  const std::string Path = PathOf("corpus.ini");
  for (const TCorpusEntry& Entry : MakeCorpus()) {
    SCOPED_TRACE(Entry.Name);
    // The check functions give an empty text when all holds and a description otherwise, so
    // comparing with "" prints the reason.
    EXPECT_EQ(CheckUtf16RoundTrip(Entry.Bytes), "");
    // Names the file uses, names it does not, and names the writers refuse.
    for (const TCallerCase& Call : CALLER_CASES)
      EXPECT_EQ(CheckIniProperties(Entry.Bytes, Call.Section, Call.Key, Call.Value), "")
          << "section '" << Call.Section << "' key '" << Call.Key << "'";

    // The file object reads and writes exactly what the image functions give.
    Put("corpus.ini", Entry.Bytes);
    TIniFile Ini(Path);
    const std::optional<std::string> Expected = IniLookup(Entry.Bytes, "s", "k");
    // The default is a text that differs from an empty value, so a missing key and an empty one
    // are told apart.
    EXPECT_EQ(Ini.ReadString("s", "k", "\x01"), Expected.value_or("\x01"));
    // An absent key is treated like an empty text here; neither is a number, so both lead to the
    // default.
    EXPECT_EQ(Ini.ReadInteger("s", "k", -99), ParseIniInteger(Expected.value_or("")).value_or(-99));
    EXPECT_EQ(Ini.ReadSection("s"), IniSectionKeys(Entry.Bytes, "s"));
    EXPECT_TRUE(Ini.WriteString("s", "k", "written"));
    // Compared inside EXPECT_TRUE, so a failure does not print megabytes of the two images.
    EXPECT_TRUE(Get(Path) == IniWriteString(Entry.Bytes, "s", "k", "written"));
    // Reads without a reload: a write at once also has to renew what the object holds in memory.
    EXPECT_EQ(Ini.ReadString("s", "k", ""), "written");
  }
}

// Random profile text in UTF-16: names, brackets, blanks and line ends,
// letters of every length in UTF-8, and in every fourth file half a
// surrogate pair somewhere.
std::string RandomUtf16File(size_t Units) {
  // The NUL is written as a view literal because a plain one would be an empty piece. A loop that
  // draws only empty pieces would make no progress, and the file would never hold a NUL.
  static const std::u16string_view PIECES[] = {
      u"[",     u"]", u"=", u";", u"\"", u" ",    u"\t",     u"\r",     u"\n",           u"\r\n",
      u"s",     u"k", u"S", u"K", u"0",  u"\0"sv, u"\u00FC", u"\u8A2D", u"\xD83D\xDE00", u"\xFEFF",
      u"\uFFFF"};
  std::u16string Out = u"\xFEFF";
  while (Out.size() < Units) Out += PIECES[TestGen.Random(static_cast<int32_t>(std::size(PIECES)))];
  if (TestGen.Random(4) == 0) {
    // The added 1 keeps the position behind the mark, so the file is still taken for UTF-16. The
    // other surrogates come in pairs, so one more leaves an odd number and at least one without a
    // partner, wherever it lands.
    const auto At = static_cast<size_t>(TestGen.Random(static_cast<int32_t>(Out.size()))) + 1;
    Out.insert(At, 1, TestGen.Random(2) ? u'\xD800' : u'\xDC00');
  }
  return Utf16(Out);
}

// A UTF-16 file reads and writes as its text does in UTF-8, and comes back
// in UTF-16; one that cannot come back is left alone.
TEST_F(TIniFileTest, RandomUtf16FilesReadAndWriteAsTheirText) {
  TestGen.Seed(CORPUS_SEED);
  SCOPED_TRACE("seed " + std::to_string(CORPUS_SEED));
  const std::string Path = PathOf("utf16.ini");
  // Counts the files that convert. About three in four get no lone surrogate, and a few of those
  // start with a NUL and are not UTF-16 either, so some 140 of the 200 are expected; the wide
  // bounds at the end guard against a generator that makes just one kind.
  int Valid = 0;
  for (int Round = 0; Round < 200; ++Round) {
    SCOPED_TRACE("file " + std::to_string(Round));
    // The length may be 0, which gives a file of the mark alone.
    const std::string Bytes = RandomUtf16File(static_cast<size_t>(TestGen.Random(2000)));
    ASSERT_EQ(CheckUtf16RoundTrip(Bytes), "");
    // The image functions get the raw UTF-16 bytes here and treat them as plain bytes. Their rules
    // have to hold for any input, also for text that is full of NUL bytes.
    for (const TCallerCase& Call : CALLER_CASES)
      ASSERT_EQ(CheckIniProperties(Bytes, Call.Section, Call.Key, Call.Value), "");
    Put("utf16.ini", Bytes);
    TIniFile Ini(Path);
    // A NUL first after the mark makes the mark of UTF-32.
    const std::optional<std::string> Text =
        TextEncodingOf(Bytes) == teUtf16LE ? Utf16LEToUtf8(Bytes) : std::nullopt;
    // The file has to be left exactly as it is, and the rest of the round needs its text, so the
    // round ends here.
    if (!Text) {
      EXPECT_EQ(Ini.Error(), ieEncoding);
      EXPECT_FALSE(Ini.WriteString("s", "k", "written"));
      EXPECT_EQ(Get(Path), Bytes);
      continue;
    }
    ++Valid;
    EXPECT_EQ(Ini.Encoding(), teUtf16LE);
    // The expectation comes from the converted text, so the object must give the same answers as a
    // UTF-8 file with these contents, the mark in front included.
    const std::optional<std::string> Expected = IniLookup(*Text, "s", "k");
    EXPECT_EQ(Ini.ReadString("s", "k", "\x01"), Expected.value_or("\x01"));
    EXPECT_EQ(Ini.ReadSection("S"), IniSectionKeys(*Text, "S"));
    // The value has a character outside ASCII, so a save that only widens bytes to units would be
    // noticed.
    EXPECT_TRUE(Ini.WriteString("s", "k", "written \xE2\x98\x8E"));
    EXPECT_EQ(Get(Path),
              Utf8ToUtf16LE(IniWriteString(*Text, "s", "k", "written \xE2\x98\x8E").value()));
  }
  // Both kinds of file were tried.
  EXPECT_GT(Valid, 20);
  EXPECT_LT(Valid, 180);
}

}  // namespace
}  // namespace platform
