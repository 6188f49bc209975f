// The controls on the system's windows, driven as a user drives them: keys
// and characters posted to the window with the focus, clicks, choices and
// notifications as the system sends them, and pictures read back from the
// screen.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/Controls.h"
#include "platform/Module.h"
#include "platform/win32/ControlsImpl.h"
#include "platform/win32/Win32.h"

// The system's headers after windows.h, which they need.
#include <commctrl.h>

namespace platform {
namespace {

using win32::HandleOf;

void Pump() {
  for (int Round = 0; Round < 3; ++Round) {
    MSG Message;
    while (PeekMessageW(&Message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&Message);
      DispatchMessageW(&Message);
    }
  }
}

// A key pressed and released on the window with the focus.
void Press(WPARAM Key) {
  const HWND Focus = GetFocus();
  ASSERT_NE(Focus, nullptr);
  // Translating the key makes the character it types.
  PostMessageW(Focus, WM_KEYDOWN, Key, 1);
  PostMessageW(Focus, WM_KEYUP, Key, 0xC0000001);
  Pump();
}

void Type(const TControl& Target, const std::wstring& Text) {
  for (const wchar_t Char : Text) PostMessageW(HandleOf(Target), WM_CHAR, Char, 1);
  Pump();
}

// Holds Shift down, as far as the program can tell, while it lives.
struct THeldShift {
  THeldShift() { Set(0x80); }
  ~THeldShift() { Set(0); }
  static void Set(BYTE State) {
    BYTE Keys[256];
    GetKeyboardState(Keys);
    Keys[VK_SHIFT] = State;
    SetKeyboardState(Keys);
  }
};

void PutOnClipboard(const std::wstring& Text) {
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  const size_t Size = (Text.size() + 1) * sizeof(wchar_t);
  const HGLOBAL Memory = GlobalAlloc(GMEM_MOVEABLE, Size);
  memcpy(GlobalLock(Memory), Text.c_str(), Size);
  GlobalUnlock(Memory);
  SetClipboardData(CF_UNICODETEXT, Memory);
  CloseClipboard();
}

// What a window shows now, read back from the screen after it painted.
TBitmap32 Snapshot(const TControl& Control) {
  const HWND Window = HandleOf(Control);
  RedrawWindow(Window, nullptr, nullptr,
               RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  Pump();
  RECT Client;
  GetClientRect(Window, &Client);
  TBitmap32 Result(Client.right, Client.bottom);
  BITMAPINFO Info{};
  Info.bmiHeader.biSize = sizeof Info.bmiHeader;
  Info.bmiHeader.biWidth = Client.right;
  Info.bmiHeader.biHeight = -Client.bottom;
  Info.bmiHeader.biPlanes = 1;
  Info.bmiHeader.biBitCount = 32;
  void* Bits = nullptr;
  const HBITMAP Section = CreateDIBSection(nullptr, &Info, DIB_RGB_COLORS, &Bits, nullptr, 0);
  const HDC Memory = CreateCompatibleDC(nullptr);
  const HGDIOBJ Old = SelectObject(Memory, Section);
  const HDC Screen = GetDC(Window);
  BitBlt(Memory, 0, 0, Client.right, Client.bottom, Screen, 0, 0, SRCCOPY);
  ReleaseDC(Window, Screen);
  GdiFlush();
  const auto* Pixels = static_cast<const uint32_t*>(Bits);
  for (int Y = 0; Y < Client.bottom; ++Y)
    for (int X = 0; X < Client.right; ++X)
      Result.SetPixel(X, Y, Pixels[Y * Client.right + X] & 0xFFFFFF);
  SelectObject(Memory, Old);
  DeleteDC(Memory);
  DeleteObject(Section);
  return Result;
}

uint32_t Pixel(TColorRef Colour) {
  return ColorRefToPixel(Colour);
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
    Ok->SetCaption("OK");
    Cancel->SetCaption("Cancel");
    Ok->SetModalResult(mrOk);
    Cancel->SetModalResult(mrCancel);
  }
};

// Buttons tell their ideal size only on version 6 of the common controls,
// which the program asks for in its manifest.
TEST(CommonControls, AreVersionSixThroughTheManifest) {
  TDialog Dialog;
  auto* Button = Dialog.Add<TButton>("Button");
  Button->SetCaption("Wide enough");
  SIZE Ideal{};
  EXPECT_TRUE(SendMessageW(HandleOf(*Button), BCM_GETIDEALSIZE, 0, LPARAM(&Ideal)));
  EXPECT_GT(Ideal.cx, 0);
}

TEST(DialogKeys, EnterAndEscapeFollowTheFocusAndTheButtonsRoles) {
  const struct {
    const char* Name;
    bool Default, Cancel, Enter;
    bool OnCancelButton;
    WPARAM Key;
    int Result;
  } Cases[] = {
      {"Enter in an edit presses the default button", true, true, true, false, VK_RETURN, mrOk},
      {"Enter presses the button with the focus", true, true, true, true, VK_RETURN, mrCancel},
      {"without a default button Enter in an edit does nothing", false, true, true, false,
       VK_RETURN, mrNone},
      {"Escape presses the cancel button", true, true, true, false, VK_ESCAPE, mrCancel},
      {"without a cancel button Escape does nothing", true, false, true, false, VK_ESCAPE, mrNone},
      {"Enter turned off presses no default button", true, true, false, false, VK_RETURN, mrNone},
      {"Enter turned off presses no focused button", true, true, false, true, VK_RETURN, mrNone},
      {"Escape still works with Enter turned off", true, true, false, true, VK_ESCAPE, mrCancel},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    TOkCancel D;
    D.Ok->SetDefault(Case.Default);
    D.Cancel->SetCancel(Case.Cancel);
    D.Dialog.SetEnterPressesButtons(Case.Enter);
    D.Dialog.Show();
    (Case.OnCancelButton ? static_cast<TControl*>(D.Cancel) : D.Edit)->SetFocus();
    Press(Case.Key);
    EXPECT_EQ(D.Dialog.ModalResult(), Case.Result);
    EXPECT_EQ(D.Dialog.Visible(), Case.Result == mrNone);
    EXPECT_EQ(D.Edit->Text(), "");
  }
}

TEST(DialogKeys, TheActiveButtonFollowsTheFocus) {
  TOkCancel D;
  D.Ok->SetDefault(true);
  D.Dialog.Show();
  D.Cancel->SetFocus();
  Pump();
  EXPECT_TRUE(D.Cancel->Active());
  EXPECT_FALSE(D.Ok->Active());
  D.Edit->SetFocus();
  Pump();
  EXPECT_FALSE(D.Cancel->Active());
  EXPECT_TRUE(D.Ok->Active());
}

TEST(DialogKeys, ShowModalEndsWithTheResultOfTheButtonPressed) {
  TOkCancel D;
  TDialog Beneath;
  Beneath.Show();
  D.Ok->SetDefault(true);
  int Shown = 0;
  D.Dialog.OnShow = [&] {
    ++Shown;
    D.Edit->SetFocus();
    PostMessageW(HandleOf(*D.Edit), WM_CHAR, L'x', 1);
    PostMessageW(HandleOf(*D.Edit), WM_KEYDOWN, VK_RETURN, 1);
  };
  bool BeneathEnabled = true;
  D.Edit->OnChange = [&] { BeneathEnabled = IsWindowEnabled(HandleOf(Beneath)); };
  EXPECT_EQ(D.Dialog.ShowModal(), mrOk);
  EXPECT_EQ(D.Edit->Text(), "x");
  // The window beneath takes no input while the dialog runs, and takes it
  // again after.
  EXPECT_FALSE(BeneathEnabled);
  EXPECT_TRUE(IsWindowEnabled(HandleOf(Beneath)));
  D.Edit->OnChange = nullptr;
  EXPECT_FALSE(D.Dialog.Visible());
  // Closing the window cancels.
  D.Dialog.OnShow = [&] { PostMessageW(HandleOf(D.Dialog), WM_CLOSE, 0, 0); };
  EXPECT_EQ(D.Dialog.ShowModal(), mrCancel);
  EXPECT_EQ(Shown, 1);
}

// Windows' settings page, as "/c:HANDLE" names it: a window the dialog's
// own loop would not disable, being hidden.
TEST(SettingsOwner, TheWindowTheSwitchNamesOwnsTheDialogsAndWaitsForThem) {
  const HWND Page = CreateWindowExW(0, L"STATIC", L"", WS_OVERLAPPED, 0, 0, 100, 100, nullptr,
                                    nullptr, GetModuleHandleW(nullptr), nullptr);
  const HWND Gone = CreateWindowExW(0, L"STATIC", L"", WS_OVERLAPPED, 0, 0, 100, 100, nullptr,
                                    nullptr, GetModuleHandleW(nullptr), nullptr);
  DestroyWindow(Gone);
  const std::string Id = std::to_string(uintptr_t(Page));
  const struct {
    std::vector<std::string> Others;
    bool Owned;
  } Cases[] = {
      {{"/c:" + Id}, true},   {{"/C", Id}, true},
      {{"/c"}, false},        {{"/c:"}, false},
      {{"/c:x" + Id}, false}, {{"/c:" + std::to_string(uintptr_t(Gone))}, false},
      {{"/s:" + Id}, false},  {{}, false},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Others.empty() ? "none" : Case.Others.front());
    UseSettingsOwner(Case.Others);
    TOkCancel D;
    EXPECT_EQ(GetWindow(HandleOf(D.Dialog), GW_OWNER), Case.Owned ? Page : nullptr);
  }
  // The page takes no input while the dialog runs, and takes it again after.
  UseSettingsOwner({"/c:" + Id});
  TOkCancel D;
  D.Dialog.OnShow = [&] { PostMessageW(HandleOf(*D.Edit), WM_CHAR, L'x', 1); };
  bool PageEnabled = true;
  D.Edit->OnChange = [&] {
    PageEnabled = IsWindowEnabled(Page);
    PostMessageW(HandleOf(D.Dialog), WM_CLOSE, 0, 0);
  };
  EXPECT_EQ(D.Dialog.ShowModal(), mrCancel);
  EXPECT_FALSE(PageEnabled);
  EXPECT_TRUE(IsWindowEnabled(Page));
  D.Edit->OnChange = nullptr;
  UseSettingsOwner({});
  DestroyWindow(Page);
}

TEST(DialogKeys, TheFocusReturnsWhereItWasWhenTheDialogIsActivatedAgain) {
  TOkCancel D;
  TDialog Other;
  D.Dialog.Show();
  D.Cancel->SetFocus();
  Other.Show();
  Pump();
  EXPECT_EQ(GetActiveWindow(), HandleOf(Other));
  SetActiveWindow(HandleOf(D.Dialog));
  Pump();
  EXPECT_EQ(D.Dialog.ActiveControl(), D.Cancel);
  EXPECT_TRUE(D.Cancel->Active());
}

TEST(TabOrder, TabFollowsCreationAndSkipsWhatItCannotReach) {
  TDialog Dialog;
  Dialog.SetClientSize(300, 200);
  auto* First = Dialog.Add<TEdit>("First");
  auto* Label = Dialog.Add<TLabel>("Label");
  auto* Panel = Dialog.Add<TPanel>("Panel");
  auto* Off = Dialog.Add<TButton>("Off");
  auto* Hidden = Dialog.Add<TButton>("Hidden");
  auto* Check = Dialog.Add<TCheckBox>("Check");
  // Made after the check box, though it sits in the panel made before it.
  auto* Inner = Panel->Add<TEdit>("Inner");
  Off->SetEnabled(false);
  Hidden->SetVisible(false);
  Label->SetCaption("Label");
  const std::vector<TControl*> Expected{First, Check, Inner};
  EXPECT_EQ(Dialog.TabOrderList(), Expected);

  Dialog.Show();
  First->SetFocus();
  std::vector<TControl*> Visited;
  for (int I = 0; I < 3; ++I) {
    Press(VK_TAB);
    Visited.push_back(Dialog.ActiveControl());
  }
  EXPECT_EQ(Visited, (std::vector<TControl*>{Check, Inner, First}));
  {
    THeldShift Shift;
    Press(VK_TAB);
  }
  EXPECT_EQ(Dialog.ActiveControl(), Inner);
  EXPECT_EQ(Inner->Text(), "");
}

TEST(Edit, TheKeyFilterRunsBeforeTheLimitForTypingAndPasting) {
  TOkCancel D;
  std::u16string Seen;
  // Digits are refused, lower-case letters raised.
  D.Edit->OnKeyPress = [&](char16_t& Key) {
    Seen += Key;
    if (Key >= u'0' && Key <= u'9') Key = 0;
    if (Key >= u'a' && Key <= u'z') Key = char16_t(Key - 32);
  };
  D.Edit->SetMaxLength(5);
  D.Dialog.Show();
  D.Edit->SetFocus();
  Type(*D.Edit, L"a1b2c");
  EXPECT_EQ(D.Edit->Text(), "ABC");
  // Pasting: the filter sees each character, control characters go, and
  // the limit keeps what fits.
  PutOnClipboard(L"d3\r\nef");
  Seen.clear();
  SendMessageW(HandleOf(*D.Edit), WM_PASTE, 0, 0);
  EXPECT_EQ(D.Edit->Text(), "ABCDE");
  EXPECT_EQ(Seen, u"d3\r\nef");
  Type(*D.Edit, L"g");
  EXPECT_EQ(D.Edit->Text(), "ABCDE");
  // Backspace still edits.
  Type(*D.Edit, L"\b");
  EXPECT_EQ(D.Edit->Text(), "ABCD");
  // A replaced selection makes room.
  D.Edit->SelectAll();
  Type(*D.Edit, L"xyz");
  EXPECT_EQ(D.Edit->Text(), "XYZ");
}

// A character beyond the Basic Multilingual Plane comes as two characters,
// one for each half of its pair; the edit takes it as one.
TEST(Edit, ACharacterBeyondThePlanePassesTheFilterAndTheLimitWhole) {
  const std::wstring Grin = L"\U0001F600";
  const std::string GrinBytes = "\xF0\x9F\x98\x80";
  const auto DigitsOnly = [](char16_t& Key) {
    if (Key < u'0' || Key > u'9') Key = 0;
  };
  const struct {
    const char* Name;
    bool Pasted;
    std::function<void(char16_t&)> Filter;
    int MaxLength;
    std::wstring Input;
    std::string Expected;
  } Cases[] = {
      {"typed into digits only, refused", false, DigitsOnly, 0, L"1" + Grin + L"2", "12"},
      {"pasted into digits only, refused", true, DigitsOnly, 0, L"1" + Grin + L"2", "12"},
      {"typed without a filter, whole", false, nullptr, 0, Grin, GrinBytes},
      {"typed, one of the limit", false, nullptr, 2, L"a" + Grin + L"b", "a" + GrinBytes},
      {"pasted, not split by the limit", true, nullptr, 2, L"ab" + Grin, "ab"},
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
    D.Edit->SetFocus();
    if (Case.Pasted) {
      PutOnClipboard(Case.Input);
      SendMessageW(HandleOf(*D.Edit), WM_PASTE, 0, 0);
    } else {
      Type(*D.Edit, Case.Input);
    }
    EXPECT_EQ(D.Edit->Text(), Case.Expected);
    EXPECT_NE(Seen.find(OUTSIDE_BMP_KEY), std::u16string::npos);
    EXPECT_EQ(Seen.find(char16_t(0xD83D)), std::u16string::npos);
  }
}

TEST(Edit, ATextSetPassesNoFilterNorLimitAndKeepsItsBytes) {
  TOkCancel D;
  int Filtered = 0;
  D.Edit->OnKeyPress = [&](char16_t&) { ++Filtered; };
  D.Edit->SetMaxLength(3);
  // Latin-1 bytes, no valid UTF-8.
  const std::string Bytes = "caf\xE9 cr\xE8me";
  D.Edit->SetText(Bytes);
  EXPECT_EQ(Filtered, 0);
  EXPECT_EQ(D.Edit->Text(), Bytes);
  D.Dialog.Show();
  D.Edit->SetFocus();
  SendMessageW(HandleOf(*D.Edit), EM_SETSEL, 0, 0);
  // Longer than the limit: typing adds nothing until it is shorter.
  Type(*D.Edit, L"x");
  EXPECT_EQ(D.Edit->Text(), Bytes);
  SendMessageW(HandleOf(*D.Edit), EM_SETSEL, 0, -1);
  Type(*D.Edit, L"\u00e9");
  EXPECT_EQ(D.Edit->Text(), "\xC3\xA9");
}

TEST(Memo, LinesKeepTheirBytesAndTabLeavesEnterStays) {
  TOkCancel D;
  auto* Memo = D.Dialog.Add<TMemo>("Memo");
  Memo->SetBounds(8, 32, 150, 60);
  D.Ok->SetDefault(true);
  int Changes = 0;
  Memo->OnChange = [&] { ++Changes; };
  const std::vector<std::string> Lines{"caf\xE9", "", "plain"};
  Memo->SetLines(Lines);
  EXPECT_EQ(Changes, 1);
  EXPECT_EQ(Memo->Lines(), Lines);
  const struct {
    std::vector<std::string> Set, Read;
  } Breaks[] = {
      {{"a\rb", "c"}, {"a", "b", "c"}},
      {{"a\nb\r\n"}, {"a", "b"}},
      {{}, {}},
  };
  for (const auto& Case : Breaks) {
    Memo->SetLines(Case.Set);
    EXPECT_EQ(Memo->Lines(), Case.Read);
  }
  Memo->SetLines(Lines);
  D.Dialog.Show();
  Memo->SetFocus();
  SendMessageW(HandleOf(*Memo), EM_SETSEL, 0, 0);
  Press(VK_RETURN);
  EXPECT_EQ(D.Dialog.ModalResult(), mrNone);
  EXPECT_EQ(Memo->Lines(), (std::vector<std::string>{"", "caf\xE9", "", "plain"}));
  Press(VK_TAB);
  EXPECT_EQ(D.Dialog.ActiveControl(), D.Edit);
  Memo->Clear();
  EXPECT_TRUE(Memo->Lines().empty());
}

TEST(ComboBox, OnChangeComesFromTheUserAlone) {
  TOkCancel D;
  auto* Combo = D.Dialog.Add<TComboBox>("Combo");
  Combo->SetBounds(8, 32, 100, 21);
  for (const char* Item : {"one", "two", "three"}) Combo->AddItem(Item);
  int Changes = 0;
  Combo->OnChange = [&] { ++Changes; };
  Combo->SetItemIndex(1);
  Combo->SetItemIndex(7);
  EXPECT_EQ(Combo->ItemIndex(), -1);
  EXPECT_EQ(Combo->Text(), "");
  EXPECT_EQ(Changes, 0);
  // The user picks from the list.
  SendMessageW(HandleOf(*Combo), CB_SETCURSEL, 2, 0);
  SendMessageW(HandleOf(D.Dialog), WM_COMMAND, MAKEWPARAM(0, CBN_SELCHANGE),
               LPARAM(HandleOf(*Combo)));
  EXPECT_EQ(Changes, 1);
  EXPECT_EQ(Combo->Text(), "three");
  // The user moves up with a key.
  D.Dialog.Show();
  Combo->SetFocus();
  Press(VK_UP);
  EXPECT_EQ(Combo->Text(), "two");
  EXPECT_EQ(Changes, 2);
}

TEST(TrackBar, KeysStepByTheLineAndPageSizesAndDownRaisesAnUprightOne) {
  const struct {
    TTrackBarOrientation Orientation;
    int Line, Page;
    WPARAM Key;
    int Expected;
  } Cases[] = {
      {trHorizontal, 0, 0, VK_RIGHT, 11}, {trHorizontal, 0, 0, VK_NEXT, 12},
      {trHorizontal, 3, 5, VK_LEFT, 7},   {trHorizontal, 3, 5, VK_PRIOR, 5},
      {trVertical, 0, 0, VK_DOWN, 11},    {trVertical, 0, 0, VK_UP, 9},
      {trVertical, 4, 6, VK_NEXT, 16},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(testing::Message() << Case.Orientation << " key " << Case.Key);
    TOkCancel D;
    auto* Bar = D.Dialog.Add<TTrackBar>("Bar");
    Bar->SetBounds(8, 30, Case.Orientation == trVertical ? 30 : 150,
                   Case.Orientation == trVertical ? 150 : 30);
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
    Bar->SetFocus();
    Press(Case.Key);
    EXPECT_EQ(Bar->Position(), Case.Expected);
    EXPECT_EQ(Changes, 1);
    EXPECT_EQ(Bar->Orientation(), Case.Orientation);
  }
}

// The pixel along the bar where the thumb's centre is at Value.
int ThumbCentre(TTrackBar& Bar, int Value) {
  SendMessageW(HandleOf(Bar), TBM_SETPOS, TRUE, Value);
  RECT Thumb;
  SendMessageW(HandleOf(Bar), TBM_GETTHUMBRECT, 0, LPARAM(&Thumb));
  return (Thumb.left + Thumb.right) / 2;
}

TEST(TrackBar, TheSelectedBandLiesBetweenTheThumbsPlaces) {
  TDialog Dialog;
  Dialog.SetClientSize(260, 60);
  auto* Bar = Dialog.Add<TTrackBar>("Bar");
  Bar->SetBounds(10, 10, 240, 40);
  Bar->SetRange(0, 10);
  Bar->SetFrequency(1);
  Bar->SetShowSelRange(true);
  Bar->SetSelection(2, 6);
  Dialog.Show();
  const int From = ThumbCentre(*Bar, 2), To = ThumbCentre(*Bar, 6), Beyond = ThumbCentre(*Bar, 9);
  // The thumb away from the band.
  ThumbCentre(*Bar, 0);
  RECT Thumb;
  SendMessageW(HandleOf(*Bar), TBM_GETTHUMBRECT, 0, LPARAM(&Thumb));
  const int Middle = (Thumb.top + Thumb.bottom) / 2;
  const TBitmap32 Shot = Snapshot(*Bar);
  const uint32_t Band = Pixel(GetSysColor(COLOR_HIGHLIGHT));
  EXPECT_EQ(Shot.Pixel(From + 1, Middle), Band);
  EXPECT_EQ(Shot.Pixel((From + To) / 2, Middle), Band);
  EXPECT_EQ(Shot.Pixel(To - 1, Middle), Band);
  EXPECT_NE(Shot.Pixel(From - 3, Middle), Band);
  EXPECT_NE(Shot.Pixel(To + 3, Middle), Band);
  EXPECT_NE(Shot.Pixel(Beyond, Middle), Band);
  // A tick mark below the thumb's path at a selected value, and none
  // halfway to the next.
  const uint32_t Tick = Pixel(GetSysColor(COLOR_BTNTEXT));
  const auto TickBelow = [&](int From, int To) {
    for (int X = From; X <= To; ++X)
      for (int Y = Thumb.bottom; Y < Shot.Height(); ++Y)
        if (Shot.Pixel(X, Y) == Tick) return true;
    return false;
  };
  const int Step = (To - From) / 4;
  EXPECT_TRUE(TickBelow(To - 1, To + 1));
  EXPECT_FALSE(TickBelow(To + Step / 2 - 1, To + Step / 2 + 1));
}

TEST(RadioButton, CheckingOneUnchecksOnlyItsParentsOthers) {
  TDialog Dialog;
  Dialog.SetClientSize(300, 100);
  auto* Left = Dialog.Add<TPanel>("Left");
  auto* Right = Dialog.Add<TPanel>("Right");
  Left->SetBounds(0, 0, 150, 100);
  Right->SetBounds(150, 0, 150, 100);
  TRadioButton* Radio[4];
  for (int I = 0; I < 4; ++I) {
    Radio[I] = (I < 2 ? Left : Right)->Add<TRadioButton>("R" + std::to_string(I));
    Radio[I]->SetBounds(8, 8 + 30 * (I % 2), 100, 20);
  }
  int Clicks = 0;
  Radio[1]->OnClick = [&] { ++Clicks; };
  Radio[0]->SetChecked(true);
  Radio[2]->SetChecked(true);
  Dialog.Show();
  SendMessageW(HandleOf(*Radio[1]), BM_CLICK, 0, 0);
  Pump();
  EXPECT_EQ(Clicks, 1);
  EXPECT_FALSE(Radio[0]->Checked());
  EXPECT_TRUE(Radio[1]->Checked());
  EXPECT_TRUE(Radio[2]->Checked());
  Radio[3]->SetChecked(true);
  EXPECT_FALSE(Radio[2]->Checked());
  EXPECT_TRUE(Radio[1]->Checked());
}

TEST(PageControl, OnlyTheActivePageShowsAndTabReachesIt) {
  TDialog Dialog;
  Dialog.SetClientSize(300, 200);
  auto* Pages = Dialog.Add<TPageControl>("Pages");
  Pages->SetBounds(0, 0, 300, 200);
  TTabSheet* Sheet[2] = {Pages->AddPage("One", "First"), Pages->AddPage("Two", "Second")};
  TPanel* Colour[2];
  TEdit* Edit[2];
  for (int I = 0; I < 2; ++I) {
    Colour[I] = Sheet[I]->Add<TPanel>("Colour");
    Colour[I]->SetBounds(10, 10, 40, 40);
    Colour[I]->SetColor(I ? RGB(0, 0, 255) : RGB(255, 0, 0));
    Edit[I] = Sheet[I]->Add<TEdit>("Edit");
    Edit[I]->SetBounds(60, 10, 80, 21);
  }
  Dialog.Show();
  const auto Seen = [&](TColorRef C) {
    const TBitmap32 Shot = Snapshot(Dialog);
    const TRect At = Colour[0]->BoundsRect().Translated(Sheet[0]->Left(), Sheet[0]->Top());
    return Shot.Pixel(At.Left + 20, At.Top + 20) == Pixel(C);
  };
  EXPECT_EQ(Pages->ActivePage(), Sheet[0]);
  EXPECT_TRUE(Seen(RGB(255, 0, 0)));
  EXPECT_EQ(Dialog.TabOrderList(), (std::vector<TControl*>{Pages, Edit[0]}));
  // The user picks the second tab.
  SendMessageW(HandleOf(*Pages), TCM_SETCURSEL, 1, 0);
  NMHDR Notice{HandleOf(*Pages), 0, UINT(TCN_SELCHANGE)};
  SendMessageW(HandleOf(Dialog), WM_NOTIFY, 0, LPARAM(&Notice));
  EXPECT_EQ(Pages->ActivePage(), Sheet[1]);
  EXPECT_FALSE(Sheet[0]->Visible());
  EXPECT_TRUE(Sheet[1]->Visible());
  EXPECT_TRUE(Seen(RGB(0, 0, 255)));
  EXPECT_EQ(Dialog.TabOrderList(), (std::vector<TControl*>{Pages, Edit[1]}));
  Pages->SetActivePage(Sheet[0]);
  EXPECT_TRUE(Seen(RGB(255, 0, 0)));
}

// A button that paints itself green, red while pressed, and counts the
// changes of its active state.
class TGreenButton : public TButton {
 public:
  TGreenButton(TWinControl& Parent, const std::string& Name) : TButton(Parent, Name) {
    SetOwnerDraw(true);
  }
  std::vector<bool> Styles;

 protected:
  void DrawItem(TDeviceContext& DC, bool Pressed, bool) override {
    DC.SelectObject(CreateSolidBrush(Pressed ? RGB(255, 0, 0) : RGB(0, 160, 0)));
    DC.Rectangle(0, 0, DC.Width(), DC.Height());
  }
  void SetButtonStyle(bool Active) override { Styles.push_back(Active); }
};

TEST(OwnerDraw, AButtonAndAPaintBoxShowWhatTheyDrawAndTakeThePointer) {
  TOkCancel D;
  auto* Green = D.Dialog.Add<TGreenButton>("Green");
  Green->SetBounds(120, 8, 60, 24);
  auto* Box = D.Dialog.Add<TPaintBox>("Box");
  Box->SetBounds(120, 34, 40, 20);
  Box->OnPaint = [](TDeviceContext& DC) {
    DC.SelectObject(CreateSolidBrush(RGB(0, 0, 200)));
    DC.Rectangle(0, 0, DC.Width() / 2, DC.Height());
  };
  std::vector<int> Down;
  Box->OnMouseDown = [&](TMouseButton Button, int X, int Y) { Down = {Button, X, Y}; };
  D.Dialog.Show();
  const TBitmap32 Button = Snapshot(*Green);
  EXPECT_EQ(Button.Pixel(30, 12), Pixel(RGB(0, 160, 0)));
  const TBitmap32 Painted = Snapshot(*Box);
  EXPECT_EQ(Painted.Pixel(5, 10), Pixel(RGB(0, 0, 200)));
  EXPECT_EQ(Painted.Pixel(35, 10), Pixel(GetSysColor(COLOR_BTNFACE)));
  EXPECT_EQ(Box->PaintToBitmap().Pixel(5, 10), Pixel(RGB(0, 0, 200)));
  PostMessageW(HandleOf(*Box), WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(7, 9));
  PostMessageW(HandleOf(*Box), WM_RBUTTONUP, 0, MAKELPARAM(7, 9));
  Pump();
  EXPECT_EQ(Down, (std::vector<int>{mbRight, 7, 9}));
  // The active state follows the focus onto the button and off it.
  Green->SetFocus();
  D.Edit->SetFocus();
  Pump();
  EXPECT_EQ(Green->Styles, (std::vector<bool>{true, false}));
}

TEST(Label, SizesItselfToItsCaptionAndHearsClicks) {
  TDialog Dialog;
  auto* Label = Dialog.Add<TLabel>("Label");
  Label->SetAutoSize(true);
  Label->SetCaption("Short");
  const int Short = Label->Width();
  Label->SetCaption("A much longer caption");
  EXPECT_GT(Label->Width(), Short);
  const int Line = Label->Height();
  Label->SetBounds(0, 0, 60, 10);
  Label->SetWordWrap(true);
  EXPECT_EQ(Label->Width(), 60);
  EXPECT_GT(Label->Height(), Line);
  int Clicks = 0;
  Label->OnClick = [&] { ++Clicks; };
  Dialog.Show();
  PostMessageW(HandleOf(*Label), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
  PostMessageW(HandleOf(*Label), WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
  PostMessageW(HandleOf(*Label), WM_LBUTTONUP, 0, MAKELPARAM(500, 2));
  Pump();
  EXPECT_EQ(Clicks, 1);
}

TEST(Dialog, TheFrameFollowsTheMinimiseBoxAndBorderStyleAndKeepsTheClientSize) {
  TDialog Dialog;
  Dialog.SetClientSize(220, 120);
  const auto Style = [&] { return GetWindowLongPtrW(HandleOf(Dialog), GWL_STYLE); };
  EXPECT_TRUE(Style() & WS_CAPTION);
  EXPECT_FALSE(Style() & WS_MINIMIZEBOX);
  Dialog.SetMinimizeBox(true);
  EXPECT_TRUE(Style() & WS_MINIMIZEBOX);
  EXPECT_EQ(Dialog.ClientWidth(), 220);
  EXPECT_EQ(Dialog.ClientHeight(), 120);
  Dialog.SetBorderStyle(bsNone);
  EXPECT_FALSE(Style() & WS_CAPTION);
  EXPECT_EQ(Dialog.ClientWidth(), 220);
  EXPECT_EQ(Dialog.ClientHeight(), 120);
}

TEST(Dialog, TheIconIsTheBitmap) {
  TDialog Dialog;
  TBitmap32 Picture(16, 16);
  Picture.Fill(RGBPixel(200, 30, 40));
  Dialog.SetIcon(Picture);
  const auto Icon =
      reinterpret_cast<HICON>(SendMessageW(HandleOf(Dialog), WM_GETICON, ICON_BIG, 0));
  ASSERT_NE(Icon, nullptr);
  ICONINFO Info{};
  ASSERT_TRUE(GetIconInfo(Icon, &Info));
  BITMAP Colour{};
  GetObjectW(Info.hbmColor, sizeof Colour, &Colour);
  EXPECT_EQ(Colour.bmWidth, 16);
  EXPECT_EQ(Colour.bmHeight, 16);
  const HDC DC = CreateCompatibleDC(nullptr);
  const HGDIOBJ Old = SelectObject(DC, Info.hbmColor);
  EXPECT_EQ(GetPixel(DC, 8, 8), COLORREF(RGB(200, 30, 40)));
  SelectObject(DC, Old);
  DeleteDC(DC);
  DeleteObject(Info.hbmColor);
  DeleteObject(Info.hbmMask);
}

TEST(Bevels, PanelsAndFramesShowTheirEdgesAndTheirParentWithin) {
  TDialog Dialog;
  Dialog.SetClientSize(200, 100);
  Dialog.SetColor(RGB(10, 120, 10));
  auto* Plain = Dialog.Add<TPanel>("Plain");
  Plain->SetBounds(0, 0, 40, 40);
  Plain->SetColor(RGB(200, 0, 0));
  auto* Bevelled = Dialog.Add<TPanel>("Bevelled");
  Bevelled->SetBounds(50, 0, 40, 40);
  Bevelled->SetColor(RGB(200, 0, 0));
  Bevelled->SetBevels(bvLowered, bvRaised);
  auto* Frame = Dialog.Add<TBevel>("Frame");
  Frame->SetBounds(100, 0, 40, 40);
  Dialog.Show();
  const TBitmap32 Shot = Snapshot(Dialog);
  const uint32_t Light = Pixel(GetSysColor(COLOR_BTNHIGHLIGHT)),
                 Dark = Pixel(GetSysColor(COLOR_BTNSHADOW)), Green = Pixel(RGB(10, 120, 10));
  const struct {
    const char* Name;
    int X, Y;
    uint32_t Expected;
  } Cases[] = {
      {"a plain panel in its colour", 20, 20, Pixel(RGB(200, 0, 0))},
      {"a lowered outer bevel: shadow at the top", 60, 0, Dark},
      {"a lowered outer bevel: highlight at the bottom", 60, 39, Light},
      {"a raised inner bevel: highlight at the top", 60, 1, Light},
      {"a raised inner bevel: shadow at the bottom", 60, 38, Dark},
      {"the parent within the bevels", 70, 20, Green},
      {"an engraved frame: dark outside", 120, 0, Dark},
      {"an engraved frame: light inside it", 120, 1, Light},
      {"the parent within the frame", 120, 20, Green},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    EXPECT_EQ(Shot.Pixel(Case.X, Case.Y), Case.Expected);
  }
}

TEST(SpeedButton, TheGlyphsLowerLeftColourIsTransparentAndClickRuns) {
  TDialog Dialog;
  Dialog.SetClientSize(100, 60);
  Dialog.SetColor(RGB(0, 0, 150));
  auto* Button = Dialog.Add<TSpeedButton>("Speed");
  Button->SetBounds(10, 10, 24, 24);
  TBitmap32 Glyph(8, 8);
  Glyph.Fill(RGBPixel(255, 0, 255));
  Glyph.FillRect({2, 2, 6, 6}, RGBPixel(255, 255, 0));
  Button->SetGlyph(Glyph);
  int Clicks = 0;
  Button->OnClick = [&] { ++Clicks; };
  Dialog.Show();
  const TBitmap32 Shot = Snapshot(*Button);
  EXPECT_EQ(Shot.Pixel(12, 12), RGBPixel(255, 255, 0));
  EXPECT_EQ(Shot.Pixel(9, 9), Pixel(RGB(0, 0, 150)));
  Button->Click();
  SendMessageW(HandleOf(*Button), BM_CLICK, 0, 0);
  Pump();
  EXPECT_EQ(Clicks, 2);
}

// A speed button is a graphic control: Tab passes it by.
TEST(SpeedButton, TabPassesItBy) {
  TDialog Dialog;
  Dialog.SetClientSize(200, 100);
  auto* Before = Dialog.Add<TEdit>("Before");
  auto* Speed = Dialog.Add<TSpeedButton>("Speed");
  auto* After = Dialog.Add<TButton>("After");
  Before->SetBounds(8, 8, 60, 21);
  Speed->SetBounds(80, 8, 23, 22);
  After->SetBounds(110, 8, 75, 25);
  Dialog.Show();
  Before->SetFocus();
  Press(VK_TAB);
  EXPECT_EQ(Dialog.ActiveControl(), After);
  Press(VK_TAB);
  EXPECT_EQ(Dialog.ActiveControl(), Before);
  {
    THeldShift Shift;
    Press(VK_TAB);
  }
  EXPECT_EQ(Dialog.ActiveControl(), After);
  EXPECT_EQ(Dialog.TabOrderList(), (std::vector<TControl*>{Before, After}));
}

// The visible standard dialog of this thread, if one is open.
HWND OpenStandardDialog() {
  HWND Found = nullptr;
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND Window, LPARAM Found) -> BOOL {
        wchar_t Class[16] = {};
        GetClassNameW(Window, Class, 16);
        if (std::wstring(Class) != L"#32770" || !IsWindowVisible(Window)) return TRUE;
        *reinterpret_cast<HWND*>(Found) = Window;
        return FALSE;
      },
      LPARAM(&Found));
  return Found;
}

// Runs Answer on the standard dialog that Show opens, from a timer.
void AnswerDialog(const std::function<void(HWND)>& Answer, const std::function<void()>& Show) {
  static const std::function<void(HWND)>* Pending;
  Pending = &Answer;
  const UINT_PTR Timer = SetTimer(nullptr, 0, 50, [](HWND, UINT, UINT_PTR Id, DWORD) {
    if (const HWND Dialog = OpenStandardDialog(); Dialog && Pending) {
      KillTimer(nullptr, Id);
      (*Pending)(Dialog);
      Pending = nullptr;
    }
  });
  Show();
  KillTimer(nullptr, Timer);
  EXPECT_EQ(Pending, nullptr) << "no dialog opened";
}

BOOL CALLBACK CollectText(HWND Window, LPARAM Texts) {
  reinterpret_cast<std::vector<std::string>*>(Texts)->push_back(
      win32::Narrow(win32::WindowText(Window)));
  return TRUE;
}

TEST(StandardDialogs, AMessageBoxShowsItsTextWithOneBreakPerLineFeedAndReturn) {
  std::vector<std::string> Texts;
  std::string Caption;
  AnswerDialog(
      [&](HWND Box) {
        Caption = win32::Narrow(win32::WindowText(Box));
        EnumChildWindows(Box, CollectText, LPARAM(&Texts));
        PostMessageW(Box, WM_COMMAND, IDOK, 0);
      },
      [] { MessageBox(nullptr, "One\n\rTwo", "Zelmor note", mtWarning); });
  EXPECT_EQ(Caption, "Zelmor note");
  EXPECT_NE(std::find(Texts.begin(), Texts.end(), "One\nTwo"), Texts.end());
}

TEST(StandardDialogs, TheColourDialogAnswersTheChoiceOrNothing) {
  const struct {
    WPARAM Button;
    bool Chosen;
  } Cases[] = {{IDOK, true}, {IDCANCEL, false}};
  for (const auto& Case : Cases) {
    TColorRef Colour = RGB(12, 34, 56);
    bool Result = !Case.Chosen;
    AnswerDialog([&](HWND Box) { PostMessageW(Box, WM_COMMAND, Case.Button, 0); },
                 [&] { Result = ChooseColour(nullptr, Colour); });
    EXPECT_EQ(Result, Case.Chosen);
    EXPECT_EQ(Colour, RGB(12, 34, 56));
  }
}

TEST(StandardDialogs, TheSaveDialogAnswersThePathOrNothing) {
  wchar_t Folder[MAX_PATH];
  GetTempPathW(MAX_PATH, Folder);
  const std::string Suggested = win32::Narrow(Folder) + "Zelmor settings.ini";
  std::string Chosen = "unset";
  AnswerDialog([](HWND Box) { PostMessageW(Box, WM_COMMAND, IDCANCEL, 0); },
               [&] { Chosen = ChooseSaveFile(nullptr, "Save", Suggested, "Settings (*.ini)"); });
  EXPECT_EQ(Chosen, "");
  AnswerDialog([](HWND Box) { PostMessageW(Box, WM_COMMAND, IDOK, 0); },
               [&] { Chosen = ChooseSaveFile(nullptr, "Save", Suggested, "Settings (*.ini)"); });
  EXPECT_EQ(Chosen, Suggested);
}

TEST(SystemColours, AreTheSchemesOwn) {
  EXPECT_EQ(SysColor(clHotLight), TColorRef(GetSysColor(COLOR_HOTLIGHT)));
  EXPECT_EQ(SysColor(clBtnFace), TColorRef(GetSysColor(COLOR_BTNFACE)));
  EXPECT_EQ(SysColor(cl3DDkShadow), TColorRef(GetSysColor(COLOR_3DDKSHADOW)));
}

}  // namespace
}  // namespace platform
