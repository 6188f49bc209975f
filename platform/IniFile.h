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
// A file is taken byte for byte (UTF-8 in practice), unless it starts with
// the byte-order mark of UTF-16 little-endian, as Windows' own editor saves
// "Unicode" text: such a file is read as UTF-16 and written back in it, mark
// and all, and lines nobody changed keep their bytes. Its names and values
// are read and written in UTF-8, as the bytes of other files are. A file in
// an encoding that could not be written back as it was (UTF-16 big-endian,
// UTF-32, UTF-16 of an odd length or with a broken surrogate pair) is
// unreadable.
//
// A file is read once, when its object is made (or on Reload), into an
// image indexed by section and key, so that any number of reads costs one
// read of the file. Only regular files of at most MAX_INI_FILE_SIZE bytes are
// read: a FIFO, a device, a folder or a larger file is "unreadable", reads
// then give the defaults and no save replaces it. Opening never blocks.
//
// A save replaces the whole file atomically (temporary file in the same
// folder, then rename) and keeps every other line byte for byte; the lines
// it writes end in CRLF. It keeps the owner, group and mode of the file it
// replaces where the process may set them. It writes through symbolic links
// to the file they name, creating that file when a link dangles, and the
// links stay. A file this user may not write itself (someone else's, or
// without a write bit, for root too) is never replaced, even in a folder
// that would allow it. A failed save returns false, says why (Error) and
// leaves the file as it was. Making a file object and every save remove the
// temporary files that saves of the same file left beside it when their
// processes ended before the rename. Writing the value a key already holds
// leaves its line untouched, so values nobody changed keep their bytes.
// Names or values that would inject lines are refused. File names are bytes
// and are used as they stand.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

// The largest settings file that is read; a larger one is unreadable.
constexpr int64_t MAX_INI_FILE_SIZE = int64_t{16} << 20;

enum class TIniFileState {
  Loaded,      // the file was read
  Missing,     // there is no file (or no folder): reads give the defaults
  Unreadable,  // see TIniError: reads give the defaults, and it is never replaced
};

// Why a file is unreadable, or why a save failed.
enum TIniError {
  ieNone,
  ieUnreadable,   // no regular file, or a read failed
  ieTooLarge,     // larger than MAX_INI_FILE_SIZE
  ieEncoding,     // in a text encoding that could not be written back as it was
  ieNotWritable,  // this user may not write the file
  ieWriteFailed,  // the new file could not be written or put in its place
};

// A sentence for the user: the settings could not be saved to FileName, why,
// and that nothing was changed.
std::string IniErrorText(TIniError Error, const std::string& FileName);

// How a file's text is stored, told by its first bytes.
enum TTextEncoding {
  teBytes,    // as it stands: UTF-8 in practice, with or without its mark
  teUtf16LE,  // UTF-16 little-endian, after its byte-order mark
  teUnknown,  // the mark of UTF-16 big-endian or of UTF-32: never read
};
TTextEncoding TextEncodingOf(std::string_view Bytes);
// The conversions between the encodings are in Utf.h.

struct TIniImage;

// A value that reads give in place of the file's for one run, as from a
// command-line option. It is read by the same rules as a value in the file
// and is never written.
struct TIniOverride {
  std::string Section;
  std::string Key;
  std::string Value;
};
using TIniOverrides = std::vector<TIniOverride>;

// A settings file loaded once and edited in memory: load once, edit many,
// commit once.
//
// Reads see the file as it was when loaded, with this object's own edits.
// The writers only change the image; UpdateFile commits all of them in one
// atomic replacement, so a save is whole or not at all. Changes that other
// programs make to the file between loading and UpdateFile are overwritten.
class TMemIniFile {
 public:
  explicit TMemIniFile(std::string FileName);
  TMemIniFile(TMemIniFile&&) noexcept;
  TMemIniFile& operator=(TMemIniFile&&) noexcept;
  ~TMemIniFile();

  const std::string& FileName() const { return FFileName; }
  TIniFileState State() const { return FState; }
  // How the file is stored; a new file is written as UTF-8.
  TTextEncoding Encoding() const { return FEncoding; }
  // Why the file is unreadable, or why the last UpdateFile failed; ieNone
  // otherwise.
  TIniError Error() const { return FError; }
  // Reads the file anew, dropping edits not yet committed.
  void Reload();
  // ReadString, ReadInteger and ReadBool give these values in place of the
  // file's (names match as in the file; the first override of a name
  // wins). The key lists, the writers and the bytes written ignore them, so
  // they never reach the file.
  void SetOverrides(TIniOverrides Overrides) { FOverrides = std::move(Overrides); }
  const TIniOverrides& Overrides() const { return FOverrides; }
  // Commits go to FileName from now on; the image and its edits stay, and
  // the image counts as changed, so the next UpdateFile writes it there.
  void Rename(std::string FileName);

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
  // ends are dropped again when they are read. A value that reads the same
  // as the key's present one changes nothing, whatever its bytes.
  //
  // Writers return false when the name or value is refused. Refused are
  // names and values holding CR, LF or NUL, keys starting with ";" or "[" or
  // holding "=", section names holding "]" (the header would name another
  // section), and in a UTF-16 file names and values that are no valid UTF-8
  // (they could not be written in it). Deleting what is not there succeeds
  // and changes nothing.
  bool WriteString(std::string_view Section, std::string_view Key, std::string_view Value);
  bool WriteInteger(std::string_view Section, std::string_view Key, int32_t Value);
  bool WriteBool(std::string_view Section, std::string_view Key, bool Value);
  bool DeleteKey(std::string_view Section, std::string_view Key);
  bool EraseSection(std::string_view Section);

  // True when the image differs from the file it was loaded from.
  bool Modified() const { return FModified; }
  // The bytes UpdateFile would write, in the file's encoding.
  std::string Image() const;
  // Writes the image when it was changed; true when the file now holds it.
  // False, with the file untouched and Error saying why, when the file was
  // unreadable at load, may not be written (changed or not), or the write
  // fails. Writing a key of a missing file creates the file, not its folder.
  bool UpdateFile();

 private:
  bool Apply(int Result);
  std::optional<std::string> Encoded() const;
  // The value a read sees: an override, else the file's raw value.
  std::optional<std::string_view> Find(std::string_view Section, std::string_view Key) const;

  std::string FFileName;
  TIniFileState FState = TIniFileState::Missing;
  TTextEncoding FEncoding = teBytes;
  TIniError FError = ieNone;
  bool FModified = false;
  std::unique_ptr<TIniImage> FImage;
  TIniOverrides FOverrides;
};

// A settings file whose writers commit at once: each write reads the file
// anew, edits it and replaces it atomically. Reads see the file as it was
// loaded (or last written through this object); Reload shows the writes of
// others. For many writes in a row use TMemIniFile.
class TIniFile {
 public:
  explicit TIniFile(std::string FileName) : FFile(std::move(FileName)), FError(FFile.Error()) {}
  TIniFile(std::string FileName, TIniOverrides Overrides)
      : FFile(std::move(FileName)), FError(FFile.Error()) {
    FFile.SetOverrides(std::move(Overrides));
  }

  const std::string& FileName() const { return FFile.FileName(); }
  TIniFileState State() const { return FFile.State(); }
  TTextEncoding Encoding() const { return FFile.Encoding(); }
  // Why the file is unreadable, or why the last write failed to commit.
  TIniError Error() const { return FError; }
  void Reload() {
    FFile.Reload();
    FError = FFile.Error();
  }
  // As TMemIniFile's: read in place of the file's values, never written.
  void SetOverrides(TIniOverrides Overrides) { FFile.SetOverrides(std::move(Overrides)); }

  std::string ReadString(std::string_view Section, std::string_view Key,
                         std::string_view Default) const {
    return FFile.ReadString(Section, Key, Default);
  }
  int32_t ReadInteger(std::string_view Section, std::string_view Key, int32_t Default) const {
    return FFile.ReadInteger(Section, Key, Default);
  }
  bool ReadBool(std::string_view Section, std::string_view Key, bool Default) const {
    return FFile.ReadBool(Section, Key, Default);
  }
  std::vector<std::string> ReadSection(std::string_view Section) const {
    return FFile.ReadSection(Section);
  }
  bool SectionExists(std::string_view Section) const { return FFile.SectionExists(Section); }
  bool ValueExists(std::string_view Section, std::string_view Key) const {
    return FFile.ValueExists(Section, Key);
  }

  // As TMemIniFile's writers, then committed; false as well when the file
  // cannot be read or written.
  bool WriteString(std::string_view Section, std::string_view Key, std::string_view Value);
  bool WriteInteger(std::string_view Section, std::string_view Key, int32_t Value);
  bool WriteBool(std::string_view Section, std::string_view Key, bool Value);
  bool DeleteKey(std::string_view Section, std::string_view Key);
  bool EraseSection(std::string_view Section);

 private:
  template <typename TEdit>
  bool Commit(TEdit&& Edit);

  TMemIniFile FFile;
  TIniError FError;
};

// Reads a whole file as the settings files are read: only a regular file of
// at most MAX_INI_FILE_SIZE bytes, without blocking. Why says why a file is
// unreadable (ieUnreadable or ieTooLarge), and is ieNone otherwise.
TIniFileState ReadSettingsBytes(const std::string& FileName, std::string& Bytes, TIniError& Why);
inline TIniFileState ReadSettingsBytes(const std::string& FileName, std::string& Bytes) {
  TIniError Why = ieNone;
  return ReadSettingsBytes(FileName, Bytes, Why);
}
// Replaces a file atomically as TMemIniFile::UpdateFile does.
bool ReplaceFileAtomic(const std::string& FileName, std::string_view Bytes);
// Whether ReplaceFileAtomic would try to write FileName: true when the file
// it names is missing or a regular file this user may write.
bool MayReplaceFile(const std::string& FileName);
// Removes the temporary files beside the file FileName names (through its
// links) that saves of it left when their processes ended before the
// rename. Those of running processes may belong to a save under way and
// stay.
void RemoveStaleTemporaries(const std::string& FileName);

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
