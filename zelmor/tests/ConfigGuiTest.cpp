/*
 * Drives the settings dialog through its controls and real Qt events, then compares what it shows
 * and what it leaves on disk. A test usually writes an ini file into its own temporary folder,
 * builds a TTestForm on it, changes controls, clicks a button and reads the file back as bytes or
 * through a new TIniFile. TTestForm turns message boxes, links and the save question into records,
 * so no modal window blocks a run unless a test asks for the real one. The ConfigForm fixture owns
 * the folder, and SourcesArchive reuses it for the embedded source archive. Files must be written
 * before the form is made, because the form loads its settings on construction.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <sstream>

#include "platform/IniFile.h"
#include "platform/Shell.h"
#include "platform/Utf.h"
#include "platform/qt/ControlWidget.h"
#include "zelmor/ui/Config.h"

namespace zelmor {
namespace {

namespace fs = std::filesystem;
using namespace std::literals;

// The dialog with its message boxes and the browser replaced by records.
class TTestForm : public TConfigForm {
 public:
  // The screen size is passed in, so the resolution selected without a file does not depend on the
  // display the tests run on. With CfgWriteFile left empty, OK saves to CfgFile itself; a second
  // path separates the file read from the file written.
  explicit TTestForm(const std::string& CfgFile, TSurfaceSize Screen = {1024, 768},
                     const std::string& CfgWriteFile = "")
      : TConfigForm(TSettingsPath{CfgFile, CfgWriteFile}, Screen) {}

  std::vector<std::pair<std::string, std::string>> Messages;
  std::vector<std::string> Errors;
  std::vector<std::string> Links;
  // What the save dialog offered, and the answer it gives: empty cancels;
  // without an answer the real dialog asks.
  std::vector<std::string> Offered;
  std::optional<std::string> SourcesChoice = std::string();

 protected:
  // Runs in place of a modal box and returns at once, so a Click() that reports something comes
  // back to the test, which then inspects the record.
  void ShowMessage(const std::string& Title, const std::string& Text) override {
    Messages.emplace_back(Title, Text);
  }
  void ShowError(const std::string& Text) override { Errors.push_back(Text); }
  void OpenLink(const std::string& Url) override { Links.push_back(Url); }
  // The suggestion is recorded before the answer is picked, so Offered grows by one per question
  // whether the test answers, cancels or lets the real dialog run.
  std::string ChooseSourcesPath(const std::string& Suggested) override {
    Offered.push_back(Suggested);
    return SourcesChoice ? *SourcesChoice : TConfigForm::ChooseSourcesPath(Suggested);
  }
};

// Returns the bytes exactly as stored, line ends included. A file that cannot be opened gives an
// empty string, the same as an empty file, so tests that care about existence check it with
// fs::exists.
std::string ReadBytes(const std::string& Path) {
  std::ifstream In(Path, std::ios::binary);
  std::ostringstream Out;
  Out << In.rdbuf();
  return Out.str();
}

// Replaces any earlier content. The stream is a temporary, so the file is flushed and closed when
// the statement ends and a form made on the next line sees all of it. A failed open goes
// unnoticed, and a missing folder is not created.
void WriteBytes(const std::string& Path, const std::string& Bytes) {
  std::ofstream(Path, std::ios::binary) << Bytes;
}

// Collects the key names of the letter's section that begin with "Line", in the order ReadSection
// gives them. The prefix test is case-sensitive although the ini lookup is not: a key spelled
// "line4" is not listed here, yet ValueExists finds it as "Line4".
std::vector<std::string> LineKeys(const std::string& Path) {
  std::vector<std::string> Keys;
  for (const std::string& Key : platform::TIniFile(Path).ReadSection("Trinity"))
    if (Key.rfind("Line", 0) == 0) Keys.push_back(Key);
  return Keys;
}

using platform::WidgetOf;

// Sends the press and the release synchronously, so their effect is complete when the call
// returns. Key and Text are independent: an edit inserts Text, while shortcuts and arrow keys are
// recognised by Key, so callers have to pass a pair that fits together. The events may live on the
// stack because sendEvent does not take ownership.
void Type(QWidget* Target, Qt::Key Key, const QString& Text,
          Qt::KeyboardModifiers Modifiers = Qt::NoModifier) {
  QKeyEvent Press(QEvent::KeyPress, Key, Modifiers, Text);
  QApplication::sendEvent(Target, &Press);
  QKeyEvent Release(QEvent::KeyRelease, Key, Modifiers, Text);
  QApplication::sendEvent(Target, &Release);
}
// Takes the toolkit's control and forwards to the widget behind it, so tests need not unwrap it
// themselves.
void Type(const platform::TControl* Target, Qt::Key Key, const QString& Text,
          Qt::KeyboardModifiers Modifiers = Qt::NoModifier) {
  Type(WidgetOf(*Target), Key, Text, Modifiers);
}

// What the user does with the pointer and the keyboard.
void ClickOn(platform::TCheckBox* CheckBox) {
  // click() toggles the box and emits clicked() as a mouse click would, but does nothing on a
  // disabled box. The cast is unchecked and relies on the widget behind a TCheckBox being a
  // QAbstractButton.
  static_cast<QAbstractButton*>(WidgetOf(*CheckBox))->click();
}
// Qt emits activated() only for a choice made by the user, not for setCurrentIndex(). The signal
// is therefore emitted by hand after the index is set, so a handler that reads the selection finds
// the new one.
void Choose(platform::TComboBox* Box, int Index) {
  auto* Widget = static_cast<QComboBox*>(WidgetOf(*Box));
  Widget->setCurrentIndex(Index);
  emit Widget->activated(Index);
}
// Replaces the whole text in one step, as selecting everything and pasting would. Lines are
// separated by "\n".
void EditMemo(platform::TMemo* Memo, const QString& Text) {
  static_cast<QPlainTextEdit*>(WidgetOf(*Memo))->setPlainText(Text);
}
// Gives the text as displayed, decoded to Unicode, with "\n" between lines. Tests about code pages
// use it to see the letters a user sees rather than the stored bytes.
QString MemoText(platform::TMemo* Memo) {
  return static_cast<QPlainTextEdit*>(WidgetOf(*Memo))->toPlainText();
}
// Exposes the Qt edit for what the tests need beyond the text, namely placing the cursor and
// receiving input method events. The form keeps ownership, so the pointer must not outlive it.
QLineEdit* LineEdit(platform::TEdit* Edit) {
  return static_cast<QLineEdit*>(WidgetOf(*Edit));
}

// Gives each test a fresh folder, so tests cannot see each other's files and can count the entries
// left behind by a save.
class ConfigForm : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp needs the six trailing X's and overwrites them in place, hence a writable
    // std::string instead of a literal. A failed assertion here makes the framework skip the test
    // body.
    std::string Template = (fs::temp_directory_path() / "zelmor-config-XXXXXX").string();
    ASSERT_NE(mkdtemp(Template.data()), nullptr);
    FDir = Template;
    // Only the name is set; the file does not exist until a test writes it or a dialog saves.
    // Tests may point CfgFile elsewhere before they make the form.
    CfgFile = FDir + "/zelmor.ini";
  }
  // Runs after the test body's locals, the forms among them, are destroyed. A file without write
  // permission still goes, since deleting needs write access to the folder and not to the file.
  void TearDown() override { fs::remove_all(FDir); }

  // Absolute path of the test's own folder, without a trailing slash; tests append "/name" to it.
  std::string FDir;
  // The settings file the dialogs of a test are made with.
  std::string CfgFile;
};

// Each value differs from what a save without any file would write, so a key the loader missed
// would show up as a default: CharacterDensity is 30 against 24, WritingSpeed 45 against 70.
// "TrinitytextEnabled" is spelled with a small t, while the dialog writes "TrinityTextEnabled", so
// loading it also relies on names being matched regardless of case. [Trinity] has to stay the last
// section, because one test appends a further Line key to the end.
const char* const FULL_FILE =
    "[Common]\r\n"
    "Resolution=5\r\n"
    "ShowFPS=1\r\n"
    "[Code]\r\n"
    "CharacterDensity=30\r\n"
    "CharacterDensityDelta=3\r\n"
    "FallingSpeed=44\r\n"
    "FallingSpeedDelta=1\r\n"
    "FallingCodeDuration=240\r\n"
    "FallingCodeDurationDelta=4\r\n"
    "ChangingWindowFrequency=12\r\n"
    "FallingText=__HELLO__\r\n"
    "[Phone]\r\n"
    "PhoneSequenceEnabled=0\r\n"
    "PhoneNumber=0123\r\n"
    "FindingNumberSpeed=20\r\n"
    "[Trinity]\r\n"
    "TrinitytextEnabled=0\r\n"
    "WritingSpeed=45\r\n"
    "Line0=first\r\n"
    "Line1=second\r\n";

TEST_F(ConfigForm, LoadShowsEveryKey) {
  WriteBytes(CfgFile, FULL_FILE);
  TTestForm Form(CfgFile);
  // The form's default screen of 1024x768 would select entry 1, so 5 can only come from the file.
  EXPECT_EQ(Form.ResolCb->ItemIndex(), 5);
  EXPECT_TRUE(Form.ShowFPSCheckBox->Checked());
  EXPECT_EQ(Form.CharacterDensityTrackBar->Position(), 30);
  EXPECT_EQ(Form.CharacterDensityDeltaTrackBar->Position(), 3);
  EXPECT_EQ(Form.FallingSpeedTrackBar->Position(), 44);
  EXPECT_EQ(Form.FallingSpeedDeltaTrackBar->Position(), 1);
  EXPECT_EQ(Form.FallingCodeDurationTrackBar->Position(), 240);
  EXPECT_EQ(Form.FallingCodeDurationDeltaTrackBar->Position(), 4);
  EXPECT_EQ(Form.ChangingWindowFrequencyTrackBar->Position(), 12);
  // Loading shows the text as stored; it is shaped only on a change or a save.
  EXPECT_EQ(Form.FallingTextEdt->Text(), "__HELLO__");
  EXPECT_FALSE(Form.ActivatePhoneSequenceCheckBox->Checked());
  EXPECT_EQ(Form.PhoneNumberEdt->Text(), "0123");
  EXPECT_EQ(Form.FindingNumberSpeedTrackBar->Position(), 20);
  EXPECT_FALSE(Form.ActivateTrinityTextCheckBox->Checked());
  EXPECT_EQ(Form.WritingSpeedTrackBar->Position(), 45);
  EXPECT_EQ(Form.MemoLines(), (std::vector<std::string>{"first", "second"}));
  // The check boxes have already switched their controls off.
  EXPECT_FALSE(Form.PhoneNumberEdt->Enabled());
  EXPECT_FALSE(Form.TrinityTextMemo->Enabled());
  // The bands follow the loaded deltas.
  EXPECT_EQ(Form.CharacterDensityTrackBar->SelStart(), 30 - 6);
  // A density delta of 3 reaches 6 units to either side, giving a band from 24 to 36.
  EXPECT_EQ(Form.CharacterDensityTrackBar->SelEnd(), 30 + 6);
  EXPECT_EQ(Form.FallingCodeDurationTrackBar->SelStart(), 240 - 60);
  // A step of the duration delta is worth 15, so 4 steps give 60 and the band runs from 180 up to
  // 300, the slider's maximum.
  EXPECT_EQ(Form.FallingCodeDurationTrackBar->SelEnd(), 240 + 60);
}

TEST_F(ConfigForm, SlidersClampOutOfRangeValues) {
  // Values lie beyond both ends of the ranges: density 100 is cut to 46 and speed 10 raised to 42.
  // The duration delta 0x20 is read as hexadecimal 32 and so ends at the maximum of 4. The lines
  // end in a bare "\n" here, which the reader accepts as well.
  WriteBytes(CfgFile,
             "[Code]\nCharacterDensity=100\nCharacterDensityDelta=-3\nFallingSpeed=10\n"
             "FallingSpeedDelta=9\nFallingCodeDuration=1000\nFallingCodeDurationDelta=0x20\n"
             "ChangingWindowFrequency=0\n"
             "[Phone]\nFindingNumberSpeed=250\n[Trinity]\nWritingSpeed=-7\n");
  TTestForm Form(CfgFile);
  const std::pair<platform::TTrackBar*, int> Expected[] = {
      {Form.CharacterDensityTrackBar, 46},
      {Form.CharacterDensityDeltaTrackBar, 0},
      {Form.FallingSpeedTrackBar, 42},
      {Form.FallingSpeedDeltaTrackBar, 4},
      {Form.FallingCodeDurationTrackBar, 300},
      {Form.FallingCodeDurationDeltaTrackBar, 4},
      {Form.ChangingWindowFrequencyTrackBar, 6},
      {Form.FindingNumberSpeedTrackBar, 100},
      {Form.WritingSpeedTrackBar, 40}};
  for (const auto& [TrackBar, Value] : Expected)
    EXPECT_EQ(TrackBar->Position(), Value) << TrackBar->Name();

  // OK writes the clamped values back.
  Form.OkBtn->Click();
  // Opened only after the click, so it reflects the saved file and not what the form holds in
  // memory.
  const platform::TIniFile Ini(CfgFile);
  EXPECT_EQ(Ini.ReadString("Code", "CharacterDensity", ""), "46");
  EXPECT_EQ(Ini.ReadString("Code", "CharacterDensityDelta", ""), "0");
  EXPECT_EQ(Ini.ReadString("Code", "FallingCodeDurationDelta", ""), "4");
  EXPECT_EQ(Ini.ReadString("Trinity", "WritingSpeed", ""), "40");
}

TEST_F(ConfigForm, WithoutAFileTheListShowsTheScreenAndTheLetterBoxIsEmpty) {
  // Each pair is a screen size and the list entry expected for it when no file names a resolution.
  const std::pair<TSurfaceSize, int> Screens[] = {
      {{1280, 1024}, 3},
      {{800, 600}, 0},
      {{1920, 1200}, 8},
      {{1024, 768}, 1},
      // A screen of none of the listed sizes: its own size, like the saver.
      {{1366, 768}, 1}};
  for (const auto& [Screen, Index] : Screens) {
    TTestForm Form(CfgFile, Screen);
    EXPECT_EQ(Form.ResolCb->ItemIndex(), Index) << Screen.Width << "x" << Screen.Height;
    // Without a file the box stays empty instead of showing the default letter, although the
    // falling text does show its default. The default letter appears when Default or OK is
    // clicked.
    EXPECT_TRUE(Form.MemoLines().empty());
    EXPECT_TRUE(Form.ActivatePhoneSequenceCheckBox->Checked());
    EXPECT_EQ(Form.FallingTextEdt->Text(), DEFAULT_FALLING_TEXT);
  }
  // Making and destroying forms must not create the settings file; only OK does.
  EXPECT_FALSE(fs::exists(CfgFile));
}

TEST_F(ConfigForm, DefaultsResetAllButTheResolution) {
  WriteBytes(CfgFile, FULL_FILE);
  TTestForm Form(CfgFile);
  // Puts in a text that is neither the stored nor the default one, so the check below fails if
  // Default leaves the box alone.
  Form.FallingTextEdt->SetText("ABC");
  Form.DefaultBtn->Click();

  // A default-constructed settings object is the reference for the numbers, so a changed default
  // needs no edit here.
  const TZelmorSettings D;
  // The resolution keeps the 5 loaded from the file, while everything else checked below is reset.
  EXPECT_EQ(Form.ResolCb->ItemIndex(), 5);
  EXPECT_FALSE(Form.ShowFPSCheckBox->Checked());
  EXPECT_EQ(Form.CharacterDensityTrackBar->Position(), D.CharacterDensity);
  EXPECT_EQ(Form.CharacterDensityDeltaTrackBar->Position(), D.CharacterDensityDelta);
  EXPECT_EQ(Form.FallingSpeedTrackBar->Position(), D.FallingSpeed);
  EXPECT_EQ(Form.FallingSpeedDeltaTrackBar->Position(), D.FallingSpeedDelta);
  EXPECT_EQ(Form.FallingCodeDurationTrackBar->Position(), D.FallingCodeDuration);
  EXPECT_EQ(Form.FallingCodeDurationDeltaTrackBar->Position(), D.FallingCodeDurationDelta);
  EXPECT_EQ(Form.ChangingWindowFrequencyTrackBar->Position(), D.ChangingWindowFrequency);
  // The default text as it is, not yet shaped to the selected 106 columns.
  EXPECT_EQ(Form.FallingTextEdt->Text(), DEFAULT_FALLING_TEXT);
  EXPECT_EQ(Form.PhoneNumberEdt->Text(), DEFAULT_PHONE_NUMBER);
  EXPECT_EQ(Form.FindingNumberSpeedTrackBar->Position(), D.FindingNumberSpeed);
  EXPECT_EQ(Form.WritingSpeedTrackBar->Position(), D.WritingSpeed);
  EXPECT_TRUE(Form.ActivatePhoneSequenceCheckBox->Checked());
  EXPECT_TRUE(Form.ActivateTrinityTextCheckBox->Checked());
  // FULL_FILE had both groups switched off, so Default has to re-enable the controls as well as
  // tick the boxes.
  EXPECT_TRUE(Form.PhoneNumberEdt->Enabled());
  EXPECT_TRUE(Form.TrinityTextMemo->Enabled());
  EXPECT_EQ(Form.MemoLines(),
            std::vector<std::string>(DEFAULT_LETTER_LINES.begin(), DEFAULT_LETTER_LINES.end()));
  // Nothing is written until OK.
  EXPECT_EQ(ReadBytes(CfgFile), FULL_FILE);
  EXPECT_TRUE(Form.Errors.empty());
}

TEST_F(ConfigForm, OkWritesEveryKey) {
  // A comment and a section unknown to the dialog are there to show that saving edits the existing
  // file instead of writing a new one.
  WriteBytes(CfgFile, "; kept\r\n[Other]\r\nKey=value\r\n");
  TTestForm Form(CfgFile);
  Form.Show();
  // Entry 0 is 800 pixels wide, which makes the falling text 800 / 12 = 66 columns when it is
  // saved.
  Form.ResolCb->SetItemIndex(0);
  Form.ShowFPSCheckBox->SetChecked(true);
  Form.CharacterDensityTrackBar->SetPosition(18);
  Form.FallingSpeedDeltaTrackBar->SetPosition(3);
  Form.FallingCodeDurationTrackBar->SetPosition(90);
  Form.ChangingWindowFrequencyTrackBar->SetPosition(9);
  Form.FallingTextEdt->SetText("HELLO");
  Form.ActivatePhoneSequenceCheckBox->SetChecked(false);
  // Twelve digits, two more than can be typed or pasted. Text set by the program is not cut to the
  // typing limit, and the save must keep it whole.
  Form.PhoneNumberEdt->SetText("555123456789");
  Form.FindingNumberSpeedTrackBar->SetPosition(70);
  Form.WritingSpeedTrackBar->SetPosition(55);
  // The empty line in the middle and the one after the last "\n" must both be dropped on saving.
  EditMemo(Form.TrinityTextMemo, "one\n\ntwo\n");
  Form.OkBtn->Click();

  EXPECT_TRUE(Form.Errors.empty());
  EXPECT_FALSE(Form.Visible());
  const platform::TIniFile Ini(CfgFile);
  // Keys whose controls the test did not touch, such as FallingSpeed and CharacterDensityDelta,
  // are expected with their defaults: OK writes them too, not just the changed ones.
  const std::pair<const char*, const char*> Keys[] = {{"Resolution", "0"},
                                                      {"ShowFPS", "1"},
                                                      {"CharacterDensity", "18"},
                                                      {"CharacterDensityDelta", "2"},
                                                      {"FallingSpeed", "50"},
                                                      {"FallingSpeedDelta", "3"},
                                                      {"FallingCodeDuration", "90"},
                                                      {"FallingCodeDurationDelta", "2"},
                                                      {"ChangingWindowFrequency", "9"},
                                                      {"PhoneSequenceEnabled", "0"},
                                                      {"PhoneNumber", "555123456789"},
                                                      {"FindingNumberSpeed", "70"},
                                                      {"TrinityTextEnabled", "1"},
                                                      {"WritingSpeed", "55"}};
  const char* Sections[] = {"Common", "Code", "Phone", "Trinity"};
  // The key is looked up in all four sections, since the table does not name one. "(missing)"
  // tells an absent key from one with an empty value in the failure message.
  for (const auto& [Key, Value] : Keys) {
    std::string Found = "(missing)";
    for (const char* Section : Sections)
      if (Ini.ValueExists(Section, Key)) Found = Ini.ReadString(Section, Key, "");
    EXPECT_EQ(Found, Value) << Key;
  }
  // HELLO takes 5 of the 66 columns. The 61 left over are split 31 and 30, the odd one going to
  // the left.
  EXPECT_EQ(Ini.ReadString("Code", "FallingText", ""),
            std::string(31, '_') + "HELLO" + std::string(30, '_'));
  EXPECT_EQ(Ini.ReadString("Common", "Resolution", ""), "0");
  // Empty lines leave the letter, in the box as in the file.
  EXPECT_EQ(ReadLetterLines(Ini), (std::vector<std::string>{"one", "two"}));
  EXPECT_EQ(Form.MemoLines(), (std::vector<std::string>{"one", "two"}));
  // What the dialog does not own stays.
  EXPECT_EQ(Ini.ReadString("Other", "Key", ""), "value");
  // rfind with position 0 matches only at the very start, so this checks that the comment is still
  // the first line of the file.
  EXPECT_EQ(ReadBytes(CfgFile).rfind("; kept\r\n", 0), 0u);
}

TEST_F(ConfigForm, OkWritesTheKeysInTheirOrder) {
  TTestForm Form(CfgFile, {800, 600});
  Form.OkBtn->Click();
  // Compares the complete bytes: section order, key order and CRLF line ends are all fixed. The
  // 800-pixel screen gives 66 columns, and the 11 characters of the default name leave 55, split
  // 28 and 27. The letter is the default one because the box was empty when OK was clicked.
  EXPECT_EQ(ReadBytes(CfgFile),
            "[Common]\r\nResolution=0\r\nShowFPS=0\r\n"
            "[Code]\r\nCharacterDensity=24\r\nCharacterDensityDelta=2\r\nFallingSpeed=50\r\n"
            "FallingSpeedDelta=2\r\nFallingCodeDuration=180\r\nFallingCodeDurationDelta=2\r\n"
            "ChangingWindowFrequency=30\r\nFallingText=" +
                std::string(28, '_') + "Z_E_L_M_O_R" + std::string(27, '_') +
                "\r\n"
                "[Phone]\r\nPhoneSequenceEnabled=1\r\nPhoneNumber=5558462871\r\n"
                "FindingNumberSpeed=50\r\n"
                "[Trinity]\r\nTrinityTextEnabled=1\r\nWritingSpeed=70\r\nLine0=Wake up Neo...\r\n"
                "Line1=The zelmor has you...\r\nLine2=Follow the white rabbit.\r\n"
                "Line3=Knock, knock, Neo.\r\n");
}

TEST_F(ConfigForm, OkWithAnEmptyLetterBoxWritesTheDefaultLetter) {
  // Six stored lines against a default letter of four: Line4 and Line5 have to be deleted, or the
  // old ending would be read on after the new letter.
  WriteBytes(CfgFile,
             "[Trinity]\r\nLine0=a\r\nLine1=b\r\nLine2=c\r\nLine3=d\r\nLine4=e\r\nLine5=f\r\n");
  TTestForm Form(CfgFile);
  Form.TrinityTextMemo->Clear();
  Form.OkBtn->Click();

  const platform::TIniFile Ini(CfgFile);
  EXPECT_EQ(ReadLetterLines(Ini),
            std::vector<std::string>(DEFAULT_LETTER_LINES.begin(), DEFAULT_LETTER_LINES.end()));
  EXPECT_EQ(LineKeys(CfgFile), (std::vector<std::string>{"Line0", "Line1", "Line2", "Line3"}));
  // The box is refilled too, so the dialog shows the letter that was actually saved.
  EXPECT_EQ(Form.MemoLines(),
            std::vector<std::string>(DEFAULT_LETTER_LINES.begin(), DEFAULT_LETTER_LINES.end()));
}

TEST_F(ConfigForm, OkDeletesTheLineKeysAboveTheLetter) {
  // Note shares the section with the letter but is not one of its lines, so it must survive the
  // deletion of Line2 to Line4.
  WriteBytes(CfgFile,
             "[Trinity]\r\nLine0=a\r\nLine1=b\r\nLine2=c\r\nLine3=d\r\nLine4=e\r\nNote=x\r\n");
  TTestForm Form(CfgFile);
  EditMemo(Form.TrinityTextMemo, "first\nsecond");
  Form.OkBtn->Click();
  EXPECT_EQ(LineKeys(CfgFile), (std::vector<std::string>{"Line0", "Line1"}));
  EXPECT_EQ(ReadLetterLines(platform::TIniFile(CfgFile)),
            (std::vector<std::string>{"first", "second"}));
  EXPECT_EQ(platform::TIniFile(CfgFile).ReadString("Trinity", "Note", ""), "x");
}

TEST_F(ConfigForm, DeletingStopsAtTheFirstMissingLineKey) {
  // A key past a gap was never part of the letter and is left alone.
  WriteBytes(CfgFile, "[Trinity]\r\nLine0=a\r\nLine1=b\r\nLine2=c\r\nline4=e\r\n");
  TTestForm Form(CfgFile);
  EditMemo(Form.TrinityTextMemo, "only");
  Form.OkBtn->Click();
  EXPECT_EQ(LineKeys(CfgFile), (std::vector<std::string>{"Line0"}));
  EXPECT_TRUE(platform::TIniFile(CfgFile).ValueExists("Trinity", "Line4"));
}

// Both ways out must discard the edits, including those made by Default, and neither may create a
// file where there was none.
TEST_F(ConfigForm, CancelAndTheCloseBoxWriteNothing) {
  for (const bool UseCancel : {true, false}) {
    WriteBytes(CfgFile, FULL_FILE);
    TTestForm Form(CfgFile);
    Form.Show();
    Form.CharacterDensityTrackBar->SetPosition(40);
    Form.TrinityTextMemo->Clear();
    // Default changes nearly all controls, so a save made by mistake would alter the file visibly.
    Form.DefaultBtn->Click();
    if (UseCancel)
      Form.CancelBtn->Click();
    else
      Form.Close();
    EXPECT_FALSE(Form.Visible());
    // A byte comparison also catches a rewrite that would leave the values equal but change
    // spelling or line ends, such as the small t in FULL_FILE.
    EXPECT_EQ(ReadBytes(CfgFile), FULL_FILE) << (UseCancel ? "Cancel" : "close box");
  }
  // Second half: with no file to begin with, Cancel must leave it that way.
  fs::remove(CfgFile);
  TTestForm Form(CfgFile);
  Form.Show();
  Form.CancelBtn->Click();
  EXPECT_FALSE(fs::exists(CfgFile));
}

TEST_F(ConfigForm, AnUnknownResolutionShowsNoSelectionAndIsSavedAsMinusOne) {
  // 12 lies outside the list. The stored number wins over the screen even when it is not usable,
  // so the entry matching 1280x1024 is not selected in its place.
  WriteBytes(CfgFile, "[Common]\r\nResolution=12\r\n");
  TTestForm Form(CfgFile, {1280, 1024});
  EXPECT_EQ(Form.ResolCb->ItemIndex(), -1);
  EXPECT_TRUE(Form.ResolCb->Text().empty());
  Form.FallingTextEdt->SetText("X");
  Form.OkBtn->Click();
  const platform::TIniFile Ini(CfgFile);
  // The save writes the box's index as it stands, so the 12 is replaced by -1.
  EXPECT_EQ(Ini.ReadString("Common", "Resolution", ""), "-1");
  // Without a selection the text is shaped to the screen's own width.
  EXPECT_EQ(Ini.ReadString("Code", "FallingText", "").size(), 1280u / 12);
}

TEST_F(ConfigForm, ChoosingAResolutionShapesTheFallingText) {
  TTestForm Form(CfgFile, {1024, 768});
  Form.FallingTextEdt->SetText("HELLO");
  // Goes through Choose and not SetItemIndex, because the text is shaped in answer to the user's
  // choice.
  Choose(Form.ResolCb, 0);
  EXPECT_EQ(Form.FallingTextColumns(), 66);
  EXPECT_EQ(Form.FallingTextEdt->Text(), std::string(31, '_') + "HELLO" + std::string(30, '_'));

  // The text is already padded to 66 columns. Old padding has to be stripped before the new is
  // added: if the 66 characters were centred in 85 as they are, HELLO would have 41 underscores
  // before it and 39 after, not 40 on both sides.
  Choose(Form.ResolCb, 1);
  EXPECT_EQ(Form.FallingTextColumns(), 85);
  // A shaped text may be longer than what can be typed into the box.
  EXPECT_EQ(Form.FallingTextEdt->Text(), std::string(40, '_') + "HELLO" + std::string(40, '_'));
}

TEST_F(ConfigForm, PhoneNumberTakesOnlyDigits) {
  TTestForm Form(CfgFile);
  platform::TEdit* Edit = Form.PhoneNumberEdt;
  Edit->SetText("123");
  // Typed characters go in at the cursor, so it is put at the end to make the expected texts
  // unambiguous.
  LineEdit(Edit)->setCursorPosition(3);
  Type(Edit, Qt::Key_A, "a");
  Type(Edit, Qt::Key_Space, " ");
  Type(Edit, Qt::Key_Minus, "-");
  EXPECT_EQ(Edit->Text(), "123");
  Type(Edit, Qt::Key_4, "4");
  EXPECT_EQ(Edit->Text(), "1234");
  // Backspace has to pass the digit filter, or a number could never be corrected.
  Type(Edit, Qt::Key_Backspace, "\b");
  Type(Edit, Qt::Key_Backspace, "\b");
  EXPECT_EQ(Edit->Text(), "12");

  // Pasted text is filtered the same way and limited to ten digits.
  QGuiApplication::clipboard()->setText("+1 (555) 846-2871 x99");
  Type(Edit, Qt::Key_V, "\x16", Qt::ControlModifier);
  // The edit holds "12" when the paste arrives. The digits of the pasted text follow in order
  // until ten are reached: 12 plus 15558462, with the remaining 87199 dropped.
  EXPECT_EQ(Edit->Text(), "1215558462");
  // At the limit a further valid digit is ignored and does not push out an earlier one.
  Type(Edit, Qt::Key_9, "9");
  EXPECT_EQ(Edit->Text(), "1215558462");

  // The filter itself: digits and the three editing keys pass.
  for (char16_t Key = 0; Key < 128; ++Key) {
    // The handler takes the character by reference and refuses it by setting it to 0, so it works
    // on a copy and the loop keeps the original for the comparison.
    char16_t Copy = Key;
    Form.PhoneNumberEdtKeyPress(Edit, Copy);
    // 8, 9 and 13 are backspace, tab and carriage return.
    const bool Allowed = (Key >= '0' && Key <= '9') || Key == 8 || Key == 9 || Key == 13;
    EXPECT_EQ(Copy, Allowed ? Key : 0) << int(Key);
  }
}

// Input methods deliver text through their own event and not as key presses, so the filter and the
// ten-digit limit have to hold on that path separately.
TEST_F(ConfigForm, InputMethodCommitsAreFilteredAndLimited) {
  TTestForm Form(CfgFile);
  platform::TEdit* Edit = Form.PhoneNumberEdt;
  struct TCase {
    const char* Name;
    QString Start;
    QString Preedit;
    QString Commit;
    int ReplaceFrom;  // relative to the cursor, which stands at the end
    int ReplaceLength;
    QString Expected;
  };
  // Letters are dropped from a commit, as is the full-width 3, which is not an ASCII digit: "３4"
  // adds only the 4. Replacement happens before the limit is applied, so ten digits with two
  // replaced by "77" stay ten, whereas nine digits take just the first of "1234".
  const TCase Cases[] = {
      {"plain commit", "12", "", "a3b", 0, 0, "123"},
      {"commit with a new composition", "12", "x", "a3b", 0, 0, "123"},
      {"full-width digits", "12", "x", QString::fromUtf8("３4"), 0, 0, "124"},
      {"commit replacing text", "123", "", "9z", -1, 1, "129"},
      {"commit past the limit", "123456789", "x", "1234", 0, 0, "1234567891"},
      {"replacing within the limit", "1234567890", "", "77", -2, 2, "1234567877"}};
  for (const TCase& Case : Cases) {
    Edit->SetText(Case.Start.toStdString());
    LineEdit(Edit)->setCursorPosition(int(Case.Start.size()));
    // One event can carry both a committed string and the next composition. The composition is
    // only displayed, so "x" must not appear in Text().
    QInputMethodEvent Event(Case.Preedit, {});
    Event.setCommitString(Case.Commit, Case.ReplaceFrom, Case.ReplaceLength);
    QApplication::sendEvent(LineEdit(Edit), &Event);
    EXPECT_EQ(Edit->Text(), Case.Expected.toStdString()) << Case.Name;
    // End any composition before the next case.
    QInputMethodEvent Done;
    // An empty event clears the composition; otherwise its leftover would still be in the edit
    // when the next case sets its text.
    QApplication::sendEvent(LineEdit(Edit), &Done);
  }
}

TEST_F(ConfigForm, FallingTextTypingStopsAtFiftyButLoadedTextIsWhole) {
  TTestForm Form(CfgFile);
  platform::TEdit* Edit = Form.FallingTextEdt;
  EXPECT_EQ(Edit->Text().size(), 66);  // the default, longer than can be typed
  Edit->SetText("");
  // Ten keystrokes more than the limit. The last ten must be ignored without disturbing the fifty
  // already there.
  for (int I = 0; I < 60; ++I) Type(Edit, Qt::Key_X, "X");
  EXPECT_EQ(Edit->Text(), std::string(50, 'X'));
  Type(Edit, Qt::Key_Backspace, "\b");
  // Deleting one character makes room for exactly one more, so the limit is measured on the
  // current length and not on the number of keys typed.
  Type(Edit, Qt::Key_Y, "y");
  EXPECT_EQ(Edit->Text(), std::string(49, 'X') + "y");
}

TEST_F(ConfigForm, CheckBoxesSwitchTheirControls) {
  // With no settings file both boxes start ticked, which the click sequence below depends on.
  TTestForm Form(CfgFile);
  const std::pair<platform::TCheckBox*, std::vector<platform::TControl*>> Groups[] = {
      {Form.ActivatePhoneSequenceCheckBox,
       {Form.PhoneNumberLbl, Form.PhoneNumberEdt, Form.FindingNumberSpeedLbl,
        Form.FindingNumberSpeedTrackBar}},
      {Form.ActivateTrinityTextCheckBox,
       {Form.WritingSpeedLbl, Form.WritingSpeedTrackBar, Form.TrinityTextLbl,
        Form.TrinityTextMemo}}};
  for (const auto& [CheckBox, Controls] : Groups) {
    // The order matters: the first click unticks the box and the second ticks it again, leaving
    // both groups enabled for the check after the loop.
    for (const bool On : {false, true}) {
      ClickOn(CheckBox);
      ASSERT_EQ(CheckBox->Checked(), On);
      for (platform::TControl* Control : Controls)
        EXPECT_EQ(Control->Enabled(), On) << Control->Name();
    }
  }
  // The other box's controls are untouched by a click on one.
  ClickOn(Form.ActivatePhoneSequenceCheckBox);
  EXPECT_TRUE(Form.TrinityTextMemo->Enabled());
}

// The band is the main slider's selection range. It is centred on the thumb and has to be
// recomputed when either the main slider or its delta moves.
TEST_F(ConfigForm, DeltaSlidersSetTheBandAroundTheThumb) {
  TTestForm Form(CfgFile);
  struct TCase {
    platform::TTrackBar* Main;
    platform::TTrackBar* Delta;
    int Value;
    int DeltaValue;
    int Half;
  };
  // Half is the expected reach to either side. A delta step counts 1 for the speed and 15 for the
  // duration, while the density's 3 gives 6. A delta of 0 collapses the band to the thumb's own
  // position, 120 to 120.
  const TCase Cases[] = {
      {Form.CharacterDensityTrackBar, Form.CharacterDensityDeltaTrackBar, 30, 3, 6},
      {Form.FallingSpeedTrackBar, Form.FallingSpeedDeltaTrackBar, 50, 3, 3},
      {Form.FallingCodeDurationTrackBar, Form.FallingCodeDurationDeltaTrackBar, 120, 1, 15},
      {Form.FallingCodeDurationTrackBar, Form.FallingCodeDurationDeltaTrackBar, 120, 0, 0}};
  for (const TCase& Case : Cases) {
    Case.Main->SetPosition(Case.Value);
    Case.Delta->SetPosition(Case.DeltaValue);
    EXPECT_EQ(Case.Main->SelStart(), Case.Value - Case.Half) << Case.Main->Name();
    EXPECT_EQ(Case.Main->SelEnd(), Case.Value + Case.Half) << Case.Main->Name();
  }
  // Moving the thumb moves the band.
  Form.FallingSpeedTrackBar->SetPosition(56);
  // The delta is still 3 from the table above, so the band moves along to 56 - 3 and 56 + 3.
  EXPECT_EQ(Form.FallingSpeedTrackBar->SelStart(), 53);
  EXPECT_EQ(Form.FallingSpeedTrackBar->SelEnd(), 59);

  // The keys step by the line size; an upright delta grows downwards.
  Type(Form.FallingSpeedTrackBar, Qt::Key_Left, "");
  // One arrow key moves this slider by its line size of 2, from 56 to 54.
  EXPECT_EQ(Form.FallingSpeedTrackBar->Position(), 54);
  Form.FallingSpeedDeltaTrackBar->SetPosition(1);
  Type(Form.FallingSpeedDeltaTrackBar, Qt::Key_Down, "");
  EXPECT_EQ(Form.FallingSpeedDeltaTrackBar->Position(), 2);
  // The key raised the delta from 1 to 2, so the band around 54 widens to 52 and 56: a change by
  // keyboard updates the band just like SetPosition.
  EXPECT_EQ(Form.FallingSpeedTrackBar->SelStart(), 52);
  EXPECT_EQ(Form.FallingSpeedTrackBar->SelEnd(), 56);
}

TEST_F(ConfigForm, AFailedSaveReportsAndKeepsTheDialogOpen) {
  // The settings folder would have to be made inside a plain file.
  WriteBytes(FDir + "/plain", "x");
  // A path that runs through a regular file fails for any user, root included, so the test does
  // not depend on who runs it.
  CfgFile = FDir + "/plain/zelmor.ini";
  TTestForm Form(CfgFile);
  Form.Show();
  Form.OkBtn->Click();
  ASSERT_EQ(Form.Errors.size(), 1u);
  EXPECT_NE(Form.Errors[0].find("\"" + CfgFile + "\" could not be written"), std::string::npos)
      << Form.Errors[0];
  // The dialog stays open, so the user's changes are not lost with the failed save.
  EXPECT_TRUE(Form.Visible());
  EXPECT_EQ(ReadBytes(FDir + "/plain"), "x");
}

// A file the user may not write is left alone, and the message says so.
TEST_F(ConfigForm, AReadOnlyFileIsReportedAsOneThatMayNotBeWritten) {
  // Written before the permissions are taken away, because afterwards an ordinary user could not
  // fill the file.
  WriteBytes(CfgFile, FULL_FILE);
  // Without any write bit a file is read-only for root as well.
  ASSERT_EQ(chmod(CfgFile.c_str(), 0444), 0);
  TTestForm Form(CfgFile);
  Form.Show();
  Form.CharacterDensityTrackBar->SetPosition(40);
  Form.OkBtn->Click();
  ASSERT_EQ(Form.Errors.size(), 1u);
  // The wording differs from the general "could not be written", so this checks that the read-only
  // case is recognised as such.
  EXPECT_NE(Form.Errors[0].find("\"" + CfgFile + "\" may not be written"), std::string::npos)
      << Form.Errors[0];
  EXPECT_TRUE(Form.Visible());
  EXPECT_EQ(ReadBytes(CfgFile), FULL_FILE);
}

// UTF-16 text behind its mark, as Windows' editor saves "Unicode".
std::string Utf16File(const std::string& Utf8) {
  // The UTF-8 byte order mark is put in front and converted along with the text, which turns it
  // into the UTF-16 mark FF FE. value() throws if the input is not convertible.
  return platform::Utf8ToUtf16LE("\xEF\xBB\xBF" + Utf8).value();
}

// Such a file is shown as any other, and OK writes it back in UTF-16 with
// the same changes, and only those, that it makes to the file in UTF-8.
TEST_F(ConfigForm, AUtf16FileIsShownAndSavedInUtf16) {
  // Non-ASCII text stands in a comment and in a foreign key, which the dialog never edits, so the
  // test also covers converting what is merely passed through. The added section ends its lines in
  // "\n" while the rest uses CRLF.
  const std::string Before = "; Zelm\xC3\xB6r \xE8\xA8\xAD\xE5\xAE\x9A\r\n" +
                             std::string(FULL_FILE) + "[Other]\nKey=\xE2\x98\x8E\n";
  const std::string Utf8File = FDir + "/utf8.ini";
  WriteBytes(CfgFile, Utf16File(Before));
  WriteBytes(Utf8File, "\xEF\xBB\xBF" + Before);
  // The same edits are made to both files, so the UTF-8 result can serve as the expected text for
  // the UTF-16 one.
  for (const std::string& File : {CfgFile, Utf8File}) {
    TTestForm Form(File);
    EXPECT_EQ(Form.CharacterDensityTrackBar->Position(), 30);
    EXPECT_EQ(Form.PhoneNumberEdt->Text(), "0123");
    EXPECT_EQ(MemoText(Form.TrinityTextMemo), "first\nsecond");
    Form.CharacterDensityTrackBar->SetPosition(40);
    EditMemo(Form.TrinityTextMemo, QString::fromUtf8("first\nW\xC3\xA4ke up\nthird"));
    Form.OkBtn->Click();
    EXPECT_TRUE(Form.Errors.empty());
  }
  const std::string Saved = ReadBytes(Utf8File);
  // Makes sure the save changed something; two untouched files would pass the comparison below as
  // well.
  ASSERT_NE(Saved, "\xEF\xBB\xBF" + Before);
  // substr(3) removes the three-byte UTF-8 mark, since Utf16File adds its own.
  EXPECT_EQ(ReadBytes(CfgFile), Utf16File(Saved.substr(3)));
  const platform::TIniFile Ini(CfgFile);
  EXPECT_EQ(Ini.ReadInteger("Code", "CharacterDensity", 0), 40);
  EXPECT_EQ(ReadLetterLines(Ini), (std::vector<std::string>{"first", "W\xC3\xA4ke up", "third"}));
}

// A file in an encoding that could not be written back as it was shows the
// defaults, and OK leaves it alone and says why.
TEST_F(ConfigForm, AFileInAnEncodingThatCannotBeKeptIsReportedNotReplaced) {
  const std::string Utf16LE = Utf16File(FULL_FILE);
  std::string Utf16BE = Utf16LE;
  // Swapping the two bytes of each unit yields big-endian text, and its mark FF FE becomes FE FF
  // on the way.
  for (size_t I = 0; I + 1 < Utf16BE.size(); I += 2) std::swap(Utf16BE[I], Utf16BE[I + 1]);
  // One extra byte makes the length odd. The bytes 3D D8 are the little-endian unit D83D, a high
  // surrogate whose second half never follows.
  const struct {
    const char* Name;
    std::string Bytes;
  } Cases[] = {
      {"UTF-16 big-endian", Utf16BE},
      {"UTF-16 of an odd length", Utf16LE + "\n"},
      {"UTF-16 with half a surrogate pair", Utf16LE + "\x3D\xD8"},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    WriteBytes(CfgFile, Case.Bytes);
    TTestForm Form(CfgFile);
    Form.Show();
    EXPECT_EQ(Form.CharacterDensityTrackBar->Position(), TZelmorSettings{}.CharacterDensity);
    EXPECT_EQ(Form.PhoneNumberEdt->Text(), TZelmorSettings{}.PhoneNumber);
    Form.OkBtn->Click();
    ASSERT_EQ(Form.Errors.size(), 1u);
    EXPECT_NE(Form.Errors[0].find("\"" + CfgFile + "\" is in a text encoding"), std::string::npos)
        << Form.Errors[0];
    EXPECT_TRUE(Form.Visible());
    EXPECT_EQ(ReadBytes(CfgFile), Case.Bytes);
    // The settings file must be the folder's only entry: a refused save leaves no temporary file
    // behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(FDir), fs::directory_iterator{}), 1);
  }
}

// A line cannot hold NUL, CR or LF: they leave the texts, whether pasted or
// read from a hand-edited file, and the save goes through whole.
TEST_F(ConfigForm, CharactersALineCannotHoldAreRemovedBeforeSaving) {
  std::string File = std::string(FULL_FILE) + "[Other]\r\nKey=value\r\n";
  // The 16 characters of "PhoneNumber=0123" are replaced. The literal is split because "\023"
  // would be read as a single octal escape, and the s suffix keeps the NUL that a plain C string
  // would end at.
  File.replace(File.find("PhoneNumber=0123"), 16,
               "PhoneNumber=01\0"s
               "23");
  WriteBytes(CfgFile, File);
  TTestForm Form(CfgFile);
  Form.Show();
  Form.CharacterDensityTrackBar->SetPosition(40);
  // The length 8 is given explicitly, as the text would otherwise end at the NUL after "t".
  EditMemo(Form.TrinityTextMemo, QString::fromUtf16(u"one\nt\0wo", 8));
  Form.OkBtn->Click();

  EXPECT_TRUE(Form.Errors.empty());
  EXPECT_FALSE(Form.Visible());
  const platform::TIniFile Ini(CfgFile);
  EXPECT_EQ(Ini.ReadString("Code", "CharacterDensity", ""), "40");
  // The NUL is gone and the digits on either side of it have closed up; the value is not cut off
  // at that point.
  EXPECT_EQ(Ini.ReadString("Phone", "PhoneNumber", ""), "0123");
  EXPECT_EQ(ReadLetterLines(Ini), (std::vector<std::string>{"one", "two"}));
  EXPECT_EQ(Ini.ReadString("Other", "Key", ""), "value");
}

// A save that cannot be finished changes nothing: here the file size limit
// stops the write of a long letter part way.
TEST_F(ConfigForm, AFailedSaveLeavesTheFileAsItWas) {
  WriteBytes(CfgFile, FULL_FILE);
  TTestForm Form(CfgFile);
  Form.Show();
  Form.CharacterDensityTrackBar->SetPosition(40);
  QStringList Letter;
  // 2000 lines of 100 characters make about 200,000 bytes, well over the 65,536 allowed below.
  for (int I = 0; I < 2000; ++I) Letter << QString(100, QChar('x'));
  EditMemo(Form.TrinityTextMemo, Letter.join(QChar('\n')));

  rlimit Old{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &Old), 0);
  rlimit Small = Old;
  // Only the soft limit is lowered. The hard limit stays, so the process can raise the soft one
  // again afterwards.
  Small.rlim_cur = 64 * 1024;
  // Exceeding the limit raises SIGXFSZ, which ends the process by default. It is ignored before
  // the limit is set, so the write fails with an error the dialog can report.
  const auto OldHandler = signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &Small), 0);
  Form.OkBtn->Click();
  // Restored right after the click and before any assertion: the limit holds for the whole
  // process, and an early return would leave it in force for later tests.
  setrlimit(RLIMIT_FSIZE, &Old);
  signal(SIGXFSZ, OldHandler);

  ASSERT_EQ(Form.Errors.size(), 1u);
  EXPECT_TRUE(Form.Visible());
  EXPECT_EQ(ReadBytes(CfgFile), FULL_FILE);
  // Neither a half-written file nor a temporary one may remain beside the untouched original.
  EXPECT_EQ(std::distance(fs::directory_iterator(FDir), fs::directory_iterator{}), 1);
}

// A letter written on Windows in its western code page shows its letters,
// and OK writes its bytes back as they were.
TEST_F(ConfigForm, Windows1252LinesShowTheirLettersAndKeepTheirBytes) {
  // EB and FC are ë and ü in Windows-1252; as they stand here they are not valid UTF-8, so the
  // line can only be shown by way of the code page.
  const std::string Line = "Zo\xEB M\xFCller";
  std::string File = FULL_FILE;
  File.replace(File.find("Line0=first"), 11, "Line0=" + Line);
  WriteBytes(CfgFile, File);
  TTestForm Form(CfgFile);
  EXPECT_EQ(MemoText(Form.TrinityTextMemo).split(QChar('\n')).value(0),
            QString::fromUtf8("Zo\u00eb M\u00fcller"));
  Form.OkBtn->Click();
  EXPECT_TRUE(Form.Errors.empty());
  // The search includes the line ends on both sides, so extra or converted bytes at either end of
  // the line would be noticed too.
  EXPECT_NE(ReadBytes(CfgFile).find("\r\nLine0=" + Line + "\r\nLine1=second\r\n"),
            std::string::npos)
      << ReadBytes(CfgFile);
}

// Texts written by another system's code page come back from OK as they
// were read, unless the user changed them.
TEST_F(ConfigForm, UntouchedTextsKeepTheirBytes) {
  const std::string Chinese = "\xC4\xE3\xBA\xC3\xA3\xAC\xC4\xAA";  // GB2312, no UTF-8
  std::string File = FULL_FILE;
  // FF occurs in no valid UTF-8 text, so the number cannot survive a plain conversion to Unicode
  // and back; its original bytes have to be kept.
  File.replace(File.find("PhoneNumber=0123"), 16, "PhoneNumber=555\xFF");
  File.replace(File.find("Line0=first"), 11, "Line0=" + Chinese);
  WriteBytes(CfgFile, File + "Line2=" + Chinese + "!\r\n");
  {
    // The first form lives in its own block and saves without any edit, so the second one loads a
    // file that has already been through a save.
    TTestForm Form(CfgFile);
    Form.OkBtn->Click();
    EXPECT_TRUE(Form.Errors.empty());
  }
  std::string Saved = ReadBytes(CfgFile);
  EXPECT_NE(Saved.find("\r\nPhoneNumber=555\xFF\r\n"), std::string::npos);
  EXPECT_NE(Saved.find("\r\nLine0=" + Chinese + "\r\nLine1=second\r\nLine2=" + Chinese + "!\r\n"),
            std::string::npos);

  // An edited text is saved as shown; the others keep their bytes.
  TTestForm Form(CfgFile);
  Form.PhoneNumberEdt->SetText("5550");
  // The letter is taken as shown and only its middle line replaced, so Line0 and Line2 go back
  // into the box as the user would leave them. Original bytes therefore have to be kept per line:
  // one change must not convert the neighbours.
  QStringList Lines = MemoText(Form.TrinityTextMemo).split(QChar('\n'));
  Lines[1] = "changed";
  EditMemo(Form.TrinityTextMemo, Lines.join(QChar('\n')));
  Form.OkBtn->Click();
  Saved = ReadBytes(CfgFile);
  EXPECT_NE(Saved.find("\r\nPhoneNumber=5550\r\n"), std::string::npos);
  EXPECT_NE(Saved.find("\r\nLine0=" + Chinese + "\r\nLine1=changed\r\nLine2=" + Chinese + "!\r\n"),
            std::string::npos);
}

TEST_F(ConfigForm, SettingsInAFolderNamedWithoutUtf8AreReadAndSaved) {
  // A lone E9 is not valid UTF-8, but Linux file names are plain bytes. The path has to be passed
  // on unconverted, because a trip through Unicode text would name a different folder.
  const std::string Folder = FDir + "/caf\xE9";
  fs::create_directory(Folder);
  CfgFile = Folder + "/zelmor.ini";
  WriteBytes(CfgFile, FULL_FILE);
  TTestForm Form(CfgFile);
  EXPECT_EQ(Form.CharacterDensityTrackBar->Position(), 30);
  Form.CharacterDensityTrackBar->SetPosition(40);
  Form.OkBtn->Click();
  EXPECT_TRUE(Form.Errors.empty());
  EXPECT_EQ(platform::TIniFile(CfgFile).ReadInteger("Code", "CharacterDensity", 0), 40);
  // The save must end up in this folder with nothing but the settings file in it.
  EXPECT_EQ(std::distance(fs::directory_iterator(Folder), fs::directory_iterator{}), 1);
}

// A FIFO or an oversized file in the settings file's place neither blocks
// nor is replaced: the dialog shows the defaults and reports the save,
// saying why.
TEST_F(ConfigForm, AnUnreadableSettingsFileIsReportedNotReplaced) {
  // Make prepares the file when it is called and Why is the reason expected in the message. The
  // lambdas capture by reference and so use the fixture's CfgFile; a failed assertion inside one
  // leaves only the lambda, not the test.
  const struct {
    std::function<void()> Make;
    std::string Why;
  } Cases[] = {
      {[&] { ASSERT_EQ(mkfifo(CfgFile.c_str(), 0600), 0); }, "cannot be read"},
      {[&] {
         WriteBytes(CfgFile, FULL_FILE);
         // Stretches the file to one byte more than the reader accepts. Its beginning is still
         // valid settings text, so showing the defaults proves the file was refused by size and
         // not read in part.
         ASSERT_EQ(truncate(CfgFile.c_str(), platform::MAX_INI_FILE_SIZE + 1), 0);
       },
       "is too large to be a settings file"},
  };
  for (const auto& [Make, Why] : Cases) {
    SCOPED_TRACE(Why);
    // Clears away the previous case's file, since mkfifo fails if the name exists.
    fs::remove(CfgFile);
    Make();
    const fs::file_type Type = fs::status(CfgFile).type();
    // Opening a FIFO for reading normally waits for a writer. There is none, so a form that opened
    // it that way would hang here.
    TTestForm Form(CfgFile);
    Form.Show();
    EXPECT_EQ(Form.CharacterDensityTrackBar->Position(), TZelmorSettings{}.CharacterDensity);
    Form.OkBtn->Click();
    ASSERT_EQ(Form.Errors.size(), 1u);
    EXPECT_NE(Form.Errors[0].find("\"" + CfgFile + "\" " + Why), std::string::npos)
        << Form.Errors[0];
    EXPECT_TRUE(Form.Visible());
    EXPECT_EQ(fs::status(CfgFile).type(), Type);
    // Only a regular file has a size to compare; for the FIFO the unchanged type is the check.
    if (Type == fs::file_type::regular) {
      EXPECT_EQ(fs::file_size(CfgFile), uintmax_t(platform::MAX_INI_FILE_SIZE + 1));
    }
  }
}

TEST_F(ConfigForm, OkCreatesTheSettingsFolder) {
  // Two folder levels are missing, so the save has to create the whole chain and not just the last
  // one.
  CfgFile = FDir + "/config/Zelmor/zelmor.ini";
  TTestForm Form(CfgFile);
  Form.OkBtn->Click();
  EXPECT_TRUE(Form.Errors.empty());
  EXPECT_EQ(platform::TIniFile(CfgFile).ReadString("Code", "FallingSpeed", ""), "50");
}

// The link names the guide it opens: the one installed with the programs,
// or a build's README; without either it opens nothing.
TEST_F(ConfigForm, TheLinkNamesAndOpensTheUserGuide) {
  TTestForm Form(CfgFile);
  // The guide the running program finds is the one the link starts with.
  EXPECT_EQ(Form.UserGuide(), platform::UserGuide());
  // Sends a press and a release at the same point inside the label, as a real click does. The
  // release names the left button as its cause but reports no button as still held.
  const auto Click = [&] {
    QWidget* Link = WidgetOf(*Form.Label1);
    const QPointF Inside(5, 5);
    QMouseEvent Press(QEvent::MouseButtonPress, Inside, Link->mapToGlobal(Inside), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Link, &Press);
    QMouseEvent Release(QEvent::MouseButtonRelease, Inside, Link->mapToGlobal(Inside),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(Link, &Release);
  };
  // An empty guide keeps the ordinary caption, so the label looks the same, but a click on it must
  // record no link.
  const struct {
    platform::TUserGuide Guide;
    const char* Caption;
  } Cases[] = {
      {{platform::gkInstalled, "/usr/share/doc/zelmor/guide.html"}, "Zelmor user guide"},
      {{platform::gkReadme, "/src/zelmor/README.md"}, "README.md"},
      {{}, "Zelmor user guide"},
  };
  for (const auto& C : Cases) {
    // The inner parentheses build a std::string first; two C strings cannot be joined with +.
    SCOPED_TRACE(C.Caption + (" " + C.Guide.Path));
    Form.SetUserGuide(C.Guide);
    EXPECT_EQ(Form.Label1->Caption(), C.Caption);
    Form.Links.clear();
    Click();
    EXPECT_EQ(Form.Links, C.Guide.Path.empty() ? std::vector<std::string>{}
                                               : std::vector<std::string>{C.Guide.Path});
  }
}

TEST_F(ConfigForm, TheFormHasItsCaptionSizeAndFirstTab) {
  TTestForm Form(CfgFile);
  EXPECT_EQ(Form.Caption(), "配置Zelmor代码");
  EXPECT_EQ(Form.ClientWidth(), 395);
  EXPECT_EQ(Form.ClientHeight(), 353);
  // Equal minimum and maximum sizes are what keeps the window from being resized.
  EXPECT_EQ(WidgetOf(Form)->minimumSize(), WidgetOf(Form)->maximumSize());
  EXPECT_TRUE(Form.MinimizeBox());
  EXPECT_FALSE(Form.EnterPressesButtons());
  EXPECT_EQ(Form.PageControl1->ActivePage(), Form.TabSheet1);
  Form.Show();
  // isVisible() is false for all widgets until the window is shown, so Show() has to come first.
  // The OK button in the next line proves the window is up and the check box is really out of
  // sight.
  EXPECT_FALSE(WidgetOf(*Form.ShowFPSCheckBox)->isVisible());
  EXPECT_TRUE(WidgetOf(*Form.OkBtn)->isVisible());
}

// Fetches the caption through the concrete type, as the tests hold plain TControl pointers. Other
// kinds of control give "", which is compared with the layout table's caption like any other.
std::string Caption(const platform::TControl* Control) {
  if (const auto* Label = dynamic_cast<const platform::TLabel*>(Control)) return Label->Caption();
  if (const auto* Button = dynamic_cast<const platform::TButton*>(Control))
    return Button->Caption();
  if (const auto* Box = dynamic_cast<const platform::TCheckBox*>(Control)) return Box->Caption();
  return "";
}

// Checks the built form against config::CONTROLS, the table describing its layout, so a control
// that is renamed, moved or given another parent has to change in both places.
TEST_F(ConfigForm, EveryControlSitsOnItsParentWithItsPlaceAndCaption) {
  TTestForm Form(CfgFile);
  for (const config::TPlace& Place : config::CONTROLS) {
    // Pages have no position of their own to compare; they are checked in a second pass below.
    if (Place.Kind == config::kPage) continue;
    const platform::TControl* Control = Form.FindControl(Place.Name);
    ASSERT_NE(Control, nullptr) << Place.Name;
    const platform::TWinControl* Parent = Control->Parent();
    // The table leaves Parent null for controls that sit directly on the form, so both sides are
    // mapped to "" for them.
    EXPECT_EQ(Parent == &Form ? "" : Parent->Name(), Place.Parent ? Place.Parent : "")
        << Place.Name;
    EXPECT_EQ(Control->Left(), Place.Left) << Place.Name;
    EXPECT_EQ(Control->Top(), Place.Top) << Place.Name;
    const QWidget* Widget = WidgetOf(*Control);
    // The table's size has three forms: a height means both measures are fixed, a width alone
    // means wrapped text whose height follows from it, and neither means the control takes its
    // size from its content.
    if (Place.Height > 0) {
      EXPECT_EQ(Control->Width(), Place.Width) << Place.Name;
      EXPECT_EQ(Control->Height(), Place.Height) << Place.Name;
    } else if (Place.Width > 0) {
      // Wrapped to its width, as tall as its lines.
      EXPECT_EQ(Control->Width(), Place.Width) << Place.Name;
      EXPECT_EQ(Control->Height(), Widget->heightForWidth(Place.Width)) << Place.Name;
    } else {
      // Sized to its caption.
      EXPECT_EQ(Widget->size(), Widget->sizeHint()) << Place.Name;
    }
    // The link names the guide it found (a build's README here).
    const bool Readme = Place.Kind == config::kLink && Form.UserGuide().Kind == platform::gkReadme;
    EXPECT_EQ(Caption(Control), Readme ? config::LINK_README_CAPTION : Place.Caption) << Place.Name;
    if (Place.Kind == config::kEdit) {
      EXPECT_EQ(static_cast<const platform::TEdit*>(Control)->MaxLength(), Place.Max) << Place.Name;
    }
  }
  // Each credit line is engraved: a second copy one pixel up and to the left.
  for (const auto& [Light, Shadow] :
       {std::pair{Form.Label4, Form.Label5}, {Form.Label6, Form.Label7}}) {
    EXPECT_EQ(Shadow->Left(), Light->Left() - 1);
    EXPECT_EQ(Shadow->Top(), Light->Top() - 1);
    EXPECT_EQ(Shadow->Caption(), Light->Caption());
    EXPECT_FALSE(WidgetOf(*Shadow)->autoFillBackground());
    EXPECT_EQ(Light->FontColor(), platform::SysColor(platform::clBtnHighlight));
    EXPECT_EQ(Shadow->FontColor(), platform::SysColor(platform::clBtnShadow));
  }

  // Counts only the page entries, so the tabs must come in the same order as they do in the table.
  int Index = 0;
  for (const config::TPlace& Place : config::CONTROLS) {
    if (Place.Kind != config::kPage) continue;
    ASSERT_LT(Index, Form.PageControl1->PageCount());
    EXPECT_EQ(Form.PageControl1->Page(Index)->Name(), Place.Name);
    EXPECT_EQ(Form.PageControl1->Page(Index)->Caption(), Place.Caption);
    ++Index;
  }
  EXPECT_EQ(Form.PageControl1->PageCount(), 3);

  ASSERT_EQ(Form.ResolCb->ItemCount(), int(std::size(config::RESOLUTION_ITEMS)));
  for (int Item = 0; Item < Form.ResolCb->ItemCount(); ++Item)
    EXPECT_EQ(Form.ResolCb->Item(Item), config::RESOLUTION_ITEMS[Item]) << Item;
  // The boxes list the resolutions of the settings' own table.
  ASSERT_EQ(std::size(config::RESOLUTION_ITEMS), RESOLUTIONS.size());
  for (size_t Item = 0; Item < RESOLUTIONS.size(); ++Item) {
    const std::string Text = config::RESOLUTION_ITEMS[Item];
    // The index chosen in the box is what gets saved as Resolution and what selects the width for
    // the falling text, so the captions and RESOLUTIONS must agree entry by entry, not merely in
    // number.
    EXPECT_EQ(Text.rfind(std::to_string(RESOLUTIONS[Item].Width), 0), 0u) << Text;
    EXPECT_NE(Text.find(std::to_string(RESOLUTIONS[Item].Height)), std::string::npos) << Text;
  }

  // The dialog's face, or a CJK face standing in for it.
  const std::set<std::string> Cjk = {config::FONT_FACE, "SimSun", "WenQuanYi Micro Hei",
                                     "Noto Sans CJK SC"};
  EXPECT_TRUE(Cjk.count(Form.Font().FaceName)) << Form.Font().FaceName;
  // The font's height is the table's value negated; a negative height measures the characters in
  // pixels instead of the full line.
  EXPECT_EQ(Form.Font().Height, -config::FONT_HEIGHT);
  EXPECT_TRUE(Form.Label1->Font().FaceName == config::LINK_FONT_FACE ||
              Form.Label1->Font().FaceName == "Liberation Sans")
      << Form.Label1->Font().FaceName;
  EXPECT_EQ(Form.Label1->Font().Height, -config::LINK_FONT_HEIGHT);
  EXPECT_EQ(Form.Label1->FontColor(), platform::SysColor(platform::clHotLight));
  EXPECT_EQ(WidgetOf(*Form.Label1)->cursor().shape(), Qt::PointingHandCursor);
  EXPECT_TRUE(Form.ChangingWindowFrequencyLbl->WordWrap());
  EXPECT_TRUE(Form.Panel1 && Form.Bevel1 && Form.Bevel2 && Form.SpeedButton1);
}

TEST_F(ConfigForm, SlidersHaveTheirRangesAndSteps) {
  TTestForm Form(CfgFile);
  for (const config::TPlace& Place : config::CONTROLS) {
    if (Place.Kind != config::kTrackBar && Place.Kind != config::kVerticalTrackBar) continue;
    // The cast gives null both for a missing control and for one of another type, so the assertion
    // below covers the two.
    const auto* TrackBar = dynamic_cast<platform::TTrackBar*>(Form.FindControl(Place.Name));
    ASSERT_NE(TrackBar, nullptr) << Place.Name;
    EXPECT_EQ(TrackBar->Orientation(),
              Place.Kind == config::kTrackBar ? platform::trHorizontal : platform::trVertical)
        << Place.Name;
    EXPECT_EQ(TrackBar->Min(), Place.Min) << Place.Name;
    EXPECT_EQ(TrackBar->Max(), Place.Max) << Place.Name;
    EXPECT_EQ(TrackBar->LineSize(), Place.LineSize) << Place.Name;
    EXPECT_EQ(TrackBar->PageSize(), Place.PageSize) << Place.Name;
    EXPECT_EQ(TrackBar->Frequency(), Place.Frequency) << Place.Name;
    EXPECT_TRUE(TrackBar->ShowSelRange()) << Place.Name;
  }
}

// Compares Qt's focus chain with the layout table, which makes the order of entries in
// config::CONTROLS the tab order: moving an entry there changes how the keyboard walks the dialog.
TEST_F(ConfigForm, TabVisitsTheControlsInTheOrderOfTheLayout) {
  TTestForm Form(CfgFile);
  Form.Show();
  std::vector<std::string> Expected;
  for (const config::TPlace& Place : config::CONTROLS) {
    const platform::TControl* Control = Form.FindControl(Place.Name);
    // Labels, panels and other controls that Tab does not stop at are left out of the expected
    // list.
    if (Control && (WidgetOf(*Control)->focusPolicy() & Qt::TabFocus))
      Expected.push_back(Place.Name);
  }
  std::vector<std::string> Visited;
  QWidget* Window = WidgetOf(Form);
  // The chain is a ring, so the walk ends when it is back at the window. It also passes widgets
  // that belong to no listed control, such as the inner parts of Qt's own widgets, and these are
  // filtered out by name.
  for (QWidget* Widget = Window->nextInFocusChain(); Widget != Window;
       Widget = Widget->nextInFocusChain())
    if (const platform::TControl* Control = platform::ControlOf(Widget);
        Control && std::find(Expected.begin(), Expected.end(), Control->Name()) != Expected.end())
      Visited.push_back(Control->Name());
  EXPECT_EQ(Visited, Expected);
  // Two empty lists would be equal as well; this makes sure there was something to compare.
  EXPECT_GT(Expected.size(), 10u);
}

TEST_F(ConfigForm, EnterAndEscapeCloseNothing) {
  WriteBytes(CfgFile, FULL_FILE);
  TTestForm Form(CfgFile);
  Form.Show();
  for (const platform::TButton* Button : {Form.OkBtn, Form.CancelBtn, Form.DefaultBtn})
    for (const Qt::Key Key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
      // Each key goes to the focused button and then to the form itself, since either could act on
      // it.
      WidgetOf(*Button)->setFocus();
      Type(Button, Key, "");
      Type(&Form, Key, "");
    }
  EXPECT_TRUE(Form.Visible());
  // Default would have moved the slider from 30 to 24, OK and Cancel would have closed the window,
  // so together these checks cover all three buttons.
  EXPECT_EQ(Form.CharacterDensityTrackBar->Position(), 30);
  EXPECT_EQ(ReadBytes(CfgFile), FULL_FILE);
  // Nor is a button drawn as the one Enter would press.
  for (const platform::TButton* Button : {Form.OkBtn, Form.CancelBtn, Form.DefaultBtn})
    EXPECT_FALSE(static_cast<QPushButton*>(WidgetOf(*Button))->isDefault()) << Button->Name();
}

// Adds nothing to the fixture; it only gives the archive tests their own group name. They write no
// settings file, so an empty folder afterwards means nothing at all was written.
class SourcesArchive : public ConfigForm {};

// The archive as the toolkit's resource system holds it.
std::string SourcesBytes() {
  // The ":/" prefix addresses data compiled into the program. A missing resource gives an empty
  // string, which the first archive test rules out by demanding more than six bytes.
  QFile Resource(":/DATA/CS");
  return Resource.open(QIODevice::ReadOnly) ? Resource.readAll().toStdString() : "";
}

TEST_F(SourcesArchive, IsAn7zFileOfTheProgramsSources) {
  const std::string Bytes = SourcesBytes();
  ASSERT_GT(Bytes.size(), 6u);
  // These six bytes are the signature that opens any 7z file.
  EXPECT_EQ(Bytes.substr(0, 6), std::string("7z\xBC\xAF\x27\x1C", 6));

  const std::string Path = FDir + "/sources.7z";
  // Called on the class without a form: writing the archive depends on nothing but the path.
  ASSERT_TRUE(TConfigForm::WriteSourcesArchive(Path));
  EXPECT_EQ(ReadBytes(Path), Bytes);

  QProcess List;
  List.start("7z", {"l", QString::fromStdString(Path)});
  // waitForFinished returns false when the program could not be started, so a machine without 7z
  // skips the listing. The checks of signature and content above have been made by then.
  if (!List.waitForFinished(-1) || List.exitStatus() != QProcess::NormalExit)
    GTEST_SKIP() << "7z is not at hand to list the archive";
  const QString Listing = QString::fromUtf8(List.readAllStandardOutput());
  EXPECT_TRUE(Listing.contains("zelmor/CMakeLists.txt")) << Listing.toStdString();
  EXPECT_TRUE(Listing.contains("platform/IniFile.h")) << Listing.toStdString();
}

TEST_F(SourcesArchive, AFailedWriteLeavesNothing) {
  const std::string Missing = FDir + "/no/such/folder/sources.7z";
  // Unlike the settings save, this one does not create missing folders: it fails and leaves the
  // folder as it was.
  EXPECT_FALSE(TConfigForm::WriteSourcesArchive(Missing));
  EXPECT_FALSE(fs::exists(fs::path(Missing).parent_path()));
  EXPECT_TRUE(fs::is_empty(FDir));
}

// Collects bare file names. Comparing two such sets reveals files that were added or removed, but
// not files whose content changed.
std::set<std::string> FilesIn(const std::string& Dir) {
  std::set<std::string> Names;
  for (const auto& Entry : fs::directory_iterator(Dir)) Names.insert(Entry.path().filename());
  return Names;
}

// The program's folder may be the system's: the archive goes where the user
// chooses and never beside the program.
TEST_F(SourcesArchive, TheButtonTellsThenWritesWhereTheUserChooses) {
  // Taken before the click, so it can be compared with the folder's state afterwards.
  const std::set<std::string> BesideTheProgram = FilesIn(platform::ProgramDir());
  const std::string Chosen = FDir + "/chosen.7z";
  TTestForm Form(CfgFile);
  Form.SourcesChoice = Chosen;
  Form.SpeedButton1->Click();
  ASSERT_EQ(Form.Messages.size(), 1u);
  EXPECT_EQ(Form.Messages[0].first, "Zelmor code");
  EXPECT_EQ(Form.Messages[0].second, "本程序源代码由7z压缩.\n\r并将释放到本程序所在目录下.");
  // The chooser was asked exactly once.
  EXPECT_EQ(Form.Offered.size(), 1u);
  EXPECT_TRUE(Form.Errors.empty());
  EXPECT_EQ(ReadBytes(Chosen), SourcesBytes());
  EXPECT_EQ(FilesIn(platform::ProgramDir()), BesideTheProgram);

  // A second save replaces the file.
  WriteBytes(Chosen, "old");
  Form.SpeedButton1->Click();
  EXPECT_EQ(ReadBytes(Chosen), SourcesBytes());
}

TEST_F(SourcesArchive, TheSaveDialogOffersTheFileInTheUsersHomeFolder) {
  const char* Home = std::getenv("HOME");
  if (!Home || *Home != '/') GTEST_SKIP() << "no home folder is set";
  TTestForm Form(CfgFile);
  // SourcesChoice still has its initial empty answer, so the question is recorded and then
  // cancelled, and nothing is written into the real home folder.
  Form.SpeedButton1->Click();
  ASSERT_EQ(Form.Offered.size(), 1u);
  EXPECT_EQ(Form.Offered[0], std::string(Home) + "/sources.7z");
}

TEST_F(SourcesArchive, CancellingTheSaveDialogWritesNothing) {
  const std::set<std::string> BesideTheProgram = FilesIn(platform::ProgramDir());
  TTestForm Form(CfgFile);
  Form.SpeedButton1->Click();
  EXPECT_EQ(Form.Offered.size(), 1u);
  // Cancelling is not a failure, so it must not produce an error message either.
  EXPECT_TRUE(Form.Errors.empty());
  EXPECT_TRUE(fs::is_empty(FDir));
  EXPECT_EQ(FilesIn(platform::ProgramDir()), BesideTheProgram);
}

TEST_F(SourcesArchive, AChosenPlaceThatCannotBeWrittenIsReported) {
  const std::string Chosen = FDir + "/no/such/folder/sources.7z";
  TTestForm Form(CfgFile);
  Form.SourcesChoice = Chosen;
  Form.SpeedButton1->Click();
  ASSERT_EQ(Form.Errors.size(), 1u);
  // The message is compared as a whole, so it must name the full path the user chose.
  EXPECT_EQ(Form.Errors[0], "Cannot create file \"" + Chosen + "\".");
  EXPECT_TRUE(fs::is_empty(FDir));
}

// The real chooser is a save dialog that starts in the home folder with the
// archive's name filled in, and the archive goes where it is pointed.
TEST_F(SourcesArchive, TheRealChooserIsASaveDialog) {
  const char* Home = std::getenv("HOME");
  if (!Home || *Home != '/') GTEST_SKIP() << "no home folder is set";
  // absolutePath() tidies the path, for example a trailing slash in HOME, so that it compares
  // equal to what the dialog reports.
  const QString HomeFolder = QDir(QFile::decodeName(Home)).absolutePath();
  const std::string Chosen = FDir + "/picked.7z";
  TTestForm Form(CfgFile);
  // With no answer stored, TTestForm hands the question to the real dialog.
  Form.SourcesChoice.reset();
  bool Seen = false;
  QFileDialog::AcceptMode Mode = QFileDialog::AcceptOpen;
  QString Directory, Selected;
  // Click() does not return while the modal dialog is open, so the answer has to come from a timer
  // that fires inside the dialog's own event loop.
  QTimer Answer;
  QObject::connect(&Answer, &QTimer::timeout, [&] {
    QWidget* Modal = QApplication::activeModalWidget();
    // The dialog may not be up yet at the first tick; the timer keeps running and looks again 10
    // ms later.
    if (!Modal) return;
    Answer.stop();
    auto* Dialog = qobject_cast<QFileDialog*>(Modal);
    if (!Dialog) {
      // Some other modal window would block the test forever, so it is closed. Seen stays false
      // and the assertion after the click reports it.
      Modal->close();
      return;
    }
    Seen = true;
    // What the dialog offers is copied out before the selection is changed, and before the dialog
    // is gone.
    Mode = Dialog->acceptMode();
    Directory = Dialog->directory().absolutePath();
    Selected = Dialog->selectedFiles().value(0);
    Dialog->selectFile(QString::fromStdString(Chosen));
    // accept() is protected in QFileDialog but public in QDialog. Being virtual, the call through
    // the base class still runs the file dialog's own version.
    static_cast<QDialog*>(Dialog)->accept();
  });
  Answer.start(10);
  Form.SpeedButton1->Click();
  ASSERT_TRUE(Seen) << "no file dialog was shown";
  EXPECT_EQ(Mode, QFileDialog::AcceptSave);
  EXPECT_EQ(Directory, HomeFolder);
  EXPECT_EQ(Selected, HomeFolder + "/sources.7z");
  EXPECT_TRUE(Form.Errors.empty());
  EXPECT_EQ(ReadBytes(Chosen), SourcesBytes());
}

// An installed program's folder cannot be written: the settings read from a
// file shipped beside it go, with every other key, to the user's own file.
TEST_F(ConfigForm, SettingsReadFromAnotherPlaceAreWrittenToTheUsersFile) {
  WriteBytes(CfgFile, std::string(FULL_FILE) + "[Extra]\r\nKept=yes\r\n");
  const std::string Shipped = ReadBytes(CfgFile);
  const std::string Written = FDir + "/user/Zelmor/zelmor.ini";
  // The third argument is where to write, so loading and saving use different files from here on.
  TTestForm Form(CfgFile, {1024, 768}, Written);
  EXPECT_EQ(Form.CharacterDensityTrackBar->Position(), 30);
  Form.CharacterDensityTrackBar->SetPosition(40);
  Form.OkBtn->Click();
  EXPECT_TRUE(Form.Errors.empty());
  // The file that was read must stay exactly as it was, even though the save started from its
  // contents.
  EXPECT_EQ(ReadBytes(FDir + "/zelmor.ini"), Shipped);
  const platform::TIniFile User(Written);
  EXPECT_EQ(User.ReadInteger("Code", "CharacterDensity", 0), 40);
  // The extra section proves that the new file starts as a copy of the one read and not just from
  // the keys the dialog knows.
  EXPECT_EQ(User.ReadString("Extra", "Kept", ""), "yes");
  EXPECT_EQ(User.ReadInteger("Common", "Resolution", 0), 5);
  // After the save the form's path points to the new file, so the next save builds on it and not
  // on the shipped one.
  EXPECT_EQ(Form.Path().CfgFile, Written);
}

// A shipped file that cannot be read is the one the refused save names; the
// user's file is not made in its stead.
TEST_F(ConfigForm, AShippedFileThatCannotBeReadIsTheOneNamed) {
  WriteBytes(CfgFile, FULL_FILE);
  ASSERT_EQ(truncate(CfgFile.c_str(), platform::MAX_INI_FILE_SIZE + 1), 0);
  const std::string Written = FDir + "/user/Zelmor/zelmor.ini";
  TTestForm Form(CfgFile, {1024, 768}, Written);
  Form.OkBtn->Click();
  ASSERT_EQ(Form.Errors.size(), 1u);
  EXPECT_NE(Form.Errors[0].find("\"" + CfgFile + "\" is too large"), std::string::npos)
      << Form.Errors[0];
  // Not even the folder may be made, so the refusal has to come before any preparation for
  // writing.
  EXPECT_FALSE(fs::exists(FDir + "/user"));
  // In contrast to a successful save, the path still names the file that was read.
  EXPECT_EQ(Form.Path().CfgFile, CfgFile);
}

}  // namespace
}  // namespace zelmor
