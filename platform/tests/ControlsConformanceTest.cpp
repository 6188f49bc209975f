// What every backend's controls do for the user, checked the same way on
// each: the test acts through the neutral driver (testing/Driver.h), which
// sends each backend's own input to its own windows, and reads the answer
// through the platform's controls alone.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/Application.h"
#include "platform/Controls.h"
#include "platform/Form.h"
#include "platform/testing/Driver.h"

namespace platform {
namespace {

using testing::Click;
using testing::ClickAt;
using testing::Focused;
using testing::PressKey;
using testing::PumpMessages;
using testing::ShownImage;
using testing::TShiftState;
using testing::TypeText;
using testing::WhenModal;

// The result a test gives a modal loop that what the user did failed to
// end, so that a broken rule fails the test instead of hanging it.
constexpr int UNENDED = 99;

void EndIfStillRunning(TDialog& Dialog) {
  if (Dialog.ModalResult() == mrNone) Dialog.SetModalResult(UNENDED);
}

// A dialog with an edit and the usual two buttons.
struct TOkCancel {
  TDialog Dialog;
  TEdit* Edit = Dialog.Add<TEdit>("Edit");
  TButton* Ok = Dialog.Add<TButton>("Ok");
  TButton* Cancel = Dialog.Add<TButton>("Cancel");
  TOkCancel() {
    Dialog.SetClientSize(240, 120);
    Edit->SetBounds(8, 8, 100, 21);
    Ok->SetBounds(8, 80, 75, 25);
    Cancel->SetBounds(100, 80, 75, 25);
    Ok->SetCaption("OK");
    Cancel->SetCaption("Cancel");
    Ok->SetModalResult(mrOk);
    Cancel->SetModalResult(mrCancel);
  }
};

TEST(DialogKeys, EnterAndEscapeFollowTheFocusAndTheButtonsRoles) {
  enum TEnter { On, Off, OffBeforeTheDefault, OffAndOnAgain };
  enum TFocus { InEdit, OnOk, OnCancel };
  const struct {
    const char* Name;
    bool Default, Cancel;
    TEnter Enter;
    TFocus Focus;
    int Key;
    int Result;
  } Cases[] = {
      {"Enter in an edit presses the default button", true, true, On, InEdit, VK_RETURN, mrOk},
      {"Enter presses the button with the focus", true, true, On, OnCancel, VK_RETURN, mrCancel},
      {"without a default button Enter in an edit does nothing", false, true, On, InEdit, VK_RETURN,
       mrNone},
      {"Escape presses the cancel button", true, true, On, InEdit, VK_ESCAPE, mrCancel},
      {"without a cancel button Escape does nothing", true, false, On, InEdit, VK_ESCAPE, mrNone},
      {"Enter turned off presses no default button", true, true, Off, InEdit, VK_RETURN, mrNone},
      {"Enter turned off presses no focused button", true, true, Off, OnOk, VK_RETURN, mrNone},
      {"Enter turned off before the default is set", true, true, OffBeforeTheDefault, InEdit,
       VK_RETURN, mrNone},
      {"Enter turned off first, focused button", true, true, OffBeforeTheDefault, OnOk, VK_RETURN,
       mrNone},
      {"Escape still works with Enter turned off", true, true, Off, OnOk, VK_ESCAPE, mrCancel},
      {"the space bar still presses the focused button", true, true, Off, OnOk, VK_SPACE, mrOk},
      {"Enter turned back on presses the focused button", false, true, OffAndOnAgain, OnOk,
       VK_RETURN, mrOk},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    TOkCancel D;
    if (Case.Enter == OffBeforeTheDefault || Case.Enter == OffAndOnAgain)
      D.Dialog.SetEnterPressesButtons(false);
    if (Case.Enter == OffAndOnAgain) D.Dialog.SetEnterPressesButtons(true);
    D.Ok->SetDefault(Case.Default);
    D.Cancel->SetCancel(Case.Cancel);
    if (Case.Enter == Off) D.Dialog.SetEnterPressesButtons(false);
    EXPECT_EQ(D.Dialog.EnterPressesButtons(), Case.Enter == On || Case.Enter == OffAndOnAgain);
    int Clicks = 0;
    D.Ok->OnClick = [&] { ++Clicks; };
    D.Dialog.Show();
    TControl* Focus = Case.Focus == InEdit ? static_cast<TControl*>(D.Edit)
                      : Case.Focus == OnOk ? static_cast<TControl*>(D.Ok)
                                           : D.Cancel;
    PressKey(*Focus, Case.Key);
    EXPECT_EQ(D.Dialog.ModalResult(), Case.Result);
    EXPECT_EQ(D.Dialog.Visible(), Case.Result == mrNone);
    EXPECT_EQ(Clicks, Case.Result == mrOk ? 1 : 0);
    // The key typed nothing into the edit.
    EXPECT_EQ(D.Edit->Text(), "");
  }
}

// The active button, the one Enter would press, follows the focus as Tab
// moves it; a button that once had the focus does not stay the default.
TEST(DialogKeys, TheActiveButtonFollowsTheFocusAsTabMovesIt) {
  for (const bool WithDefault : {true, false}) {
    SCOPED_TRACE(WithDefault ? "with a default button" : "without one");
    TOkCancel D;
    D.Ok->SetDefault(WithDefault);
    D.Dialog.Show();
    PressKey(*D.Edit, VK_TAB);
    EXPECT_EQ(Focused(D.Dialog), D.Ok);
    EXPECT_TRUE(D.Ok->Active());
    EXPECT_FALSE(D.Cancel->Active());
    PressKey(D.Dialog, VK_TAB);
    EXPECT_EQ(Focused(D.Dialog), D.Cancel);
    EXPECT_FALSE(D.Ok->Active());
    EXPECT_TRUE(D.Cancel->Active());
    PressKey(D.Dialog, VK_TAB);
    EXPECT_EQ(Focused(D.Dialog), D.Edit);
    EXPECT_FALSE(D.Cancel->Active());
    EXPECT_EQ(D.Ok->Active(), WithDefault);
    EXPECT_EQ(D.Ok->Default(), WithDefault);
    PressKey(D.Dialog, VK_RETURN);
    EXPECT_EQ(D.Dialog.ModalResult(), WithDefault ? mrOk : mrNone);
    EXPECT_EQ(D.Dialog.Visible(), !WithDefault);
  }
}

TEST(TabOrder, TabFollowsCreationAndSkipsWhatItCannotReach) {
  TDialog Dialog;
  Dialog.SetClientSize(300, 200);
  auto* First = Dialog.Add<TEdit>("First");
  auto* Label = Dialog.Add<TLabel>("Label");
  auto* Panel = Dialog.Add<TPanel>("Panel");
  auto* Speed = Dialog.Add<TSpeedButton>("Speed");
  auto* Off = Dialog.Add<TButton>("Off");
  auto* Hidden = Dialog.Add<TButton>("Hidden");
  auto* Check = Dialog.Add<TCheckBox>("Check");
  // Made after the check box, though it sits in the panel made before it.
  auto* Inner = Panel->Add<TEdit>("Inner");
  First->SetBounds(8, 8, 60, 21);
  Label->SetBounds(80, 8, 40, 16);
  Label->SetCaption("Label");
  Panel->SetBounds(8, 40, 200, 60);
  Inner->SetBounds(8, 8, 60, 21);
  Speed->SetBounds(130, 8, 23, 22);
  Off->SetBounds(8, 110, 75, 25);
  Hidden->SetBounds(90, 110, 75, 25);
  Check->SetBounds(8, 150, 100, 20);
  Off->SetEnabled(false);
  Hidden->SetVisible(false);
  EXPECT_EQ(Dialog.TabOrderList(), (std::vector<TControl*>{First, Check, Inner}));

  Dialog.Show();
  PressKey(*First, VK_TAB);
  std::vector<TControl*> Visited{Focused(Dialog)};
  for (int I = 0; I < 2; ++I) {
    PressKey(Dialog, VK_TAB);
    Visited.push_back(Focused(Dialog));
  }
  EXPECT_EQ(Visited, (std::vector<TControl*>{Check, Inner, First}));
  PressKey(Dialog, VK_TAB, TShiftState{.Shift = true});
  EXPECT_EQ(Focused(Dialog), Inner);
  PressKey(Dialog, VK_TAB, TShiftState{.Shift = true});
  EXPECT_EQ(Focused(Dialog), Check);
  // Tab typed nothing on its way.
  EXPECT_EQ(First->Text(), "");
  EXPECT_EQ(Inner->Text(), "");
}

// Alt with the letter after the ampersand of a button's caption presses the
// button, wherever the focus is; the letter alone is typed.
TEST(AccessKeys, AltAndTheMarkedLetterPressTheButton) {
  TOkCancel D;
  auto* Apply = D.Dialog.Add<TButton>("Apply");
  Apply->SetBounds(160, 8, 75, 25);
  Apply->SetCaption("&Apply");
  D.Ok->SetCaption("&OK");
  int Applied = 0;
  Apply->OnClick = [&] { ++Applied; };
  std::string TypedFirst;
  int AppliedFirst = -1;
  WhenModal(D.Dialog, [&] {
    PressKey(*D.Edit, 'A');
    TypedFirst = D.Edit->Text();
    AppliedFirst = Applied;
    PressKey(*D.Edit, 'A', TShiftState{.Alt = true});
    PressKey(D.Dialog, 'O', TShiftState{.Alt = true});
    EndIfStillRunning(D.Dialog);
  });
  EXPECT_EQ(D.Dialog.ShowModal(), mrOk);
  EXPECT_EQ(TypedFirst, "a");
  EXPECT_EQ(AppliedFirst, 0);
  EXPECT_EQ(Applied, 1);
  EXPECT_EQ(D.Edit->Text(), "a");
}

TEST(ModalLoop, ShowModalEndsWithTheResultOfWhatTheUserDid) {
  const struct {
    const char* Name;
    std::function<void(TOkCancel&)> Act;
    int Result;
    std::string Text;
  } Cases[] = {
      {"a click of OK", [](TOkCancel& D) { Click(*D.Ok); }, mrOk, ""},
      {"a click of Cancel", [](TOkCancel& D) { Click(*D.Cancel); }, mrCancel, ""},
      {"Escape", [](TOkCancel& D) { PressKey(D.Dialog, VK_ESCAPE); }, mrCancel, ""},
      {"typing, then Enter",
       [](TOkCancel& D) {
         TypeText(*D.Edit, "x");
         PressKey(D.Dialog, VK_RETURN);
       },
       mrOk, "x"},
      {"the dialog closed", [](TOkCancel& D) { D.Dialog.Close(); }, mrCancel, ""},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    TOkCancel D;
    D.Ok->SetDefault(true);
    D.Cancel->SetCancel(true);
    int Shown = 0;
    D.Dialog.OnShow = [&] { ++Shown; };
    // Twice: a second loop starts afresh.
    for (int Run = 0; Run < 2; ++Run) {
      D.Edit->SetText("");
      WhenModal(D.Dialog, [&] {
        Case.Act(D);
        EndIfStillRunning(D.Dialog);
      });
      EXPECT_EQ(D.Dialog.ShowModal(), Case.Result);
      EXPECT_EQ(D.Dialog.ModalResult(), Case.Result);
      EXPECT_EQ(D.Edit->Text(), Case.Text);
      EXPECT_FALSE(D.Dialog.Visible());
    }
    EXPECT_EQ(Shown, 2);
  }
}

// Characters typed or pasted pass the key filter first and the length
// limit after it; control characters never enter.
TEST(Edit, TheKeyFilterRunsBeforeTheLimitForTypingAndPasting) {
  const auto DigitsOnly = [](char16_t& Key) {
    if (Key < u'0' || Key > u'9') Key = 0;
  };
  const auto Upper = [](char16_t& Key) {
    if (Key >= u'a' && Key <= u'z') Key = char16_t(Key - u'a' + u'A');
  };
  const struct {
    const char* Name;
    bool Pasted;
    std::function<void(char16_t&)> Filter;
    int MaxLength;
    std::string Input;
    std::string Expected;
  } Cases[] = {
      {"typed letters are dropped", false, DigitsOnly, 0, "a1b2", "12"},
      {"typed, the limit counts kept characters", false, DigitsOnly, 3, "a1b2c3d4", "123"},
      {"the filter may change a character", false, Upper, 0, "ab1", "AB1"},
      {"typed, the limit holds", false, nullptr, 3, "abcd", "abc"},
      {"pasted letters are dropped", true, DigitsOnly, 0, "a1b2", "12"},
      {"pasted, the limit counts kept characters", true, DigitsOnly, 3, "a1b2c3d4", "123"},
      {"pasted characters may be changed", true, Upper, 0, "ab1", "AB1"},
      {"pasted control characters never enter", true, nullptr, 0, "x\ty\r\nz", "xyz"},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    TOkCancel D;
    D.Edit->SetMaxLength(Case.MaxLength);
    D.Edit->OnKeyPress = Case.Filter;
    D.Dialog.Show();
    if (Case.Pasted) {
      testing::SetClipboardText(Case.Input);
      PressKey(*D.Edit, 'V', TShiftState{.Ctrl = true});
    } else {
      TypeText(*D.Edit, Case.Input);
    }
    EXPECT_EQ(D.Edit->Text(), Case.Expected);
    EXPECT_EQ(D.Dialog.ModalResult(), mrNone);
  }
}

TEST(Edit, EditingKeysStillWorkUnderTheFilterAndTheLimit) {
  TOkCancel D;
  std::u16string Seen;
  // Digits are refused, lower-case letters raised.
  D.Edit->OnKeyPress = [&](char16_t& Key) {
    if (Key >= u' ') Seen += Key;
    if (Key >= u'0' && Key <= u'9') Key = 0;
    if (Key >= u'a' && Key <= u'z') Key = char16_t(Key - 32);
  };
  D.Edit->SetMaxLength(5);
  D.Dialog.Show();
  TypeText(*D.Edit, "a1b2c");
  EXPECT_EQ(D.Edit->Text(), "ABC");
  // The filter hears every pasted character, the limit keeps what fits.
  testing::SetClipboardText("d3\r\nef");
  Seen.clear();
  PressKey(*D.Edit, 'V', TShiftState{.Ctrl = true});
  EXPECT_EQ(D.Edit->Text(), "ABCDE");
  EXPECT_EQ(Seen, u"d3ef");
  TypeText(*D.Edit, "g");
  EXPECT_EQ(D.Edit->Text(), "ABCDE");
  PressKey(*D.Edit, VK_BACK);
  EXPECT_EQ(D.Edit->Text(), "ABCD");
  // A replaced selection makes room.
  D.Edit->SelectAll();
  TypeText(*D.Edit, "xyz");
  EXPECT_EQ(D.Edit->Text(), "XYZ");
}

// A character beyond the Basic Multilingual Plane is one character however
// it comes: the filter hears it once, as the stand-in, and the limit counts
// it once.
TEST(Edit, ACharacterBeyondThePlanePassesTheFilterAndTheLimitWhole) {
  const std::string Grin = "\xF0\x9F\x98\x80";
  const auto DigitsOnly = [](char16_t& Key) {
    if (Key < u'0' || Key > u'9') Key = 0;
  };
  const struct {
    const char* Name;
    bool Pasted;
    std::function<void(char16_t&)> Filter;
    int MaxLength;
    std::string Input;
    std::string Expected;
  } Cases[] = {
      {"typed into digits only, refused", false, DigitsOnly, 0, "1" + Grin + "2", "12"},
      {"pasted into digits only, refused", true, DigitsOnly, 0, "1" + Grin + "2", "12"},
      {"typed without a filter, whole", false, nullptr, 0, Grin, Grin},
      {"typed, one of the limit", false, nullptr, 2, "a" + Grin + "b", "a" + Grin},
      {"pasted, one of the limit", true, nullptr, 2, "a" + Grin + "b", "a" + Grin},
      {"pasted, not split by the limit", true, nullptr, 2, "ab" + Grin, "ab"},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    TOkCancel D;
    D.Edit->SetMaxLength(Case.MaxLength);
    std::u16string Seen;
    D.Edit->OnKeyPress = [&](char16_t& Key) {
      Seen += Key;
      if (Case.Filter) Case.Filter(Key);
    };
    D.Dialog.Show();
    if (Case.Pasted) {
      testing::SetClipboardText(Case.Input);
      PressKey(*D.Edit, 'V', TShiftState{.Ctrl = true});
    } else {
      TypeText(*D.Edit, Case.Input);
    }
    EXPECT_EQ(D.Edit->Text(), Case.Expected);
    EXPECT_NE(Seen.find(OUTSIDE_BMP_KEY), std::u16string::npos);
    for (const char16_t Unit : Seen) EXPECT_FALSE(Unit >= 0xD800 && Unit <= 0xDFFF);
  }
}

// A text that is set passes no filter nor limit and reads back as the
// bytes it was, even when they are no UTF-8, until the user edits it; then
// it reads back as UTF-8.
TEST(Edit, ATextSetKeepsItsBytesUntilEdited) {
  TOkCancel D;
  int Filtered = 0;
  D.Edit->OnKeyPress = [&](char16_t&) { ++Filtered; };
  D.Edit->SetMaxLength(4);
  // Windows-1252, as files written on Windows hold, and longer than the
  // limit.
  const std::string Bytes = "J\xF6rg M\xFCller";
  D.Edit->SetText(Bytes);
  EXPECT_EQ(Filtered, 0);
  EXPECT_EQ(D.Edit->Text(), Bytes);
  D.Dialog.Show();
  PressKey(*D.Edit, VK_END);
  EXPECT_EQ(D.Edit->Text(), Bytes);
  // Longer than the limit: typing adds nothing until it is shorter.
  TypeText(*D.Edit, "x");
  EXPECT_EQ(D.Edit->Text(), Bytes);
  for (int I = 0; I < 8; ++I) PressKey(*D.Edit, VK_BACK);
  TypeText(*D.Edit, "abc");
  EXPECT_EQ(D.Edit->Text(), "J\xC3\xB6ra");
  D.Edit->SelectAll();
  TypeText(*D.Edit, "\xC3\xA9");
  EXPECT_EQ(D.Edit->Text(), "\xC3\xA9");
}

// Lines the user leaves alone read back as the bytes they were set from;
// edited lines read back as UTF-8. Enter breaks a line in a memo, and Tab
// leaves it.
TEST(Memo, LinesKeepTheirBytesUntilEditedEnterStaysAndTabLeaves) {
  TOkCancel D;
  auto* Memo = D.Dialog.Add<TMemo>("Memo");
  Memo->SetBounds(8, 32, 150, 44);
  D.Ok->SetDefault(true);
  int Changes = 0;
  Memo->OnChange = [&] { ++Changes; };
  // CR, LF and CR LF all break the lines that are set.
  const struct {
    std::vector<std::string> Set, Read;
  } Breaks[] = {
      {{"a\rb", "c"}, {"a", "b", "c"}},
      {{"a\nb\r\n"}, {"a", "b"}},
      {{"plain", "", ""}, {"plain", ""}},
      {{}, {}},
  };
  for (const auto& Case : Breaks) {
    Memo->SetLines(Case.Set);
    EXPECT_EQ(Memo->Lines(), Case.Read);
  }
  const std::vector<std::string> Lines{"caf\xE9", "", "plain"};
  Changes = 0;
  Memo->SetLines(Lines);
  EXPECT_EQ(Changes, 1);
  EXPECT_EQ(Memo->Lines(), Lines);
  D.Dialog.Show();
  Changes = 0;
  PressKey(*Memo, testing::VK_HOME, TShiftState{.Ctrl = true});
  PressKey(*Memo, VK_RETURN);
  EXPECT_EQ(D.Dialog.ModalResult(), mrNone);
  EXPECT_EQ(Memo->Lines(), (std::vector<std::string>{"", "caf\xE9", "", "plain"}));
  TypeText(*Memo, "!");
  EXPECT_EQ(Memo->Lines(), (std::vector<std::string>{"", "!caf\xC3\xA9", "", "plain"}));
  EXPECT_GE(Changes, 2);
  PressKey(*Memo, VK_TAB);
  EXPECT_EQ(Focused(D.Dialog), D.Edit);
  EXPECT_EQ(Memo->Lines(), (std::vector<std::string>{"", "!caf\xC3\xA9", "", "plain"}));
  Changes = 0;
  Memo->Clear();
  EXPECT_TRUE(Memo->Lines().empty());
  EXPECT_EQ(Changes, 1);
}

TEST(ComboBox, TheKeysChooseAndOnChangeComesFromTheUserAlone) {
  TOkCancel D;
  auto* Combo = D.Dialog.Add<TComboBox>("Combo");
  Combo->SetBounds(8, 40, 100, 21);
  for (const char* Item : {"one", "two", "three"}) Combo->AddItem(Item);
  int Changes = 0;
  Combo->OnChange = [&] { ++Changes; };
  Combo->SetItemIndex(1);
  EXPECT_EQ(Combo->Text(), "two");
  EXPECT_EQ(Changes, 0);
  D.Dialog.Show();
  PressKey(*Combo, testing::VK_DOWN);
  EXPECT_EQ(Combo->ItemIndex(), 2);
  EXPECT_EQ(Combo->Text(), "three");
  EXPECT_EQ(Changes, 1);
  PressKey(*Combo, testing::VK_UP);
  EXPECT_EQ(Combo->Text(), "two");
  EXPECT_EQ(Changes, 2);
  Combo->SetItemIndex(7);
  EXPECT_EQ(Combo->ItemIndex(), -1);
  EXPECT_EQ(Combo->Text(), "");
  EXPECT_EQ(Changes, 2);
}

TEST(TrackBar, KeysStepByTheLineAndPageSizesAndDownRaisesAnUprightOne) {
  const struct {
    const char* Name;
    TTrackBarOrientation Orientation;
    int Line, Page;
    int Key;
    int Expected;
  } Cases[] = {
      {"flat: right raises by one unless set", trHorizontal, 0, 0, testing::VK_RIGHT, 11},
      {"flat: page down raises by two unless set", trHorizontal, 0, 0, testing::VK_NEXT, 12},
      {"flat: left lowers by a line", trHorizontal, 3, 7, testing::VK_LEFT, 7},
      {"flat: page up lowers by a page", trHorizontal, 3, 7, testing::VK_PRIOR, 3},
      {"upright: down raises by one unless set", trVertical, 0, 0, testing::VK_DOWN, 11},
      {"upright: up lowers by one unless set", trVertical, 0, 0, testing::VK_UP, 9},
      {"upright: down raises by a line", trVertical, 3, 7, testing::VK_DOWN, 13},
      {"upright: page down raises by a page", trVertical, 3, 7, testing::VK_NEXT, 17},
      {"upright: page up lowers by a page", trVertical, 3, 7, testing::VK_PRIOR, 3},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    TOkCancel D;
    auto* Bar = D.Dialog.Add<TTrackBar>("Bar");
    EXPECT_EQ(Bar->Orientation(), trHorizontal);
    const bool Upright = Case.Orientation == trVertical;
    Bar->SetBounds(120, 4, Upright ? 30 : 110, Upright ? 70 : 30);
    Bar->SetOrientation(Case.Orientation);
    Bar->SetRange(0, 20);
    if (Case.Line) Bar->SetLineSize(Case.Line);
    if (Case.Page) Bar->SetPageSize(Case.Page);
    if (!Case.Line) {
      EXPECT_EQ(Bar->LineSize(), 1);
      EXPECT_EQ(Bar->PageSize(), 2);
    }
    Bar->SetPosition(10);
    int Changes = 0;
    Bar->OnChange = [&] { ++Changes; };
    D.Dialog.Show();
    PressKey(*Bar, Case.Key);
    EXPECT_EQ(Bar->Position(), Case.Expected);
    EXPECT_EQ(Changes, 1);
    EXPECT_EQ(Bar->Orientation(), Case.Orientation);
  }
}

// A button that paints itself green with a blue square, and counts the
// changes of its active state.
class TGreenButton : public TButton {
 public:
  TGreenButton(TWinControl& Parent, const std::string& Name) : TButton(Parent, Name) {
    SetOwnerDraw(true);
  }
  std::vector<bool> Styles;
  int Clicks = 0;

 protected:
  void DrawItem(TDeviceContext& DC, bool Pressed, bool) override {
    DC.SelectObject(CreatePen(psClear, 1, 0));
    DC.SelectObject(CreateSolidBrush(Pressed ? RGB(255, 0, 0) : RGB(0, 160, 0)));
    DC.Rectangle(0, 0, DC.Width() + 1, DC.Height() + 1);
    DC.SelectObject(CreateSolidBrush(RGB(0, 0, 200)));
    DC.Rectangle(4, 4, 11, 11);
  }
  void SetButtonStyle(bool Active) override { Styles.push_back(Active); }
};

TEST(OwnerDraw, AButtonAndAPaintBoxShowWhatTheyDrawAndTakeThePointer) {
  TOkCancel D;
  auto* Green = D.Dialog.Add<TGreenButton>("Green");
  Green->SetBounds(120, 8, 60, 24);
  Green->OnClick = [&] { ++Green->Clicks; };
  auto* Box = D.Dialog.Add<TPaintBox>("Box");
  Box->SetBounds(120, 40, 40, 20);
  Box->OnPaint = [](TDeviceContext& DC) {
    // Without a pen a rectangle leaves out its right and bottom edges.
    DC.SelectObject(CreatePen(psClear, 1, 0));
    DC.SelectObject(CreateSolidBrush(RGB(0, 0, 200)));
    DC.Rectangle(0, 0, DC.Width() + 1, DC.Height() + 1);
    DC.SelectObject(CreateSolidBrush(RGB(255, 0, 0)));
    DC.Rectangle(20, 2, 31, 9);
  };
  std::vector<int> Down;
  Box->OnMouseDown = [&](TMouseButton Button, int X, int Y) { Down = {Button, X, Y}; };
  D.Dialog.Show();
  const TBitmap32 Button = ShownImage(*Green);
  ASSERT_EQ(Button.Width(), 60);
  EXPECT_EQ(Button.Pixel(30, 12), RGBPixel(0, 160, 0));
  EXPECT_EQ(Button.Pixel(7, 7), RGBPixel(0, 0, 200));
  EXPECT_EQ(Button.Pixel(12, 12), RGBPixel(0, 160, 0));
  const TBitmap32 Painted = ShownImage(*Box);
  ASSERT_EQ(Painted.Width(), 40);
  const struct {
    int X, Y;
    uint32_t Expected;
  } Pixels[] = {{5, 10, RGBPixel(0, 0, 200)}, {39, 19, RGBPixel(0, 0, 200)},
                {20, 2, RGBPixel(255, 0, 0)}, {29, 7, RGBPixel(255, 0, 0)},
                {30, 7, RGBPixel(0, 0, 200)}, {29, 8, RGBPixel(0, 0, 200)},
                {19, 2, RGBPixel(0, 0, 200)}};
  const TBitmap32 Drawn = Box->PaintToBitmap();
  for (const auto& P : Pixels) {
    SCOPED_TRACE(::testing::Message() << P.X << "," << P.Y);
    EXPECT_EQ(Painted.Pixel(P.X, P.Y), P.Expected);
    EXPECT_EQ(Drawn.Pixel(P.X, P.Y), P.Expected);
  }
  ClickAt(*Box, 7, 9);
  EXPECT_EQ(Down, (std::vector<int>{mbLeft, 7, 9}));
  // A click presses it as any button; the active state follows the focus
  // onto it and off it.
  EXPECT_TRUE(Green->Styles.empty());
  PressKey(*Green, VK_SPACE);
  EXPECT_EQ(Green->Clicks, 1);
  PressKey(*D.Edit, VK_TAB);
  Click(*Green);
  EXPECT_EQ(Green->Clicks, 2);
  PressKey(*D.Edit, VK_TAB);
  ASSERT_FALSE(Green->Styles.empty());
  EXPECT_TRUE(Green->Styles.front());
  EXPECT_FALSE(Green->Styles.back());
}

// A form may be placed over any monitor the system names.
TEST(Monitors, AFormPlacedOnAMonitorCoversItsRectangle) {
  const std::vector<TRect> Monitors = MonitorRects();
  ASSERT_FALSE(Monitors.empty());
  EXPECT_EQ(Monitors.front(), PrimaryScreenRect());
  for (const TRect& M : Monitors) {
    SCOPED_TRACE(::testing::Message()
                 << M.Left << "," << M.Top << " " << M.Width() << "x" << M.Height());
    TForm Form;
    Form.SetBorderStyle(bsNone);
    Form.SetBounds(M.Left, M.Top, M.Width(), M.Height());
    Form.ShowFullScreen();
    PumpMessages();
    EXPECT_EQ(Form.WindowRect(), M);
    EXPECT_EQ(Form.ClientWidth(), M.Width());
    EXPECT_EQ(Form.ClientHeight(), M.Height());
    Form.Hide();
  }
}

}  // namespace
}  // namespace platform
