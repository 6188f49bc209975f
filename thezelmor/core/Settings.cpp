/*
 * Turns the settings file and the command-line overrides into one TSettingsValues, and composes
 * the help text. The overloads of LoadSettings narrow down: the one without arguments supplies the
 * file name, the next opens the file through TIniReader, and the last reads key by key from the
 * abstract reader. Failures end in usable values instead of an exception from the reader.
 */
#include "thezelmor/core/Settings.h"

#include <algorithm>

#include "platform/IniFile.h"
#include "platform/Shell.h"

namespace thezelmor {

namespace {

// The OPTIONS table and the settings dialog's writer spell the section names out themselves, so a
// change here must be made there too.
constexpr const char* SETTINGS = "Settings";
constexpr const char* POWER_SAVE = "PowerSave";

// The file is read once, when the reader is made; every key then comes from
// that image.
class TIniReader final : public TSettingsReader {
 public:
  TIniReader(const std::string& FileName, const platform::TIniOverrides& Overrides)
      : FIni(FileName, Overrides) {}
  std::string ReadString(std::string_view Section, std::string_view Key,
                         std::string_view Default) override {
    return FIni.ReadString(Section, Key, Default);
  }
  int32_t ReadInteger(std::string_view Section, std::string_view Key, int32_t Default) override {
    return FIni.ReadInteger(Section, Key, Default);
  }
  bool ReadBool(std::string_view Section, std::string_view Key, bool Default) override {
    return FIni.ReadBool(Section, Key, Default);
  }

 private:
  platform::TIniFile FIni;
};

// Value is both the default and the result, so a missing key leaves the colour part as it was. A
// stored 300 becomes 255 and a stored -5 becomes 0.
void ReadColour(TSettingsReader& Reader, const char* Key, int& Value) {
  Value = std::clamp(Reader.ReadInteger(SETTINGS, Key, Value), 0, 255);
}

}  // namespace

// The option lines are generated from OPTIONS, so a new entry there shows up here by itself; the
// switches above them and the --help line are written by hand.
std::string Usage() {
  return "Usage: TheZelmor [/s | /c | /p HWND] [OPTION...]\n"
         "       TheZelmor -root | -window-id ID [OPTION...]\n"
         "Digital rain. /s or -s runs the saver, /c opens the About box with its settings,\n"
         "/p ends at once; no switch runs the saver too (on Windows it opens the About\n"
         "box). -root or -window-id draws into a screen-saver daemon's window (or the one\n"
         "XSCREENSAVER_WINDOW names, also with no switch). The options below hold\n"
         "for the show of this run alone, in place of the settings file, which they never\n"
         "change:\n" +
         platform::OptionsHelp(OPTIONS) + "  --help                    show this text\n";
}

std::string SettingsFileName() {
  return platform::SettingsFilePath(SETTINGS_FILE_NAME, SETTINGS_FOLDER_NAME);
}

// Each field serves as the default of its own read, so the defaults live in TSettingsValues alone.
// The order of the reads decides what survives a failure: keys after the failing one keep their
// defaults.
TSettingsValues LoadSettings(TSettingsReader& Reader) {
  TSettingsValues V;
  try {
    V.PhoneNumber = Reader.ReadString(SETTINGS, "PhoneNumber", V.PhoneNumber);
    V.UserName = Reader.ReadString(SETTINGS, "UserName", V.UserName);
    // Not clamped, because any number other than 0 and 1 has a meaning: the stored UserName.
    V.UserMode = Reader.ReadInteger(SETTINGS, "UserMode", V.UserMode);
    V.DateTimeMode = Reader.ReadInteger(SETTINGS, "DateTimeMode", V.DateTimeMode);
    V.ShowIntro = Reader.ReadBool(SETTINGS, "ShowIntro", V.ShowIntro);
    V.ShowTitle = Reader.ReadBool(SETTINGS, "ShowTitle", V.ShowTitle);
    ReadColour(Reader, "TintR", V.TintR);
    ReadColour(Reader, "TintG", V.TintG);
    ReadColour(Reader, "TintB", V.TintB);
    ReadColour(Reader, "HighlightR", V.HighlightR);
    ReadColour(Reader, "HighlightG", V.HighlightG);
    ReadColour(Reader, "HighlightB", V.HighlightB);
    // A stored 5000 becomes 4000 and a stored 100 becomes 400.
    V.OverallSpeed = std::clamp(Reader.ReadInteger(SETTINGS, "OverallSpeed", V.OverallSpeed),
                                OVERALL_SPEED_MIN, OVERALL_SPEED_MAX);
    V.Density =
        std::clamp(Reader.ReadInteger(SETTINGS, "Density", V.Density), DENSITY_MIN, DENSITY_MAX);
    // Derived after the clamp, so it stays within 0.1 and 1.0: a stored 25 gives Density 10 and
    // fraction 1.0. No key holds the fraction itself, so it must follow each change of Density.
    V.DensityFraction = V.Density / 10.0;
    V.Variance = std::clamp(Reader.ReadInteger(SETTINGS, "Variance", V.Variance), VARIANCE_MIN,
                            VARIANCE_MAX);
    V.SuspendTimeout = Reader.ReadInteger(POWER_SAVE, "SuspendTimeout", V.SuspendTimeout);
    V.UseEscapeLMBExit = Reader.ReadBool(POWER_SAVE, "UseEscapeLMBExit", V.UseEscapeLMBExit);
    V.LowPriority = Reader.ReadBool(POWER_SAVE, "LowPriority", V.LowPriority);
  } catch (...) {
    // Settings never stop the saver: what was read stands, the rest keeps
    // its default.
  }
  return V;
}

TSettingsValues LoadSettings(const std::string& FileName,
                             const platform::TIniOverrides& Overrides) {
  try {
    TIniReader Reader(FileName, Overrides);
    return LoadSettings(Reader);
  } catch (...) {
    // Reached when the reader cannot be made; a failure while reading is already caught in the
    // inner overload, which keeps the values read so far.
    return {};
  }
}

TSettingsValues LoadSettings() {
  return LoadSettings(SettingsFileName());
}

}  // namespace thezelmor
