#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QSlider>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <optional>
#include <set>

#include "platform/Controls.h"
#include "platform/Shell.h"
#include "platform/qt/ControlWidget.h"

namespace platform {
namespace {

void PressKey(const TControl& Target, Qt::Key Key, Qt::KeyboardModifiers Modifiers = {}) {
  QKeyEvent Press(QEvent::KeyPress, Key, Modifiers);
  QApplication::sendEvent(WidgetOf(Target), &Press);
}

// Runs Answer on the first modal dialog that opens while Show runs.
void AnswerModal(const std::function<void(QWidget*)>& Answer, const std::function<void()>& Show) {
  QTimer Timer;
  QObject::connect(&Timer, &QTimer::timeout, [&] {
    if (QWidget* Modal = QApplication::activeModalWidget()) {
      Timer.stop();
      Answer(Modal);
    }
  });
  Timer.start(10);
  Show();
}

QColor ColourOf(TColorRef C) {
  return QColor(GetRValue(C), GetGValue(C), GetBValue(C));
}

// A dialog with an edit and the usual two buttons.
struct TOkCancel {
  TDialog Dialog;
  TEdit* Edit = Dialog.Add<TEdit>("Edit");
  TButton* Ok = Dialog.Add<TButton>("Ok");
  TButton* Cancel = Dialog.Add<TButton>("Cancel");
  TOkCancel() {
    Dialog.SetClientSize(200, 100);
    Edit->SetBounds(8, 8, 100, 21);
    Ok->SetBounds(8, 60, 75, 25);
    Cancel->SetBounds(100, 60, 75, 25);
    Ok->SetModalResult(mrOk);
    Cancel->SetModalResult(mrCancel);
  }
};

// What the user sees of bytes that are no UTF-8: their letters as
// Windows-1252 reads them. (The bytes themselves read back unchanged until
// edited; the conformance suite checks that on every backend.)
TEST(Edit, BytesThatAreNoUtf8ShowAsTheirLetters) {
  TDialog Dialog;
  auto* Edit = Dialog.Add<TEdit>("Edit");
  Edit->SetText("J\xF6rg M\xFCller");
  EXPECT_EQ(qobject_cast<QLineEdit*>(WidgetOf(*Edit))->text(), QString::fromUtf8("Jörg Müller"));
}

// Characters an input method commits pass the key filter first and the
// length limit after it, as typed and pasted ones do (the conformance
// suite checks those); a character beyond the Basic Multilingual Plane is
// heard once, as the stand-in.
TEST(Edit, CommittedTextPassesTheKeyFilterBeforeTheLimit) {
  const QString Grin = QString::fromUtf8("\xF0\x9F\x98\x80");
  const auto DigitsOnly = [](char16_t& Key) {
    if (Key < u'0' || Key > u'9') Key = 0;
  };
  const auto Upper = [](char16_t& Key) {
    if (Key >= u'a' && Key <= u'z') Key = char16_t(Key - u'a' + u'A');
  };
  const struct {
    const char* Name;
    std::function<void(char16_t&)> Filter;
    int MaxLength;
    QString Input;
    std::string Expected;
  } Cases[] = {
      {"letters are dropped without a limit", DigitsOnly, 0, "a1b2", "12"},
      {"the limit counts kept characters", DigitsOnly, 3, "a1b2c3d4", "123"},
      {"characters may be changed", Upper, 0, "ab", "AB"},
      {"beyond the plane, refused by digits only", DigitsOnly, 0, "1" + Grin, "1"},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    TDialog Dialog;
    auto* Edit = Dialog.Add<TEdit>("Edit");
    Edit->SetMaxLength(Case.MaxLength);
    std::u16string Seen;
    Edit->OnKeyPress = [&](char16_t& Key) {
      Seen += Key;
      if (Case.Filter) Case.Filter(Key);
    };
    Dialog.Show();
    Edit->SetFocus();
    QInputMethodEvent Commit;
    Commit.setCommitString(Case.Input);
    QApplication::sendEvent(WidgetOf(*Edit), &Commit);
    EXPECT_EQ(Edit->Text(), Case.Expected);
    EXPECT_EQ(Seen.find(char16_t(0xD83D)), std::u16string::npos);
    EXPECT_EQ(Seen.find(OUTSIDE_BMP_KEY) != std::u16string::npos, Case.Input.contains(Grin));
  }
}

// What the user sees in a memo, written as the user would.
void ShowInMemo(TMemo& Memo, const QString& Text) {
  static_cast<QPlainTextEdit*>(WidgetOf(Memo))->setPlainText(Text);
}

TEST(Memo, CarriageReturnsAndLineFeedsAllBreakLines) {
  const struct {
    QString Shown;
    std::vector<std::string> Lines;
  } Cases[] = {
      {"", {}},
      {"one", {"one"}},
      {"one\n", {"one"}},
      {"\n", {""}},
      {"a\r\nb\rc\nd", {"a", "b", "c", "d"}},
      {"a\n\nb\r\n", {"a", "", "b"}},
      {"a\r\n\r\n", {"a", ""}},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Shown.toStdString());
    TDialog Dialog;
    auto* Memo = Dialog.Add<TMemo>("Memo");
    ShowInMemo(*Memo, Case.Shown);
    EXPECT_EQ(Memo->Lines(), Case.Lines);
  }
}

// Lines the user leaves alone read back as the bytes they were set from,
// even when those are no valid UTF-8; edited lines read back as UTF-8.
TEST(Memo, UntouchedLinesKeepTheirBytes) {
  const std::string Latin1 = "J\xF6rg";
  const std::string Shown = "J\xC3\xB6rg";
  const struct {
    const char* Name;
    std::vector<std::string> Set;
    QString Edited;  // empty: left alone
    std::vector<std::string> Expected;
  } Cases[] = {
      {"left alone", {Latin1, "plain"}, "", {Latin1, "plain"}},
      {"an empty last line is no line", {"plain", Latin1, ""}, "", {"plain", Latin1}},
      {"another line edited",
       {Latin1, "plain"},
       QString::fromStdString(Shown) + "\nchanged",
       {Latin1, "changed"}},
      {"the line itself edited", {Latin1}, QString::fromStdString(Shown) + "!", {Shown + "!"}},
      {"lines moved keep their bytes",
       {Latin1, "plain"},
       "plain\n" + QString::fromStdString(Shown),
       {"plain", Latin1}},
      {"a line with a break in it stays two", {"a\nb"}, "", {"a", "b"}},
      {"nothing set", {}, "", {}},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    TDialog Dialog;
    auto* Memo = Dialog.Add<TMemo>("Memo");
    Memo->SetLines(Case.Set);
    if (!Case.Edited.isEmpty()) ShowInMemo(*Memo, Case.Edited);
    EXPECT_EQ(Memo->Lines(), Case.Expected);
  }
  // The lines show letters: UTF-8 as it is, other bytes as Windows-1252.
  TDialog Dialog;
  auto* Memo = Dialog.Add<TMemo>("Memo");
  Memo->SetLines({Latin1, "Zo\xC3\xAB"});
  EXPECT_EQ(static_cast<QPlainTextEdit*>(WidgetOf(*Memo))->toPlainText(),
            QString::fromUtf8("Jörg\nZoë"));
}

// The keys' choices are the conformance suite's; here the toolkit's own
// signal of a choice, which also comes for the item already selected.
TEST(ComboBox, PickingTheSelectedItemIsAChoiceAllTheSame) {
  TDialog Dialog;
  auto* Box = Dialog.Add<TComboBox>("Box");
  for (const char* Item : {"800 × 600", "1024 × 768", "1280 × 1024"}) Box->AddItem(Item);
  int Changes = 0;
  Box->OnChange = [&] { ++Changes; };
  Box->SetItemIndex(2);
  EXPECT_EQ(Changes, 0);
  EXPECT_EQ(Box->Text(), "1280 × 1024");
  emit static_cast<QComboBox*>(WidgetOf(*Box))->activated(2);
  EXPECT_EQ(Changes, 1);
  EXPECT_EQ(Box->ItemIndex(), 2);
  EXPECT_FALSE(static_cast<QComboBox*>(WidgetOf(*Box))->isEditable());
}

// The columns (or, upright, the rows) of Image, in order along the track
// bar, that hold Colour in any of the lines across it from First to Last.
std::set<int> Along(const QImage& Image, bool Horizontal, const QColor& Colour, int First,
                    int Last) {
  std::set<int> Found;
  const int Length = Horizontal ? Image.width() : Image.height();
  for (int A = 0; A < Length; ++A)
    for (int C = First; C <= Last; ++C)
      if (Image.pixelColor(Horizontal ? A : C, Horizontal ? C : A) == Colour) Found.insert(A);
  return Found;
}

// Lines across the track bar holding Colour anywhere along it.
std::vector<int> Across(const QImage& Image, bool Horizontal, const QColor& Colour) {
  std::vector<int> Found;
  const int Length = Horizontal ? Image.height() : Image.width();
  for (int C = 0; C < Length; ++C)
    if (!Along(Image, Horizontal, Colour, C, C).empty()) Found.push_back(C);
  return Found;
}

// With its selection shown, a track bar's band spans the selected values
// exactly: from the tick of the first to the tick of the last.
TEST(TrackBar, TheBandSpansTheSelectionFromTickToTick) {
  for (const TTrackBarOrientation Orientation : {trHorizontal, trVertical}) {
    const bool Horizontal = Orientation == trHorizontal;
    SCOPED_TRACE(Horizontal ? "flat" : "upright");
    TDialog Dialog;
    auto* Bar = Dialog.Add<TTrackBar>("Bar");
    Bar->SetOrientation(Orientation);
    if (Horizontal)
      Bar->SetBounds(0, 0, 174, 38);
    else
      Bar->SetBounds(0, 0, 38, 174);
    Bar->SetRange(0, 10);
    Bar->SetFrequency(1);
    Bar->SetShowSelRange(true);
    Bar->SetPosition(10);
    const QPalette Palette = WidgetOf(*Bar)->palette();
    const QColor Band = Palette.color(QPalette::Active, QPalette::Highlight);
    const QColor Tick = Palette.color(QPalette::Active, QPalette::WindowText);
    Dialog.Show();

    const auto BandAndTicks = [&](int Start, int End) {
      Bar->SetSelection(Start, End);
      EXPECT_EQ(Bar->SelStart(), Start);
      EXPECT_EQ(Bar->SelEnd(), End);
      const QImage Shown = WidgetOf(*Bar)->grab().toImage();
      const std::vector<int> BandLines = Across(Shown, Horizontal, Band);
      const std::vector<int> TickLines = Across(Shown, Horizontal, Tick);
      EXPECT_EQ(BandLines.size(), 5u);
      EXPECT_GE(TickLines.size(), 3u);
      if (BandLines.empty() || TickLines.size() < 3)
        return std::pair<std::set<int>, std::set<int>>{};
      // The line beside the handle where every tick mark shows.
      const int TickLine = TickLines.front();
      return std::pair{Along(Shown, Horizontal, Band, BandLines.front(), BandLines.back()),
                       Along(Shown, Horizontal, Tick, TickLine, TickLine)};
    };

    auto [BandAt, TicksAt] = BandAndTicks(2, 5);
    ASSERT_EQ(TicksAt.size(), 11u);
    const std::vector<int> Ticks(TicksAt.begin(), TicksAt.end());
    // Upright, the minimum is at the top: tick i is value i either way.
    ASSERT_FALSE(BandAt.empty());
    EXPECT_EQ(*BandAt.begin(), Ticks[2]);
    EXPECT_EQ(*BandAt.rbegin(), Ticks[5]);
    EXPECT_EQ(int(BandAt.size()), Ticks[5] - Ticks[2] + 1);

    std::tie(BandAt, TicksAt) = BandAndTicks(4, 7);
    ASSERT_FALSE(BandAt.empty());
    EXPECT_EQ(*BandAt.begin(), Ticks[4]);
    EXPECT_EQ(*BandAt.rbegin(), Ticks[7]);

    // No band for an empty selection.
    Bar->SetSelection(6, 6);
    EXPECT_TRUE(Across(WidgetOf(*Bar)->grab().toImage(), Horizontal, Band).empty());
  }
}

TEST(TrackBar, ADisabledBandLooksDifferent) {
  TDialog Dialog;
  auto* Bar = Dialog.Add<TTrackBar>("Bar");
  Bar->SetBounds(0, 0, 174, 38);
  Bar->SetRange(0, 10);
  Bar->SetShowSelRange(true);
  Bar->SetPosition(10);
  Bar->SetSelection(2, 5);
  Dialog.Show();
  const QImage Enabled = WidgetOf(*Bar)->grab().toImage();
  const QColor Band = WidgetOf(*Bar)->palette().color(QPalette::Active, QPalette::Highlight);
  const std::vector<int> Lines = Across(Enabled, true, Band);
  ASSERT_FALSE(Lines.empty());
  const int Column = *Along(Enabled, true, Band, Lines.front(), Lines.front()).begin();
  Bar->SetEnabled(false);
  const QImage Disabled = WidgetOf(*Bar)->grab().toImage();
  EXPECT_NE(Disabled.pixelColor(Column, Lines.front()), Band);
  EXPECT_TRUE(Across(Disabled, true, Band).empty());
}

// A track bar that does not show its selection is the toolkit's own slider.
TEST(TrackBar, WithoutTheSelectionItLooksAsTheToolkitsSlider) {
  TDialog Dialog;
  auto* Bar = Dialog.Add<TTrackBar>("Bar");
  Bar->SetBounds(0, 0, 174, 38);
  Bar->SetRange(0, 10);
  Bar->SetFrequency(2);
  Bar->SetPosition(4);
  Bar->SetSelection(2, 6);
  auto* Plain = new QSlider(Qt::Horizontal, WidgetOf(Dialog));
  Plain->setGeometry(0, 40, 174, 38);
  Plain->setRange(0, 10);
  Plain->setTickPosition(QSlider::TicksBelow);
  Plain->setTickInterval(2);
  Plain->setValue(4);
  Plain->setPageStep(2);
  // The style keeps parts of a slider it has drawn, and the first drawing
  // differs in small ways from the later ones.
  Plain->grab();
  EXPECT_EQ(WidgetOf(*Bar)->grab().toImage(), Plain->grab().toImage());
}

// Bevels draw only their edges, in the scheme's highlight and shadow; the
// parent's colour shows within.
TEST(Bevels, EdgesAndCornersOfBevelsAndPanels) {
  enum TKind { Frame, Panel };
  const char L = 'L', D = 'D', P = 'P';  // light, dark, parent
  const struct {
    const char* Name;
    TKind Kind;
    TBevelCut Outer, Inner;
    // Top left, top right, bottom left, bottom right of the outer ring;
    // the same one pixel in; then the middle.
    const char* Expected;
  } Cases[] = {
      {"lowered frame", Frame, bvLowered, bvNone, "DLLL/LDDD/P"},
      {"raised frame", Frame, bvRaised, bvNone, "LDDD/DLLL/P"},
      {"panel lowered outside, raised inside", Panel, bvLowered, bvRaised, "DLLL/LDDD/P"},
      {"panel raised outside, lowered inside", Panel, bvRaised, bvLowered, "LDDD/DLLL/P"},
      {"panel lowered alone", Panel, bvLowered, bvNone, "DLLL/PPPP/P"},
  };
  const QColor Light = ColourOf(SysColor(clBtnHighlight));
  const QColor Dark = ColourOf(SysColor(clBtnShadow));
  const QColor Parent(10, 200, 30);
  ASSERT_NE(Light, Dark);
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    TDialog Dialog;
    Dialog.SetClientSize(20, 20);
    Dialog.SetColor(RGB(10, 200, 30));
    TControl* Control;
    if (Case.Kind == Frame) {
      auto* Bevel = Dialog.Add<TBevel>("Bevel");
      Bevel->SetStyle(Case.Outer);
      EXPECT_EQ(Bevel->Style(), Case.Outer);
      Control = Bevel;
    } else {
      auto* Panel = Dialog.Add<TPanel>("Panel");
      Panel->SetBevels(Case.Outer, Case.Inner);
      Control = Panel;
    }
    Control->SetBounds(3, 4, 9, 8);
    Dialog.Show();
    const QImage Shown = WidgetOf(Dialog)->grab().toImage();
    const auto At = [&](int X, int Y) {
      const QColor C = Shown.pixelColor(3 + X, 4 + Y);
      return C == Light ? L : C == Dark ? D : C == Parent ? P : '?';
    };
    const std::string Seen = {At(0, 0), At(8, 0), At(0, 7), At(8, 7), '/',     At(1, 1),
                              At(7, 1), At(1, 6), At(7, 6), '/',      At(4, 4)};
    EXPECT_EQ(Seen, Case.Expected);
  }
}

TEST(Bevels, AFrameIsAnEngravedBox) {
  TDialog Dialog;
  Dialog.SetClientSize(20, 20);
  Dialog.SetColor(RGB(10, 200, 30));
  auto* Bevel = Dialog.Add<TBevel>("Bevel");
  Bevel->SetBounds(0, 0, 8, 6);
  Dialog.Show();
  const QImage Shown = WidgetOf(Dialog)->grab().toImage();
  const QColor Light = ColourOf(SysColor(clBtnHighlight));
  const QColor Dark = ColourOf(SysColor(clBtnShadow));
  const QColor Parent(10, 200, 30);
  // A dark box one pixel smaller, a light box one pixel down and right.
  const char* Rows[] = {"DDDDDDDL",  //
                        "DLLLLLDL",  //
                        "DLPPPPDL",  //
                        "DLPPPPDL",  //
                        "DDDDDDDL",  //
                        "LLLLLLLL"};
  for (int Y = 0; Y < 6; ++Y) {
    std::string Row;
    for (int X = 0; X < 8; ++X) {
      const QColor C = Shown.pixelColor(X, Y);
      Row += C == Light ? 'L' : C == Dark ? 'D' : C == Parent ? 'P' : '?';
    }
    EXPECT_EQ(Row, Rows[Y]) << "row " << Y;
  }
}

TEST(SpeedButton, TheGlyphsLowerLeftColourIsTransparentAndClickRuns) {
  TDialog Dialog;
  auto* Button = Dialog.Add<TSpeedButton>("Button");
  Button->SetBounds(0, 0, 23, 22);
  TBitmap32 Glyph(16, 16);
  Glyph.Fill(RGBPixel(255, 0, 255));
  Glyph.FillRect({4, 4, 12, 12}, RGBPixel(0, 120, 0));
  Button->SetGlyph(Glyph);
  int Clicks = 0;
  Button->OnClick = [&] { ++Clicks; };
  Button->Click();
  EXPECT_EQ(Clicks, 1);
  Dialog.Show();
  const QImage Shown = WidgetOf(*Button)->grab().toImage();
  std::set<QRgb> Colours;
  for (int Y = 0; Y < Shown.height(); ++Y)
    for (int X = 0; X < Shown.width(); ++X) Colours.insert(Shown.pixel(X, Y) & 0xFFFFFF);
  EXPECT_TRUE(Colours.count(qRgb(0, 120, 0) & 0xFFFFFF));
  EXPECT_FALSE(Colours.count(qRgb(255, 0, 255) & 0xFFFFFF));
}

// The keypad's Enter is Enter too; the keyboard's Return is the
// conformance suite's, which the neutral driver sends.
TEST(DialogKeys, TheKeypadsEnterPressesButtonsUnlessTurnedOff) {
  const struct {
    const char* Name;
    bool Enter;
    bool FocusOnButton;
    int Clicks;
  } Cases[] = {
      {"in an edit, the default button", true, false, 1},
      {"on the focused button", true, true, 1},
      {"turned off, in an edit", false, false, 0},
      {"turned off, on the focused button", false, true, 0},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    TOkCancel D;
    int Clicks = 0;
    D.Ok->OnClick = [&] { ++Clicks; };
    D.Ok->SetDefault(true);
    D.Dialog.SetEnterPressesButtons(Case.Enter);
    D.Dialog.Show();
    QApplication::setActiveWindow(WidgetOf(D.Dialog));
    TControl* Target = Case.FocusOnButton ? static_cast<TControl*>(D.Ok) : D.Edit;
    Target->SetFocus();
    PressKey(*Target, Qt::Key_Enter);
    EXPECT_EQ(Clicks, Case.Clicks);
    EXPECT_EQ(D.Dialog.Visible(), Case.Clicks == 0);
  }
}

TEST(Dialog, MinimizeBoxAndBorderStyleGoTogether) {
  TDialog Dialog;
  EXPECT_FALSE(Dialog.MinimizeBox());
  Dialog.SetMinimizeBox(true);
  EXPECT_TRUE(Dialog.MinimizeBox());
  EXPECT_TRUE(WidgetOf(Dialog)->windowFlags() & Qt::WindowMinimizeButtonHint);
  EXPECT_TRUE(WidgetOf(Dialog)->windowFlags() & Qt::WindowCloseButtonHint);
  Dialog.SetBorderStyle(bsNone);
  EXPECT_EQ(Dialog.BorderStyle(), bsNone);
  Dialog.SetBorderStyle(bsSizeable);
  EXPECT_TRUE(WidgetOf(Dialog)->windowFlags() & Qt::WindowMinimizeButtonHint);
  Dialog.SetMinimizeBox(false);
  EXPECT_FALSE(WidgetOf(Dialog)->windowFlags() & Qt::WindowMinimizeButtonHint);
}

TEST(Dialog, TheIconIsTheBitmap) {
  TDialog Dialog;
  TBitmap32 Icon(32, 32);
  Icon.Fill(RGBPixel(0, 180, 60));
  Dialog.SetIcon(Icon);
  const QImage Shown = WidgetOf(Dialog)->windowIcon().pixmap(32, 32).toImage();
  EXPECT_EQ(Shown.pixelColor(16, 16), QColor(0, 180, 60));
}

TEST(Label, AWordWrappedLabelThatSizesItselfKeepsItsWidth) {
  TDialog Dialog;
  auto* Label = Dialog.Add<TLabel>("Label");
  // The width comes first here, the size fitting before the wrapping.
  Label->SetBounds(8, 8, 100, 0);
  Label->SetAutoSize(true);
  Label->SetWordWrap(true);
  Label->SetCaption("one two three four five six seven eight nine ten eleven twelve");
  const int Lines = Label->Height();
  EXPECT_EQ(Label->Width(), 100);
  Label->SetCaption("one");
  EXPECT_EQ(Label->Width(), 100);
  EXPECT_LT(Label->Height(), Lines);
  EXPECT_GT(Label->Height(), 0);
  EXPECT_GT(Lines, 2 * Label->Height());
}

TEST(StandardDialogs, MessageBoxPicturesAndLineBreaks) {
  const struct {
    TMsgDlgType Type;
    QMessageBox::Icon Icon;
  } Cases[] = {{mtCustom, QMessageBox::NoIcon},
               {mtInformation, QMessageBox::Information},
               {mtWarning, QMessageBox::Warning},
               {mtError, QMessageBox::Critical}};
  for (const auto& Case : Cases) {
    SCOPED_TRACE(int(Case.Type));
    QMessageBox::Icon Icon = QMessageBox::Question;
    QString Text;
    AnswerModal(
        [&](QWidget* Modal) {
          auto* Box = qobject_cast<QMessageBox*>(Modal);
          if (Box) {
            Icon = Box->icon();
            Text = Box->text();
          }
          Modal->close();
        },
        [&] { MessageBox(nullptr, "first\n\rsecond\nthird", "Title", Case.Type); });
    EXPECT_EQ(Icon, Case.Icon);
    EXPECT_EQ(Text, "first\nsecond\nthird");
  }
}

TEST(StandardDialogs, ChooseSaveFileAnswersThePathOrNothing) {
  QTemporaryDir Dir;
  ASSERT_TRUE(Dir.isValid());
  const std::string Folder = QFile::encodeName(Dir.path()).toStdString();
  for (const bool Accept : {true, false}) {
    SCOPED_TRACE(Accept ? "accepted" : "cancelled");
    QFileDialog::AcceptMode Mode = QFileDialog::AcceptOpen;
    QString Selected, Title;
    const std::string Chosen = Folder + "/gew\xC3\xA4hlt.7z";
    std::string Answer = "unset";
    AnswerModal(
        [&](QWidget* Modal) {
          auto* Dialog = qobject_cast<QFileDialog*>(Modal);
          if (!Dialog) {
            Modal->close();
            return;
          }
          Mode = Dialog->acceptMode();
          Selected = Dialog->selectedFiles().value(0);
          Title = Dialog->windowTitle();
          if (!Accept) {
            Dialog->reject();
            return;
          }
          Dialog->selectFile(QFile::decodeName(QByteArray::fromStdString(Chosen)));
          static_cast<QDialog*>(Dialog)->accept();
        },
        [&] { Answer = ChooseSaveFile(nullptr, "Save", Folder + "/sources.7z", "7z (*.7z)"); });
    EXPECT_EQ(Mode, QFileDialog::AcceptSave);
    EXPECT_EQ(Title, "Save");
    EXPECT_EQ(Selected, Dir.path() + "/sources.7z");
    EXPECT_EQ(Answer, Accept ? Chosen : "");
  }
}

TEST(Shell, HomeFolderIsTheHomeVariableWithoutATrailingSeparator) {
  const QByteArray Saved = qgetenv("HOME");
  const struct {
    const char* Home;
    std::string Expected;
  } Cases[] = {{"/home/j\xC3\xB6rg", "/home/j\xC3\xB6rg"}, {"/home/user/", "/home/user"}};
  for (const auto& Case : Cases) {
    qputenv("HOME", Case.Home);
    EXPECT_EQ(HomeFolder(), Case.Expected);
  }
  qputenv("HOME", Saved);
}

TEST(Shell, ProgramResourceGivesTheBytesOrNothing) {
  QFile Source(QString::fromUtf8(RESOURCE_SOURCE));
  ASSERT_TRUE(Source.open(QIODevice::ReadOnly));
  const std::optional<std::string> Found = ProgramResource("DATA", "CS");
  ASSERT_TRUE(Found.has_value());
  EXPECT_EQ(*Found, Source.readAll().toStdString());
  EXPECT_FALSE(ProgramResource("DATA", "None").has_value());
  EXPECT_FALSE(ProgramResource("OTHER", "CS").has_value());
}

}  // namespace
}  // namespace platform
