#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QTabBar>
#include <QTabWidget>
#include <string>
#include <vector>

#include "platform/qt/ControlWidget.h"
#include "thezelmor/ui/SettingsForm.h"

namespace thezelmor {
namespace {

using settings::TPlace;

void Press(QWidget* Target, Qt::Key Key, const QString& Text,
           Qt::KeyboardModifiers Modifiers = Qt::NoModifier) {
  QKeyEvent Down(QEvent::KeyPress, Key, Modifiers, Text);
  QApplication::sendEvent(Target, &Down);
  QKeyEvent Up(QEvent::KeyRelease, Key, Modifiers, Text);
  QApplication::sendEvent(Target, &Up);
}

std::string CaptionOf(const platform::TControl& Control) {
  if (auto* C = dynamic_cast<const platform::TButton*>(&Control)) return C->Caption();
  if (auto* C = dynamic_cast<const platform::TGroupBox*>(&Control)) return C->Caption();
  if (auto* C = dynamic_cast<const platform::TCheckBox*>(&Control)) return C->Caption();
  if (auto* C = dynamic_cast<const platform::TRadioButton*>(&Control)) return C->Caption();
  if (auto* C = dynamic_cast<const platform::TLabel*>(&Control)) return C->Caption();
  if (auto* C = dynamic_cast<const platform::TEdit*>(&Control)) return C->Text();
  if (auto* C = dynamic_cast<const platform::TTabSheet*>(&Control)) return C->Caption();
  return "";
}

// A shown dialog that counts the presses of its buttons.
struct TShownSettings {
  TSettings Dialog;
  int Defaults = 0;
  TShownSettings() {
    Dialog.Button1->OnClick = [this] {
      ++Defaults;
      Dialog.Button1Click();
    };
    Dialog.Show();
    QApplication::setActiveWindow(platform::WidgetOf(Dialog));
  }
};

TEST(SettingsDialog, ControlsFollowTheLayout) {
  TSettings Dialog;
  EXPECT_EQ(Dialog.ClientWidth(), settings::CLIENT_WIDTH);
  EXPECT_EQ(Dialog.ClientHeight(), settings::CLIENT_HEIGHT);
  EXPECT_EQ(Dialog.Caption(), settings::CAPTION);
  EXPECT_NE(Dialog.BorderStyle(), platform::bsNone);
  for (const TPlace& P : settings::CONTROLS) {
    SCOPED_TRACE(P.Name);
    const platform::TControl* Control = Dialog.FindControl(P.Name);
    ASSERT_NE(Control, nullptr);
    EXPECT_EQ(Control->Parent()->Name(), P.Parent ? P.Parent : "");
    EXPECT_EQ(CaptionOf(*Control), P.Caption);
    // Every control carries the dialog's font.
    EXPECT_EQ(Control->Font().Height, -settings::FONT_HEIGHT);
    EXPECT_EQ(Control->Font().Weight, platform::FW_NORMAL);
    if (P.Kind == settings::kPage) continue;
    EXPECT_EQ(Control->Left(), P.Left);
    EXPECT_EQ(Control->Top(), P.Top);
    if (P.Height > 0) {
      EXPECT_EQ(Control->Width(), P.Width);
      EXPECT_EQ(Control->Height(), P.Height);
    } else {
      // A label that sizes itself fits its caption on one line.
      EXPECT_GT(Control->Width(), 0);
      EXPECT_GT(Control->Height(), 0);
      EXPECT_LT(Control->Height(), 2 * settings::FONT_HEIGHT);
    }
    if (auto* Label = dynamic_cast<const platform::TLabel*>(Control)) {
      EXPECT_EQ(Label->WordWrap(), P.Height > 0);
    }
    if (auto* Edit = dynamic_cast<const platform::TEdit*>(Control)) {
      EXPECT_EQ(Edit->MaxLength(), P.Max);
    }
    if (auto* TrackBar = dynamic_cast<const platform::TTrackBar*>(Control)) {
      EXPECT_EQ(TrackBar->Min(), P.Min);
      EXPECT_EQ(TrackBar->Max(), P.Max);
      EXPECT_EQ(TrackBar->Frequency(), P.Frequency);
    }
  }
  // The member names are the layout's.
  EXPECT_EQ(Dialog.Edit3->Name(), "Edit3");
  EXPECT_EQ(Dialog.Panel2->Name(), "Panel2");
  EXPECT_EQ(Dialog.TabbedNotebook1->PageCount(), 3);
  EXPECT_EQ(Dialog.TabbedNotebook1->ActivePage(), Dialog.IntroPage);
  EXPECT_TRUE(Dialog.RadioButton4->Checked());
  EXPECT_TRUE(Dialog.RadioButton2->Checked());
  EXPECT_FALSE(Dialog.RadioButton1->Checked() || Dialog.RadioButton3->Checked() ||
               Dialog.RadioButton5->Checked());
  // No button takes Enter or Escape for the dialog as a whole.
  for (const platform::TButton* Button :
       {Dialog.Button1, Dialog.Button2, Dialog.Button3, Dialog.Button4, Dialog.Button5})
    EXPECT_FALSE(Button->Default() || Button->Cancel() || Button->ModalResult()) << Button->Name();
}

// Tab visits the buttons first, then the notebook and the controls of the
// page it shows, in the layout's order.
TEST(SettingsDialog, TabOrderFollowsTheLayout) {
  TSettings Dialog;
  for (platform::TTabSheet* Page : {Dialog.IntroPage, Dialog.CodePage, Dialog.PowerPage}) {
    SCOPED_TRACE(Page->Name());
    Dialog.TabbedNotebook1->SetActivePage(Page);
    std::vector<std::string> Visited;
    for (const platform::TControl* Control : Dialog.TabOrderList())
      Visited.push_back(Control->Name());
    std::vector<std::string> Want;
    for (const TPlace& P : settings::CONTROLS) {
      const platform::TControl* Control = Dialog.FindControl(P.Name);
      bool OnPage = true;
      for (const platform::TControl* C = Control; C; C = C->Parent())
        if (dynamic_cast<const platform::TTabSheet*>(C)) OnPage = C == Page;
      const bool Focusable = P.Kind != settings::kPage && P.Kind != settings::kGroup &&
                             P.Kind != settings::kLabel && P.Kind != settings::kSwatch;
      if (Focusable && OnPage) Want.push_back(P.Name);
    }
    EXPECT_EQ(Visited, Want);
  }
}

// The three tabs fit the notebook's width side by side.
TEST(SettingsDialog, TabsFitSideBySide) {
  TSettings Dialog;
  Dialog.Show();
  auto* Notebook = static_cast<QTabWidget*>(platform::WidgetOf(*Dialog.TabbedNotebook1));
  const QTabBar* Bar = Notebook->tabBar();
  EXPECT_TRUE(Dialog.TabbedNotebook1->CompactTabs());
  EXPECT_LE(Bar->tabRect(Bar->count() - 1).right(), Notebook->width());
  EXPECT_EQ(Bar->tabRect(0).top(), Bar->tabRect(2).top());
}

// Escape anywhere and Enter in a control that is no button leave the dialog
// open and the controls as they were, even after a button had the focus.
TEST(SettingsDialog, EnterAndEscapeHaveNoMeaningForTheDialog) {
  TShownSettings S;
  TSettings& D = S.Dialog;
  D.TrackBar1->SetPosition(2);
  for (platform::TControl* Button : {D.Button1, D.Button2, D.Button3}) Button->SetFocus();
  for (platform::TControl* Target : std::vector<platform::TControl*>{D.Edit1, D.Button2, D.Edit2}) {
    SCOPED_TRACE(Target->Name());
    Target->SetFocus();
    Press(platform::WidgetOf(*Target), Qt::Key_Escape, "\x1b");
    if (dynamic_cast<platform::TEdit*>(Target))
      Press(platform::WidgetOf(*Target), Qt::Key_Return, "\r");
    EXPECT_TRUE(D.Visible());
    EXPECT_EQ(D.ModalResult(), platform::mrNone);
  }
  // The same keys passed on to the dialog while the edit has the focus.
  Press(platform::WidgetOf(D), Qt::Key_Escape, "\x1b");
  Press(platform::WidgetOf(D), Qt::Key_Return, "\r");
  EXPECT_TRUE(D.Visible());
  EXPECT_EQ(S.Defaults, 0);
  EXPECT_EQ(D.TrackBar1->Position(), 2);
  // Enter presses the button that has the focus.
  D.Button1->SetFocus();
  Press(platform::WidgetOf(*D.Button1), Qt::Key_Return, "\r");
  EXPECT_EQ(S.Defaults, 1);
  EXPECT_EQ(D.TrackBar1->Position(), 7);
  D.Button3->SetFocus();
  Press(platform::WidgetOf(*D.Button3), Qt::Key_Return, "\r");
  EXPECT_EQ(D.ModalResult(), platform::mrCancel);
  EXPECT_FALSE(D.Visible());
}

// The swatches show the working copy's colours from the low byte of each
// part, each time the dialog is shown.
TEST(SettingsDialog, SwatchesShowTheWorkingColours) {
  TSettings Dialog;
  Dialog.CodeColour = {0x150, 2, 3};
  Dialog.HighlightColour = {4, 5, 0x1FF};
  Dialog.Show();
  EXPECT_EQ(Dialog.Panel1->Color(), platform::RGB(0x50, 2, 3));
  EXPECT_EQ(Dialog.Panel2->Color(), platform::RGB(4, 5, 0xFF));
}

}  // namespace
}  // namespace thezelmor
