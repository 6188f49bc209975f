#pragma once
// Windows-style profile (INI) files.
//
// Reading follows the private-profile functions: names match without regard
// to ASCII case, blanks (space, tab, vertical tab, CR) around names and
// values are dropped, one pair of matching quotes around a value is removed,
// the first section and the first key of a name win, and lines before the
// first section belong to none. CRLF, LF and CR line ends are all read, and
// a UTF-8 byte-order mark at the start is skipped. A value is cut to 2047
// bytes, never in the middle of a UTF-8 character. Integers and Booleans are
// read the way a Delphi INI wrapper reads them ("0x" becomes "$", hexadecimal
// after "$", anything that is no 32-bit integer gives the default).
//
// Every write rewrites the whole file atomically (temporary file, then
// rename) and keeps every other line byte for byte; the lines it writes end
// in CRLF. A failed write returns false and leaves the file as it was. Names
// or values that would inject lines are refused.
//
// The file is read anew on every call: the programs read a few dozen keys
// once, and a cache would only have to be kept in step with other writers.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class TIniFile {
 public:
  explicit TIniFile(std::string FileName);

  const std::string& FileName() const { return FFileName; }

  std::string ReadString(std::string_view Section, std::string_view Key,
                         std::string_view Default) const;
  int32_t ReadInteger(std::string_view Section, std::string_view Key, int32_t Default) const;
  bool ReadBool(std::string_view Section, std::string_view Key, bool Default) const;
  // The key names of a section in file order, duplicates included.
  std::vector<std::string> ReadSection(std::string_view Section) const;
  // True when the file has a header of that name, even with no key under it.
  bool SectionExists(std::string_view Section) const;
  // True when the key is in the list ReadSection gives.
  bool ValueExists(std::string_view Section, std::string_view Key) const;

  // Values are written as they stand, so blanks or a pair of quotes at their
  // ends are dropped again when they are read.
  //
  // Writers return false when the name or value is refused or the file
  // cannot be read or written. Refused are names and values holding CR, LF
  // or NUL, keys starting with ";" or "[" or holding "=", and section names
  // holding "]" (the header would name another section). Writing a key of a
  // missing file creates the file, not its folder; deleting what is not
  // there succeeds and leaves the file untouched.
  bool WriteString(std::string_view Section, std::string_view Key, std::string_view Value);
  bool WriteInteger(std::string_view Section, std::string_view Key, int32_t Value);
  bool WriteBool(std::string_view Section, std::string_view Key, bool Value);
  bool DeleteKey(std::string_view Section, std::string_view Key);
  bool EraseSection(std::string_view Section);

 private:
  std::string FFileName;
};

// The integer rule of the wrapper on its own: nullopt when Text is no integer.
// Decimal values must fit a signed 32-bit integer; hexadecimal ones may use
// all 32 bits, so "$FFFFFFFF" reads -1.
std::optional<int32_t> ParseIniInteger(std::string_view Text);

// Reading an in-memory file image, for tests and the fuzz target.
std::optional<std::string> IniLookup(std::string_view FileBytes, std::string_view Section,
                                     std::string_view Key);
std::vector<std::string> IniSectionKeys(std::string_view FileBytes, std::string_view Section);

// The edits of the writers on an in-memory file image: the new image, or
// nullopt when a name or value is refused. An edit that finds nothing to
// change returns the image unchanged.
std::optional<std::string> IniWriteString(std::string_view FileBytes, std::string_view Section,
                                          std::string_view Key, std::string_view Value);
std::optional<std::string> IniDeleteKey(std::string_view FileBytes, std::string_view Section,
                                        std::string_view Key);
std::optional<std::string> IniEraseSection(std::string_view FileBytes, std::string_view Section);

}  // namespace platform
