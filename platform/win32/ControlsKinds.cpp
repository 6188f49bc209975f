// Each kind of control on its window class of the system's common controls,
// or on the backend's own class for those that paint themselves.
#include <algorithm>

#include "platform/ControlPaint.h"
#include "platform/Controls.h"
#include "platform/win32/ControlsImpl.h"
#include "platform/win32/Win32.h"

// The system's headers after windows.h, which they need.
#include <commctrl.h>

namespace platform {

using namespace win32;

namespace {

// Builds the platform's controls on Win32 windows: a constructor creates the window through
// Impl().Create and, where the kind needs them, installs closures in Impl() that answer messages
// or paint. User input arrives in OnMessage, directly or as a parent's message with REFLECTED
// added, and leaves through callbacks such as OnClick and OnChange. Some state lives in the window
// and is read back by message, such as positions and check marks; the rest, such as captions and
// flags, is kept in Impl() and pushed to the window or read at the next painting. Kinds that draw
// themselves go through a bitmap filled with the background. The window must exist before a method
// that sends it messages runs, so Create comes first in the constructors.
HWND Handle(const TControl& Control) {
  return Control.Impl().Handle;
}

// Sets the bits of Mask in a window's style to Bits.
void SetStyleBits(HWND Window, LONG_PTR Mask, LONG_PTR Bits) {
  // Bits must lie within Mask: they are or-ed in after the mask is cleared, so a stray bit would
  // change another style. Passing the same value for Bits and Mask sets a flag, passing 0 clears
  // it.
  const LONG_PTR Style = GetWindowLongPtrW(Window, GWL_STYLE);
  SetWindowLongPtrW(Window, GWL_STYLE, (Style & ~Mask) | Bits);
  // A new style alone does not make the window work out its frame again; SWP_FRAMECHANGED does,
  // while the other flags leave its place, size, order and activation as they were.
  SetWindowPos(Window, nullptr, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  InvalidateRect(Window, nullptr, TRUE);
}

// A control's picture drawn through a device context over a bitmap of its
// size, shown in DC.
template <class F>
void PaintThroughContext(const TControl& Control, HDC DC, int Width, int Height, F&& Paint) {
  TBitmap32 Bitmap(Width, Height);
  // A control with no width or height has nothing to show, and no context is made over an empty
  // bitmap.
  if (Bitmap.Empty()) return;
  // The finished bitmap covers what DC held before, so the background has to be part of the
  // picture or unpainted spots would show the bitmap's initial contents.
  Bitmap.Fill(ColorRefToPixel(BackgroundOf(Control)));
  // Has to exist before PrepareContext selects the control's font and until Paint returns, because
  // fonts and the control's own size are scaled only while it lives.
  const TPaintScale Scale(&Control, DpiOf(Control));
  TDeviceContext Context(Bitmap);
  PrepareContext(Context, Control);
  Paint(Context);
  ShowBitmap(DC, Bitmap);
}

// The high word of W carries the notification code and the low word the control's identifier. Only
// the reflected form matches, so a WM_COMMAND that a control receives about its own children is
// not mistaken for its own.
bool IsCommand(UINT Message, WPARAM W, int Code) {
  return Message == REFLECTED + WM_COMMAND && HIWORD(W) == Code;
}

// The range spans both halves of a pair: high ones from 0xD800 to 0xDBFF and low ones from 0xDC00
// to 0xDFFF.
bool IsSurrogate(WPARAM Unit) {
  return Unit >= 0xD800 && Unit <= 0xDFFF;
}

// Input of the user in place of the edit's selection, as much of it as the
// key filter and the limit let in.
void Insert(TEdit& Edit, std::u16string_view Input) {
  // Typing and pasting both end here, so they obey the same filter and limit. The selection counts
  // UTF-16 units: with units 2 to 5 selected, AcceptedInput is told that 3 units from position 2
  // are to be replaced.
  const HWND Window = Handle(Edit);
  DWORD Start = 0, End = 0;
  SendMessageW(Window, EM_GETSEL, WPARAM(&Start), LPARAM(&End));
  const std::wstring Kept = FromU16(AcceptedInput(U16(WindowText(Window)), Start, End - Start,
                                                  Input, Edit.OnKeyPress, Edit.MaxLength()));
  // Replacing with an empty string would delete the selection, so refused input must not reach the
  // window. TRUE lets the user undo the insertion.
  if (!Kept.empty()) SendMessageW(Window, EM_REPLACESEL, TRUE, LPARAM(Kept.c_str()));
}

// Gives an empty string when the clipboard cannot be opened or holds no text, which Insert then
// has to accept as input of no characters.
std::wstring ClipboardText(HWND Owner) {
  std::wstring Text;
  if (!OpenClipboard(Owner)) return Text;
  if (const HANDLE Data = GetClipboardData(CF_UNICODETEXT))
    if (const auto* Chars = static_cast<const wchar_t*>(GlobalLock(Data))) {
      // The memory belongs to the clipboard, so the text is copied while it is locked, and the
      // handle is unlocked but not freed.
      Text = Chars;
      GlobalUnlock(Data);
    }
  // Reached with or without data once the clipboard was opened; while it stays open, other
  // programs cannot use it.
  CloseClipboard();
  return Text;
}

// True means the edit's own handling is skipped. Characters that are neither printable nor half a
// pair, such as a backspace, return false and so are left to the window.
bool EditMessage(TEdit& Edit, UINT Message, WPARAM W) {
  // A character beyond the Basic Multilingual Plane comes as two messages,
  // one for each half of its pair; it is typed once both are in.
  if (Message == WM_CHAR && (IsSurrogate(W) || Printable(char32_t(W)))) {
    // Take gives back nothing while a pair is incomplete. For U+1F600 the message with 0xD83D
    // yields an empty string and the one with 0xDE00 yields both units, which are inserted
    // together. The first half still counts as handled, or the window would insert it alone.
    const std::u16string Typed = Edit.Impl().Typed.Take(char16_t(W));
    if (!Typed.empty()) Insert(Edit, Typed);
    return true;
  }
  if (Message == WM_PASTE) {
    Insert(Edit, U16(ClipboardText(Handle(Edit))));
    return true;
  }
  if (IsCommand(Message, W, EN_CHANGE)) {
    if (Edit.OnChange) Edit.OnChange();
    return true;
  }
  return false;
}

}  // namespace

// Labels.

namespace {

// Alignment comes before wrapping: SS_CENTER and SS_RIGHT wrap by themselves, so WordWrap makes a
// difference to the style for left-aligned text only.
LONG_PTR LabelType(const TControl::TImpl& Impl) {
  if (Impl.Alignment == taCenter) return SS_CENTER;
  if (Impl.Alignment == taRightJustify) return SS_RIGHT;
  return Impl.WordWrap ? SS_LEFT : SS_LEFTNOWORDWRAP;
}

// Shows the parent beneath a transparent label again.
void RedrawBeneath(const TControl& Control) {
  // An opaque label covers its own area, so only a transparent one needs its parent painted again.
  if (!Control.Impl().Transparent || !Control.Parent()) return;
  RECT Area;
  GetWindowRect(Handle(Control), &Area);
  const HWND Parent = Handle(*Control.Parent());
  // GetWindowRect answers in screen coordinates while RedrawWindow wants the parent's client
  // coordinates. The rectangle is mapped as two points, its top left and bottom right corners.
  MapWindowPoints(HWND_DESKTOP, Parent, reinterpret_cast<POINT*>(&Area), 2);
  RedrawWindow(Parent, &Area, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

}  // namespace

// Measures the caption in the label's font and resizes the window to it. Without word wrap both
// width and height follow the text; with it the width is held and only the height follows. It
// relies on Impl.Caption and NativeFont being up to date, so callers change those first.
void win32::FitToCaption(TLabel& Label) {
  auto& Impl = Label.Impl();
  if (!Label.AutoSize()) return;
  RECT Window;
  GetWindowRect(Impl.Handle, &Window);
  // The width the program gave is preferred to the window's present one, which an earlier fit may
  // have shrunk to a shorter caption. A given width of 0 counts as given; only a negative one
  // means none.
  const int Given =
      Impl.GivenWidth >= 0 ? ToDevice(Impl.GivenWidth, DpiOf(Label)) : Window.right - Window.left;
  const HDC DC = GetDC(nullptr);
  const HGDIOBJ Old = SelectObject(DC, Impl.NativeFont);
  RECT Text{0, 0, Impl.WordWrap ? Given : 0, 0};
  const std::wstring Caption = Widen(Impl.Caption);
  // An empty caption is measured as one blank, so the label keeps the height of a line.
  // DT_CALCRECT only computes the rectangle and draws nothing.
  DrawTextW(DC, Caption.empty() ? L" " : Caption.c_str(), -1, &Text,
            DT_CALCRECT | DT_NOPREFIX | (Impl.WordWrap ? DT_WORDBREAK : 0));
  // The old font goes back before the screen's context is released, so that the label's font is
  // not left selected in it.
  SelectObject(DC, Old);
  ReleaseDC(nullptr, DC);
  // The blank stood in for the height alone; without word wrap an empty label is 0 wide.
  if (Caption.empty() && !Impl.WordWrap) Text.right = 0;
  SetWindowPos(Impl.Handle, nullptr, 0, 0, Impl.WordWrap ? Given : Text.right, Text.bottom,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  Impl.Fitted = true;
  RedrawBeneath(Label);
}

TLabel::TLabel(TWinControl& Parent, const std::string& Name) : TControl(&Parent, Name) {
  // SS_NOTIFY is what lets a static window receive mouse messages, on which OnClick depends.
  // SS_NOPREFIX shows an ampersand as itself instead of underlining the next letter.
  Impl().Create(L"STATIC", WS_VISIBLE | SS_LEFTNOWORDWRAP | SS_NOPREFIX | SS_NOTIFY);
  Impl().OnMessage = [this](UINT Message, WPARAM, LPARAM L, LRESULT&) {
    if (Message != WM_LBUTTONUP || !OnClick) return false;
    RECT Client;
    GetClientRect(Handle(*this), &Client);
    // The halves of L are signed: 0xFFFB read through short is -5, a point left of the label,
    // where the unsigned 65531 would lie far to the right.
    const POINT At{short(LOWORD(L)), short(HIWORD(L))};
    if (PtInRect(&Client, At)) OnClick();
    // The message goes on to the window's own handling even after a click was reported.
    return false;
  };
}
const std::string& TLabel::Caption() const {
  return Impl().Caption;
}
void TLabel::SetCaption(const std::string& Caption) {
  Impl().Caption = Caption;
  SetWindowTextW(Handle(*this), Widen(Caption).c_str());
  FitToCaption(*this);
  RedrawBeneath(*this);
}
void TLabel::SetAlignment(TAlignment Value) {
  Impl().Alignment = Value;
  // Only the style changes here, not the size, so the label is not fitted again.
  SetStyleBits(Handle(*this), SS_TYPEMASK, LabelType(Impl()));
}
TAlignment TLabel::Alignment() const {
  return Impl().Alignment;
}
void TLabel::Refit() {
  FitToCaption(*this);
}
void TLabel::SetTransparent(bool Value) {
  Impl().Transparent = Value;
  Invalidate();
}
void TLabel::SetWordWrap(bool Value) {
  Impl().WordWrap = Value;
  SetStyleBits(Handle(*this), SS_TYPEMASK, LabelType(Impl()));
  // Wrapping decides whether the text is measured against the given width or on one line, so the
  // size has to be worked out anew.
  FitToCaption(*this);
}
bool TLabel::WordWrap() const {
  return Impl().WordWrap;
}

// Buttons.

TButton::TButton(TWinControl& Parent, const std::string& Name) : TControl(&Parent, Name) {
  Impl().Create(L"BUTTON", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON);
  const int Dpi = DpiOf(*this);
  // The starting size is 75 by 25 in the layout's pixels, scaled to the dialog's resolution.
  SetWindowPos(Handle(*this), nullptr, 0, 0, ToDevice(75, Dpi), ToDevice(25, Dpi),
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  // A click by the user ends in ButtonClicked, as Click() does. Drawing requests arrive only while
  // the style is BS_OWNERDRAW, which SetOwnerDraw turns on and off.
  Impl().OnMessage = [this](UINT Message, WPARAM W, LPARAM L, LRESULT& Result) {
    if (IsCommand(Message, W, BN_CLICKED)) {
      ButtonClicked(*this);
      return true;
    }
    if (Message != REFLECTED + WM_DRAWITEM) return false;
    const auto& Item = *reinterpret_cast<const DRAWITEMSTRUCT*>(L);
    PaintThroughContext(*this, Item.hDC, Item.rcItem.right - Item.rcItem.left,
                        Item.rcItem.bottom - Item.rcItem.top, [&](TDeviceContext& DC) {
                          TButtonAccess::Draw(*this, DC, Item.itemState & ODS_SELECTED,
                                              Item.itemState & ODS_FOCUS);
                        });
    // TRUE tells the system that the item was drawn.
    Result = TRUE;
    return true;
  };
}
TButton::~TButton() = default;
const std::string& TButton::Caption() const {
  return Impl().Caption;
}
void TButton::SetCaption(const std::string& Caption) {
  Impl().Caption = Caption;
  SetWindowTextW(Handle(*this), Widen(Caption).c_str());
}
bool TButton::Default() const {
  return Impl().Default;
}
void TButton::SetDefault(bool Value) {
  // Only the flag is kept; the window's style and look are not touched.
  Impl().Default = Value;
}
bool TButton::Cancel() const {
  return Impl().Cancel;
}
void TButton::SetCancel(bool Value) {
  Impl().Cancel = Value;
}
void TButton::Click() {
  // A disabled window gets no clicks from the user, so the program's click is held to the same
  // rule.
  if (Enabled()) ButtonClicked(*this);
}
bool TButton::Down() const {
  // BM_GETSTATE packs the check mark, focus and pushed state into one number, hence the mask.
  return (SendMessageW(Handle(*this), BM_GETSTATE, 0, 0) & BST_PUSHED) != 0;
}
void TButton::SetOwnerDraw(bool Value) {
  Impl().OwnerDraw = Value;
  // The button types are values of one field rather than separate flags, so the whole field is
  // replaced.
  SetStyleBits(Handle(*this), BS_TYPEMASK, Value ? BS_OWNERDRAW : BS_PUSHBUTTON);
}
void TButton::DrawItem(TDeviceContext&, bool, bool) {}
void TButton::SetButtonStyle(bool) {}

// Edits.

TEdit::TEdit(TWinControl& Parent, const std::string& Name) : TControl(&Parent, Name) {
  Impl().Create(L"EDIT", WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE);
  // The limit is kept here, for what the user types and pastes alone.
  SendMessageW(Handle(*this), EM_SETLIMITTEXT, 0, 0);
  Impl().OnMessage = [this](UINT Message, WPARAM W, LPARAM, LRESULT&) {
    return EditMessage(*this, Message, W);
  };
}
std::string TEdit::Text() const {
  return Impl().KeptText.Read(U16(WindowText(Handle(*this))));
}
void TEdit::SetText(const std::string& Bytes) {
  SetWindowTextW(Handle(*this), Widen(Bytes).c_str());
  // The window's text is read back rather than reused from the conversion, so that the program's
  // bytes are paired with exactly what Text() will later get from the window.
  Impl().KeptText.Set(Bytes, U16(WindowText(Handle(*this))));
}
int TEdit::MaxLength() const {
  return Impl().MaxLength;
}
void TEdit::SetMaxLength(int Value) {
  // A negative limit is kept as 0. Text already in the window is not cut; the limit counts at the
  // next input.
  Impl().MaxLength = std::max(0, Value);
}
void TEdit::SelectAll() {
  // A range from 0 to -1 is the edit control's way of saying the whole text.
  SendMessageW(Handle(*this), EM_SETSEL, 0, -1);
}

TMemo::TMemo(TWinControl& Parent, const std::string& Name) : TControl(&Parent, Name) {
  Impl().Create(
      L"EDIT", WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL,
      WS_EX_CLIENTEDGE);
  // Zero asks for the largest limit the system allows, in place of the default that would stop the
  // user after some 32,000 characters.
  SendMessageW(Handle(*this), EM_SETLIMITTEXT, 0, 0);
  Impl().OnMessage = [this](UINT Message, WPARAM W, LPARAM, LRESULT&) {
    if (!IsCommand(Message, W, EN_CHANGE)) return false;
    // While SetLines fills the window, changes are swallowed here and SetLines reports them itself
    // once the lines are recorded.
    if (OnChange && !Impl().Setting) OnChange();
    return true;
  };
}
std::vector<std::string> TMemo::Lines() const {
  return Impl().KeptLines.Read(SplitLines(U16(WindowText(Handle(*this)))));
}
void TMemo::SetLines(const std::vector<std::string>& Bytes) {
  std::wstring Text;
  // The separator goes before every line but the first, so {"a", "b"} becomes a, CR LF, b with no
  // empty line at the end. An edit control breaks lines at CR LF, not at a lone LF.
  for (size_t I = 0; I < Bytes.size(); ++I) Text += (I ? L"\r\n" : L"") + Widen(Bytes[I]);
  Impl().Setting = true;
  SetWindowTextW(Handle(*this), Text.c_str());
  Impl().Setting = false;
  Impl().KeptLines.Set(Bytes, SplitLines(U16(WindowText(Handle(*this)))));
  // Called after KeptLines is set, so a handler that calls Lines() finds the new text and its
  // bytes already paired.
  if (OnChange) OnChange();
}
void TMemo::Clear() {
  // Goes through SetLines, so OnChange runs here too, even if the memo was already empty.
  SetLines({});
}

// Drop-down lists.

TComboBox::TComboBox(TWinControl& Parent, const std::string& Name) : TControl(&Parent, Name) {
  Impl().Create(L"COMBOBOX", WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST);
  // With item 2 selected when the list drops, choosing item 2 again brings CBN_SELENDOK with the
  // index still 2, which counts as a choice. If the index has moved since the drop, that message
  // does not count and CBN_SELCHANGE reports the choice.
  Impl().OnMessage = [this](UINT Message, WPARAM W, LPARAM, LRESULT&) {
    if (IsCommand(Message, W, CBN_DROPDOWN)) Impl().IndexAtDrop = ItemIndex();
    // The user chose an item; choosing the one already selected from the
    // list changes nothing, and the system says so only by closing it.
    const bool Chosen = IsCommand(Message, W, CBN_SELCHANGE) ||
                        (IsCommand(Message, W, CBN_SELENDOK) && ItemIndex() == Impl().IndexAtDrop);
    // No index equals -2, not even the -1 of an empty selection, so a CBN_SELENDOK that comes
    // without a new drop is not taken for choosing the same item.
    if (IsCommand(Message, W, CBN_SELENDOK)) Impl().IndexAtDrop = -2;
    if (Chosen && OnChange) OnChange();
    return Chosen;
  };
}
void TComboBox::AddItem(const std::string& Text) {
  // FItems and the window's list must stay in step, since the window's index is used to look up
  // FItems. The list is made without CBS_SORT, so the window appends as well.
  FItems.push_back(Text);
  SendMessageW(Handle(*this), CB_ADDSTRING, 0, LPARAM(Widen(Text).c_str()));
}
int TComboBox::ItemCount() const {
  return int(FItems.size());
}
const std::string& TComboBox::Item(int Index) const {
  // An index out of range throws std::out_of_range, a negative one too, as it turns into a huge
  // size_t.
  return FItems.at(size_t(Index));
}
int TComboBox::ItemIndex() const {
  return int(SendMessageW(Handle(*this), CB_GETCURSEL, 0, 0));
}
void TComboBox::SetItemIndex(int Index) {
  // An index out of range becomes -1, which clears the selection. The system sends no
  // CBN_SELCHANGE for this message, so OnChange does not run.
  SendMessageW(Handle(*this), CB_SETCURSEL, Index >= 0 && Index < ItemCount() ? Index : -1, 0);
}
std::string TComboBox::Text() const {
  const int Index = ItemIndex();
  // The text comes from FItems, not the window, so the caller gets the bytes it added, without a
  // conversion to UTF-16 and back. With nothing selected it is empty.
  return Index >= 0 && Index < ItemCount() ? FItems[size_t(Index)] : std::string();
}

// Check boxes and radio buttons.

TCheckBox::TCheckBox(TWinControl& Parent, const std::string& Name) : TControl(&Parent, Name) {
  Impl().Create(L"BUTTON", WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX);
  // BS_AUTOCHECKBOX makes the window flip its mark before it sends BN_CLICKED, so Checked()
  // already gives the new state inside OnClick.
  Impl().OnMessage = [this](UINT Message, WPARAM W, LPARAM, LRESULT&) {
    if (!IsCommand(Message, W, BN_CLICKED)) return false;
    if (OnClick) OnClick();
    return true;
  };
}
const std::string& TCheckBox::Caption() const {
  return Impl().Caption;
}
void TCheckBox::SetCaption(const std::string& Caption) {
  Impl().Caption = Caption;
  SetWindowTextW(Handle(*this), Widen(Caption).c_str());
}
bool TCheckBox::Checked() const {
  return SendMessageW(Handle(*this), BM_GETCHECK, 0, 0) == BST_CHECKED;
}
void TCheckBox::SetChecked(bool Value) {
  SendMessageW(Handle(*this), BM_SETCHECK, Value ? BST_CHECKED : BST_UNCHECKED, 0);
}

TRadioButton::TRadioButton(TWinControl& Parent, const std::string& Name) : TControl(&Parent, Name) {
  Impl().Create(L"BUTTON", WS_VISIBLE | WS_TABSTOP | BS_RADIOBUTTON);
  Impl().OnMessage = [this](UINT Message, WPARAM W, LPARAM, LRESULT&) {
    if (!IsCommand(Message, W, BN_CLICKED)) return false;
    // BS_RADIOBUTTON, unlike the automatic kind, leaves the mark to the program. It is set before
    // OnClick so that the handler sees the new choice; clicking the button already chosen runs
    // OnClick as well.
    SetChecked(true);
    if (OnClick) OnClick();
    return true;
  };
}
const std::string& TRadioButton::Caption() const {
  return Impl().Caption;
}
void TRadioButton::SetCaption(const std::string& Caption) {
  Impl().Caption = Caption;
  SetWindowTextW(Handle(*this), Widen(Caption).c_str());
}
bool TRadioButton::Checked() const {
  return SendMessageW(Handle(*this), BM_GETCHECK, 0, 0) == BST_CHECKED;
}
void TRadioButton::SetChecked(bool Value) {
  SendMessageW(Handle(*this), BM_SETCHECK, Value ? BST_CHECKED : BST_UNCHECKED, 0);
  // Clearing a button leaves its siblings alone, so a group may have none chosen.
  if (!Value) return;
  // The group is the radio buttons directly under the same parent; two separate groups therefore
  // need two parents.
  for (const auto& Sibling : Parent()->Children())
    if (auto* Radio = dynamic_cast<TRadioButton*>(Sibling.get()); Radio && Radio != this)
      SendMessageW(Handle(*Radio), BM_SETCHECK, BST_UNCHECKED, 0);
}

// Track bars.

namespace {

// Where the system puts the thumb, and the colours of the scheme.
TTrackBarLook LookOf(const TTrackBar& Bar) {
  const HWND Window = Handle(Bar);
  RECT Channel, Thumb;
  SendMessageW(Window, TBM_GETCHANNELRECT, 0, LPARAM(&Channel));
  SendMessageW(Window, TBM_GETTHUMBRECT, 0, LPARAM(&Thumb));
  TTrackBarLook Look;
  Look.Horizontal = Bar.Orientation() == trHorizontal;
  Look.Min = Bar.Min();
  Look.Max = Bar.Max();
  Look.Frequency = Bar.Frequency();
  Look.SelStart = Bar.SelStart();
  Look.SelEnd = Bar.SelEnd();
  // The channel rectangle lies along the track bar in either orientation.
  const int Start = Look.Horizontal ? Channel.left : Channel.top;
  const int Length = Look.Horizontal ? Channel.right - Channel.left : Channel.bottom - Channel.top;
  const int Half =
      Look.Horizontal ? (Thumb.right - Thumb.left) / 2 : (Thumb.bottom - Thumb.top) / 2;
  // At least 1, so that a bar whose minimum equals its maximum does not divide by zero.
  const int Range = std::max(1, Look.Max - Look.Min);
  // The thumb's centre cannot reach the channel's ends, so half a thumb is taken off at both. With
  // Start 8, Length 200, Half 5 and a range of 0 to 99, value 0 falls at 13, 50 at 108 and 99 at
  // 203. The numbers are captured by copy, so the function outlives this call.
  Look.PixelOf = [=, Min = Look.Min](int Value) {
    return Start + Half + (Length - 2 * Half) * (Value - Min) / Range;
  };
  Look.Middle = Look.Horizontal ? (Thumb.top + Thumb.bottom) / 2 : (Thumb.left + Thumb.right) / 2;
  // Ticks begin two pixels beyond the thumb, below a horizontal bar or to the right of a vertical
  // one.
  Look.TickStart = (Look.Horizontal ? Thumb.bottom : Thumb.right) + 2;
  const bool Enabled = Bar.Enabled();
  Look.Shadow = SystemColour(COLOR_BTNSHADOW);
  Look.Highlight = SystemColour(COLOR_BTNHIGHLIGHT);
  Look.Face = SystemColour(COLOR_WINDOW);
  Look.Band = SystemColour(Enabled ? COLOR_HIGHLIGHT : COLOR_GRAYTEXT);
  Look.Tick = SystemColour(Enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
  return Look;
}

// A track bar showing its selection draws its channel, band and ticks
// itself; the system draws the thumb.
LRESULT CustomDraw(const TTrackBar& Bar, const NMCUSTOMDRAW& Draw) {
  // Asks for a notice per part; without this answer the channel and tick stages below would not
  // arrive.
  if (Draw.dwDrawStage == CDDS_PREPAINT) return CDRF_NOTIFYITEMDRAW;
  if (Draw.dwDrawStage != CDDS_ITEMPREPAINT) return CDRF_DODEFAULT;
  if (Draw.dwItemSpec == TBCD_TICS) return CDRF_SKIPDEFAULT;
  if (Draw.dwItemSpec != TBCD_CHANNEL) return CDRF_DODEFAULT;
  RECT Client;
  GetClientRect(Handle(Bar), &Client);
  const TTrackBarLook Look = LookOf(Bar);
  // The picture spans the whole client area, not just the channel, because the band and the ticks
  // are drawn with it. That is why the system's own ticks are skipped above.
  PaintThroughContext(Bar, Draw.hdc, Client.right, Client.bottom,
                      [&](TDeviceContext& DC) { DrawTrackBarChannel(DC, Look); });
  return CDRF_SKIPDEFAULT;
}

// One movement can bring several scroll messages, and SetPosition and SetRange call this too, so
// OnChange runs only when the position differs from the last one seen.
void Notify(TTrackBar& Bar) {
  const int Now = Bar.Position();
  if (Now == Bar.Impl().LastPosition) return;
  // Recorded before the callback, so a handler that sets the same position again does not call
  // itself without end.
  Bar.Impl().LastPosition = Now;
  if (Bar.OnChange) Bar.OnChange();
}

}  // namespace

TTrackBar::TTrackBar(TWinControl& Parent, const std::string& Name) : TControl(&Parent, Name) {
  Impl().Create(TRACKBAR_CLASSW, WS_VISIBLE | WS_TABSTOP | TBS_HORZ | TBS_AUTOTICKS | TBS_NOTICKS);
  const HWND Window = Handle(*this);
  SendMessageW(Window, TBM_SETRANGEMIN, FALSE, 0);
  SendMessageW(Window, TBM_SETRANGEMAX, TRUE, 99);
  SendMessageW(Window, TBM_SETLINESIZE, 0, 1);
  SendMessageW(Window, TBM_SETPAGESIZE, 0, 2);
  Impl().OnMessage = [this](UINT Message, WPARAM, LPARAM L, LRESULT& Result) {
    // A track bar reports movement to its parent as scroll messages, horizontal or vertical by its
    // orientation; both come back here.
    if (Message == REFLECTED + WM_HSCROLL || Message == REFLECTED + WM_VSCROLL) {
      Notify(*this);
      return true;
    }
    // L is read as a notification header only after the message is known to be WM_NOTIFY. Without
    // ShowSelRange the system draws the whole bar.
    if (Message == REFLECTED + WM_NOTIFY && Impl().ShowSelRange &&
        reinterpret_cast<const NMHDR*>(L)->code == UINT(NM_CUSTOMDRAW)) {
      Result = CustomDraw(*this, *reinterpret_cast<const NMCUSTOMDRAW*>(L));
      return true;
    }
    return false;
  };
}
void TTrackBar::SetOrientation(TTrackBarOrientation Value) {
  // TBS_HORZ is zero, so a horizontal bar is simply one without TBS_VERT, which is also how
  // Orientation() tells.
  SetStyleBits(Handle(*this), TBS_VERT, Value == trVertical ? TBS_VERT : TBS_HORZ);
  SendMessageW(Handle(*this), TBM_SETRANGEMAX, TRUE, Max());
}
TTrackBarOrientation TTrackBar::Orientation() const {
  return GetWindowLongPtrW(Handle(*this), GWL_STYLE) & TBS_VERT ? trVertical : trHorizontal;
}
void TTrackBar::SetLineSize(int Value) {
  SendMessageW(Handle(*this), TBM_SETLINESIZE, 0, Value);
}
int TTrackBar::LineSize() const {
  return int(SendMessageW(Handle(*this), TBM_GETLINESIZE, 0, 0));
}
void TTrackBar::SetPageSize(int Value) {
  SendMessageW(Handle(*this), TBM_SETPAGESIZE, 0, Value);
}
int TTrackBar::PageSize() const {
  return int(SendMessageW(Handle(*this), TBM_GETPAGESIZE, 0, 0));
}
void TTrackBar::SetShowSelRange(bool Value) {
  // The flag switches the bar to CustomDraw; the style set next makes the window repaint with it.
  Impl().ShowSelRange = Value;
  SetStyleBits(Handle(*this), TBS_ENABLESELRANGE, Value ? TBS_ENABLESELRANGE : 0);
}
bool TTrackBar::ShowSelRange() const {
  return Impl().ShowSelRange;
}
void TTrackBar::SetSelection(int Start, int End) {
  // The selection is kept here and not sent to the window, since LookOf hands it to the drawing.
  // An unchanged one returns early to spare a repaint.
  if (Start == Impl().SelStart && End == Impl().SelEnd) return;
  Impl().SelStart = Start;
  Impl().SelEnd = End;
  Invalidate();
}
int TTrackBar::SelStart() const {
  return Impl().SelStart;
}
int TTrackBar::SelEnd() const {
  return Impl().SelEnd;
}
void TTrackBar::SetRange(int Min, int Max) {
  SendMessageW(Handle(*this), TBM_SETRANGEMIN, FALSE, Min);
  // A maximum below the minimum is raised to it: SetRange(10, 5) gives 10 to 10. Only this second
  // message redraws.
  SendMessageW(Handle(*this), TBM_SETRANGEMAX, TRUE, std::max(Min, Max));
  // The window pulls its position into the new range: at 80, SetRange(0, 50) moves it to 50, and
  // OnChange has to hear of it.
  Notify(*this);
}
int TTrackBar::Min() const {
  return int(SendMessageW(Handle(*this), TBM_GETRANGEMIN, 0, 0));
}
int TTrackBar::Max() const {
  return int(SendMessageW(Handle(*this), TBM_GETRANGEMAX, 0, 0));
}
int TTrackBar::Position() const {
  return int(SendMessageW(Handle(*this), TBM_GETPOS, 0, 0));
}
void TTrackBar::SetPosition(int Value) {
  SendMessageW(Handle(*this), TBM_SETPOS, TRUE, Value);
  // TBM_SETPOS sends no scroll message, so the change is reported here. Notify reads the position
  // back, so a value outside the range is reported as where the thumb really went.
  Notify(*this);
}
void TTrackBar::SetFrequency(int Value) {
  Impl().Frequency = std::max(0, Value);
  // Zero or less hides the ticks. The spacing set next takes effect because the bar was created
  // with TBS_AUTOTICKS.
  SetStyleBits(Handle(*this), TBS_NOTICKS, Value > 0 ? 0 : TBS_NOTICKS);
  if (Value > 0) SendMessageW(Handle(*this), TBM_SETTICFREQ, WPARAM(Value), 0);
}
int TTrackBar::Frequency() const {
  return Impl().Frequency;
}

// Pages.

namespace {

RECT PageArea(HWND Tabs) {
  RECT Area;
  GetClientRect(Tabs, &Area);
  // FALSE turns the control's whole area into the part left for a page once the tabs and borders
  // are taken off.
  SendMessageW(Tabs, TCM_ADJUSTRECT, FALSE, LPARAM(&Area));
  return Area;
}

// The page's parent must be the tab control. The page's window is its child, so the client
// coordinates from PageArea fit MoveWindow as they are.
void PlacePage(const TTabSheet& Page) {
  const RECT Area = PageArea(Handle(*Page.Parent()));
  MoveWindow(Handle(Page), Area.left, Area.top, Area.right - Area.left, Area.bottom - Area.top,
             TRUE);
}

}  // namespace

TPageControl::TPageControl(TWinControl& Parent, const std::string& Name)
    : TWinControl(&Parent, Name) {
  // WS_EX_CONTROLPARENT lets the dialog's Tab key move into controls nested in the pages.
  Impl().Create(WC_TABCONTROLW, WS_VISIBLE | WS_TABSTOP | WS_CLIPSIBLINGS, WS_EX_CONTROLPARENT);
  Impl().OnMessage = [this](UINT Message, WPARAM W, LPARAM L, LRESULT& Result) {
    if (Message == WM_SIZE) {
      // The tab control takes its new size first, so that the pages are placed by its new layout.
      // Returning true then keeps the message from being handled a second time.
      Result = DefSubclassProc(Handle(*this), Message, W, L);
      for (TTabSheet* Page : FPages) PlacePage(*Page);
      return true;
    }
    if (Message == REFLECTED + WM_NOTIFY &&
        reinterpret_cast<const NMHDR*>(L)->code == UINT(TCN_SELCHANGE)) {
      // The window has already moved its selection, so ActivePage() is the new page; this call
      // shows it and hides the others. TCM_SETCURSEL sends no TCN_SELCHANGE, so it does not loop.
      SetActivePage(ActivePage());
      return true;
    }
    return false;
  };
}
TTabSheet* TPageControl::ActivePage() const {
  const int Index = int(SendMessageW(Handle(*this), TCM_GETCURSEL, 0, 0));
  // Relies on FPages being in the order of the tabs. Null when no tab is selected or the tab has
  // no page in FPages yet.
  return Index >= 0 && Index < PageCount() ? FPages[size_t(Index)] : nullptr;
}
void TPageControl::SetActivePage(TTabSheet* Page) {
  const auto Found = std::find(FPages.begin(), FPages.end(), Page);
  // Null or another control's page is ignored, and the present page stays.
  if (Found == FPages.end()) return;
  SendMessageW(Handle(*this), TCM_SETCURSEL, WPARAM(Found - FPages.begin()), 0);
  // The focus leaves a page that hides.
  const HWND Focus = GetFocus();
  // Must come before the hiding below, since a hidden window would otherwise keep the focus and
  // the keyboard input with it.
  for (TTabSheet* Other : FPages)
    if (Other != Page && IsChild(Handle(*Other), Focus)) ::SetFocus(Handle(*this));
  PlacePage(*Page);
  // The new page is placed and shown before the old one hides, so the bare tab control does not
  // show in between. SW_SHOWNA leaves the activation alone.
  ShowWindow(Handle(*Page), SW_SHOWNA);
  for (TTabSheet* Other : FPages)
    if (Other != Page) ShowWindow(Handle(*Other), SW_HIDE);
}
void TPageControl::SetCompactTabs(bool Value) {
  Impl().Compact = Value;
  const int Dpi = DpiOf(*this);
  SendMessageW(Handle(*this), TCM_SETPADDING, 0,
               MAKELPARAM(ToDevice(Value ? 3 : 6, Dpi), ToDevice(3, Dpi)));
  // The room left for the pages depends on the size of the tabs.
  for (TTabSheet* Page : FPages) PlacePage(*Page);
  Invalidate();
}
bool TPageControl::CompactTabs() const {
  return Impl().Compact;
}

TTabSheet::TTabSheet(TWinControl& Parent, const std::string& Name, const std::string& Caption)
    : TWinControl(&Parent, Name) {
  const HWND Tabs = Handle(Parent);
  // Counted before this page's own tab is added: the first page finds 0 and starts visible, later
  // ones start hidden until chosen. The same number is the index that appends the tab at the end.
  const int Count = int(SendMessageW(Tabs, TCM_GETITEMCOUNT, 0, 0));
  Impl().Create(CONTAINER_CLASS, Count == 0 ? WS_VISIBLE : 0, WS_EX_CONTROLPARENT);
  Impl().Caption = Caption;
  // TCITEMW wants a writable pointer, so the text is held in a local string that lives until the
  // message returns.
  std::wstring Text = Widen(Caption);
  TCITEMW Item{};
  Item.mask = TCIF_TEXT;
  Item.pszText = Text.data();
  SendMessageW(Tabs, TCM_INSERTITEMW, WPARAM(Count), LPARAM(&Item));
  // Comes after the tab is inserted, because the row of tabs takes its space from the page.
  PlacePage(*this);
}
const std::string& TTabSheet::Caption() const {
  return Impl().Caption;
}

// Group boxes, panels and pictures.

TGroupBox::TGroupBox(TWinControl& Parent, const std::string& Name) : TWinControl(&Parent, Name) {
  Impl().Create(CONTAINER_CLASS, WS_VISIBLE, WS_EX_CONTROLPARENT);
  Impl().Paint = [this](TDeviceContext& DC) {
    const TSize Text = DC.GetTextExtent(Caption());
    // The frame starts at half the text's height so that its top edge runs through the middle of
    // the caption: with text 16 high it begins at 8.
    DrawEngravedBox(DC, {0, Text.Cy / 2, DC.Width(), DC.Height()}, SystemColour(COLOR_BTNSHADOW),
                    SystemColour(COLOR_BTNHIGHLIGHT));
    if (Caption().empty()) return;
    const int Dpi = DpiOf(*this), Indent = ToDevice(8, Dpi), Gap = ToDevice(2, Dpi);
    // Wipes out the frame's line behind the caption. At the layout's own resolution a caption 40
    // wide clears from 6 to 50, two pixels more than the text on either side.
    FillRect(DC, {Indent - Gap, 0, Indent + Text.Cx + Gap, Text.Cy}, BackgroundOf(*this));
    DC.SetBkMode(bkTransparent);
    DC.TextOut(Indent, 0, Caption());
  };
}
const std::string& TGroupBox::Caption() const {
  return Impl().Caption;
}
void TGroupBox::SetCaption(const std::string& Caption) {
  Impl().Caption = Caption;
  Invalidate();
}

TPanel::TPanel(TWinControl& Parent, const std::string& Name) : TWinControl(&Parent, Name) {
  Impl().Create(CONTAINER_CLASS, WS_VISIBLE, WS_EX_CONTROLPARENT);
  Impl().Paint = [this](TDeviceContext& DC) {
    const TRect Edge{0, 0, DC.Width(), DC.Height()};
    // Drawn first along the same edge, so bevels set with SetBevels are painted over it.
    if (Impl().Sunken) DrawBevel(DC, Edge, bvLowered);
    DrawPanelBevels(DC, Edge, Impl().Outer, Impl().Inner);
  };
}
void TPanel::SetColor(TColorRef Colour) {
  Impl().HasColour = true;
  Impl().Colour = Colour;
  // Children without a colour of their own show this one as their background, so they are redrawn
  // along with the panel.
  RedrawWindow(Handle(*this), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}
TColorRef TPanel::Color() const {
  // Without a colour of its own the panel answers with the inherited one it shows.
  return Impl().HasColour ? Impl().Colour : BackgroundOf(*this);
}
void TPanel::SetSunken(bool Value) {
  Impl().Sunken = Value;
  Invalidate();
}
void TPanel::SetBevels(TBevelCut Outer, TBevelCut Inner) {
  Impl().Outer = Outer;
  Impl().Inner = Inner;
  Invalidate();
}

TBevel::TBevel(TWinControl& Parent, const std::string& Name) : TControl(&Parent, Name) {
  Impl().Create(CONTAINER_CLASS, WS_VISIBLE);
  Impl().Paint = [this](TDeviceContext& DC) {
    DrawBevelFrame(DC, {0, 0, DC.Width(), DC.Height()}, Style());
  };
}
void TBevel::SetStyle(TBevelCut Value) {
  Impl().BevelStyle = Value;
  Invalidate();
}
TBevelCut TBevel::Style() const {
  return Impl().BevelStyle;
}

namespace {

// A picture of the layout at the size it has on a screen of Dpi, each pixel
// the nearest of the picture's, so that its colours stay the picture's own.
TBitmap32 AtDpi(const TBitmap32& Picture, int Dpi) {
  if (Dpi == LAYOUT_DPI) return Picture;
  TBitmap32 Result(ToDevice(Picture.Width(), Dpi), ToDevice(Picture.Height(), Dpi));
  for (int Y = 0; Y < Result.Height(); ++Y)
    for (int X = 0; X < Result.Width(); ++X)
      Result.SetPixel(X, Y,
                      Picture.Pixel(std::min(Picture.Width() - 1, X * LAYOUT_DPI / Dpi),
                                    std::min(Picture.Height() - 1, Y * LAYOUT_DPI / Dpi)));
  return Result;
}

void DrawGlyph(TDeviceContext& DC, const TBitmap32& Glyph, int X, int Y) {
  // The bottom left pixel names the transparent colour, and pixels equal to it are skipped
  // wherever they lie. The glyph must not be empty, which the caller checks.
  const uint32_t Key = Glyph.Pixel(0, Glyph.Height() - 1);
  for (int GY = 0; GY < Glyph.Height(); ++GY)
    for (int GX = 0; GX < Glyph.Width(); ++GX)
      if (const uint32_t P = Glyph.Pixel(GX, GY); P != Key)
        FillRect(DC, {X + GX, Y + GY, X + GX + 1, Y + GY + 1}, PixelToColorRef(P));
}

}  // namespace

TSpeedButton::TSpeedButton(TWinControl& Parent, const std::string& Name) : TControl(&Parent, Name) {
  // Without WS_TABSTOP the Tab key passes the button by.
  Impl().Create(L"BUTTON", WS_VISIBLE | BS_OWNERDRAW);
  Impl().OnMessage = [this](UINT Message, WPARAM W, LPARAM L, LRESULT& Result) {
    // The system sends WM_MOUSELEAVE only once per request, so the request is made when the
    // pointer enters and Hot keeps later moves from repeating it. Neither message returns early
    // here, so the button's own handling of them goes on.
    if (Message == WM_MOUSEMOVE && !Impl().Hot) {
      Impl().Hot = true;
      TRACKMOUSEEVENT Track{sizeof Track, TME_LEAVE, Handle(*this), 0};
      TrackMouseEvent(&Track);
      Invalidate();
    }
    if (Message == WM_MOUSELEAVE) {
      Impl().Hot = false;
      Invalidate();
    }
    if (IsCommand(Message, W, BN_CLICKED)) {
      Click();
      return true;
    }
    if (Message != REFLECTED + WM_DRAWITEM) return false;
    const auto& Item = *reinterpret_cast<const DRAWITEMSTRUCT*>(L);
    const bool Pressed = Item.itemState & ODS_SELECTED;
    PaintThroughContext(*this, Item.hDC, Item.rcItem.right, Item.rcItem.bottom,
                        [&](TDeviceContext& DC) {
                          const TRect Edge{0, 0, DC.Width(), DC.Height()};
                          // Pressed wins over hovering, and a button in neither state has no edge.
                          if (Pressed)
                            DrawBevel(DC, Edge, bvLowered);
                          else if (Impl().Hot)
                            DrawBevel(DC, Edge, bvRaised);
                          if (Impl().Glyph.Empty()) return;
                          const TBitmap32 Glyph = AtDpi(Impl().Glyph, DpiOf(*this));
                          // The glyph moves one pixel right and down while pressed: one 16 wide in
                          // a button 24 wide starts at 4, and at 5 when pressed.
                          const int Shift = Pressed ? 1 : 0;
                          DrawGlyph(DC, Glyph, (Edge.Right - Glyph.Width()) / 2 + Shift,
                                    (Edge.Bottom - Glyph.Height()) / 2 + Shift);
                        });
    Result = TRUE;
    return true;
  };
}
void TSpeedButton::SetGlyph(const TBitmap32& Glyph) {
  Impl().Glyph = Glyph;
  Invalidate();
}
// Both the user's click and the program's arrive here, so a disabled button stays silent either
// way.
void TSpeedButton::Click() {
  if (Enabled() && OnClick) OnClick();
}

TImage::TImage(TWinControl& Parent, const std::string& Name) : TControl(&Parent, Name) {
  Impl().Create(CONTAINER_CLASS, WS_VISIBLE);
  Impl().Paint = [this](TDeviceContext& DC) {
    // FPicture stays in the layout's pixels and is scaled at painting, so a change of resolution
    // needs no new picture.
    const TBitmap32 Shown = AtDpi(FPicture, DpiOf(*this));
    DC.BitBlt(0, 0, Shown.Width(), Shown.Height(), Shown, 0, 0);
  };
}
void TImage::SetPicture(const TBitmap32& Picture) {
  FPicture = Picture;
  Invalidate();
}

// Controls that paint themselves.

namespace {

TMouseButton ButtonOf(UINT Message) {
  if (Message == WM_RBUTTONDOWN || Message == WM_RBUTTONUP) return mbRight;
  if (Message == WM_MBUTTONDOWN || Message == WM_MBUTTONUP) return mbMiddle;
  // Anything that is not a right or middle button message counts as left, so callers pass button
  // messages only.
  return mbLeft;
}

bool MouseMessage(TPaintBox& Box, UINT Message, LPARAM L) {
  // Read as signed, because during a drag the captured mouse may be left of or above the box and
  // gives negative coordinates.
  const int X = short(LOWORD(L)), Y = short(HIWORD(L));
  switch (Message) {
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
      // Keeps moves and the release coming to the box when the pointer leaves it with a button
      // down.
      SetCapture(Handle(Box));
      if (Box.OnMouseDown) Box.OnMouseDown(ButtonOf(Message), X, Y);
      return true;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
      // Released before OnMouseUp, so a handler that opens a window does not find the mouse still
      // captured. The check leaves another window's capture alone; releasing one button ends the
      // capture even if another is still down.
      if (GetCapture() == Handle(Box)) ReleaseCapture();
      if (Box.OnMouseUp) Box.OnMouseUp(ButtonOf(Message), X, Y);
      return true;
    case WM_MOUSEMOVE:
      if (Box.OnMouseMove) Box.OnMouseMove(X, Y);
      return true;
    default:
      return false;
  }
}

}  // namespace

TPaintBox::TPaintBox(TWinControl& Parent, const std::string& Name) : TWinControl(&Parent, Name) {
  Impl().Create(CONTAINER_CLASS, WS_VISIBLE, WS_EX_CONTROLPARENT);
  Impl().Paint = [this](TDeviceContext& DC) { Paint(DC); };
  Impl().OnMessage = [this](UINT Message, WPARAM, LPARAM L, LRESULT&) {
    return MouseMessage(*this, Message, L);
  };
}
// Paints off the screen with the same steps as PaintThroughContext but sets up no TPaintScale, so
// this call does not scale the size and fonts to the screen. A box without area gives an empty
// bitmap, and Paint is not called.
TBitmap32 TPaintBox::PaintToBitmap() {
  TBitmap32 Bitmap(Width(), Height());
  if (Bitmap.Empty()) return Bitmap;
  Bitmap.Fill(ColorRefToPixel(BackgroundOf(*this)));
  TDeviceContext DC(Bitmap);
  PrepareContext(DC, *this);
  Paint(DC);
  return Bitmap;
}
void TPaintBox::Paint(TDeviceContext& DC) {
  if (OnPaint) OnPaint(DC);
}

}  // namespace platform
