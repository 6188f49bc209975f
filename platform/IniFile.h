#pragma once
// Windows-style profile (INI) files.
//
// Reading follows the private-profile functions: names match without regard
// to ASCII case, blanks around names and values are dropped, one pair of
// matching quotes around a value is removed, the first section and the first
// key of a name win. Integers and Booleans are read the way a Delphi INI
// wrapper reads them ("0x" becomes "$", hexadecimal after "$", anything that
// is no 32-bit integer gives the default).
//
// Every write rewrites the whole file atomically (temporary file, then
// rename) and keeps every other line byte for byte; a failed write returns
// false and leaves the file as it was. Names or values that would inject
// lines are refused.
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
  bool SectionExists(std::string_view Section) const;
  bool ValueExists(std::string_view Section, std::string_view Key) const;

  // Writers return false when the name or value is refused or the file
  // cannot be written.
  bool WriteString(std::string_view Section, std::string_view Key, std::string_view Value);
  bool WriteInteger(std::string_view Section, std::string_view Key, int32_t Value);
  bool WriteBool(std::string_view Section, std::string_view Key, bool Value);
  bool DeleteKey(std::string_view Section, std::string_view Key);
  bool EraseSection(std::string_view Section);

 private:
  std::string FFileName;
};

// The integer rule of the wrapper on its own: nullopt when Text is no integer.
std::optional<int32_t> ParseIniInteger(std::string_view Text);

// Reading an in-memory file image, for tests and the fuzz target.
std::optional<std::string> IniLookup(std::string_view FileBytes, std::string_view Section,
                                     std::string_view Key);
std::vector<std::string> IniSectionKeys(std::string_view FileBytes, std::string_view Section);

}  // namespace platform
