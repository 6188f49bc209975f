/*
 * Drives the About box, its settings dialog, the colour button and the gradient panel through real
 * widgets and synthetic Qt events. The AboutBox fixture gives a test a form whose settings path
 * lies in a temporary folder. Exchange clicks the Settings button, and a zero timer set in
 * CreateSettingsDialog runs the test's Act once the dialog's event loop turns, so the click
 * returns only after the dialog has ended. Results are then read from Form->Settings, from the
 * recorded errors and messages, and from the bytes of the settings file.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <fstream>
#include <functional>
#include <iterator>

#include "ProjectVersion.h"
#include "platform/qt/ControlWidget.h"
#include "platform/testing/PixelCompare.h"
#include "thezelmor/core/Settings.h"
#include "thezelmor/ui/About.h"
#include "thezelmor/ui/SettingsForm.h"
#include "thezelmor/ui/Startup.h"
#include "thezelmor/ui/cgGradientPanel.h"
#include "thezelmor/ui/cgbuttons.h"

namespace thezelmor {
namespace {

// Binary mode keeps "\r\n" as two bytes, which the tests on line endings depend on. A file that
// can't be opened reads as an empty string.
std::string ReadFile(const std::string& Path) {
  std::ifstream In(Path, std::ios::binary);
  return {std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>()};
}

// Replaces the whole file. The stream is a temporary, so it is flushed and closed by the end of
// the statement and the bytes are there for the next reader.
void WriteFile(const std::string& Path, const std::string& Bytes) {
  std::ofstream(Path, std::ios::binary) << Bytes;
}

// sendEvent delivers straight to Target and returns when the handlers have run, so the effect can
// be checked on the next line without an event loop. Target receives the keys whether or not it
// has the focus.
void Type(QWidget* Target, Qt::Key Key, const QString& Text,
          Qt::KeyboardModifiers Modifiers = Qt::NoModifier) {
  QKeyEvent Press(QEvent::KeyPress, Key, Modifiers, Text);
  QApplication::sendEvent(Target, &Press);
  QKeyEvent Release(QEvent::KeyRelease, Key, Modifiers, Text);
  QApplication::sendEvent(Target, &Release);
}

// Types Text into Target one key at a time.
void TypeKeys(QWidget* Target, const QString& Text) {
  // The line edit inserts the event's text and not its key code, so Key_unknown is enough for
  // printable characters.
  for (const QChar Char : Text) Type(Target, Qt::Key_unknown, QString(Char));
}

// A complete settings file whose every other value reads back as written.
std::string SettingsWith(const std::string& PhoneNumberLine, const std::string& UserNameLine) {
  // Speed 2400 and variance 120 are values that the sliders give back exactly; a variance of 130
  // would return as 120 and change the file. Lines end in a bare "\n", so a line the program
  // rewrites stands out by its "\r\n".
  return "[Settings]\n" + PhoneNumberLine + "\n" + UserNameLine +
         "\nUserMode=2\nShowIntro=1\nShowTitle=0\nDateTimeMode=0\nTintR=80\nTintG=248\n"
         "TintB=7\nHighlightR=230\nHighlightG=253\nHighlightB=157\nOverallSpeed=2400\n"
         "Density=4\nVariance=120\n[PowerSave]\nSuspendTimeout=0\nUseEscapeLMBExit=0\n"
         "LowPriority=0\n";
}

// The widget a user types into.
QLineEdit* LineEdit(const platform::TEdit* Edit) {
  // The cast is unchecked and relies on the edit's widget being a QLineEdit.
  return static_cast<QLineEdit*>(platform::WidgetOf(*Edit));
}

// A settings dialog that records its messages and answers the colour dialog
// as the test says.
class TTestSettings : public TSettings {
 public:
  std::vector<std::string> Messages;
  // Empty stands for a cancelled colour dialog; a value stands for the colour picked.
  std::optional<platform::TColorRef> Answer;

 protected:
  // On a cancel, Colour is left as it came in and only the result tells the caller.
  bool ChooseColour(platform::TColorRef& Colour) override {
    if (!Answer) return false;
    Colour = *Answer;
    return true;
  }
  void ShowMessage(const std::string& Text) override { Messages.push_back(Text); }
};

// An About box whose settings exchange works on a folder of the test's own,
// runs Act on the open dialog, and records errors and opened links.
class TTestForm : public TForm1 {
 public:
  std::function<void(TTestSettings&)> Act;
  std::vector<std::string> Errors;
  std::vector<std::string> Links;
  // Copied from the dialog while it still exists, because the test looks at the messages after the
  // exchange has ended.
  std::vector<std::string> DialogMessages;

 protected:
  // The caller gets a dialog that is not yet shown. The zero timer can fire only when an event
  // loop runs, which is how Act comes to work on a visible dialog. With the dialog's widget as its
  // context, the timer is dropped if that widget is destroyed first.
  TSettings* CreateSettingsDialog() override {
    auto* Dialog = new TTestSettings();
    QTimer::singleShot(0, platform::WidgetOf(*Dialog), [this, Dialog] {
      EXPECT_TRUE(Dialog->Visible());
      if (Act) Act(*Dialog);
      DialogMessages = Dialog->Messages;
      // Whatever the test did, the dialog ends here.
      if (Dialog->Visible()) Dialog->SetModalResult(platform::mrCancel);
    });
    return Dialog;
  }
  void ShowError(const std::string& Text) override { Errors.push_back(Text); }
  void OpenLink(const std::string& Url) override { Links.push_back(Url); }
};

// No settings file exists after SetUp, so a test that needs one writes it and calls LoadSettings
// itself; opening the dialog does not load the file. Reading and writing share one path, so a save
// can be checked with ReadFile(Ini).
class AboutBox : public ::testing::Test {
 protected:
  QTemporaryDir Dir;
  std::string Ini;
  std::unique_ptr<TTestForm> Form;

  void SetUp() override {
    Ini = QDir(Dir.path()).filePath("TheZelmor.ini").toStdString();
    Form = std::make_unique<TTestForm>();
    Form->SettingsReadPath = Ini;
    Form->SettingsWritePath = Ini;
  }
  // Destroys the form before the members go, while the temporary folder still exists.
  void TearDown() override { Form.reset(); }
  // Presses "Settings" and lets Act work on the dialog.
  void Exchange(std::function<void(TTestSettings&)> Act) {
    // Click blocks for as long as the dialog is open, so Act may capture the test's locals by
    // reference.
    Form->Act = std::move(Act);
    Form->cgColorBtn2->Click();
    EXPECT_EQ(Form->SettingsDlg, nullptr);
  }
};

// The box is built from its layout table.
TEST_F(AboutBox, ControlsFollowTheLayout) {
  EXPECT_EQ(Form->ClientWidth(), about::CLIENT_WIDTH);
  EXPECT_EQ(Form->ClientHeight(), about::CLIENT_HEIGHT);
  EXPECT_EQ(Form->Caption(), about::CAPTION);
  EXPECT_EQ(Form->BorderStyle(), platform::bsNone);
  EXPECT_EQ(Form->cgGradientPanel1->BoundsRect(),
            (platform::TRect{0, 0, about::CLIENT_WIDTH, about::CLIENT_HEIGHT}));
  const platform::TLabel* Labels[] = {Form->Label1, Form->Label2, Form->Label9, Form->Label5};
  for (size_t I = 0; I < std::size(about::LABELS); ++I) {
    const about::TPlace& P = about::LABELS[I];
    SCOPED_TRACE(P.Name);
    EXPECT_EQ(Labels[I]->Name(), P.Name);
    // The version line is the project's (VersionText).
    EXPECT_EQ(Labels[I]->Caption(), *P.Caption ? P.Caption : VersionText());
    EXPECT_EQ(Labels[I]->Top(), P.Top);
    EXPECT_EQ(Labels[I]->Height(), P.Height);
    // The sign is flipped because, in the Windows convention, a negative font height measures the
    // characters without the internal leading.
    EXPECT_EQ(Labels[I]->Font().Height, -P.FontHeight);
    EXPECT_EQ(Labels[I]->Font().Weight, platform::FW_BOLD);
    EXPECT_EQ(Labels[I]->FontColor(), about::TEXT_COLOUR);
    EXPECT_EQ(Labels[I]->Alignment(), platform::taCenter);
  }
  // The buttons are visited by Tab in the table's order.
  std::vector<std::string> TabOrder;
  for (const platform::TControl* Control : Form->TabOrderList())
    TabOrder.push_back(Control->Name());
  std::vector<std::string> Want;
  for (const about::TPlace& P : about::BUTTONS) {
    Want.push_back(P.Name);
    // A row that is not named after cgColorBtn1 is taken to be cgColorBtn2, so a third button
    // would need its own case here.
    const platform::TControl* Button =
        P.Name == Form->cgColorBtn1->Name() ? Form->cgColorBtn1 : Form->cgColorBtn2;
    EXPECT_EQ(Button->BoundsRect(),
              (platform::TRect{P.Left, P.Top, P.Left + P.Width, P.Top + P.Height}));
  }
  EXPECT_EQ(TabOrder, Want);
  EXPECT_EQ(Form->cgColorBtn1->Caption(), "&Ok");
  EXPECT_EQ(Form->cgColorBtn2->Caption(), "&Settings");
  EXPECT_EQ(Form->ActiveControl(), Form->cgColorBtn1);
}

TEST_F(AboutBox, LinesSitAtTheirTopsAndSpanTheBox) {
  Form->Show();
  // At 96 dots per inch the line font is 16 pixels high.
  ASSERT_EQ(Form->PixelsPerInch(), 96);
  // The label positions are checked in pixels and hold only at the density asserted above, which
  // is why a different density ends the test first.
  const std::pair<platform::TLabel*, int> Lines[] = {
      {Form->CreditLine1, 120}, {Form->ImagesByLine, 152}, {Form->CreditLine2, 168},
      {Form->NoteLine1, 200},   {Form->NoteLine2, 216},    {Form->LinkLine, 232}};
  for (const auto& [Label, Top] : Lines) {
    SCOPED_TRACE(Label->Name());
    EXPECT_EQ(Label->Top(), Top);
    EXPECT_EQ(Label->Left(), 0);
    EXPECT_EQ(Label->Width(), 440);
    EXPECT_FALSE(Label->Caption().empty());
  }
  // These four come from the layout table, yet must span the full 440 pixels too, since centred
  // text is centred only within its label's own width.
  for (platform::TLabel* Label : {Form->Label1, Form->Label2, Form->Label5, Form->Label9})
    EXPECT_EQ(Label->Width(), 440) << Label->Name();
  // The label is one pixel taller than the 16-pixel line step: NoteLine1 covers 200 to 216, and
  // NoteLine2 starts at 216.
  EXPECT_EQ(Form->NoteLine1->Height(), 17);
  EXPECT_EQ(Form->LinkLine->Caption(), "TheZelmor user guide and help");
  EXPECT_TRUE(Form->LinkLine->Font().Underline);
  EXPECT_EQ(Form->LinkLine->FontColor(), about::LINK_COLOUR);
  EXPECT_FALSE(Form->Image1->Visible());
  EXPECT_EQ(Form->GlyphSheet().Width(), 200);
  EXPECT_EQ(Form->GlyphSheet().Height(), 200);
}

TEST_F(AboutBox, ShowsTheProjectsVersionAndReleaseDay) {
  // The version as the build's CMakeLists.txt gives it.
  const std::string Version = "Version " PROJECT_VERSION_TEXT " - ";
  EXPECT_EQ(Form->Label9->Caption().substr(0, Version.size()), Version);
  EXPECT_EQ(Form->Label9->Caption(), VersionText());
  // A well-formed date is spelled out with a two-digit day. Anything else comes back unchanged:
  // month 13 or 00, a two-digit year, slashes, or dashes in the wrong places even when the length
  // of ten is right. An empty date stays empty.
  const struct {
    const char* Iso;
    const char* Long;
  } Dates[] = {
      {"2026-04-01", "01 April 2026"},    {"2020-10-08", "08 October 2020"},
      {"1999-12-31", "31 December 1999"}, {"2001-01-09", "09 January 2001"},
      {"2026-13-01", "2026-13-01"},       {"2026-00-01", "2026-00-01"},
      {"26-04-01", "26-04-01"},           {"2026/04/01", "2026/04/01"},
      {"2026-4-011", "2026-4-011"},       {"", ""},
  };
  for (const auto& D : Dates) EXPECT_EQ(LongDate(D.Iso), D.Long) << D.Iso;
  EXPECT_EQ(VersionText(), Version + LongDate(zelmor_project::RELEASE_DATE));
}

TEST_F(AboutBox, TimersRestoreLinesAndKeepThemCentred) {
  Form->Show();
  const std::string Original = Form->CreditLine1->Caption();
  // The one-letter caption also shrinks the label, as the assertion below makes sure. Without
  // that, the later width of 440 would not show that the timer widened it again.
  Form->CreditLine1->SetCaption("x");
  ASSERT_LT(Form->CreditLine1->Width(), 440);
  // The handlers are called directly, so the test does not wait for an interval to pass. Timer1
  // brings back CreditLine1, and Timer2 brings back NoteLine2.
  Form->Timer1Timer();
  EXPECT_EQ(Form->CreditLine1->Caption(), Original);
  EXPECT_EQ(Form->CreditLine1->Width(), 440);
  Form->NoteLine2->SetCaption("y");
  Form->Timer2Timer();
  EXPECT_NE(Form->NoteLine2->Caption(), "y");
  EXPECT_TRUE(Form->Timer1.Enabled());
  EXPECT_EQ(Form->Timer2.Interval(), 1000);
}

TEST_F(AboutBox, ButtonsAndLink) {
  // 49408 is 0x00C100. A colour value holds red in its low byte, then green, then blue, so this is
  // red 0, green 193, blue 0.
  EXPECT_EQ(Form->cgColorBtn1->Color(), 49408u);
  EXPECT_EQ(Form->cgColorBtn1->LightColour(), platform::RGB(96, 255, 96));
  Form->Show();
  // The link opens the guide the running program finds: the README of this
  // build's source tree, or the installed guide; nothing without either.
  EXPECT_EQ(Form->Guide, platform::UserGuide());
  const auto Click = [&] {
    // The release alone is enough for the label to count a click. It is sent to the widget
    // directly, so the position only has to lie within the label.
    QMouseEvent Release(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(platform::WidgetOf(*Form->LinkLine), &Release);
  };
  for (const platform::TUserGuide& Guide :
       {platform::TUserGuide{platform::gkInstalled, "C:\\Program Files\\Zelmor\\guide.html"},
        platform::TUserGuide{platform::gkReadme, "/src/zelmor/README.md"}}) {
    Form->Guide = Guide;
    Form->Links.clear();
    Click();
    EXPECT_EQ(Form->Links, std::vector<std::string>{Guide.Path});
  }
  // An empty guide stands for none found, and the click must then open nothing.
  Form->Guide = {};
  Form->Links.clear();
  Click();
  EXPECT_TRUE(Form->Links.empty());
  Form->cgColorBtn1->Click();
  EXPECT_EQ(Form->ModalResult(), platform::mrOk);
  EXPECT_FALSE(Form->Visible());
}

TEST_F(AboutBox, MappingShownAndReadBack) {
  // The loader's defaults: speed 2400 and variance 130.
  Exchange([](TTestSettings& D) {
    EXPECT_EQ(D.TrackBar1->Position(), 4);
    EXPECT_EQ(D.TrackBar2->Position(), 6);
    EXPECT_EQ(D.TrackBar3->Position(), 4);
    EXPECT_TRUE(D.RadioButton2->Checked());
    D.TrackBar1->SetPosition(10);
    D.Button2->Click();
  });
  // The slider was not touched, yet 130 has become 120: position 6 stands for 120, and pressing Ok
  // reads the slider and not the loaded value.
  EXPECT_EQ(Form->Settings.Variance, 120);
  EXPECT_EQ(Form->Settings.OverallSpeed, 0);
  const std::string Saved = ReadFile(Ini);
  EXPECT_NE(Saved.find("Variance=120\r\n"), std::string::npos);
  EXPECT_NE(Saved.find("OverallSpeed=0\r\n"), std::string::npos);

  // Both values lie beyond the radio buttons' range. The dialog shows the last choice for them,
  // and Ok stores that choice, so 5 becomes 2 and 7 becomes 1. They are set in memory only, which
  // also shows that the dialog is filled from Form->Settings and not from the file.
  Form->Settings.UserMode = 5;
  Form->Settings.DateTimeMode = 7;
  Exchange([](TTestSettings& D) {
    EXPECT_TRUE(D.RadioButton3->Checked());
    EXPECT_TRUE(D.RadioButton5->Checked());
    // A negative number is accepted and stored with its sign.
    D.Edit3->SetText("-5");
    D.LowPriorityCheckbox->SetChecked(true);
    D.Button2->Click();
  });
  EXPECT_EQ(Form->Settings.UserMode, 2);
  EXPECT_EQ(Form->Settings.DateTimeMode, 1);
  EXPECT_EQ(Form->Settings.SuspendTimeout, -5);
  EXPECT_NE(ReadFile(Ini).find("LowPriority=1\r\n"), std::string::npos);
}

TEST_F(AboutBox, DensityStepsSurviveRepeatedOpenings) {
  // One form serves all three steps, so each starts from the value the step before it saved.
  for (const int Step : {3, 6, 7}) {
    SCOPED_TRACE(Step);
    Exchange([Step](TTestSettings& D) {
      D.TrackBar3->SetPosition(Step);
      D.Button2->Click();
    });
    // Opens and saves three more times without moving the slider. A mapping that rounds
    // differently on the way in and on the way out would creep by a step per round and be caught
    // here.
    for (int Round = 0; Round < 3; ++Round)
      Exchange([Step](TTestSettings& D) {
        EXPECT_EQ(D.TrackBar3->Position(), Step);
        D.Button2->Click();
      });
    EXPECT_NE(ReadFile(Ini).find("Density=" + std::to_string(Step) + "\r\n"), std::string::npos);
  }
}

TEST_F(AboutBox, OkOnAMissingFileWritesEveryKeyInOrder) {
  // Nothing is edited, so the file shows the default settings after one pass through the dialog.
  // That is why Variance reads 120 and not the loader's 130. Comparing the whole text also pins
  // the key order, the section order and the "\r\n" line ends.
  Exchange([](TTestSettings& D) { D.Button2->Click(); });
  EXPECT_EQ(ReadFile(Ini),
            "[Settings]\r\nPhoneNumber=5550690\r\nUserName=Neo\r\nUserMode=1\r\nShowIntro=1\r\n"
            "ShowTitle=1\r\nDateTimeMode=0\r\nTintR=80\r\nTintG=248\r\nTintB=7\r\n"
            "HighlightR=230\r\nHighlightG=253\r\nHighlightB=157\r\nOverallSpeed=2400\r\n"
            "Density=4\r\nVariance=120\r\n[PowerSave]\r\nSuspendTimeout=0\r\n"
            "UseEscapeLMBExit=0\r\nLowPriority=0\r\n");
}

TEST_F(AboutBox, SaveKeepsOtherLinesAndUnchangedValueBytes) {
  // The spaces around the equals sign, the quotes, the comment, the unknown key and the foreign
  // section would all be lost if the file were written afresh. Variance=130 is the one line here
  // whose value the dialog changes.
  const std::string Before =
      "; mine\n[Settings]\nUserName = \"Neo\"\nExtra=kept\nVariance=130\n[Other]\nA=1\n";
  WriteFile(Ini, Before);
  Form->Settings = LoadSettings(Ini);
  Exchange([](TTestSettings& D) { D.Button2->Click(); });
  const std::string After = ReadFile(Ini);
  // rfind with position 0 can match only at the very start, so this asks whether the file begins
  // with these lines.
  EXPECT_EQ(After.rfind("; mine\n[Settings]\nUserName = \"Neo\"\nExtra=kept\n", 0), 0u) << After;
  // Only the rewritten line gets "\r\n"; its neighbours keep their "\n".
  EXPECT_NE(After.find("Variance=120\r\n"), std::string::npos);
  EXPECT_NE(After.find("[Other]\nA=1\n"), std::string::npos);
}

TEST_F(AboutBox, DefaultsThenCancelChangesNothing) {
  const std::string Before = "[Settings]\r\nOverallSpeed=800\r\nTintR=1\r\n";
  WriteFile(Ini, Before);
  Form->Settings = LoadSettings(Ini);
  Exchange([](TTestSettings& D) {
    // Button1 puts its defaults into the controls alone: positions 7 and 5, not the 4 and 6 shown
    // for the loader's values. Button3 then drops them, so neither the file nor Form->Settings may
    // move.
    D.Button1->Click();
    EXPECT_EQ(D.TrackBar1->Position(), 7);
    EXPECT_EQ(D.TrackBar2->Position(), 5);
    EXPECT_EQ(D.CodeColour, (std::array<int, 3>{80, 248, 7}));
    D.Button3->Click();
  });
  EXPECT_EQ(ReadFile(Ini), Before);
  EXPECT_EQ(Form->Settings.OverallSpeed, 800);
  EXPECT_EQ(Form->Settings.TintR, 1);
}

TEST_F(AboutBox, EnterAndEscapeDoNotCloseTheSettingsDialog) {
  bool StayedOpen = false;
  Exchange([&](TTestSettings& D) {
    // By default a QDialog closes on Escape, and Enter presses its default button, so the settings
    // dialog has to hold these keys back. Key_Return is the main key and Key_Enter the one on the
    // keypad.
    for (Qt::Key Key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter}) {
      QKeyEvent Press(QEvent::KeyPress, Key, Qt::NoModifier);
      QApplication::sendEvent(platform::WidgetOf(D), &Press);
    }
    // Taken inside Act, because the fixture cancels a dialog that is still open as soon as Act
    // returns.
    StayedOpen = D.Visible();
  });
  EXPECT_TRUE(StayedOpen);
  // The file did not exist before, so its absence shows that no key press led to a save.
  EXPECT_FALSE(QFile::exists(QString::fromStdString(Ini)));
}

TEST_F(AboutBox, OkWithoutEditingWritesTheTextsBackByteForByte) {
  const std::string Long(3000, 'n');
  // In the byte strings, a literal is split after a hex escape when digits follow, because the
  // escape would otherwise swallow them. The case with the NUL passes its length, 17, since a
  // plain C string would end at the NUL after "Tri".
  const struct {
    const char* Name;
    std::string PhoneNumberLine, UserNameLine;
    // What the edits show, when it is not the text itself.
    const char* ShownPhoneNumber = nullptr;
    const char* ShownUserName = nullptr;
  } Cases[] = {
      {"Windows-1252 bytes, as a file written on Windows holds",
       "PhoneNumber=555\xA0"
       "0690",
       "UserName=Zo\xEB M\xFCller", "555\u00a00690", "Zo\u00eb M\u00fcller"},
      {"longer than the edits take", "PhoneNumber=1234567890123456789012345",
       "UserName=Agent Smith of the Matrix, 1999"},
      {"quoted, with blanks inside", "PhoneNumber=' 555 0690 '", "UserName=\"  Trinity  \""},
      {"longer than a value is read", "PhoneNumber=5550690", "UserName=" + Long},
      {"a NUL byte", "PhoneNumber=5550690", std::string("UserName=Tri\0nity", 17)},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    const std::string Before = SettingsWith(Case.PhoneNumberLine, Case.UserNameLine);
    WriteFile(Ini, Before);
    Form->Settings = LoadSettings(Ini);
    Form->Errors.clear();
    // Kept aside because Ok stores into Form->Settings, and the texts must come out equal to what
    // was loaded.
    const TSettingsValues Loaded = Form->Settings;
    Exchange([&](TTestSettings& D) {
      // Every character of the text is shown, whatever the edit's limit.
      EXPECT_EQ(LineEdit(D.Edit1)->text().toStdString(),
                Case.ShownPhoneNumber ? Case.ShownPhoneNumber : Loaded.PhoneNumber);
      EXPECT_EQ(LineEdit(D.Edit2)->text().toStdString(),
                Case.ShownUserName ? Case.ShownUserName : Loaded.UserName);
      D.Button2->Click();
    });
    EXPECT_TRUE(Form->Errors.empty());
    // An unedited text must not be written from the edit, which would turn the byte A0 into C2 A0,
    // or store the shortened value where the file holds more than is read.
    EXPECT_EQ(ReadFile(Ini), Before);
    EXPECT_EQ(Form->Settings.PhoneNumber, Loaded.PhoneNumber);
    EXPECT_EQ(Form->Settings.UserName, Loaded.UserName);
  }
}

TEST_F(AboutBox, EditedTextsAreWrittenAndTheLimitsHoldBackTyping) {
  const std::string LongName = "Agent Smith of the Matrix, 1999";
  const std::string LongNumber = "1234567890123456789012345";
  WriteFile(Ini, SettingsWith("PhoneNumber=555\xA0"
                              "0690",
                              "UserName=" + LongName));
  Form->Settings = LoadSettings(Ini);
  Exchange([&](TTestSettings& D) {
    // A text longer than the limit takes no typing, pasting or dropping...
    TypeKeys(LineEdit(D.Edit2), "x");
    // The full edit has to refuse a paste as well as a key. Ctrl+V is sent with the control
    // character 16 hex as its text, as the keyboard gives it.
    QGuiApplication::clipboard()->setText("y");
    Type(LineEdit(D.Edit2), Qt::Key_V, "\x16", Qt::ControlModifier);
    EXPECT_EQ(LineEdit(D.Edit2)->text().toStdString(), LongName);
    // ...but loses characters as usual, and takes typing again only below
    // the limit.
    for (int I = 0; I < 7; ++I) Type(LineEdit(D.Edit2), Qt::Key_Backspace, "\b");
    // Seven backspaces take the 31 characters to 24, one below the limit of 25, so x fits while y
    // and z are refused.
    TypeKeys(LineEdit(D.Edit2), "xyz");
    EXPECT_EQ(LineEdit(D.Edit2)->text().toStdString(), "Agent Smith of the Matrix");
    // With everything selected, the first letter replaces the old text and the count starts again
    // at 1. Typing then stops at 25 characters, in the middle of "Capital".
    D.Edit2->SelectAll();
    TypeKeys(LineEdit(D.Edit2), "Thomas A. Anderson, Capital City");
    EXPECT_EQ(LineEdit(D.Edit2)->text().toStdString(), "Thomas A. Anderson, Capit");

    D.Edit1->SelectAll();
    QGuiApplication::clipboard()->setText(QString::fromStdString(LongNumber));
    Type(LineEdit(D.Edit1), Qt::Key_V, "\x16", Qt::ControlModifier);
    // A paste that is too long is cut, not refused: 20 of the 25 digits go in.
    EXPECT_EQ(LineEdit(D.Edit1)->text().toStdString(), LongNumber.substr(0, 20));
    D.Button2->Click();
  });
  const std::string After = ReadFile(Ini);
  // The leading "\n" ties the match to the start of a line, and the "\r\n" shows that the line was
  // rewritten.
  EXPECT_NE(After.find("\nPhoneNumber=12345678901234567890\r\n"), std::string::npos) << After;
  EXPECT_NE(After.find("\nUserName=Thomas A. Anderson, Capit\r\n"), std::string::npos) << After;
  EXPECT_EQ(Form->Settings.UserName, "Thomas A. Anderson, Capit");

  // A text the user changed is written as the edit shows it.
  WriteFile(Ini, SettingsWith("PhoneNumber=555\xA0"
                              "0690",
                              "UserName=J\xF6rg"));
  Form->Settings = LoadSettings(Ini);
  Exchange([&](TTestSettings& D) {
    TypeKeys(LineEdit(D.Edit1), "1");
    D.Button2->Click();
  });
  // Only the phone number was edited, so it alone is rewritten: in UTF-8, with the blank as C2 A0
  // and a new line end. The user name keeps its single byte F6 and its bare "\n".
  EXPECT_NE(ReadFile(Ini).find("\nPhoneNumber=555\xC2\xA0"
                               "06901\r\nUserName=J\xF6rg\n"),
            std::string::npos)
      << ReadFile(Ini);
}

TEST_F(AboutBox, SuspendAfterThatIsNoNumberKeepsTheDialogOpen) {
  WriteFile(Ini, "[PowerSave]\r\nSuspendTimeout=3\r\n");
  Form->Settings = LoadSettings(Ini);
  // Empty, letters, a fraction and digits with a blank between them: none may be read in part,
  // such as 1 from "1.5" or 12 from "12 3".
  for (const char* Text : {"", "abc", "1.5", "12 3"}) {
    SCOPED_TRACE(Text);
    bool StayedOpen = false;
    Exchange([&](TTestSettings& D) {
      // A valid change made along with the bad number. ShowTitle must still be true afterwards, so
      // Ok has to check the number before it stores anything.
      D.CheckBox1->SetChecked(false);
      D.Edit3->SetText(Text);
      D.Button2->Click();
      StayedOpen = D.Visible();
    });
    EXPECT_TRUE(StayedOpen);
    // The list is replaced on each opening, so one message is expected per text and not a growing
    // count.
    EXPECT_EQ(Form->DialogMessages.size(), 1u);
    EXPECT_TRUE(Form->Settings.ShowTitle);
    EXPECT_EQ(Form->Settings.SuspendTimeout, 3);
    EXPECT_EQ(ReadFile(Ini), "[PowerSave]\r\nSuspendTimeout=3\r\n");
  }
}

TEST_F(AboutBox, FailedWriteShowsAnErrorAndChangesNothing) {
  WriteFile(Ini, "x");
  // A folder beneath a plain file can never be made.
  Form->SettingsWritePath = Ini + "/sub/TheZelmor.ini";
  Exchange([](TTestSettings& D) {
    // The edit must not reach Form->Settings when the write fails, or the running program and the
    // file would disagree about ShowIntro.
    D.CheckBox2->SetChecked(false);
    D.Button2->Click();
  });
  // Stops the test here if no error was recorded, since the next line reads the first entry.
  ASSERT_EQ(Form->Errors.size(), 1u);
  EXPECT_NE(Form->Errors[0].find("\"" + Form->SettingsWritePath + "\" could not be written"),
            std::string::npos)
      << Form->Errors[0];
  EXPECT_TRUE(Form->Settings.ShowIntro);
  EXPECT_EQ(ReadFile(Ini), "x");
}

TEST_F(AboutBox, ColourPickers) {
  Exchange([](TTestSettings& D) {
    EXPECT_EQ(D.Panel1->Color(), platform::RGB(80, 248, 7));
    // With no answer, Button4's picker counts as cancelled and the tint must stay as it was.
    D.Answer.reset();
    D.Button4->Click();
    EXPECT_EQ(D.CodeColour, (std::array<int, 3>{80, 248, 7}));
    // Button5 sets the other colour. It shows in Panel2 at once but reaches Form->Settings only
    // through Ok.
    D.Answer = platform::RGB(1, 2, 3);
    D.Button5->Click();
    EXPECT_EQ(D.Panel2->Color(), platform::RGB(1, 2, 3));
    D.Button2->Click();
  });
  EXPECT_EQ(Form->Settings.TintR, 80);
  EXPECT_EQ(
      (std::array{Form->Settings.HighlightR, Form->Settings.HighlightG, Form->Settings.HighlightB}),
      (std::array{1, 2, 3}));
}

// Escape, Enter and the access keys as a user presses them in the box.
TEST_F(AboutBox, KeysOfTheBox) {
  Form->Show();
  QWidget* Ok = platform::WidgetOf(*Form->cgColorBtn1);
  QWidget* Settings = platform::WidgetOf(*Form->cgColorBtn2);
  // A key press goes to the focused widget first and may pass on to its parent, so Escape is tried
  // on both buttons and on the box itself.
  for (QWidget* Target : {Ok, Settings, platform::WidgetOf(*Form)})
    Type(Target, Qt::Key_Escape, "\x1b");
  EXPECT_TRUE(Form->Visible());
  EXPECT_EQ(Form->ModalResult(), platform::mrNone);
  // The ampersand must reach Qt's own button text, because Qt takes the access key from it: Alt+O
  // and Alt+S.
  EXPECT_EQ(static_cast<QPushButton*>(Ok)->text(), "&Ok");
  EXPECT_EQ(static_cast<QPushButton*>(Settings)->text(), "&Settings");
  Type(Ok, Qt::Key_Return, "\r");
  EXPECT_EQ(Form->ModalResult(), platform::mrOk);
  EXPECT_FALSE(Form->Visible());
}

// Configure mode lasts as long as its About box: Escape must not end it,
// "Ok" does.
TEST(ConfigureMode, EscapeDoesNotEndIt) {
  bool OpenAfterEscape = false;
  // Set up before RunConfigure, which blocks until the box closes; the timer fires inside the
  // box's own event loop.
  QTimer::singleShot(0, [&] {
    auto* About = dynamic_cast<TForm1*>(platform::ControlOf(QApplication::activeModalWidget()));
    ASSERT_NE(About, nullptr);
    QWidget* Window = platform::WidgetOf(*About);
    // Escape goes where a real key press would arrive, and to the window itself if nothing in it
    // has the focus.
    Type(Window->focusWidget() ? Window->focusWidget() : Window, Qt::Key_Escape, "\x1b");
    // Looked at once the loop has run again; a box that Escape closed has
    // ended configure mode by then and this never runs.
    QTimer::singleShot(0, Window, [&OpenAfterEscape, About] {
      OpenAfterEscape = About->Visible();
      About->cgColorBtn1->Click();
    });
    // Ends the box after 30 seconds so that a failure can't hang the run. Window is the context,
    // so the timer goes away with the box when "Ok" works.
    QTimer::singleShot(30000, Window, [About] {
      ADD_FAILURE() << "the About box stayed open after \"Ok\"";
      About->SetModalResult(platform::mrCancel);
    });
  });
  EXPECT_EQ(RunConfigure(TSettingsValues{}), 0);
  EXPECT_TRUE(OpenAfterEscape);
}

// The colour button behaves as a push button in every other respect.
TEST(ColourButton, ClicksByMouseKeyboardAndRoles) {
  platform::TDialog Dialog;
  auto* Button = Dialog.Add<TcgColorBtn>("Button");
  QWidget* Widget = platform::WidgetOf(*Button);
  int Clicks = 0;
  Button->OnClick = [&] { ++Clicks; };
  Dialog.Show();
  // Activation and focus have to be processed before the events below, because FocusedLook is
  // checked later in this test.
  Widget->activateWindow();
  Button->SetFocus();
  QApplication::processEvents();
  const QPointF At(10, 10);
  auto Mouse = [&](QEvent::Type Type) {
    QMouseEvent Event(Type, At, Widget->mapToGlobal(At), Qt::LeftButton,
                      Type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(Widget, &Event);
  };
  Mouse(QEvent::MouseButtonPress);
  Mouse(QEvent::MouseButtonRelease);
  // Qt delivers the second press of a quick pair as a double click. It must count like a plain
  // press, which makes two clicks and not one.
  Mouse(QEvent::MouseButtonDblClick);
  Mouse(QEvent::MouseButtonRelease);
  EXPECT_EQ(Clicks, 2);

  // The space bar presses the button on key down and clicks on key up, so both events are needed.
  QKeyEvent Press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " ");
  QKeyEvent Release(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, " ");
  QApplication::sendEvent(Widget, &Press);
  QApplication::sendEvent(Widget, &Release);
  EXPECT_EQ(Clicks, 3);

  EXPECT_TRUE(Button->FocusedLook());
  // A button with a modal result passes it to its dialog when clicked, and that closes the dialog.
  Button->SetModalResult(platform::mrOk);
  Button->Click();
  EXPECT_EQ(Dialog.ModalResult(), platform::mrOk);
  EXPECT_FALSE(Dialog.Visible());
}

TEST(ColourButton, DrawsPressedAndDisabledLooks) {
  platform::TDialog Parent;
  auto* Button = Parent.Add<TcgColorBtn>("Button");
  auto* Widget = static_cast<QPushButton*>(platform::WidgetOf(*Button));
  Button->SetColor(49408);
  // grab renders the widget into an image, so the button's looks can be read without showing the
  // dialog.
  auto Shot = [&] { return Widget->grab().toImage(); };
  const QImage Up = Shot();
  EXPECT_EQ(Up.pixelColor(0, 0), QColor(96, 255, 96));
  EXPECT_EQ(Up.pixel(74, 24), QApplication::palette().color(QPalette::Shadow).rgb());
  Widget->setDown(true);
  const QImage Down = Shot();
  // Pressed, the corner turns from the light shade to the dark one, while one pixel further in
  // lies the face colour, green 193.
  EXPECT_EQ(Down.pixelColor(0, 0), QColor(0, 127, 0));
  EXPECT_EQ(Down.pixelColor(1, 1), QColor(0, 193, 0));
  Widget->setDown(false);
  Button->SetCaption("&Ok");
  Button->SetEnabled(false);
  const QImage Disabled = Shot();
  bool Light = false, Dark = false;
  // An etched caption is drawn in both shades. The search keeps three pixels away from the left
  // and top edges, since the border uses the light shade too and would satisfy the check without
  // any caption.
  for (int Y = 3; Y < 22; ++Y)
    for (int X = 3; X < 72; ++X) {
      Light |= Disabled.pixelColor(X, Y) == QColor(96, 255, 96);
      Dark |= Disabled.pixelColor(X, Y) == QColor(0, 127, 0);
    }
  EXPECT_TRUE(Light && Dark) << "the caption is not etched";
}

// The face is painted through the device context: the gradient, with its
// bevel, under the panel's children.
TEST(GradientPanel, PaintsTheFaceOfTheComputation) {
  platform::TDialog Parent;
  auto* Panel = Parent.Add<TcgGradientPanel>("Panel");
  Panel->SetBounds(0, 0, 40, 30);
  Panel->SetStartColour(platform::RGB(0, 128, 0));
  Panel->SetBorderThickness(4);
  // The panel is painted first and the expected picture is then computed from a TGradientFace with
  // the same size, colour and border. The settings must be changed in both places together.
  const platform::TBitmap32 Painted = Panel->PaintToBitmap();
  TGradientFace Face;
  Face.SetStartColour(platform::RGB(0, 128, 0));
  Face.SetBorderThickness(4);
  platform::TBitmap32 Want(40, 30);
  Face.Paint(40, 30, [&](const TGradientCache& Cache) {
    for (int Y = 0; Y < 30; ++Y)
      for (int X = 0; X < 40; ++X) {
        // The cache stores a pixel as blue, green, red, so the bytes are taken in reverse.
        const uint8_t* P = Cache.Pixel(X, Y);
        Want.SetPixel(X, Y, platform::RGBPixel(P[2], P[1], P[0]));
      }
  });
  EXPECT_TRUE(platform::testkit::SamePixels(Painted, Want, "gradient-panel"));
}

}  // namespace
}  // namespace thezelmor
