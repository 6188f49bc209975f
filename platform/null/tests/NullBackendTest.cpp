// The headless backend as a test sees it: forms that keep their state and
// present at flush points, the monitors and time the test gives, and input
// that reaches controls by the rules of Controls.h.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/Application.h"
#include "platform/Clock.h"
#include "platform/Controls.h"
#include "platform/DXDraw.h"
#include "platform/DeviceContext.h"
#include "platform/Form.h"
#include "platform/Shell.h"
#include "platform/Timer.h"
#include "platform/null/NullTesting.h"
#include "platform/testing/PixelCompare.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// A simulated clock and an application object on a fresh machine.
class NullBackend : public ::testing::Test {
 protected:
  // Expected ticks are absolute: this start plus the simulated time passed, so a timer of 30 ms
  // first fires at 5030.
  TSimClock SimClock{5000};
  int Argc = 1;
  // An array rather than a literal, because Argv holds pointers to writable characters. Argv ends
  // in a null pointer, as main's does.
  char Name[8] = "test";
  char* Argv[2] = {Name, nullptr};
  std::unique_ptr<TApplication> App;

  // The machine is reset before the application object exists, so nothing left by an earlier test
  // reaches it. The object must be there before a test makes timers: CreateNativeTimer gives null
  // without one.
  void SetUp() override {
    null::Reset();
    SetClock(&SimClock);
    App = std::make_unique<TApplication>(Argc, Argv);
  }
  // The reverse of SetUp. SimClock is a member of the fixture, so the process-wide clock has to
  // let go of it here, before the fixture is destroyed.
  void TearDown() override {
    App.reset();
    SetClock(nullptr);
    null::Reset();
  }
};

TEST_F(NullBackend, AFormKeepsItsStateAndShowsItsDrawingOnlyAfterAFlushPoint) {
  TForm Form;
  Form.SetCaption("Rain");
  Form.SetBorderStyle(bsNone);
  Form.SetColor(RGB(0, 0, 255));
  Form.SetBounds(10, 20, 40, 30);
  EXPECT_EQ(Form.Caption(), "Rain");
  EXPECT_EQ(Form.BorderStyle(), bsNone);
  // SetBounds takes left, top, width and height, while a TRect holds left, top, right and bottom:
  // 10 + 40 = 50 and 20 + 30 = 50.
  EXPECT_EQ(Form.WindowRect(), (TRect{10, 20, 50, 50}));
  EXPECT_EQ(Form.ClientToScreen({1, 2}), (TPoint{11, 22}));
  EXPECT_FALSE(Form.Visible());
  int Shows = 0;
  Form.OnShow = [&Shows] { ++Shows; };
  Form.Show();
  // For a window already shown, TNullForm::ShowAt does no more than move it to the top of the
  // stack, so OnShow is heard once.
  Form.Show();
  EXPECT_TRUE(Form.Visible());
  EXPECT_EQ(Shows, 1);
  ASSERT_EQ(null::PresentedImage(Form).Width(), 40);
  // The first paint needs no flush: ShowAt ends with PaintWhole, which copies the whole screen
  // image, here still plain form colour.
  EXPECT_EQ(null::PresentedImage(Form).Pixel(5, 5), RGBPixel(0, 0, 255));

  std::unique_ptr<TDeviceContext> DC = Form.GetDC();
  DC->SelectObject(CreateSolidBrush(RGB(255, 0, 0)));
  DC->SelectObject(CreatePen(psClear, 1, 0));
  // Drawing changes the form's screen image at once. The presented picture is a separate bitmap
  // that Present updates, so the two differ until FlushScreen.
  DC->Rectangle(0, 0, 10, 10);
  EXPECT_EQ(Form.ScreenImage().Pixel(5, 5), RGBPixel(255, 0, 0));
  EXPECT_EQ(null::PresentedImage(Form).Pixel(5, 5), RGBPixel(0, 0, 255)) << "before the flush";
  FlushScreen();
  EXPECT_TRUE(testkit::SamePixels(null::PresentedImage(Form), Form.ScreenImage(), "flushed"));

  // The desktop shows the form over the picture the test gave.
  TBitmap32 Desktop(100, 100);
  Desktop.Fill(RGBPixel(0, 255, 0));
  null::SetDesktopImage(Desktop);
  // GrabDesktop draws the desktop picture first and the stacked forms over it. With the form at
  // (10, 20), the point (15, 25) is its (5, 5), inside the red box, and (45, 45) is its (35, 25),
  // still blue. (0, 0) lies outside the form.
  const TBitmap32 Grab = GrabDesktop({0, 0, 100, 100});
  EXPECT_EQ(Grab.Pixel(0, 0), RGBPixel(0, 255, 0));
  EXPECT_EQ(Grab.Pixel(15, 25), RGBPixel(255, 0, 0));
  EXPECT_EQ(Grab.Pixel(45, 45), RGBPixel(0, 0, 255));

  // Closing the main form ends the loop.
  bool Closed = false;
  Form.OnClose = [&Closed] { Closed = true; };
  SetMainForm(&Form);
  // Queued rather than called, so that the form closes while the loop runs. Hiding the last window
  // is what ends the loop, here with exit code 0.
  null::Post([&Form] { Form.Close(); });
  EXPECT_EQ(RunApplication(*App), 0);
  EXPECT_TRUE(Closed);
  EXPECT_FALSE(Form.Visible());
}

TEST_F(NullBackend, TheMonitorsAndTheCursorAreTheTests) {
  EXPECT_EQ(MonitorRects(), (std::vector<TRect>{{0, 0, 1024, 768}}));
  // The first entry is the primary monitor by its place in the list, not by its position: here it
  // starts at x = 1920, and the one at (0, 0) comes second.
  const std::vector<TRect> Three = {{1920, 0, 3840, 1080}, {0, 0, 1920, 1080}, {-800, 0, 0, 600}};
  null::SetMonitors(Three);
  EXPECT_EQ(MonitorRects(), Three);
  EXPECT_EQ(PrimaryScreenRect(), Three[0]);

  // A full-screen form covers the monitor its bounds lie on.
  TForm Form;
  // ShowFullScreen looks for the monitor that holds the middle of the bounds. That is (-700 + 100,
  // 100 + 50) = (-600, 150), on the third monitor.
  Form.SetBounds(-700, 100, 200, 100);
  Form.ShowFullScreen();
  EXPECT_EQ(Form.WindowRect(), Three[2]);
  TDXDraw Draw;
  Draw.ShowFullScreen();
  EXPECT_EQ(null::PresentedImage(Draw).Width(), 1920);

  // The pointer moves where the test puts it, and with the form's input.
  null::SetCursorPos({7, 8});
  // SetCursorPos takes effect at once, whereas MoveMouse below is queued until the loop runs.
  EXPECT_EQ(CursorPos(), (TPoint{7, 8}));
  std::vector<TMessage> Seen;
  App->SetOnMessage([&Seen](const TMessage& Msg, bool&) { Seen.push_back(Msg); });
  int MovedX = -1;
  Form.OnMouseMove = [&MovedX](int X, int) { MovedX = X; };
  // The point is in client coordinates. The form now fills the monitor at (-800, 0), so the cursor
  // and the filter get (-795, 6) while OnMouseMove gets 5.
  null::MoveMouse(Form, 5, 6);
  EXPECT_EQ(MovedX, -1) << "input waits for the loop";
  // Runs the queued move: SendPointer sets the cursor and tells the filter, then the form's own
  // handler is called. One move makes one message.
  App->ProcessMessages();
  EXPECT_EQ(MovedX, 5);
  EXPECT_EQ(CursorPos(), (TPoint{-795, 6}));
  ASSERT_EQ(Seen.size(), 1u);
  EXPECT_EQ(Seen[0].Kind, mkMouseMove);
  EXPECT_EQ(Seen[0].X, -795);
}

TEST_F(NullBackend, TimersFireInSimulatedTimeAndTheLoopMovesTheClock) {
  TTimer Fast, Slow;
  std::vector<std::pair<char, uint32_t>> Fired;
  Fast.SetInterval(30);
  Slow.SetInterval(100);
  Fast.OnTimer = [&] { Fired.push_back({'f', GetTickCount()}); };
  Slow.OnTimer = [&] {
    Fired.push_back({'s', GetTickCount()});
    Fast.SetEnabled(false);
  };
  // Both timers count from 5000, because the clock stands still until the loop moves it.
  Fast.SetEnabled(true);
  Slow.SetEnabled(true);
  null::RunFor(250);
  // Fast is due at 5030, 5060, 5090 and then 5120, but Slow turns it off at 5100. Slow's third
  // firing, at 5300, lies past the end of the run at 5250.
  const std::vector<std::pair<char, uint32_t>> Want = {
      {'f', 5030}, {'f', 5060}, {'f', 5090}, {'s', 5100}, {'s', 5200}};
  EXPECT_EQ(Fired, Want);
  EXPECT_EQ(GetTickCount(), 5250u);

  // Run sleeps on the clock until the next timer, which here ends it.
  Slow.OnTimer = [this] { App->Terminate(3); };
  // A new handler leaves the due time alone: Slow last fired at 5200, so it is due at 5300. Run
  // moves the clock there from 5250 and returns the code given to Terminate.
  EXPECT_EQ(App->Run(), 3);
  EXPECT_EQ(GetTickCount(), 5300u);
}

// A dialog with an edit that takes digits only, and OK and Cancel.
class NullDialog : public NullBackend {
 protected:
  // Destroyed with the fixture, which is after TearDown has already let go of App, so the dialog's
  // destruction must do without the application object.
  std::unique_ptr<TDialog> Dialog;
  TEdit* Edit = nullptr;
  TCheckBox* Check = nullptr;
  TButton *Ok = nullptr, *Cancel = nullptr;
  // Both counters run on through a whole test, so a later expectation includes the earlier clicks
  // and changes.
  int Changes = 0, Oks = 0;

  // The base's SetUp goes first, so that the dialog is made on a reset machine with an application
  // object. The order of the Add calls matters: it is the tab order the tests expect.
  void SetUp() override {
    NullBackend::SetUp();
    Dialog = std::make_unique<TDialog>();
    Dialog->SetClientSize(200, 100);
    Edit = Dialog->Add<TEdit>("Edit");
    Edit->SetBounds(8, 8, 100, 21);
    // The handler may replace the character or refuse it by setting it to 0. The x has to become 9
    // before the range check, which would otherwise refuse it.
    Edit->OnKeyPress = [](char16_t& Key) {
      if (Key == u'x') Key = u'9';
      if (Key < u'0' || Key > u'9') Key = 0;
    };
    Edit->OnChange = [this] { ++Changes; };
    Check = Dialog->Add<TCheckBox>("Check");
    Check->SetBounds(8, 36, 100, 17);
    Ok = Dialog->Add<TButton>("Ok");
    Ok->SetCaption("&OK");
    Ok->SetBounds(40, 70, 75, 25);
    Ok->SetDefault(true);
    Ok->SetModalResult(mrOk);
    Ok->OnClick = [this] { ++Oks; };
    Cancel = Dialog->Add<TButton>("Cancel");
    Cancel->SetCaption("Cancel");
    Cancel->SetBounds(120, 70, 75, 25);
    Cancel->SetCancel(true);
    Cancel->SetModalResult(mrCancel);
  }
};

TEST_F(NullDialog, AModalLoopEndsOnAClickOfItsOkButton) {
  // Queued before ShowModal, because that call returns only when the dialog ends. The modal loop
  // itself dispatches the click.
  null::Click(*Ok);
  EXPECT_EQ(Dialog->ShowModal(), mrOk);
  EXPECT_EQ(Oks, 1);
  EXPECT_FALSE(Dialog->Visible());

  // The close box cancels; a click on a hidden dialog's button does nothing.
  null::Click(*Ok);
  // The click has to be used up while the dialog is hidden. Left in the queue, it would run inside
  // the ShowModal below and end it with mrOk.
  App->ProcessMessages();
  EXPECT_EQ(Oks, 1);
  null::CloseBox(*Dialog);
  EXPECT_EQ(Dialog->ShowModal(), mrCancel);
}

TEST_F(NullDialog, TypedTextPassesTheFilterThenTheLimit) {
  Dialog->Show();
  Edit->SetMaxLength(4);
  null::TypeText(*Edit, "1a2x34");
  App->ProcessMessages();
  EXPECT_EQ(Edit->Text(), "1293") << "a refused, x made 9, 4 beyond the limit";
  EXPECT_TRUE(Edit->Focused());
  // The four characters that went in are reported by a single OnChange, not by one for each.
  EXPECT_EQ(Changes, 1);

  // Room comes back with a deletion, and what is typed replaces a selection.
  null::PressKey(*Edit, VK_BACK);
  // The backspace leaves 129, so 5 takes the fourth place and 6 is refused.
  null::TypeText(*Edit, "56");
  App->ProcessMessages();
  EXPECT_EQ(Edit->Text(), "1295");
  Edit->SelectAll();
  // The text is full at this point, but the selected characters give up their room to the one
  // typed.
  null::TypeText(*Edit, "7");
  App->ProcessMessages();
  EXPECT_EQ(Edit->Text(), "7");

  // A set text is not held to the limit, but takes nothing typed until it
  // is shorter; control characters never enter.
  Edit->SetText("123456");
  // Without the digit filter, what is refused from here on is refused by the edit itself: first by
  // its limit, then by its rule on control characters.
  Edit->OnKeyPress = nullptr;
  null::TypeText(*Edit, "8");
  App->ProcessMessages();
  EXPECT_EQ(Edit->Text(), "123456");
  // A limit of 0 means none, so the 8 is added to a text of six characters.
  Edit->SetMaxLength(0);
  null::TypeText(*Edit, "\t8\x7F");
  App->ProcessMessages();
  EXPECT_EQ(Edit->Text(), "1234568");
}

TEST_F(NullDialog, AnEditGivesBackTheBytesItWasGivenUntilTheUserEditsThem) {
  Dialog->Show();
  // The digit filter would refuse the exclamation mark typed below.
  Edit->OnKeyPress = nullptr;
  const std::string Western = "caf\xE9";  // Windows-1252
  Edit->SetText(Western);
  EXPECT_EQ(Edit->Text(), Western);
  // The first edit turns the whole text into UTF-8. The byte E9 alone is no valid UTF-8, so it is
  // read as Windows-1252, and U+00E9 becomes the two bytes C3 A9.
  null::TypeText(*Edit, "!");
  App->ProcessMessages();
  EXPECT_EQ(Edit->Text(), "caf\xC3\xA9!");
}

TEST_F(NullDialog, TabEnterEscapeAndTheSpaceBarFollowTheDialogRules) {
  Dialog->Show();
  const std::vector<TControl*> Order = {Edit, Check, Ok, Cancel};
  EXPECT_EQ(Dialog->TabOrderList(), Order);
  EXPECT_EQ(Dialog->ActiveControl(), Edit) << "the first control takes the focus";
  EXPECT_TRUE(Ok->Active()) << "the default button, while an edit has the focus";

  null::PressKey(*Edit, VK_TAB);
  App->ProcessMessages();
  EXPECT_EQ(Dialog->ActiveControl(), Check);
  null::PressKey(*Check, VK_SPACE);
  App->ProcessMessages();
  EXPECT_TRUE(Check->Checked());
  null::PressKey(*Check, VK_TAB, {.Shift = true});
  App->ProcessMessages();
  EXPECT_EQ(Dialog->ActiveControl(), Edit);

  // Enter presses the default button from a control that is no button, and
  // the focused button itself otherwise.
  null::PressKey(*Edit, VK_RETURN);
  EXPECT_EQ(Dialog->ShowModal(), mrOk);
  // The modal loop left the dialog hidden, so it is shown again before the focus is set.
  Dialog->Show();
  Cancel->SetFocus();
  // A focused button is the active one itself, so OK loses that state although it is still the
  // default.
  EXPECT_FALSE(Ok->Active());
  EXPECT_TRUE(Cancel->Active());
  null::PressKey(*Cancel, VK_RETURN);
  EXPECT_EQ(Dialog->ShowModal(), mrCancel);
  EXPECT_EQ(Oks, 1);

  // Escape presses the cancel button, and nothing without one; Enter does
  // nothing in a dialog that keeps it from its buttons.
  null::PressKey(*Edit, VK_ESCAPE);
  EXPECT_EQ(Dialog->ShowModal(), mrCancel);
  Cancel->SetCancel(false);
  Dialog->SetEnterPressesButtons(false);
  null::PressKey(*Edit, VK_ESCAPE);
  null::PressKey(*Edit, VK_RETURN);
  // The three keys run in the order queued. Escape finds no cancel button and Enter is kept from
  // the buttons, so the loop goes on to Alt+O, whose letter follows the & in OK's caption.
  null::PressKey(*Edit, 'O', {.Alt = true});
  EXPECT_EQ(Dialog->ShowModal(), mrOk) << "only the access key pressed OK";
  EXPECT_EQ(Oks, 2);

  // Disabled and hidden controls leave the tab order.
  Check->SetEnabled(false);
  Cancel->SetVisible(false);
  EXPECT_EQ(Dialog->TabOrderList(), (std::vector<TControl*>{Edit, Ok}));
}

TEST_F(NullBackend, ATrackBarAComboBoxAndRadioButtonsTakeKeysAndClicks) {
  TDialog Dialog;
  Dialog.SetClientSize(300, 200);
  auto* Bar = Dialog.Add<TTrackBar>("Bar");
  Bar->SetRange(0, 20);
  Bar->SetLineSize(1);
  Bar->SetPageSize(5);
  Bar->SetBounds(0, 0, 200, 30);
  auto* Box = Dialog.Add<TComboBox>("Box");
  Box->SetBounds(0, 40, 100, 21);
  for (const char* Item : {"one", "two", "three"}) Box->AddItem(Item);
  auto* Panel = Dialog.Add<TPanel>("Panel");
  Panel->SetBounds(0, 70, 200, 60);
  // Both radio buttons sit in the same panel and so form one group: checking B later clears A.
  auto* A = Panel->Add<TRadioButton>("A");
  auto* B = Panel->Add<TRadioButton>("B");
  A->SetBounds(0, 0, 80, 17);
  B->SetBounds(0, 20, 80, 17);
  A->SetChecked(true);
  Dialog.Show();

  // The position carries over from row to row. Arrows move by the line size 1, page keys by 5, and
  // the range 0 to 20 holds the result: Down at 20 and Up at 0 change nothing.
  const struct {
    int Key;
    int Position;
  } Keys[] = {{null::VK_RIGHT, 1},  {null::VK_NEXT, 6}, {null::VK_LEFT, 5},
              {null::VK_UP, 4},     {VK_END, 20},       {null::VK_DOWN, 20},
              {null::VK_PRIOR, 15}, {null::VK_HOME, 0}, {null::VK_UP, 0}};
  for (const auto& Case : Keys) {
    null::PressKey(*Bar, Case.Key);
    App->ProcessMessages();
    EXPECT_EQ(Bar->Position(), Case.Position) << "key " << Case.Key;
  }

  int Chosen = 0;
  Box->OnChange = [&Chosen] { ++Chosen; };
  // Set after OnChange is in place, so that a call for the program's own selection would be
  // counted. The first two Down keys then go to items 1 and 2, and the third finds no further
  // item.
  Box->SetItemIndex(0);
  null::PressKey(*Box, null::VK_DOWN);
  null::PressKey(*Box, null::VK_DOWN);
  null::PressKey(*Box, null::VK_DOWN);
  App->ProcessMessages();
  EXPECT_EQ(Box->Text(), "three");
  EXPECT_EQ(Chosen, 2) << "the program's own selection is no choice";

  null::Click(*B);
  App->ProcessMessages();
  EXPECT_TRUE(B->Checked());
  EXPECT_FALSE(A->Checked());
  EXPECT_EQ(Dialog.ActiveControl(), B);
}

// The face's letters are boxes of a size that follows from the height, so
// text looks the same everywhere; a test can count on its pixels.
TEST_F(NullBackend, TheBuiltInFaceDrawsEachLetterAsABoxAndBlanksAsNothing) {
  TBitmap32 Bitmap(60, 30);
  TDeviceContext DC(Bitmap);
  TLogFont Font;
  Font.Height = -10;
  DC.SelectObject(CreateFontIndirect(Font));
  // At height -10 TBoxFace has an ascent of 10, a cell height of 10 + 10 / 4 = 12 and, unless
  // bold, an advance of (10 * 3 + 2) / 5 = 6.
  const TSize One = DC.GetTextExtent("A");
  EXPECT_EQ(DC.GetTextExtent("A B"), (TSize{One.Cx * 3, One.Cy}));
  // Three bytes that form one UTF-8 letter count as one cell.
  EXPECT_EQ(DC.GetTextExtent("\xE4\xB8\xAD"), One) << "any printable letter";
  // An opaque background would fill the cells behind the letters, and Ink counts whatever pixel is
  // not 0.
  DC.SetBkMode(bkTransparent);
  DC.SetTextColor(RGB(255, 255, 255));
  DC.TextOut(0, 0, "A B");
  // Counts the lit pixels in the columns from X0 up to but not including X1, over the bitmap's
  // full height.
  auto Ink = [&Bitmap](int X0, int X1) {
    int Count = 0;
    for (int Y = 0; Y < Bitmap.Height(); ++Y)
      for (int X = X0; X < X1; ++X) Count += Bitmap.Pixel(X, Y) != 0;
    return Count;
  };
  const int Letter = Ink(0, One.Cx);
  EXPECT_GT(Letter, 0);
  EXPECT_EQ(Ink(One.Cx, 2 * One.Cx), 0) << "the blank";
  EXPECT_EQ(Ink(2 * One.Cx, 3 * One.Cx), Letter);
  Font.Height = -20;
  DC.SelectObject(CreateFontIndirect(Font));
  EXPECT_GT(DC.GetTextExtent("A").Cx, One.Cx);
  EXPECT_GT(DC.GetTextExtent("A").Cy, One.Cy);
}

TEST_F(NullBackend, ControlsDrawThroughADeviceContextIntoTheirPictures) {
  TDialog Dialog;
  Dialog.SetClientSize(120, 80);
  Dialog.SetColor(RGB(10, 20, 30));
  // Paints its focus as a colour, green with it and red without, so that one pixel tells which
  // state DrawItem was given.
  struct TSquare : TButton {
    using TButton::TButton;
    void Own() { SetOwnerDraw(true); }
    void DrawItem(TDeviceContext& DC, bool, bool Focus) override {
      DC.SelectObject(CreateSolidBrush(Focus ? RGB(0, 255, 0) : RGB(255, 0, 0)));
      DC.Rectangle(0, 0, DC.Width(), DC.Height());
    }
  };
  auto* Square = Dialog.Add<TSquare>("Square");
  Square->Own();
  Square->SetBounds(50, 40, 20, 10);
  auto* Box = Dialog.Add<TPaintBox>("Box");
  Box->SetBounds(0, 0, 10, 10);
  Box->OnPaint = [](TDeviceContext& DC) {
    DC.SelectObject(CreateSolidBrush(RGB(0, 0, 255)));
    DC.SelectObject(CreatePen(psClear, 1, 0));
    DC.Rectangle(0, 0, 10, 10);
  };
  // The dialog is not shown at all; PaintControl draws it and its visible children into a bitmap.
  // (100, 5) is bare dialog, (5, 5) lies in the paint box and (60, 45) in the middle of the
  // square.
  const TBitmap32 Picture = null::PaintControl(Dialog);
  EXPECT_EQ(Picture.Pixel(100, 5), RGBPixel(10, 20, 30));
  EXPECT_EQ(Picture.Pixel(5, 5), RGBPixel(0, 0, 255));
  EXPECT_EQ(Picture.Pixel(60, 45), RGBPixel(255, 0, 0));
  Square->SetFocus();
  EXPECT_EQ(null::PaintControl(Dialog).Pixel(60, 45), RGBPixel(0, 255, 0));
  Square->SetVisible(false);
  EXPECT_EQ(null::PaintControl(Dialog).Pixel(60, 45), RGBPixel(10, 20, 30));
}

TEST_F(NullBackend, TheProgramsPicturesLoadFromTheirBmpFilesAndResourceNames) {
  const struct {
    std::string File;
    int Width, Height;
  } Pictures[] = {{std::string(ZELMOR_ASSETS) + "/glyph.bmp", 576, 128},
                  {std::string(ZELMOR_ASSETS) + "/circle.bmp", 24, 24},
                  {std::string(THEZELMOR_ASSETS) + "/glyphsheet.bmp", 200, 200}};
  for (const auto& P : Pictures) {
    TBitmap32 Bitmap;
    ASSERT_TRUE(LoadBitmap(P.File, Bitmap)) << P.File;
    EXPECT_EQ(Bitmap.Width(), P.Width);
    EXPECT_EQ(Bitmap.Height(), P.Height);
    // A picture read as all black or with no black at all would point to a wrong palette or
    // offset, so the count must lie strictly between the two.
    int Lit = 0;
    for (int Y = 0; Y < Bitmap.Height(); ++Y)
      for (int X = 0; X < Bitmap.Width(); ++X) Lit += Bitmap.Pixel(X, Y) != 0;
    EXPECT_GT(Lit, 0) << P.File;
    EXPECT_LT(Lit, P.Width * P.Height) << P.File;
  }
  // A resource name reads from the resource folder.
  null::SetResourceFolder(fs::path(ZELMOR_ASSETS).parent_path().string());
  TBitmap32 Resource, File;
  // LoadBitmap replaces the ":/" by the resource folder. That folder is the parent of the assets
  // folder, so the name has to repeat "assets"; the missing trailing separator is added by
  // WithSeparator.
  ASSERT_TRUE(LoadBitmap(":/assets/num.bmp", Resource));
  ASSERT_TRUE(LoadBitmap(std::string(ZELMOR_ASSETS) + "/num.bmp", File));
  EXPECT_TRUE(testkit::SamePixels(Resource, File, "resource"));
  EXPECT_TRUE(ProgramResource("assets", "num.bmp").has_value());
  EXPECT_FALSE(ProgramResource("assets", "none.bmp").has_value());
  // LoadBitmap reads into a bitmap of its own and assigns the caller's only on success, so a
  // refused file leaves this one 3 wide.
  TBitmap32 Untouched(3, 3);
  EXPECT_FALSE(LoadBitmap(std::string(ZELMOR_ASSETS) + "/zelmor.qrc", Untouched));
  EXPECT_EQ(Untouched.Width(), 3);
}

// The BMP reader's cases that the programs' own pictures do not show: a
// top-down file, 32 bits, and four bits with a palette and padded rows.
TEST_F(NullBackend, TheBmpReaderReadsRowOrderDepthsAndPadding) {
  // Appends the low bytes of V, lowest first, as BMP stores numbers: 40 in four bytes is 28 00 00
  // 00. A height of -2 becomes FE FF FF FF, which ReadBmp turns back into a negative number.
  auto Put = [](std::string& S, uint32_t V, int Bytes) {
    for (int I = 0; I < Bytes; ++I) S += char((V >> (8 * I)) & 0xFF);
  };
  // Builds a whole file: the 14-byte file header, the 40-byte info header with the palette behind
  // it, then the pixels as given. The caller supplies the row padding and the row order.
  auto Bmp = [&Put](int Width, int Height, int Bits, const std::vector<uint32_t>& Palette,
                    const std::string& Pixels) {
    std::string Info;
    Put(Info, 40, 4);
    Put(Info, uint32_t(Width), 4);
    Put(Info, uint32_t(Height), 4);
    Put(Info, 1, 2);
    Put(Info, uint32_t(Bits), 2);
    Put(Info, 0, 4);
    Put(Info, uint32_t(Pixels.size()), 4);
    Put(Info, 0, 4);
    Put(Info, 0, 4);
    Put(Info, uint32_t(Palette.size()), 4);
    Put(Info, 0, 4);
    for (uint32_t C : Palette) Put(Info, C, 4);
    std::string File = "BM";
    Put(File, uint32_t(14 + Info.size() + Pixels.size()), 4);
    Put(File, 0, 4);
    // Where the pixels start. Info already includes the palette, so with three colours this is 14
    // + 40 + 12 = 66.
    Put(File, uint32_t(14 + Info.size()), 4);
    return File + Info + Pixels;
  };
  const fs::path Dir = fs::path(::testing::TempDir()) / "null-bmp";
  fs::create_directories(Dir);
  auto Load = [&Dir](const std::string& Bytes, TBitmap32& Bitmap) {
    const std::string Path = (Dir / "p.bmp").string();
    // The stream is a temporary, closed at the end of this statement, so the bytes are in the file
    // before LoadBitmap opens it.
    std::ofstream(Path, std::ios::binary) << Bytes;
    return LoadBitmap(Path, Bitmap);
  };
  TBitmap32 Got;
  // 2 x 2 at 32 bits, top row first (a negative height).
  std::string Pixels;
  // 0x00112233 is stored as 33 22 11 00, that is blue, green, red and an unused byte, and reads
  // back as 0x112233.
  for (uint32_t P : {0x00112233u, 0x00445566u, 0x00778899u, 0x00AABBCCu}) Put(Pixels, P, 4);
  ASSERT_TRUE(Load(Bmp(2, -2, 32, {}, Pixels), Got));
  EXPECT_EQ(Got.Pixel(0, 0), 0x112233u);
  EXPECT_EQ(Got.Pixel(1, 1), 0xAABBCCu);
  // 3 x 2 at 4 bits: rows of two bytes padded to four, bottom row first.
  const std::string Nibbles = std::string("\x01\x20\x00\x00\x21\x00\x00\x00", 8);
  // A row takes (3 * 4 + 31) / 32 * 4 = 4 bytes. The first stored row, 01 20, holds the indices 0,
  // 1, 2 from the high half of each byte on and is the bottom row; 21 00 gives 2, 1, 0 for the top
  // one.
  ASSERT_TRUE(Load(Bmp(3, 2, 4, {0x000000, 0xFF0000, 0x00FF00}, Nibbles), Got));
  EXPECT_EQ(Got.Pixel(0, 1), 0x000000u);
  EXPECT_EQ(Got.Pixel(1, 1), 0xFF0000u);
  EXPECT_EQ(Got.Pixel(2, 1), 0x00FF00u);
  EXPECT_EQ(Got.Pixel(0, 0), 0x00FF00u);
  EXPECT_EQ(Got.Pixel(1, 0), 0xFF0000u);
  // Cut short: refused.
  const std::string Whole = Bmp(3, 2, 4, {0, 0, 0}, Nibbles);
  // Two rows of four bytes need 8 bytes of pixels, and 6 are left.
  EXPECT_FALSE(Load(Whole.substr(0, Whole.size() - 2), Got));
}

TEST_F(NullBackend, SavedPicturesAreValidPngFiles) {
  // With a filter byte a row takes 1 + 300 * 3 = 901 bytes, so 300 rows make 270300, well beyond
  // the 65535 a stored deflate block can hold.
  TBitmap32 Bitmap(300, 300);
  Bitmap.Fill(RGBPixel(1, 2, 3));
  Bitmap.SetPixel(299, 299, RGBPixel(200, 100, 50));
  const std::string Path = (fs::path(::testing::TempDir()) / "null-saved.png").string();
  ASSERT_TRUE(testkit::SavePng(Bitmap, Path));
  std::ifstream In(Path, std::ios::binary);
  const std::string File((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
  // The signature's 8 bytes and the 25 of the IHDR chunk: length, type, 13 bytes of data and
  // checksum.
  ASSERT_GT(File.size(), 33u);
  EXPECT_EQ(File.substr(0, 8), "\x89PNG\r\n\x1A\n");
  EXPECT_EQ(File.substr(12, 4), "IHDR");
  // Width and height with the high byte first: 300 is 01 2C. The length is passed because the
  // literal contains zero bytes.
  EXPECT_EQ(File.substr(16, 8), std::string("\0\0\x01\x2C\0\0\x01\x2C", 8));
  // Every row as stored: a filter byte, then red, green and blue; the rows
  // run past one stored block, so the last pixel is in a later one.
  EXPECT_NE(File.find(std::string("\0\x01\x02\x03\x01\x02\x03", 7)), std::string::npos);
  EXPECT_NE(File.find("\xC8\x64\x32"), std::string::npos);
  // The last chunk has no data, so the file ends with its four-letter type and a four-byte
  // checksum.
  EXPECT_EQ(File.substr(File.size() - 8, 4), "IEND");
}

TEST_F(NullBackend, TheShellRecordsWhatItOpensAndKeepsSettingsInTheTestsFolder) {
  EXPECT_TRUE(OpenUrl("https://example.invalid/"));
  EXPECT_TRUE(OpenDocument("guide.html"));
  EXPECT_EQ(null::OpenedUrls(), std::vector<std::string>{"https://example.invalid/"});
  EXPECT_EQ(null::OpenedDocuments(), std::vector<std::string>{"guide.html"});

  const fs::path Dir = fs::path(::testing::TempDir()) / "null-program";
  fs::create_directories(Dir);
  null::SetProgramFolder(Dir.string());
  EXPECT_EQ(ProgramDir(), Dir.string() + "/");
  EXPECT_EQ(SettingsWritePath("Zelmor.ini", "zelmor"), Dir.string() + "/Zelmor.ini");

  bool AlreadyExists = true;
  auto First = TNamedGuard::Create("Null", AlreadyExists, Dir.string());
  ASSERT_NE(First, nullptr);
  // While First lives, a second guard of that name in that folder is refused with null and the
  // flag is set. Resetting First frees the name again.
  EXPECT_EQ(TNamedGuard::Create("Null", AlreadyExists, Dir.string()), nullptr);
  EXPECT_TRUE(AlreadyExists);
  First.reset();
  EXPECT_NE(TNamedGuard::Create("Null", AlreadyExists, Dir.string()), nullptr);

  MessageBox(nullptr, "Saved.", "Zelmor", mtInformation);
  ASSERT_EQ(null::ShownMessages().size(), 1u);
  EXPECT_EQ(null::ShownMessages()[0].Text, "Saved.");
  // With no answer prepared the dialog counts as cancelled, which gives an empty path.
  EXPECT_EQ(ChooseSaveFile(nullptr, "Save", "a.ini", "Settings (*.ini)"), "");
  null::AnswerSaveFile("b.ini");
  EXPECT_EQ(ChooseSaveFile(nullptr, "Save", "a.ini", "Settings (*.ini)"), "b.ini");
  TColorRef Colour = 0;
  null::AnswerColour(RGB(1, 2, 3));
  EXPECT_TRUE(ChooseColour(nullptr, Colour));
  EXPECT_EQ(Colour, RGB(1, 2, 3));
  // The prepared colour was used up by the call before, so this dialog is cancelled.
  EXPECT_FALSE(ChooseColour(nullptr, Colour));
}

TEST_F(NullBackend, AFlipPresentsOnlyWhatChangedStretchedToTheWindow) {
  // The window is twice the surface's 100 x 50 in both directions, so the square from 10 to 20
  // appears from 20 to 40: (25, 25) is inside it and (41, 41) just outside.
  null::SetMonitors({{0, 0, 200, 100}});
  TDXDraw Draw;
  TBitmap32 Surface(100, 50);
  Draw.AttachSurface(&Surface);
  int Initialized = 0;
  Draw.OnInitialize = [&Initialized] { ++Initialized; };
  Draw.ShowFullScreen();
  EXPECT_EQ(Initialized, 1);
  Draw.Flip();
  EXPECT_EQ(null::PresentCount(Draw), 1);
  Draw.Flip();
  EXPECT_EQ(null::PresentCount(Draw), 1) << "nothing changed";
  Surface.FillRect({10, 10, 20, 20}, RGBPixel(255, 255, 0));
  Draw.Flip();
  EXPECT_EQ(null::PresentCount(Draw), 2);
  const TBitmap32& Shown = null::PresentedImage(Draw);
  EXPECT_EQ(Shown.Pixel(25, 25), RGBPixel(255, 255, 0));
  EXPECT_EQ(Shown.Pixel(41, 41), 0u);
  // Surface is declared after Draw and so destroyed before it; detaching keeps Draw from holding a
  // pointer to a bitmap that is gone.
  Draw.AttachSurface(nullptr);
}

}  // namespace
}  // namespace platform
