#pragma once
// What a test sets and does on the headless backend: the monitors, the
// pointer, the desktop beneath the windows, where the program's files are,
// and the user's keys, text and pointer. Nothing is shown anywhere; forms
// keep their screen images and controls draw into bitmaps, so a test looks
// at those.
//
// Input is queued like a system's input and dispatched by the message loop
// (Run, a modal dialog's loop, ProcessMessages, DispatchPending), each
// message first to the application's message filter. Time is the
// process-wide clock's: with a simulated one installed the loop moves it on
// to the next timer when nothing else is waiting.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/Application.h"
#include "platform/Bitmap.h"
#include "platform/Controls.h"
#include "platform/DXDraw.h"
#include "platform/Form.h"
#include "platform/testing/Driver.h"

namespace platform::null {

// The keys and shift state the neutral driver names.
using testing::TShiftState;
using testing::VK_DOWN;
using testing::VK_HOME;
using testing::VK_LEFT;
using testing::VK_NEXT;
using testing::VK_PRIOR;
using testing::VK_RIGHT;
using testing::VK_UP;

// The monitors, primary first. Without any, one of 1024 x 768 at (0, 0).
void SetMonitors(const std::vector<TRect>& Monitors);
void SetCursorPos(TPoint Pos);
// What GrabDesktop shows where no window is, in desktop pixels from (0, 0);
// black beyond it.
void SetDesktopImage(const TBitmap32& Image);
// The folder ProgramDir gives, with or without a trailing separator; empty
// gives back the running program's own.
void SetProgramFolder(const std::string& Folder);
// The folder embedded resources are read from: ":/zelmor/glyph.bmp" is the
// file "zelmor/glyph.bmp" in it, and ProgramResource(Type, Name) the file
// "Type/Name". By default the folder "resources" beside the program.
void SetResourceFolder(const std::string& Folder);
// The system's resolution; 96 unless set.
void SetScreenLogPixelsY(int Dpi);

// Keys pressed and released on a form (the message filter, then OnKeyUp).
void PressKey(TForm& Form, int Key, TShiftState Shift = {});
void ReleaseKey(TForm& Form, int Key, TShiftState Shift = {});
// The pointer moved to, or a button pressed at, a point of the form's
// client area; the cursor follows.
void MoveMouse(TForm& Form, int X, int Y);
void MouseDown(TForm& Form, TMouseButton Button, int X, int Y);
// The application became active or inactive.
void Activate(bool Active);

// A key pressed and released on Control, which takes the focus first: Tab
// and the arrows, Enter and Escape as a dialog takes them, the space bar on
// buttons and boxes, editing keys in edits.
void PressKey(TControl& Control, int Key, TShiftState Shift = {});
// Text (UTF-8) typed into Control, which takes the focus first, character
// by character.
void TypeText(TControl& Control, const std::string& Text);
// A left click in the middle of Control: buttons are pressed, boxes change,
// labels and paint boxes hear of it, and a control that takes the focus
// takes it.
void Click(TControl& Control);
// The pointer on a paint box, in its own coordinates.
void MouseDown(TPaintBox& Box, TMouseButton Button, int X, int Y);
void MouseUp(TPaintBox& Box, TMouseButton Button, int X, int Y);
void MoveMouse(TPaintBox& Box, int X, int Y);
// What Ctrl+V pastes into an edit from now on.
void SetClipboardText(const std::string& Text);
// Whether Dialog's modal loop (ShowModal) is running.
bool InModalLoop(const TDialog& Dialog);
// The user chose Index in a combo box (the program's OnChange hears of it).
void ChooseItem(TComboBox& Box, int Index);
// The dialog's close box.
void CloseBox(TDialog& Dialog);
// Work the loop runs as it runs input, in order.
void Post(std::function<void()> Work);

// Dispatches the queued messages and the timers due now; false when there
// were none.
bool DispatchPending();
// Runs the message loop for Ms of the process-wide clock: every message and
// timer within that time, then the clock at its end.
void RunFor(uint32_t Ms);

// What the screen shows of a form: its screen image as the last flush point
// presented it (the form's colour before any).
const TBitmap32& PresentedImage(const TForm& Form);
// What the window of a drawing control shows: its surface as presented by
// the last Flip or Repaint, and how many flips sent something.
const TBitmap32& PresentedImage(const TDXDraw& Draw);
int PresentCount(const TDXDraw& Draw);
// A control drawn as the backend shows it, through a device context: a
// control that paints itself as it paints, others as a face with their
// caption or text. A container shows its visible children over itself.
TBitmap32 PaintControl(TControl& Control);

// The message boxes shown so far: caption and text.
struct TShownMessage {
  std::string Caption, Text;
  TMsgDlgType Type = mtInformation;
};
const std::vector<TShownMessage>& ShownMessages();
// What the next save dialog and colour dialog answer; empty: the user
// cancels. Each answer is used once.
void AnswerSaveFile(const std::string& Path);
void AnswerColour(std::optional<TColorRef> Colour);
// The addresses and documents the program asked to open; nothing opens.
const std::vector<std::string>& OpenedUrls();
const std::vector<std::string>& OpenedDocuments();

// Forgets every setting, queued message, answer and record above.
void Reset();

}  // namespace platform::null
