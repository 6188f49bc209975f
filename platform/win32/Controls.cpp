// The controls' common ground: windows, their subclassing, fonts, colours,
// the focus and the keys a dialog answers, and the dialog itself.
#include "platform/Controls.h"

#include <algorithm>
#include <map>

#include "platform/win32/ControlsImpl.h"
#include "platform/win32/Win32.h"
#include "platform/win32/WindowSystem.h"

// The system's headers after windows.h, which they need.
#include <commctrl.h>

namespace platform {

namespace win32 {

const wchar_t* const CONTAINER_CLASS = L"PlatformContainer";

namespace {

// This property links a window back to its control: Create sets it, ControlOf reads it and Unhook
// removes it, so a window without it counts as no control's.
const wchar_t* const CONTROL_PROP = L"PlatformControl";

LRESULT CALLBACK ControlProc(HWND Window, UINT Message, WPARAM W, LPARAM L, UINT_PTR,
                             DWORD_PTR Ref);

// Cuts the window and its control apart in both directions. A second call finds no property and
// does nothing, so Destroy and WM_NCDESTROY may both come here.
void Unhook(HWND Window) {
  if (TControl* Control = ControlOf(Window)) {
    RemoveWindowSubclass(Window, ControlProc, 0);
    RemovePropW(Window, CONTROL_PROP);
    Control->Impl().Handle = nullptr;
  }
}

BOOL CALLBACK UnhookChild(HWND Window, LPARAM) {
  // EnumChildWindows also goes through the children's own children, so one pass from the dialog
  // reaches nested controls too.
  Unhook(Window);
  return TRUE;
}

// A solid brush per colour, kept for the program's life.
::HBRUSH BrushOf(TColorRef Colour) {
  static std::map<TColorRef, ::HBRUSH> Brushes;
  ::HBRUSH& Brush = Brushes[Colour];
  // A colour met for the first time gets a null entry from the map and its brush here. The map
  // goes on owning the brush: ChildColours hands it to the system, which paints with it after the
  // handler has returned, so callers must not delete it.
  if (!Brush) Brush = ::CreateSolidBrush(Colour);
  return Brush;
}

bool FaceExists(const std::wstring& Face) {
  LOGFONTW Wanted{};
  Wanted.lfCharSet = DEFAULT_CHARSET;
  // At most LF_FACESIZE - 1 characters are copied. Since copy() writes no terminator, the zeroed
  // structure provides it.
  Face.copy(Wanted.lfFaceName, LF_FACESIZE - 1);
  bool Found = false;
  const HDC DC = GetDC(nullptr);
  EnumFontFamiliesExW(
      DC, &Wanted,
      [](const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM Found) -> int {
        *reinterpret_cast<bool*>(Found) = true;
        // Zero ends the enumeration: one match is enough to know that the face is there.
        return 0;
      },
      reinterpret_cast<LPARAM>(&Found), 0);
  ReleaseDC(nullptr, DC);
  return Found;
}

// Takes the first installed face among those FontFamilies lists for the name. When none is
// installed the name goes through unchanged, and the system picks a substitute when the font is
// made.
std::wstring ResolveFace(const std::string& Face) {
  for (const std::string& Family : FontFamilies(Face))
    if (FaceExists(Widen(Family))) return Widen(Family);
  return Widen(Face);
}

::HFONT MakeNativeFont(const TLogFont& Font, int Dpi) {
  return CreateFontW(ToDevice(Font.Height, Dpi), 0, 0, 0, Font.Weight, Font.Italic, Font.Underline,
                     Font.StrikeOut, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                     DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                     ResolveFace(Font.FaceName).c_str());
}

// Gives the window its control's font, made at its dialog's resolution.
void MakeFontFor(TControl& Control) {
  auto& Impl = Control.Impl();
  const ::HFONT Old = Impl.NativeFont;
  // The new font is made and given to the window before the old one is deleted, because the window
  // goes on using the old handle until WM_SETFONT replaces it. Impl.Handle, Impl.LogFont and the
  // dialog's Dpi must be set by now.
  Impl.NativeFont = MakeNativeFont(Impl.LogFont, DpiOf(Control));
  SendMessageW(Impl.Handle, WM_SETFONT, reinterpret_cast<WPARAM>(Impl.NativeFont), TRUE);
  if (Old) DeleteObject(Old);
}

// The control and all it holds, each before what it holds.
void CollectControls(TControl& Control, std::vector<TControl*>& List) {
  List.push_back(&Control);
  if (const auto* Container = dynamic_cast<const TWinControl*>(&Control))
    for (const auto& Child : Container->Children()) CollectControls(*Child, List);
}

// The face the system chose for a font.
std::string ChosenFace(::HFONT Font) {
  const HDC DC = GetDC(nullptr);
  // GetTextFaceW tells the face of the font selected in the context, so the font goes in for the
  // question. The old object goes back before the context is released.
  const HGDIOBJ Old = SelectObject(DC, Font);
  wchar_t Face[LF_FACESIZE] = {};
  GetTextFaceW(DC, LF_FACESIZE, Face);
  SelectObject(DC, Old);
  ReleaseDC(nullptr, DC);
  return Narrow(Face);
}

// The system's message font, in the layout's pixels: the system gives it at
// the primary screen's resolution.
TLogFont DefaultFont() {
  NONCLIENTMETRICSW Metrics{};
  Metrics.cbSize = sizeof Metrics;
  SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof Metrics, &Metrics, 0);
  TLogFont Font;
  // Metrics starts as zeros, so when the system gives no height or face name, the fallbacks here
  // and below are used.
  Font.Height = Metrics.lfMessageFont.lfHeight
                    ? FromDevice(Metrics.lfMessageFont.lfHeight, SystemDpi())
                    : -11;
  Font.FaceName = Metrics.lfMessageFont.lfFaceName[0] ? Narrow(Metrics.lfMessageFont.lfFaceName)
                                                      : std::string("MS Shell Dlg");
  return Font;
}

// Every button of the dialog whose window is Root learns whether it is the
// active one now that Now (null: nothing of the dialog) has the focus. The
// buttons are found by their windows, so that controls on their way out
// are left alone.
void UpdateActive(HWND Root, TControl* Now) {
  const auto* Dialog = dynamic_cast<TDialog*>(ControlOf(Root));
  if (!Dialog) return;
  // The callback has to be a lambda without captures to serve as a plain function pointer, so what
  // it needs travels through the LPARAM.
  struct TState {
    TControl* Now;
    bool Enter;
  } State{Now, Dialog->EnterPressesButtons()};
  EnumChildWindows(
      Root,
      [](HWND Window, LPARAM P) -> BOOL {
        const auto& S = *reinterpret_cast<TState*>(P);
        auto* Button = dynamic_cast<TButton*>(ControlOf(Window));
        if (!Button) return TRUE;
        const bool Active = ButtonIsActive(*Button, S.Now);
        TButtonAccess::SetActive(*Button, Active);
        // BM_SETSTYLE replaces the button's type, which would end the owner drawing of a button
        // that has it. Such a button is told through SetActive alone.
        if (!Button->Impl().OwnerDraw)
          SendMessageW(Window, BM_SETSTYLE, Active && S.Enter ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON,
                       TRUE);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&State));
}

// Moves to the next control in tab order, or the previous one when Back is set. Without a dialog
// or a next control the focus stays. An edit field reached this way has its text selected, so that
// typing replaces it.
void MoveFocus(TControl& From, bool Back) {
  const TDialog* Dialog = DialogOf(From);
  TControl* To = Dialog ? NextInTabOrder(*Dialog, &From, Back) : nullptr;
  if (!To) return;
  To->SetFocus();
  if (auto* Edit = dynamic_cast<TEdit*>(To)) Edit->SelectAll();
}

// While the list is down, Enter and Escape belong to it: DialogKey then leaves them to the combo
// box instead of pressing a button.
bool ListDropped(const TControl& Control) {
  return dynamic_cast<const TComboBox*>(&Control) &&
         SendMessageW(Control.Impl().Handle, CB_GETDROPPEDSTATE, 0, 0);
}

bool IsDialogKey(WPARAM Key) {
  return Key == VK_RETURN || Key == VK_ESCAPE || Key == VK_TAB;
}

// Tab, Enter and Escape as a dialog answers them; true when the key was
// one of them and is done with.
bool DialogKey(TControl& Control, UINT Message, WPARAM Key) {
  // A key arrives twice, as WM_KEYDOWN and as the WM_CHAR that TranslateMessage makes of it. The
  // first does the work; the second is swallowed here, or an edit field would beep or take the
  // character. A memo keeps Enter in both, since it starts a new line there.
  const bool Memo = dynamic_cast<TMemo*>(&Control) != nullptr;
  if (Message == WM_CHAR)
    return (Key == '\t' || Key == 0x1B || (Key == '\r' && !Memo) || (Key == '\n' && !Memo));
  if (Message != WM_KEYDOWN || !IsDialogKey(Key) || GetKeyState(VK_MENU) < 0) return false;
  if (Key == VK_TAB) {
    // Ctrl+Tab is not used to move between controls; the window gets it.
    if (GetKeyState(VK_CONTROL) < 0) return false;
    MoveFocus(Control, GetKeyState(VK_SHIFT) < 0);
    return true;
  }
  if (ListDropped(Control) || (Key == VK_RETURN && Memo)) return false;
  const TDialog* Dialog = DialogOf(Control);
  // The key counts as answered even without a dialog, or when no button is found for it below, so
  // the window's default handling doesn't see it.
  if (!Dialog) return true;
  if (TButton* Button = Key == VK_RETURN ? EnterButton(*Dialog, &Control) : EscapeButton(*Dialog))
    Button->Click();
  return true;
}

// Messages about a child, handed to the child; true when it took them.
bool Reflect(UINT Message, WPARAM W, LPARAM L, LRESULT& Result) {
  // The system sends a child's notices to its parent. The child's window is taken from where each
  // message carries it, and its handler gets the message number raised by REFLECTED, which tells
  // it apart from a message sent to the child itself.
  HWND Child = nullptr;
  switch (Message) {
    case WM_COMMAND:
    case WM_HSCROLL:
    case WM_VSCROLL:
      // L is null for a menu command or a window's own scroll bar. No child is found then and the
      // message goes on as usual.
      Child = reinterpret_cast<HWND>(L);
      break;
    case WM_NOTIFY:
      Child = reinterpret_cast<const NMHDR*>(L)->hwndFrom;
      break;
    case WM_DRAWITEM:
      Child = reinterpret_cast<const DRAWITEMSTRUCT*>(L)->hwndItem;
      break;
    default:
      return false;
  }
  TControl* Control = Child ? ControlOf(Child) : nullptr;
  return Control && Control->Impl().OnMessage &&
         Control->Impl().OnMessage(REFLECTED + Message, W, L, Result);
}

// The colours of a child that the system draws: its font colour over its
// background, or over its parent's picture when it is transparent.
bool ChildColours(UINT Message, WPARAM W, LPARAM L, LRESULT& Result) {
  // Edits and memos are left out below because the system also sends WM_CTLCOLORSTATIC for those
  // that are read-only or disabled, and they keep the system's colours.
  if (Message != WM_CTLCOLORSTATIC && Message != WM_CTLCOLORBTN) return false;
  const TControl* Child = ControlOf(reinterpret_cast<HWND>(L));
  if (!Child || dynamic_cast<const TEdit*>(Child) || dynamic_cast<const TMemo*>(Child))
    return false;
  const auto DC = reinterpret_cast<HDC>(W);
  SetTextColor(DC, Child->Impl().FontColour);
  SetBkColor(DC, BackgroundOf(*Child));
  SetBkMode(DC, TRANSPARENT);
  // The null brush paints nothing, so what already lies beneath a transparent child stays in view.
  Result = reinterpret_cast<LRESULT>(Child->Impl().Transparent
                                         ? static_cast<::HBRUSH>(GetStockObject(NULL_BRUSH))
                                         : BrushOf(BackgroundOf(*Child)));
  return true;
}

// Paints one of the backend's own windows through a device context.
void PaintContainer(TControl& Control, HDC Target) {
  // A client rectangle starts at 0, 0, so its right and bottom are the width and height. The
  // picture is composed in a bitmap and shown in one step, which avoids flicker; a window with no
  // client area is not painted.
  RECT Client;
  GetClientRect(Control.Impl().Handle, &Client);
  TBitmap32 Bitmap(Client.right, Client.bottom);
  if (Bitmap.Empty()) return;
  Bitmap.Fill(ColorRefToPixel(BackgroundOf(Control)));
  const TPaintScale Scale(&Control, DpiOf(Control));
  TDeviceContext DC(Bitmap);
  PrepareContext(DC, Control);
  if (Control.Impl().Paint) Control.Impl().Paint(DC);
  ShowBitmap(Target, Bitmap);
}

bool CommonMessage(TControl& Control, HWND Window, UINT Message, WPARAM W, LPARAM L,
                   LRESULT& Result) {
  // True means that Result is the answer and the message goes no further. The focus cases call
  // DefSubclassProc themselves and so must return true, or the window would handle the message
  // twice.
  TControl::TImpl& Impl = Control.Impl();
  if (Reflect(Message, W, L, Result) || ChildColours(Message, W, L, Result)) return true;
  switch (Message) {
    case WM_GETDLGCODE:
      // IsDialogMessageW in the modal loop asks this before it acts on a key. Adding
      // DLGC_WANTMESSAGE to the window's own answer brings Tab, Enter and Escape to DialogKey
      // instead of the system's dialog handling. L is null when the question is not about a
      // particular message.
      Result = DefSubclassProc(Window, Message, W, L);
      if (const auto* Msg = reinterpret_cast<const MSG*>(L);
          Msg && Msg->message == WM_KEYDOWN && IsDialogKey(Msg->wParam))
        Result |= DLGC_WANTMESSAGE;
      return true;
    case WM_KEYDOWN:
    case WM_CHAR:
      return DialogKey(Control, Message, W);
    case WM_SETCURSOR:
      // Outside the client area, as over a scroll bar or border, the system's own cursor stays.
      if (!Impl.HandCursor || LOWORD(L) != HTCLIENT) return false;
      SetCursor(LoadCursorW(nullptr, IDC_HAND));
      Result = TRUE;
      return true;
    case WM_SETFOCUS:
      Result = DefSubclassProc(Window, Message, W, L);
      UpdateActive(GetAncestor(Window, GA_ROOT), &Control);
      return true;
    case WM_KILLFOCUS: {
      Result = DefSubclassProc(Window, Message, W, L);
      const auto Next = reinterpret_cast<HWND>(W);
      const HWND Root = GetAncestor(Window, GA_ROOT);
      // When the focus moves within the dialog, the receiving control's WM_SETFOCUS updates the
      // buttons. They are told here that nothing has it only when it leaves for another top-level
      // window or for none.
      if (!Next || GetAncestor(Next, GA_ROOT) != Root) UpdateActive(Root, nullptr);
      return true;
    }
    default:
      break;
  }
  return false;
}

ATOM ContainerAtom = 0;

bool IsContainer(HWND Window) {
  // GetClassLongPtrW returns 0 on failure, so without the first test a failed call would match an
  // atom not yet registered.
  return ContainerAtom && GetClassLongPtrW(Window, GCW_ATOM) == ContainerAtom;
}

bool ContainerMessage(TControl& Control, HWND Window, UINT Message, WPARAM W, LRESULT& Result) {
  switch (Message) {
    case WM_ERASEBKGND:
      // Claims the background as erased: PaintContainer fills the whole client area, and erasing
      // first would only flicker.
      Result = 1;
      return true;
    case WM_PAINT: {
      PAINTSTRUCT Paint;
      // PaintContainer draws everything, but this context clips it to the part that needs
      // painting. BeginPaint also marks that part as done; without it the system would go on
      // sending WM_PAINT.
      const HDC DC = BeginPaint(Window, &Paint);
      PaintContainer(Control, DC);
      EndPaint(Window, &Paint);
      return true;
    }
    case WM_PRINTCLIENT:
      // The sender supplies the context in W here, so there is no BeginPaint and no update region
      // to settle.
      PaintContainer(Control, reinterpret_cast<HDC>(W));
      return true;
    default:
      return false;
  }
}

LRESULT CALLBACK ControlProc(HWND Window, UINT Message, WPARAM W, LPARAM L, UINT_PTR,
                             DWORD_PTR Ref) {
  // Create passed the control as the subclass's reference. A message is offered first to the
  // control's own OnMessage, then to the common handling, then to the container's painting, and
  // last to the window's original procedure; the first that takes it ends the round.
  auto& Control = *reinterpret_cast<TControl*>(Ref);
  // This is the last message a window gets. Unhook clears the control's Handle, so a window
  // destroyed by the system, along with its parent for instance, leaves no stale handle behind.
  if (Message == WM_NCDESTROY) {
    Unhook(Window);
    return DefSubclassProc(Window, Message, W, L);
  }
  LRESULT Result = 0;
  if (Control.Impl().OnMessage && Control.Impl().OnMessage(Message, W, L, Result)) return Result;
  if (CommonMessage(Control, Window, Message, W, L, Result)) return Result;
  if (IsContainer(Window) && ContainerMessage(Control, Window, Message, W, Result)) return Result;
  return DefSubclassProc(Window, Message, W, L);
}

}  // namespace

void InitControls() {
  // The static's initialiser runs once, so each Create can call this freely; the container class
  // must be registered before the first dialog's window is made.
  static const bool Done = [] {
    INITCOMMONCONTROLSEX Init{
        sizeof Init, ICC_STANDARD_CLASSES | ICC_BAR_CLASSES | ICC_TAB_CLASSES | ICC_WIN95_CLASSES};
    InitCommonControlsEx(&Init);
    WNDCLASSEXW Class{};
    Class.cbSize = sizeof Class;
    Class.lpfnWndProc = DefWindowProcW;
    Class.hInstance = GetModuleHandleW(nullptr);
    Class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    Class.lpszClassName = CONTAINER_CLASS;
    ContainerAtom = RegisterClassExW(&Class);
    return true;
  }();
  (void)Done;
}

TControl* ControlOf(HWND Window) {
  return Window ? static_cast<TControl*>(GetPropW(Window, CONTROL_PROP)) : nullptr;
}

HWND HandleOf(const TControl& Control) {
  return Control.Impl().Handle;
}

TColorRef SystemColour(int Index) {
  return TColorRef(GetSysColor(Index));
}

TColorRef BackgroundOf(const TControl& Control) {
  // A bevelled control passes over its own colour and shows what lies behind it. The search climbs
  // through the parents and ends at a dialog without a colour, which gives the system's button
  // face.
  const auto& Impl = Control.Impl();
  const bool Bevelled = Impl.Outer != bvNone || Impl.Inner != bvNone;
  if (Impl.HasColour && !Bevelled) return Impl.Colour;
  if (Control.Parent()) return BackgroundOf(*Control.Parent());
  return SystemColour(COLOR_BTNFACE);
}

void ShowBitmap(HDC DC, const TBitmap32& Bitmap, int X, int Y) {
  BITMAPINFO Info{};
  Info.bmiHeader.biSize = sizeof Info.bmiHeader;
  Info.bmiHeader.biWidth = Bitmap.Width();
  // A negative height tells the system that the rows run from the top down; a positive one would
  // show the picture upside down.
  Info.bmiHeader.biHeight = -Bitmap.Height();
  Info.bmiHeader.biPlanes = 1;
  Info.bmiHeader.biBitCount = 32;
  Info.bmiHeader.biCompression = BI_RGB;
  SetDIBitsToDevice(DC, X, Y, DWORD(Bitmap.Width()), DWORD(Bitmap.Height()), 0, 0, 0,
                    UINT(Bitmap.Height()), Bitmap.Bits(), &Info, DIB_RGB_COLORS);
}

void PrepareContext(TDeviceContext& DC, const TControl& Control) {
  // Works on a copy, so the control keeps the face name it was given and only this drawing uses
  // the installed one.
  TLogFont Font = Control.Impl().LogFont;
  Font.FaceName = Narrow(ResolveFace(Font.FaceName));
  DC.SelectObject(CreateFontIndirect(Font));
  DC.SetTextColor(Control.Impl().FontColour);
}

void ApplyFont(TControl& Control) {
  MakeFontFor(Control);
  // A label's caption takes a different room in a new font, so the label is measured again.
  if (auto* Label = dynamic_cast<TLabel*>(&Control)) FitToCaption(*Label);
}

int DpiOf(const TControl& Control) {
  // Create and ChangeDpi store the resolution in the top control alone, so any control must climb
  // to it; a child's own Dpi is not kept up to date.
  const TControl* Top = &Control;
  while (Top->Parent()) Top = Top->Parent();
  return Top->Impl().Dpi;
}

void ChangeDpi(TDialog& Dialog, int Dpi) {
  std::vector<TControl*> Controls;
  CollectControls(Dialog, Controls);
  // This must come before the loop, as SetBounds and MakeFontFor read the new value through DpiOf.
  Dialog.Impl().Dpi = Dpi;
  for (TControl* Control : Controls) {
    auto& Impl = Control->Impl();
    // Remembered first because SetBounds clears Fitted, and a label fitted to its caption must be
    // fitted again in the new font.
    const bool Refit = Impl.Fitted;
    if (Impl.HasGiven) {
      // The layout's own numbers are scaled afresh each time, so moving between monitors doesn't
      // add up rounding errors. The dialog takes its present place instead, since the user may
      // have moved it since Given was stored.
      const TRect& G = Impl.Given;
      Control->SetBounds(Control == &Dialog ? Dialog.Left() : G.Left,
                         Control == &Dialog ? Dialog.Top() : G.Top, G.Width(), G.Height());
    }
    MakeFontFor(*Control);
    if (auto* Label = dynamic_cast<TLabel*>(Control); Label && Refit) FitToCaption(*Label);
    if (auto* Pages = dynamic_cast<TPageControl*>(Control))
      Pages->SetCompactTabs(Pages->CompactTabs());
  }
  RedrawWindow(Dialog.Impl().Handle, nullptr, nullptr,
               RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_FRAME);
}

std::wstring WindowText(HWND Window) {
  // One more character makes room for the terminator. The length asked for may exceed the real
  // one, so the text is cut to the count actually copied; an untitled window gives an empty
  // string.
  std::wstring Text(size_t(GetWindowTextLengthW(Window)) + 1, L'\0');
  Text.resize(size_t(GetWindowTextW(Window, Text.data(), int(Text.size()))));
  return Text;
}

std::u16string U16(std::wstring_view Text) {
  // A wchar_t is 16 bits wide on Windows, so copying unit by unit keeps the text whole, surrogate
  // pairs included.
  return std::u16string(Text.begin(), Text.end());
}

std::wstring FromU16(std::u16string_view Text) {
  return std::wstring(Text.begin(), Text.end());
}

}  // namespace win32

using namespace win32;

// Controls.

TControl::TImpl::TImpl(TControl& Owner, const std::string& Name) : Owner(Owner), Name(Name) {}

// The font goes after the window that uses it: the control's destructor calls Destroy before this
// object is released.
TControl::TImpl::~TImpl() {
  if (NativeFont) DeleteObject(NativeFont);
}

void TControl::TImpl::Create(const wchar_t* Class, DWORD Style, DWORD ExStyle, HWND TopOwner) {
  // Creates the window at a placeholder size, which SetBounds replaces. A control with a parent
  // becomes a child window and takes over the parent's font and text colour; one without is
  // top-level, owned by TopOwner, and starts from the system's. The parent's window must already
  // exist.
  InitControls();
  const TWinControl* Parent = Owner.Parent();
  const HWND ParentHandle = Parent ? Parent->Impl().Handle : TopOwner;
  if (Parent) Style |= WS_CHILD;
  // A child's identifier is passed in place of a menu and is held to 16 bits, so a creation order
  // of 65537 gives 1.
  Handle = CreateWindowExW(
      ExStyle, Class, L"", Style, 0, 0, 100, 30, ParentHandle,
      Parent ? reinterpret_cast<HMENU>(UINT_PTR(Owner.CreationOrder() & 0xFFFF)) : nullptr,
      GetModuleHandleW(nullptr), nullptr);
  // The property and the subclass come after creation, so messages sent while the window is being
  // made don't reach the control.
  SetPropW(Handle, CONTROL_PROP, &Owner);
  SetWindowSubclass(Handle, ControlProc, 0, reinterpret_cast<DWORD_PTR>(&Owner));
  // Has to be known before ApplyFont below, which makes the font at this resolution.
  if (!Parent) Dpi = DpiOfWindow(Handle);
  if (Parent) {
    LogFont = Parent->Impl().LogFont;
    FontColour = Parent->Impl().FontColour;
  } else {
    LogFont = DefaultFont();
    FontColour = SystemColour(COLOR_BTNTEXT);
  }
  ApplyFont(Owner);
}

void TControl::TImpl::Destroy() {
  // A dialog comes here twice, from its own destructor and then from TControl's. Children whose
  // windows went with the dialog's also find no handle and return.
  if (!Handle) return;
  // Unhook clears Handle, so the window is kept here for DestroyWindow.
  const HWND Window = Handle;
  // Nothing the window says on its way out reaches a control.
  EnumChildWindows(Window, UnhookChild, 0);
  Unhook(Window);
  DestroyWindow(Window);
}

TControl::TControl(TWinControl* Parent, const std::string& Name)
    : FParent(Parent), FImpl(std::make_unique<TImpl>(*this, Name)) {}

TControl::~TControl() {
  FImpl->Destroy();
}

const std::string& TControl::Name() const {
  return FImpl->Name;
}

namespace {

// The layout's rectangle R on a screen of Dpi: its edges are scaled, so that
// controls that meet in the layout meet on the screen.
TRect ToDevice(const TRect& R, int Dpi) {
  return {win32::ToDevice(R.Left, Dpi), win32::ToDevice(R.Top, Dpi), win32::ToDevice(R.Right, Dpi),
          win32::ToDevice(R.Bottom, Dpi)};
}

// The window's place in its parent's client area and its size; a dialog's
// place is that of its client area on the screen.
TRect WindowBounds(HWND Window, bool TopLevel) {
  RECT R;
  if (TopLevel) {
    GetClientRect(Window, &R);
    POINT Origin{0, 0};
    ClientToScreen(Window, &Origin);
    return {int(Origin.x), int(Origin.y), int(Origin.x + R.right), int(Origin.y + R.bottom)};
  }
  GetWindowRect(Window, &R);
  // Treats the rectangle as two points and moves both from the screen to the parent's client area.
  MapWindowPoints(HWND_DESKTOP, GetParent(Window), reinterpret_cast<POINT*>(&R), 2);
  return {int(R.left), int(R.top), int(R.right), int(R.bottom)};
}

// A control's bounds in the layout's pixels: what the program gave, where
// the window still has it; the window's own, scaled back, where the system
// or the control sized it since. A dialog's place stays the screen's.
TRect LayoutBounds(const TControl& Control) {
  const auto& Impl = Control.Impl();
  const bool TopLevel = !Control.Parent();
  const int Dpi = DpiOf(Control);
  const TRect Window = WindowBounds(Impl.Handle, TopLevel);
  const TRect& G = Impl.Given;
  const TRect Scaled = ToDevice(G, Dpi);
  // Scaling to the screen and back can be a pixel off. While the window still has the scaled
  // value, the program's own number is returned, so reading bounds and setting them again doesn't
  // make a control creep.
  const auto Pick = [&](bool Kept, int Given, int Native) {
    return Impl.HasGiven && Kept ? Given : FromDevice(Native, Dpi);
  };
  const int Left = TopLevel ? Window.Left : Pick(Window.Left == Scaled.Left, G.Left, Window.Left);
  const int Top = TopLevel ? Window.Top : Pick(Window.Top == Scaled.Top, G.Top, Window.Top);
  // SetBounds scales a dialog's width and height as such but a child's edges, and the two can
  // round differently. The expected size is worked out here in the same way as there.
  const int WantedWidth = TopLevel ? win32::ToDevice(G.Width(), Dpi) : Scaled.Width();
  const int WantedHeight = TopLevel ? win32::ToDevice(G.Height(), Dpi) : Scaled.Height();
  const int Width = Pick(Window.Width() == WantedWidth, G.Width(), Window.Width());
  const int Height = Pick(Window.Height() == WantedHeight, G.Height(), Window.Height());
  return {Left, Top, Left + Width, Top + Height};
}

}  // namespace

void TControl::SetBounds(int Left, int Top, int Width, int Height) {
  // Negative sizes count as zero: Left 10 with Width -5 is stored as a rectangle from 10 to 10.
  FImpl->GivenWidth = std::max(0, Width);
  Width = std::max(0, Width);
  Height = std::max(0, Height);
  FImpl->Given = {Left, Top, Left + Width, Top + Height};
  FImpl->HasGiven = true;
  FImpl->Fitted = false;
  const HWND Window = FImpl->Handle;
  const int Dpi = DpiOf(*this);
  if (!FParent) {
    // A dialog's Left and Top are screen pixels and stay unscaled; only its size is. The rectangle
    // describes the client area until AdjustFrame has dealt with the window's frame.
    RECT Frame{Left, Top, Left + win32::ToDevice(Width, Dpi), Top + win32::ToDevice(Height, Dpi)};
    AdjustFrame(Frame, Window);
    SetWindowPos(Window, nullptr, Frame.left, Frame.top, Frame.right - Frame.left,
                 Frame.bottom - Frame.top, SWP_NOZORDER | SWP_NOACTIVATE);
    return;
  }
  const TRect Device = ToDevice(FImpl->Given, Dpi);
  // A drop-down list's window holds its list below the field.
  const int ListHeight = dynamic_cast<TComboBox*>(this) ? win32::ToDevice(200, Dpi) : 0;
  MoveWindow(Window, Device.Left, Device.Top, Device.Width(), Device.Height() + ListHeight, TRUE);
}

int TControl::Left() const {
  return LayoutBounds(*this).Left;
}
int TControl::Top() const {
  return LayoutBounds(*this).Top;
}
int TControl::Width() const {
  // While Painting holds for the control, its size is given in the screen's pixels, as the window
  // has it, instead of the layout's.
  if (Painting(this)) return WindowBounds(FImpl->Handle, !FParent).Width();
  return LayoutBounds(*this).Width();
}
int TControl::Height() const {
  if (Painting(this)) return WindowBounds(FImpl->Handle, !FParent).Height();
  return LayoutBounds(*this).Height();
}
TRect TControl::BoundsRect() const {
  return LayoutBounds(*this);
}

bool TControl::Visible() const {
  // Reads the window's own flag, so a control can be visible in this sense while its dialog is
  // still hidden.
  return (GetWindowLongPtrW(FImpl->Handle, GWL_STYLE) & WS_VISIBLE) != 0;
}
void TControl::SetVisible(bool Value) {
  // SW_SHOWNA shows the window without activating it.
  ShowWindow(FImpl->Handle, Value ? SW_SHOWNA : SW_HIDE);
}
bool TControl::Enabled() const {
  if (!Parent()) return IsWindowEnabled(Impl().Handle);
  // A control is off with a container it sits in, but not while its window
  // waits beneath a modal dialog: it keeps its looks then.
  for (const TControl* C = this; C->Parent(); C = C->Parent())
    if (!IsWindowEnabled(C->Impl().Handle)) return false;
  return true;
}
void TControl::SetEnabled(bool Value) {
  EnableWindow(FImpl->Handle, Value);
}

namespace {

void InheritFont(TControl& Control, const TLogFont& Font, bool Colour, TColorRef FontColour) {
  auto* Container = dynamic_cast<TWinControl*>(&Control);
  if (!Container) return;
  // A child with a font of its own keeps it and hands it on to what it holds; the others take the
  // parent's. Colour works likewise but apart from the font: below a child with its own text
  // colour, the new colour is no longer passed on.
  for (const auto& Child : Container->Children()) {
    auto& Impl = Child->Impl();
    if (!Impl.OwnFont) {
      Impl.LogFont = Font;
      ApplyFont(*Child);
    }
    if (Colour && !Impl.OwnFontColour) {
      Impl.FontColour = FontColour;
      InvalidateRect(Impl.Handle, nullptr, TRUE);
    }
    InheritFont(*Child, Impl.LogFont, Colour && !Impl.OwnFontColour, FontColour);
  }
}

}  // namespace

TLogFont TControl::Font() const {
  TLogFont Result = FImpl->LogFont;
  // Gives the face actually in use, which may differ from the one asked for when that isn't
  // installed.
  Result.FaceName = ChosenFace(FImpl->NativeFont);
  return Result;
}
void TControl::SetFont(const TLogFont& Font) {
  TLogFont& Own = FImpl->LogFont;
  // An empty face name or a height of 0 keeps the present one, while weight, italic, underline and
  // strike-out are always taken over. Passing just a height of -16 thus keeps the face but resets
  // the styles to the argument's.
  if (!Font.FaceName.empty()) Own.FaceName = Font.FaceName;
  if (Font.Height != 0) Own.Height = Font.Height;
  Own.Weight = Font.Weight;
  Own.Italic = Font.Italic;
  Own.Underline = Font.Underline;
  Own.StrikeOut = Font.StrikeOut;
  // From now on a change of the parent's font passes this control by.
  FImpl->OwnFont = true;
  ApplyFont(*this);
  InheritFont(*this, Own, false, 0);
}
TColorRef TControl::FontColor() const {
  return FImpl->FontColour;
}
void TControl::SetFontColor(TColorRef Colour) {
  FImpl->FontColour = Colour;
  FImpl->OwnFontColour = true;
  Invalidate();
  InheritFont(*this, FImpl->LogFont, true, Colour);
}
void TControl::SetCursor(TCursor Cursor) {
  FImpl->HandCursor = Cursor == crHandPoint;
}

bool TControl::Focused() const {
  // GetFocus returns null when none of the thread's windows has the focus, which would equal the
  // Handle of a control without a window.
  return FImpl->Handle && GetFocus() == FImpl->Handle;
}
void TControl::SetFocus() {
  ::SetFocus(FImpl->Handle);
}
void TControl::Invalidate() {
  InvalidateRect(FImpl->Handle, nullptr, TRUE);
}

TWinControl::~TWinControl() = default;

// The dialog.

namespace {

DWORD DialogStyle(const TControl::TImpl& Impl) {
  if (Impl.Frameless) return WS_POPUP | WS_CLIPCHILDREN;
  return WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN |
         (Impl.MinimizeBox ? WS_MINIMIZEBOX : 0);
}

// New styles for the dialog's frame, keeping its client area.
void Restyle(TDialog& Dialog) {
  auto& Impl = Dialog.Impl();
  // Read before the styles change, because a new frame takes its room from the client area;
  // SetClientSize restores it at the end.
  const int Width = Dialog.Width(), Height = Dialog.Height();
  // Writing the style replaces all its bits, so a dialog on show would lose its visible flag if it
  // were not carried over.
  const LONG_PTR Visible = GetWindowLongPtrW(Impl.Handle, GWL_STYLE) & WS_VISIBLE;
  SetWindowLongPtrW(Impl.Handle, GWL_STYLE, LONG_PTR(DialogStyle(Impl)) | Visible);
  SetWindowLongPtrW(Impl.Handle, GWL_EXSTYLE,
                    WS_EX_CONTROLPARENT | (Impl.Frameless ? 0 : WS_EX_DLGMODALFRAME));
  // The system keeps the old frame until SWP_FRAMECHANGED makes it work out a new one.
  SetWindowPos(Impl.Handle, nullptr, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  Dialog.SetClientSize(Width, Height);
}

HICON MakeIcon(const TBitmap32& Picture) {
  BITMAPV5HEADER Header{};
  Header.bV5Size = sizeof Header;
  Header.bV5Width = Picture.Width();
  Header.bV5Height = -Picture.Height();
  Header.bV5Planes = 1;
  Header.bV5BitCount = 32;
  Header.bV5Compression = BI_RGB;
  void* Bits = nullptr;
  const HDC Screen = GetDC(nullptr);
  const HBITMAP Colour = CreateDIBSection(Screen, reinterpret_cast<BITMAPINFO*>(&Header),
                                          DIB_RGB_COLORS, &Bits, nullptr, 0);
  ReleaseDC(nullptr, Screen);
  if (!Colour) return nullptr;
  auto* Pixels = static_cast<uint32_t*>(Bits);
  // Each pixel is made fully opaque, whatever alpha the picture has: 0x00112233 becomes
  // 0xFF112233.
  for (int Y = 0; Y < Picture.Height(); ++Y)
    for (int X = 0; X < Picture.Width(); ++X)
      Pixels[Y * Picture.Width() + X] = Picture.Pixel(X, Y) | 0xFF000000u;
  const HBITMAP Mask = CreateBitmap(Picture.Width(), Picture.Height(), 1, 1, nullptr);
  ICONINFO Info{TRUE, 0, 0, Mask, Colour};
  const HICON Icon = CreateIconIndirect(&Info);
  // CreateIconIndirect copies both bitmaps, so they are freed here. The caller owns the icon and
  // must destroy it.
  DeleteObject(Colour);
  DeleteObject(Mask);
  return Icon;
}

// Closing the window cancels; the focus goes back where it was when the
// dialog is activated again.
bool DialogMessage(TDialog& Dialog, UINT Message, WPARAM W, LPARAM L, LRESULT& Result) {
  auto& Impl = Dialog.Impl();
  if (Message == WM_DPICHANGED) {
    // Moved to a monitor of another resolution: the dialog is laid out for
    // it and goes where the system suggests, at its new size.
    ChangeDpi(Dialog, HIWORD(W));
    const auto& Suggested = *reinterpret_cast<const RECT*>(L);
    SetWindowPos(Impl.Handle, nullptr, Suggested.left, Suggested.top, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    Result = 0;
    return true;
  }
  if (Message == WM_CLOSE) {
    // Taking the message keeps the default handling from destroying the window; the dialog is
    // cancelled and can be shown again.
    Dialog.Close();
    Result = 0;
    return true;
  }
  if (Message != WM_ACTIVATE) return false;
  if (LOWORD(W) == WA_INACTIVE) {
    // Remembered only when the focus is inside the dialog; otherwise the earlier window stays on
    // record.
    if (const HWND Focus = GetFocus(); IsChild(Impl.Handle, Focus)) Impl.LastFocus = Focus;
    return false;
  }
  const HWND Last = Impl.LastFocus;
  // The remembered window may have been destroyed, hidden or disabled meanwhile. The default
  // handling then decides where the focus goes.
  if (!Last || !IsChild(Impl.Handle, Last) || !IsWindowVisible(Last) || !IsWindowEnabled(Last))
    return false;
  ::SetFocus(Last);
  // The default handling would give the focus to the dialog's own window, so the message ends
  // here.
  Result = 0;
  return true;
}

// Disables the thread's other windows while a modal dialog runs; the
// windows it disabled.
std::vector<HWND> DisableOthers(HWND Modal) {
  struct TState {
    HWND Modal;
    std::vector<HWND> Disabled;
  } State{Modal, {}};
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND Window, LPARAM P) -> BOOL {
        auto& S = *reinterpret_cast<TState*>(P);
        // Windows already disabled are not listed, so the end of this dialog doesn't enable them
        // too early. With a main window, dialog A above it and dialog B above A, running B lists A
        // alone; the main window waits for A to end.
        if (Window == S.Modal || !IsWindowVisible(Window) || !IsWindowEnabled(Window)) return TRUE;
        EnableWindow(Window, FALSE);
        S.Disabled.push_back(Window);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&State));
  // The settings page that owns the dialog waits for it likewise.
  if (const HWND Owner = GetWindow(Modal, GW_OWNER); Owner && IsWindowEnabled(Owner)) {
    // An owner on another thread is not met by the enumeration above. One that was is disabled by
    // now, so it isn't listed twice.
    EnableWindow(Owner, FALSE);
    State.Disabled.push_back(Owner);
  }
  return State.Disabled;
}

}  // namespace

TDialog::TDialog() : TWinControl(nullptr, "") {
  // The style has no visible flag, so the dialog stays hidden until Show and can be filled with
  // controls first.
  Impl().Create(CONTAINER_CLASS, DialogStyle(Impl()), WS_EX_CONTROLPARENT | WS_EX_DLGMODALFRAME,
                SettingsOwner());
  Impl().OnMessage = [this](UINT Message, WPARAM W, LPARAM L, LRESULT& Result) {
    return DialogMessage(*this, Message, W, L, Result);
  };
}

TDialog::~TDialog() {
  // The windows go first, while every control is still whole.
  Impl().Destroy();
  if (Impl().Icon) DestroyIcon(Impl().Icon);
}

const std::string& TDialog::Caption() const {
  return Impl().Caption;
}
void TDialog::SetCaption(const std::string& Caption) {
  Impl().Caption = Caption;
  SetWindowTextW(Impl().Handle, Widen(Caption).c_str());
}
void TDialog::SetClientSize(int Width, int Height) {
  SetBounds(Left(), Top(), Width, Height);
}
void TDialog::SetBorderStyle(TBorderStyle Style) {
  // Just the difference between no frame and a frame is kept, so BorderStyle gives back bsSizeable
  // for a style other than bsNone.
  Impl().Frameless = Style == bsNone;
  Restyle(*this);
}
TBorderStyle TDialog::BorderStyle() const {
  return Impl().Frameless ? bsNone : bsSizeable;
}
void TDialog::SetMinimizeBox(bool Value) {
  Impl().MinimizeBox = Value;
  Restyle(*this);
}
bool TDialog::MinimizeBox() const {
  return Impl().MinimizeBox;
}
void TDialog::SetIcon(const TBitmap32& Icon) {
  // The old icon is destroyed once the window has the new one for both sizes. An empty picture
  // sends null, which takes the icon away.
  const HICON Old = Impl().Icon;
  Impl().Icon = Icon.Empty() ? nullptr : MakeIcon(Icon);
  const auto Param = reinterpret_cast<LPARAM>(Impl().Icon);
  SendMessageW(Impl().Handle, WM_SETICON, ICON_BIG, Param);
  SendMessageW(Impl().Handle, WM_SETICON, ICON_SMALL, Param);
  if (Old) DestroyIcon(Old);
}
void TDialog::SetEnterPressesButtons(bool Value) {
  Impl().EnterPressesButtons = Value;
  // The default button's look depends on this setting, so the buttons are brought up to date at
  // once instead of at the next change of focus.
  const HWND Focus = GetFocus();
  UpdateActive(Impl().Handle, IsChild(Impl().Handle, Focus) ? ControlOf(Focus) : nullptr);
}
bool TDialog::EnterPressesButtons() const {
  return Impl().EnterPressesButtons;
}
void TDialog::SetColor(TColorRef Colour) {
  Impl().HasColour = true;
  Impl().Colour = Colour;
  // Children are repainted too, as those without a colour of their own show the dialog's.
  RedrawWindow(Impl().Handle, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}
TColorRef TDialog::Color() const {
  return BackgroundOf(*this);
}
void TDialog::CentreOnScreen() {
  RECT Frame;
  GetWindowRect(Impl().Handle, &Frame);
  const int Width = Frame.right - Frame.left, Height = Frame.bottom - Frame.top;
  // Centres the whole frame on the primary screen: one of 400 by 300 on a screen of 1920 by 1080
  // goes to 760, 390.
  SetWindowPos(Impl().Handle, nullptr, (GetSystemMetrics(SM_CXSCREEN) - Width) / 2,
               (GetSystemMetrics(SM_CYSCREEN) - Height) / 2, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}
int TDialog::PixelsPerInch() const {
  // A dialog is laid out in the layout's pixels, which the backend scales to
  // the monitor's; so are the fonts measured in points.
  return LAYOUT_DPI;
}

void TDialog::Show() {
  const HWND Window = Impl().Handle;
  ShowWindow(Window, SW_SHOW);
  SetForegroundWindow(Window);
  // Focus already inside the dialog is left where it is. Otherwise the first control in tab order
  // gets it, or the window itself when there is none, so that keys reach the dialog.
  if (!IsChild(Window, GetFocus())) {
    const std::vector<TControl*> List = TabOrderList();
    if (!List.empty())
      List.front()->SetFocus();
    else
      ::SetFocus(Window);
  }
  // Paints at once, so the dialog's contents are on the screen before OnShow runs, however long
  // that takes.
  UpdateWindow(Window);
  if (OnShow) OnShow();
}
void TDialog::Hide() {
  ShowWindow(Impl().Handle, SW_HIDE);
  // A dialog that is the program's last window ends the message loop, as
  // a form does.
  win32::NotifyWindowClosed();
}
int TDialog::ShowModal() {
  const HWND Window = Impl().Handle;
  // Cleared before Show, so a result set by OnShow counts and the loop below doesn't start.
  Impl().ModalResult = mrNone;
  Show();
  const std::vector<HWND> Disabled = DisableOthers(Window);
  // From here on SetModalResult just records the result. The loop notices it after the message in
  // hand and does the hiding itself.
  Impl().InModalLoop = true;
  MSG Message;
  while (Impl().ModalResult == mrNone && IsWindowVisible(Window)) {
    // GetMessageW gives 0 for WM_QUIT and -1 for an error. WM_QUIT is used up by being read, so it
    // is posted again with the same exit code for the outer loop.
    if (GetMessageW(&Message, nullptr, 0, 0) <= 0) {
      // The application is ending: its loop hears of it too.
      PostQuitMessage(int(Message.wParam));
      break;
    }
    if (IsDialogMessageW(Window, &Message)) continue;
    TranslateMessage(&Message);
    DispatchMessageW(&Message);
  }
  Impl().InModalLoop = false;
  // Reached without a result when the window was hidden by other means or the application is
  // ending; both count as cancelled.
  if (Impl().ModalResult == mrNone) Impl().ModalResult = mrCancel;
  // The windows beneath are enabled before the dialog hides, so that one
  // of them is activated again.
  for (const HWND Other : Disabled)
    if (IsWindow(Other)) EnableWindow(Other, TRUE);
  Hide();
  return Impl().ModalResult;
}
int TDialog::ModalResult() const {
  return Impl().ModalResult;
}
void TDialog::SetModalResult(int Result) {
  Impl().ModalResult = Result;
  // A modal loop hides its dialog itself once the windows beneath are
  // enabled again, so that one of them takes the focus back.
  if (Result != mrNone && !Impl().InModalLoop) Hide();
}
void TDialog::Close() {
  // A dialog already hidden keeps the result it ended with.
  if (IsWindowVisible(Impl().Handle)) SetModalResult(mrCancel);
}

TControl* TDialog::ActiveControl() const {
  const HWND Focus = GetFocus();
  // Null also when the focused window belongs to no control, such as the edit field the system
  // puts inside a combo box.
  return IsChild(Impl().Handle, Focus) ? ControlOf(Focus) : nullptr;
}

}  // namespace platform
