#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QKeyEvent>

#include "platform/Controls.h"
#include "platform/qt/ControlWidget.h"

namespace platform {
namespace {

void Type(const TControl& Target, Qt::Key Key, const QString& Text) {
  QWidget* Widget = WidgetOf(Target);
  QKeyEvent Press(QEvent::KeyPress, Key, Qt::NoModifier, Text);
  QApplication::sendEvent(Widget, &Press);
  QKeyEvent Release(QEvent::KeyRelease, Key, Qt::NoModifier, Text);
  QApplication::sendEvent(Widget, &Release);
}

void TypeKeys(const TControl& Target, const QString& Text) {
  for (const QChar Char : Text) Type(Target, Qt::Key_unknown, QString(Char));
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

TEST(DialogKeys, EnterPressesTheDefaultButtonAndEscapeTheCancelButton) {
  const struct {
    const char* Name;
    bool Default, Cancel;
    Qt::Key Key;
    int Result;
    bool Open;
  } Cases[] = {
      {"Enter in an edit presses the default button", true, true, Qt::Key_Return, mrOk, false},
      {"Escape presses the cancel button", true, true, Qt::Key_Escape, mrCancel, false},
      {"without a cancel button Escape does nothing", true, false, Qt::Key_Escape, mrNone, true},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    TOkCancel D;
    D.Ok->SetDefault(Case.Default);
    D.Cancel->SetCancel(Case.Cancel);
    D.Dialog.Show();
    D.Edit->SetFocus();
    Type(*D.Edit, Case.Key, Case.Key == Qt::Key_Escape ? "\x1b" : "\r");
    EXPECT_EQ(D.Dialog.ModalResult(), Case.Result);
    EXPECT_EQ(D.Dialog.Visible(), Case.Open);
  }
}

TEST(DialogKeys, TheActiveButtonFollowsTheFocus) {
  TOkCancel D;
  D.Ok->SetDefault(true);
  D.Dialog.Show();
  QApplication::setActiveWindow(WidgetOf(D.Dialog));
  D.Cancel->SetFocus();
  EXPECT_TRUE(D.Cancel->Active());
  EXPECT_FALSE(D.Ok->Active());
  // A control that is no button leaves Enter to the default button.
  D.Edit->SetFocus();
  EXPECT_FALSE(D.Cancel->Active());
  EXPECT_TRUE(D.Ok->Active());
}

// In a dialog without a default button, a button that once had the focus
// must not become one: Enter in an edit then presses nothing.
TEST(DialogKeys, AButtonThatHadTheFocusDoesNotStayTheDefault) {
  TOkCancel D;
  D.Dialog.Show();
  QApplication::setActiveWindow(WidgetOf(D.Dialog));
  D.Ok->SetFocus();
  D.Cancel->SetFocus();
  D.Edit->SetFocus();
  EXPECT_FALSE(D.Ok->Default());
  EXPECT_FALSE(D.Ok->Active());
  Type(*D.Edit, Qt::Key_Return, "\r");
  EXPECT_EQ(D.Dialog.ModalResult(), mrNone);
  EXPECT_TRUE(D.Dialog.Visible());
}

TEST(Edit, TheLimitHoldsTypingOnlyAndUntouchedBytesReadBack) {
  TDialog Dialog;
  auto* Edit = Dialog.Add<TEdit>("Edit");
  Edit->SetMaxLength(4);
  // No valid UTF-8, and longer than the limit: set, not typed.
  const std::string Bytes = "J\xF6rg M\xFCller";
  Edit->SetText(Bytes);
  Dialog.Show();
  Edit->SetFocus();
  EXPECT_EQ(Edit->Text(), Bytes);
  TypeKeys(*Edit, "x");
  EXPECT_EQ(Edit->Text(), Bytes);
  for (int I = 0; I < 8; ++I) Type(*Edit, Qt::Key_Backspace, "\b");
  TypeKeys(*Edit, "abc");
  // Three characters are left; typing fills up to the limit, and the text
  // reads back as UTF-8.
  EXPECT_EQ(Edit->Text(), "J\xEF\xBF\xBDra");
}

TEST(PaintBox, PaintsThroughTheDeviceContext) {
  TDialog Dialog;
  auto* Box = Dialog.Add<TPaintBox>("Box");
  Box->SetBounds(0, 0, 20, 10);
  Box->OnPaint = [](TDeviceContext& DC) {
    DC.SelectObject(CreatePen(psClear, 1, 0));
    DC.SelectObject(CreateSolidBrush(RGB(0, 0, 255)));
    DC.Rectangle(0, 0, 21, 11);
    DC.SelectObject(CreateSolidBrush(RGB(255, 0, 0)));
    DC.Rectangle(5, 2, 11, 9);
  };
  const TBitmap32 Painted = Box->PaintToBitmap();
  ASSERT_EQ(Painted.Width(), 20);
  EXPECT_EQ(Painted.Pixel(0, 0), RGBPixel(0, 0, 255));
  EXPECT_EQ(Painted.Pixel(5, 2), RGBPixel(255, 0, 0));
  EXPECT_EQ(Painted.Pixel(10, 8), RGBPixel(0, 0, 255));
  // The screen shows what the context drew.
  const QImage Shown = WidgetOf(*Box)->grab().toImage();
  EXPECT_EQ(Shown.pixelColor(7, 4), QColor(255, 0, 0));
  EXPECT_EQ(Shown.pixelColor(19, 9), QColor(0, 0, 255));
}

TEST(TabOrder, FollowsCreationAndSkipsWhatTabCannotReach) {
  TDialog Dialog;
  auto* Panel = Dialog.Add<TPanel>("Panel");
  Dialog.Add<TButton>("First");
  Panel->Add<TCheckBox>("OnPanel");
  Dialog.Add<TLabel>("Label");
  Dialog.Add<TEdit>("Hidden")->SetVisible(false);
  Dialog.Add<TEdit>("Disabled")->SetEnabled(false);
  Dialog.Add<TTrackBar>("Last");
  std::vector<std::string> Names;
  for (const TControl* Control : Dialog.TabOrderList()) Names.push_back(Control->Name());
  EXPECT_EQ(Names, (std::vector<std::string>{"First", "OnPanel", "Last"}));
}

}  // namespace
}  // namespace platform
