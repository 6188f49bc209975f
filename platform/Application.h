#pragma once
// The application object and its message loop. Input reaches an
// application-wide message filter before it is dispatched to a window, in
// the vocabulary of the programs: pointer moves in screen coordinates, key
// presses with virtual-key codes, activation changes.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Bitmap.h"

namespace platform {

class TDXTimer;

// Virtual-key codes of the keys the programs tell apart.
constexpr int VK_BACK = 0x08;
constexpr int VK_TAB = 0x09;
constexpr int VK_RETURN = 0x0D;
constexpr int VK_ESCAPE = 0x1B;
constexpr int VK_SPACE = 0x20;
constexpr int VK_END = 0x23;
constexpr int VK_INSERT = 0x2D;
constexpr int VK_DELETE = 0x2E;

enum TMessageKind { mkMouseMove, mkMouseDown, mkKeyDown, mkKeyUp, mkActivate };
enum TMouseButton { mbLeft, mbRight, mbMiddle };

struct TMessage {
  TMessageKind Kind = mkMouseMove;
  int X = 0, Y = 0;  // pointer position on the screen
  int Key = 0;       // virtual-key code
  TMouseButton Button = mbLeft;
  bool Active = false;  // activation: the application became active
  // A key pressed or released while Alt is held without Ctrl. Such keys
  // belong to the system (menus, window switching) rather than to the
  // program, so rules about ordinary key presses leave them out.
  bool SysKey = false;
};

using TMessageFilter = std::function<void(const TMessage& Msg, bool& Handled)>;

struct TPoint {
  int X = 0, Y = 0;
  bool operator==(const TPoint&) const = default;
};

class TApplication {
 public:
  // Fails with one line on standard error and exit code 1 when no display
  // can be opened or the toolkit cannot start on it; the line gives the
  // toolkit's own reason. A fatal message of the toolkit later ends the
  // process the same way rather than aborting it.
  TApplication(int& Argc, char** Argv);
  ~TApplication();
  TApplication(const TApplication&) = delete;
  TApplication& operator=(const TApplication&) = delete;

  void SetTitle(const std::string& Title);
  // Sees every input message before it is dispatched. The first activation
  // that comes with the application's own first window is not reported.
  void SetOnMessage(TMessageFilter Filter);
  // Drives Timer from idle processing: it ticks when due and the loop sleeps
  // until then.
  void SetIdleTimer(TDXTimer* Timer);

  // Runs the message loop until Terminate or the last window closes. After
  // a Terminate that came before, it returns at once.
  int Run();
  void Terminate(int ExitCode = 0);
  // Dispatches every pending message, then returns.
  void ProcessMessages();
  bool Active() const;

  static TApplication* Instance();

 private:
  friend class TInputFilter;
  struct TImpl;
  std::unique_ptr<TImpl> FImpl;
};

// True when a display can be opened by the application object.
bool DisplayAvailable();

// Screen geometry in desktop pixels.
TRect PrimaryScreenRect();
// The monitors in the platform's order, primary first.
std::vector<TRect> MonitorRects();
int ScreenBitsPerPixel();
TPoint CursorPos();

}  // namespace platform
