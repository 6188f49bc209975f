#include "thezelmor/core/Settings.h"

#include <algorithm>

#include "platform/IniFile.h"
#include "platform/Shell.h"

namespace thezelmor {

std::string PhoneNumber = DEFAULT_PHONE_NUMBER;
std::string UserName = DEFAULT_USER_NAME;
int UserMode = DEFAULT_USER_MODE;
int DateTimeMode = DEFAULT_DATE_TIME_MODE;
bool ShowIntro = DEFAULT_SHOW_INTRO;
bool ShowTitle = DEFAULT_SHOW_TITLE;
int TintR = DEFAULT_TINT_R, TintG = DEFAULT_TINT_G, TintB = DEFAULT_TINT_B;
int HighlightR = DEFAULT_HIGHLIGHT_R, HighlightG = DEFAULT_HIGHLIGHT_G,
    HighlightB = DEFAULT_HIGHLIGHT_B;
int OverallSpeed = DEFAULT_OVERALL_SPEED;
int Density = DEFAULT_DENSITY;
double DensityFraction = DEFAULT_DENSITY / 10.0;
int Variance = DEFAULT_VARIANCE;
int SuspendTimeout = DEFAULT_SUSPEND_TIMEOUT;
bool UseEscapeLMBExit = DEFAULT_USE_ESCAPE_LMB_EXIT;
bool LowPriority = DEFAULT_LOW_PRIORITY;

namespace {

constexpr const char* SETTINGS = "Settings";
constexpr const char* POWER_SAVE = "PowerSave";

// The file is read once, when the reader is made; every key then comes from
// that image.
class TIniReader final : public TSettingsReader {
 public:
  explicit TIniReader(const std::string& FileName) : FIni(FileName) {}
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

void ReadColour(TSettingsReader& Reader, const char* Key, int& Value) {
  Value = std::clamp(Reader.ReadInteger(SETTINGS, Key, Value), 0, 255);
}

}  // namespace

std::string SettingsFileName() {
  return platform::SettingsFilePath(SETTINGS_FILE_NAME, SETTINGS_FOLDER_NAME);
}

void ResetSettings() {
  PhoneNumber = DEFAULT_PHONE_NUMBER;
  UserName = DEFAULT_USER_NAME;
  UserMode = DEFAULT_USER_MODE;
  DateTimeMode = DEFAULT_DATE_TIME_MODE;
  ShowIntro = DEFAULT_SHOW_INTRO;
  ShowTitle = DEFAULT_SHOW_TITLE;
  TintR = DEFAULT_TINT_R;
  TintG = DEFAULT_TINT_G;
  TintB = DEFAULT_TINT_B;
  HighlightR = DEFAULT_HIGHLIGHT_R;
  HighlightG = DEFAULT_HIGHLIGHT_G;
  HighlightB = DEFAULT_HIGHLIGHT_B;
  OverallSpeed = DEFAULT_OVERALL_SPEED;
  Density = DEFAULT_DENSITY;
  DensityFraction = DEFAULT_DENSITY / 10.0;
  Variance = DEFAULT_VARIANCE;
  SuspendTimeout = DEFAULT_SUSPEND_TIMEOUT;
  UseEscapeLMBExit = DEFAULT_USE_ESCAPE_LMB_EXIT;
  LowPriority = DEFAULT_LOW_PRIORITY;
}

void LoadSettings(TSettingsReader& Reader) {
  ResetSettings();
  try {
    PhoneNumber = Reader.ReadString(SETTINGS, "PhoneNumber", PhoneNumber);
    UserName = Reader.ReadString(SETTINGS, "UserName", UserName);
    UserMode = Reader.ReadInteger(SETTINGS, "UserMode", UserMode);
    DateTimeMode = Reader.ReadInteger(SETTINGS, "DateTimeMode", DateTimeMode);
    ShowIntro = Reader.ReadBool(SETTINGS, "ShowIntro", ShowIntro);
    ShowTitle = Reader.ReadBool(SETTINGS, "ShowTitle", ShowTitle);
    ReadColour(Reader, "TintR", TintR);
    ReadColour(Reader, "TintG", TintG);
    ReadColour(Reader, "TintB", TintB);
    ReadColour(Reader, "HighlightR", HighlightR);
    ReadColour(Reader, "HighlightG", HighlightG);
    ReadColour(Reader, "HighlightB", HighlightB);
    OverallSpeed = std::clamp(Reader.ReadInteger(SETTINGS, "OverallSpeed", OverallSpeed),
                              OVERALL_SPEED_MIN, OVERALL_SPEED_MAX);
    Density =
        std::clamp(Reader.ReadInteger(SETTINGS, "Density", Density), DENSITY_MIN, DENSITY_MAX);
    DensityFraction = Density / 10.0;
    Variance =
        std::clamp(Reader.ReadInteger(SETTINGS, "Variance", Variance), VARIANCE_MIN, VARIANCE_MAX);
    SuspendTimeout = Reader.ReadInteger(POWER_SAVE, "SuspendTimeout", SuspendTimeout);
    UseEscapeLMBExit = Reader.ReadBool(POWER_SAVE, "UseEscapeLMBExit", UseEscapeLMBExit);
    LowPriority = Reader.ReadBool(POWER_SAVE, "LowPriority", LowPriority);
  } catch (...) {
    // Settings never stop the saver: what was read stands, the rest keeps
    // its default.
  }
}

void LoadSettings(const std::string& FileName) {
  try {
    TIniReader Reader(FileName);
    LoadSettings(Reader);
  } catch (...) {
  }
}

void LoadSettings() {
  LoadSettings(SettingsFileName());
}

}  // namespace thezelmor
