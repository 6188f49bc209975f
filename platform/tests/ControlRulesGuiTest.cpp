// The dialog's rules on real controls of whichever backend runs the test:
// its source uses the platform's controls alone, so each backend (and one
// without windows) answers the same table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ControlRules.h"
#include "platform/Controls.h"

namespace platform {
namespace {

std::vector<std::string> Names(const std::vector<TControl*>& Controls) {
  std::vector<std::string> Result;
  for (const TControl* Control : Controls) Result.push_back(Control->Name());
  return Result;
}

// Every kind of control, some out of reach of Tab.
struct TEveryKind {
  // Members are initialised in the order they are declared, so Dialog has to come first, and Group
  // and Pages before the controls made inside them. This order is also the creation order the tab
  // tests expect; moving a line changes their results.
  TDialog Dialog;
  TEdit* Edit = Dialog.Add<TEdit>("Edit");
  TSpeedButton* Speed = Dialog.Add<TSpeedButton>("Speed");
  TLabel* Label = Dialog.Add<TLabel>("Label");
  TPanel* Panel = Dialog.Add<TPanel>("Panel");
  TButton* Ok = Dialog.Add<TButton>("Ok");
  TCheckBox* Check = Dialog.Add<TCheckBox>("Check");
  TGroupBox* Group = Dialog.Add<TGroupBox>("Group");
  TRadioButton* Radio = Group->Add<TRadioButton>("Radio");
  TMemo* Memo = Dialog.Add<TMemo>("Memo");
  TComboBox* Combo = Dialog.Add<TComboBox>("Combo");
  TTrackBar* Track = Dialog.Add<TTrackBar>("Track");
  TBevel* Bevel = Dialog.Add<TBevel>("Bevel");
  TImage* Image = Dialog.Add<TImage>("Image");
  TPaintBox* Paint = Dialog.Add<TPaintBox>("Paint");
  TPageControl* Pages = Dialog.Add<TPageControl>("Pages");
  TTabSheet* First = Pages->AddPage("First", "First");
  TTabSheet* Second = Pages->AddPage("Second", "Second");
  TEdit* OnFirst = First->Add<TEdit>("OnFirst");
  TEdit* OnSecond = Second->Add<TEdit>("OnSecond");
  // Made last, though it sits in the panel made early.
  TButton* Cancel = Panel->Add<TButton>("Cancel");
  TEveryKind() {
    Dialog.SetClientSize(400, 300);
    // Makes the first page the shown one, which leaves OnSecond out of reach until a test turns
    // the page.
    Pages->SetActivePage(First);
  }
};

TEST(TabOrderRule, KindsThatTakeTheFocusInTheOrderTheyWereMade) {
  TEveryKind D;
  // A speed button, a label, frames, pictures and a page on its own are
  // no stops; the hidden page's edit is out of reach.
  EXPECT_EQ(Names(D.Dialog.TabOrderList()),
            (std::vector<std::string>{"Edit", "Ok", "Check", "Radio", "Memo", "Combo", "Track",
                                      "Pages", "OnFirst", "Cancel"}));
  // Radio is not touched itself but leaves the list with its hidden group. OnSecond takes the
  // place OnFirst had, and Pages stays a stop of its own.
  D.Pages->SetActivePage(D.Second);
  D.Ok->SetEnabled(false);
  D.Group->SetVisible(false);
  EXPECT_EQ(Names(D.Dialog.TabOrderList()),
            (std::vector<std::string>{"Edit", "Check", "Memo", "Combo", "Track", "Pages",
                                      "OnSecond", "Cancel"}));
}

TEST(TabOrderRule, TabGoesRoundAndShiftTabBack) {
  TEveryKind D;
  // A start that is no stop, or none at all, counts as standing outside the round: forward gives
  // the first stop and back gives the last.
  const struct {
    const char* Name;
    TControl* From;
    bool Back;
    TControl* To;
  } Cases[] = {
      {"forward", D.Edit, false, D.Ok},
      {"back", D.Ok, true, D.Edit},
      {"round from the last", D.Cancel, false, D.Edit},
      {"round back from the first", D.Edit, true, D.Cancel},
      {"a speed button's neighbours are next to each other", D.Edit, false, D.Ok},
      {"from no stop, the first", D.Speed, false, D.Edit},
      {"from no stop, back to the last", D.Label, true, D.Cancel},
      {"from nothing, the first", nullptr, false, D.Edit},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    EXPECT_EQ(NextInTabOrder(D.Dialog, Case.From, Case.Back), Case.To);
  }
  // With only a label there is no stop to go to, and the answer is null.
  TDialog Empty;
  Empty.Add<TLabel>("Label");
  EXPECT_EQ(NextInTabOrder(Empty, nullptr, false), nullptr);
}

TEST(DialogKeyRule, EnterPressesTheActiveButtonAndEscapeTheCancelButton) {
  // The button Enter presses and the active button are separate answers. With the focus in the
  // memo, or with Enter turned off and the focus in the edit, Ok stays active though Enter presses
  // nothing; with no focus Enter presses Ok though no button is active.
  const struct {
    const char* Name;
    bool Default, Cancel, Enter;
    const char* Focus;
    const char* EnterPresses;  // null: none
    bool OkActive, CancelActive;
  } Cases[] = {
      {"an edit leaves Enter to the default button", true, true, true, "Edit", "Ok", true, false},
      {"a check box leaves it to the default button too", true, true, true, "Check", "Ok", true,
       false},
      {"the focused button is pressed", true, true, true, "Cancel", "Cancel", false, true},
      {"without a default button an edit presses none", false, true, true, "Edit", nullptr, false,
       false},
      {"a memo keeps Enter", true, true, true, "Memo", nullptr, true, false},
      {"Enter turned off presses no default button", true, true, false, "Edit", nullptr, true,
       false},
      {"Enter turned off presses no focused button", true, true, false, "Cancel", nullptr, false,
       true},
      {"nothing focused, nothing active", true, true, true, nullptr, "Ok", false, false},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    TEveryKind D;
    D.Ok->SetDefault(Case.Default);
    D.Cancel->SetCancel(Case.Cancel);
    D.Dialog.SetEnterPressesButtons(Case.Enter);
    // Stays null for the case that names no focus.
    TControl* Focus = nullptr;
    for (TControl* C : std::initializer_list<TControl*>{D.Edit, D.Check, D.Cancel, D.Memo})
      if (Case.Focus && C->Name() == Case.Focus) Focus = C;
    const TButton* Pressed = EnterButton(D.Dialog, Focus);
    // Both sides turn null into "none", so a missing button compares as text and no null is
    // dereferenced.
    EXPECT_EQ(Pressed ? Pressed->Name() : "none", Case.EnterPresses ? Case.EnterPresses : "none");
    EXPECT_EQ(ButtonIsActive(*D.Ok, Focus), Case.OkActive);
    EXPECT_EQ(ButtonIsActive(*D.Cancel, Focus), Case.CancelActive);
    // Escape depends on neither the focus nor the Enter setting, only on whether a cancel button
    // exists.
    EXPECT_EQ(EscapeButton(D.Dialog), Case.Cancel ? D.Cancel : nullptr);
  }
}

TEST(DialogKeyRule, OnlyAShownEnabledButtonIsPressed) {
  TEveryKind D;
  D.Ok->SetDefault(true);
  D.Cancel->SetCancel(true);
  D.Ok->SetEnabled(false);
  // Cancel sits in this panel, so hiding the panel takes the button out of reach without changing
  // the button itself.
  D.Panel->SetVisible(false);
  EXPECT_EQ(EnterButton(D.Dialog, D.Edit), nullptr);
  EXPECT_EQ(EscapeButton(D.Dialog), nullptr);
  // The focus does not help a button that is out of reach, and the disabled Ok cannot stand in for
  // it.
  EXPECT_EQ(EnterButton(D.Dialog, D.Cancel), nullptr);
  // A second default button stands in for the one that is off.
  auto* Other = D.Dialog.Add<TButton>("Other");
  Other->SetDefault(true);
  EXPECT_EQ(EnterButton(D.Dialog, D.Edit), Other);
}

TEST(DialogKeyRule, AClickEndsTheDialogWithTheButtonsResultThenRunsOnClick) {
  TEveryKind D;
  // The dialog has to be shown first, or the last check would hold without the click having closed
  // it.
  D.Dialog.Show();
  D.Ok->SetModalResult(mrOk);
  int ResultSeen = -1;
  // Reads the result from inside the handler, which proves that it is set before OnClick runs; the
  // -1 would remain if the handler were not called.
  D.Ok->OnClick = [&] { ResultSeen = D.Dialog.ModalResult(); };
  // Cancel's parent is the panel, so the dialog has to be found further up the chain of parents.
  EXPECT_EQ(DialogOf(*D.Cancel), &D.Dialog);
  ButtonClicked(*D.Ok);
  EXPECT_EQ(ResultSeen, mrOk);
  EXPECT_FALSE(D.Dialog.Visible());
}

}  // namespace
}  // namespace platform
