#pragma once
// The windowing pieces the backend's files share: the window class, the
// message filter, presenting pixels, and the module's parent window. For the
// backend's own code and its tests.
#include <functional>
#include <vector>

#include "platform/Bitmap.h"
#include "platform/win32/Win32.h"

namespace platform::win32 {

// Registers (once) and returns the name of the class of the platform's
// windows. Its procedure calls the handler set with SetWindowHandler.
const wchar_t* WindowClassName();

// What a window of the platform's class does with a message; it returns
// true with Result set when it handled the message.
using TWindowHandler = std::function<bool(UINT Message, WPARAM W, LPARAM L, LRESULT& Result)>;
// The extended style of a saver's own windows, those of the show: they stay
// above every other window and, being tool windows, have no taskbar button,
// as screen savers' windows do.
constexpr DWORD SAVER_WINDOW_EX_STYLE = WS_EX_TOPMOST | WS_EX_TOOLWINDOW;

// Creates a window of the platform's class that sends its messages to
// Handler, which must outlive the window.
HWND CreatePlatformWindow(DWORD Style, DWORD ExStyle, const RECT& Bounds, HWND Parent,
                          TWindowHandler* Handler);

// Gives Message to the application's message filter before it is dispatched;
// true when it must not be dispatched (a module's input). A modal loop of its
// own calls this for each message it takes from the queue.
bool FilterMessage(const MSG& Message);
// Tells the application object that the application became active or
// inactive (from WM_ACTIVATEAPP).
void NotifyActivation(bool Active);
// Tells the application object that a window closed: the message loop ends
// when no window of the program is left on the screen.
void NotifyWindowClosed();

// Copies Rects of Image to Device one to one, starting at Image's top-left
// corner; pixels beyond Image are left alone.
void PresentRects(HDC Device, const TBitmap32& Image, const std::vector<TRect>& Rects);

// Fills Image with what Device shows from (Left, Top) on; black where it
// shows nothing or cannot be read.
void CopyFromDevice(HDC Device, int Left, int Top, TBitmap32& Image);

// The window the module draws into; null outside module mode.
HWND ModuleParent();
// Creates a window of the platform's class that shows in the module's
// window, over all of its client area: its child, or where the system
// cannot draw into a child of another process's window (Wine), an owned
// pop-up kept over that area. Null outside module mode.
HWND CreateModuleWindow(DWORD Style, TWindowHandler* Handler);
// The window that owns the program's dialogs ("/c:HANDLE"); null when none.
HWND SettingsOwner();
// Leaves module mode, for tests that enter it.
void LeaveModuleMode();

// How the message loop waits for messages or the time given (INFINITE for
// no limit). The default waits in the system; a test may count the waits
// instead, and move a simulated clock. Null restores the default.
using TLoopWait = std::function<void(DWORD TimeoutMs)>;
void SetLoopWait(TLoopWait Wait);

}  // namespace platform::win32
