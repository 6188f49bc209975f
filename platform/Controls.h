#pragma once
// The controls that dialogs are made of, in the manner of the form framework
// the programs are written against: a dialog window holds controls, a
// control with children (a panel, a page, a control that paints itself)
// holds more, and every container owns what it holds. Captions are UTF-8
// (bytes that are none show as ShownText of Text.h reads them); an
// ampersand in a button's caption marks its access key.
//
// The focus moves by Tab in the order the controls were made, among those
// that take it (see TDialog::TabOrderList). In a dialog, Enter presses the
// active button (see TButton::Active): the button that has the focus, or
// the default button while a control that is no TButton has it; Escape
// presses the cancel button and does nothing in a dialog without one.
// These rules are written once, in ControlRules.h, for every backend.
//
// Controls that paint themselves (TPaintBox, an owner-drawn TButton) paint
// through a device context over a bitmap of their size, so they look the
// same on every backend; so do the bevels of panels and frames and a track
// bar's selection.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Bitmap.h"
#include "platform/DeviceContext.h"
#include "platform/Form.h"

namespace platform {

enum TAlignment { taLeftJustify, taRightJustify, taCenter };
enum TCursor { crDefault, crHandPoint };
enum TModalResult { mrNone = 0, mrOk = 1, mrCancel = 2 };
// Colours of the system's current scheme: a button's face and text, the
// frame of a window, the darkest shade of a 3-D edge, the highlight and the
// shadow of a bevel, and the colour of a link under the pointer.
enum TSysColor {
  clBtnFace,
  clBtnText,
  clWindowFrame,
  cl3DDkShadow,
  clBtnHighlight,
  clBtnShadow,
  clHotLight
};
TColorRef SysColor(TSysColor Which);

class TWinControl;

class TControl {
 public:
  virtual ~TControl();
  TControl(const TControl&) = delete;
  TControl& operator=(const TControl&) = delete;

  const std::string& Name() const;
  TWinControl* Parent() const { return FParent; }

  // Position in the parent's client area and size.
  void SetBounds(int Left, int Top, int Width, int Height);
  int Left() const;
  int Top() const;
  int Width() const;
  int Height() const;
  TRect BoundsRect() const;

  bool Visible() const;
  void SetVisible(bool Value);
  bool Enabled() const;
  void SetEnabled(bool Value);

  // A control's font starts as its parent's. Its face is the one the system
  // found for the name asked for.
  TLogFont Font() const;
  void SetFont(const TLogFont& Font);
  TColorRef FontColor() const;
  void SetFontColor(TColorRef Colour);
  void SetCursor(TCursor Cursor);

  bool Focused() const;
  void SetFocus();
  // Repaints the control at the next chance.
  void Invalidate();

  // The order the control was made in, across the whole program.
  unsigned CreationOrder() const { return FCreationOrder; }

  struct TImpl;
  TImpl& Impl() const { return *FImpl; }

 protected:
  // The constructor of each kind gives the control its native window.
  TControl(TWinControl* Parent, const std::string& Name);

 private:
  static unsigned NextCreationOrder();

  unsigned FCreationOrder = NextCreationOrder();
  TWinControl* FParent;
  std::unique_ptr<TImpl> FImpl;
};

// A control that holds others and owns them.
class TWinControl : public TControl {
 public:
  ~TWinControl() override;

  // Makes a child control of this one: T's constructor takes this control
  // and the name, then Args.
  template <class T, class... A>
  T* Add(const std::string& Name, A&&... Args) {
    auto Child = std::make_unique<T>(*this, Name, std::forward<A>(Args)...);
    T* Raw = Child.get();
    FChildren.push_back(std::move(Child));
    return Raw;
  }
  const std::vector<std::unique_ptr<TControl>>& Children() const { return FChildren; }

 protected:
  using TControl::TControl;

 private:
  std::vector<std::unique_ptr<TControl>> FChildren;
};

// A top-level dialog window; its bounds are those of its client area.
class TDialog : public TWinControl {
 public:
  TDialog();
  ~TDialog() override;

  const std::string& Caption() const;
  void SetCaption(const std::string& Caption);
  void SetClientSize(int Width, int Height);
  int ClientWidth() const { return Width(); }
  int ClientHeight() const { return Height(); }
  // bsNone has neither border nor title bar.
  void SetBorderStyle(TBorderStyle Style);
  TBorderStyle BorderStyle() const;
  // A minimise box in the title bar, beside the close box.
  void SetMinimizeBox(bool Value);
  bool MinimizeBox() const;
  // The picture of the title bar and the task bar.
  void SetIcon(const TBitmap32& Icon);
  // Whether Enter presses buttons at all (see above); a window whose buttons
  // answer only to clicks and the space bar turns it off.
  void SetEnterPressesButtons(bool Value);
  bool EnterPressesButtons() const;
  void SetColor(TColorRef Colour);
  TColorRef Color() const;
  // Places the dialog in the middle of the primary screen.
  void CentreOnScreen();
  // Pixels per inch of the dialog's layout, the scale of point sizes: the
  // screen's logical resolution where layouts are in screen pixels, 96 where
  // the backend scales the layout to the monitor's resolution itself.
  int PixelsPerInch() const;

  void Show();
  void Hide();
  // Shows the dialog and runs its own message loop until ModalResult turns
  // non-zero or the dialog is closed (mrCancel); returns the result.
  int ShowModal();
  int ModalResult() const;
  // Non-zero ends a modal loop with that result and hides the dialog.
  void SetModalResult(int Result);
  void Close();

  // The controls that Tab visits, in the order they were made: those of the
  // kinds that take the focus (buttons, edits, memos, drop-down lists, check
  // boxes, radio buttons, track bars, page controls; never a speed button)
  // that are shown within the dialog and enabled.
  std::vector<TControl*> TabOrderList() const;
  TControl* ActiveControl() const;

  // Runs each time the dialog is shown.
  std::function<void()> OnShow;
};

class TLabel : public TControl {
 public:
  TLabel(TWinControl& Parent, const std::string& Name);
  const std::string& Caption() const;
  // A label that sizes itself fits its text after each new caption or font.
  void SetCaption(const std::string& Caption);
  void SetAlignment(TAlignment Value);
  TAlignment Alignment() const;
  void SetAutoSize(bool Value);
  bool AutoSize() const { return FAutoSize; }
  // A transparent label shows its parent beneath the text.
  void SetTransparent(bool Value);
  // A word-wrapped label breaks its caption into lines at blanks to fit its
  // width; one that sizes itself then keeps its width and takes the height
  // of its lines.
  void SetWordWrap(bool Value);
  bool WordWrap() const;
  // A left-button click released over the label.
  std::function<void()> OnClick;

 private:
  // Fits a label that sizes itself to its caption, on its backend.
  void Refit();

  bool FAutoSize = false;
};

class TButton : public TControl {
 public:
  TButton(TWinControl& Parent, const std::string& Name);
  ~TButton() override;
  const std::string& Caption() const;
  void SetCaption(const std::string& Caption);
  // The default button is pressed by Enter while a control that is no button
  // has the focus, the cancel button by Escape anywhere in its dialog.
  bool Default() const;
  void SetDefault(bool Value);
  bool Cancel() const;
  void SetCancel(bool Value);
  // Non-zero: a click sets this result on the dialog, which ends it.
  int ModalResult() const { return FModalResult; }
  void SetModalResult(int Value) { FModalResult = Value; }
  // Presses the button as a click of the user does.
  void Click();
  bool Down() const;
  std::function<void()> OnClick;

  // Whether the button is the active one, the one that Enter would press:
  // it has the focus, or it is the default button while a control that is
  // no button has it. Kept up to date as the focus moves.
  bool Active() const { return FActive; }

 protected:
  // An owner-drawn button paints itself with DrawItem; the context holds the
  // button's font and draws on a bitmap of the button's size.
  void SetOwnerDraw(bool Value);
  virtual void DrawItem(TDeviceContext& DC, bool Pressed, bool Focus);
  // Called when Active changes.
  virtual void SetButtonStyle(bool Active);

 private:
  friend struct TButtonAccess;
  int FModalResult = 0;
  bool FActive = false;
};

// What TEdit::OnKeyPress sees for a character beyond the Basic Multilingual
// Plane: U+FFFD, the replacement character.
constexpr char16_t OUTSIDE_BMP_KEY = 0xFFFD;

// A one-line edit. It shows the bytes it is given as ShownText (Text.h)
// reads them; its text is those bytes while it shows them unchanged, and
// UTF-8 once the user has edited it. The length limit holds
// back what the user types, pastes or drops, never a text that is set.
class TEdit : public TControl {
 public:
  TEdit(TWinControl& Parent, const std::string& Name);
  std::string Text() const;
  void SetText(const std::string& Bytes);
  int MaxLength() const;
  // 0: no limit.
  void SetMaxLength(int Value);
  // Selects the whole text, so that what is typed next replaces it.
  void SelectAll();
  std::function<void()> OnChange;
  // Each character the user types, pastes, drops or commits from an input
  // method passes here first, before the length limit; setting it to 0
  // discards it. Control characters never enter the text. A character
  // beyond the Basic Multilingual Plane (an emoji), which no char16_t holds,
  // is one character all the same: it arrives as OUTSIDE_BMP_KEY, enters
  // whole when left so, and gives way to whatever else the filter makes of
  // it. The limit counts it as one.
  std::function<void(char16_t& Key)> OnKeyPress;
};

// A multi-line edit; Tab leaves it for the next control. It shows its lines
// as ShownText (Text.h) reads them; they are the bytes they were given
// while each shows them unchanged, and UTF-8 once the user has edited them.
class TMemo : public TControl {
 public:
  TMemo(TWinControl& Parent, const std::string& Name);
  // A line break at the very end starts no further line, and an empty memo
  // has no lines. CR, LF and CR LF all break lines.
  std::vector<std::string> Lines() const;
  void SetLines(const std::vector<std::string>& Bytes);
  void Clear();
  std::function<void()> OnChange;
};

// A drop-down list: the user picks one of its items and cannot type.
class TComboBox : public TControl {
 public:
  TComboBox(TWinControl& Parent, const std::string& Name);
  void AddItem(const std::string& Text);
  int ItemCount() const;
  const std::string& Item(int Index) const;
  // The selected item; -1 when none is. An index outside the items selects
  // none.
  int ItemIndex() const;
  void SetItemIndex(int Index);
  // The selected item's text; empty when none is selected.
  std::string Text() const;
  // The user chose an item, even the one already selected; never for a
  // selection made by the program.
  std::function<void()> OnChange;

 private:
  std::vector<std::string> FItems;
};

class TCheckBox : public TControl {
 public:
  TCheckBox(TWinControl& Parent, const std::string& Name);
  const std::string& Caption() const;
  void SetCaption(const std::string& Caption);
  bool Checked() const;
  void SetChecked(bool Value);
  std::function<void()> OnClick;
};

// Radio buttons with one parent form a group: checking one unchecks the
// others.
class TRadioButton : public TControl {
 public:
  TRadioButton(TWinControl& Parent, const std::string& Name);
  const std::string& Caption() const;
  void SetCaption(const std::string& Caption);
  bool Checked() const;
  void SetChecked(bool Value);
  std::function<void()> OnClick;
};

enum TTrackBarOrientation { trHorizontal, trVertical };

// A slider. The arrow keys move it by its line size, Page Up and Page Down
// by its page size. An upright one has its minimum at the top, and the down
// key raises its value.
class TTrackBar : public TControl {
 public:
  TTrackBar(TWinControl& Parent, const std::string& Name);
  void SetOrientation(TTrackBarOrientation Value);
  TTrackBarOrientation Orientation() const;
  // 1 and 2 unless set.
  void SetLineSize(int Value);
  int LineSize() const;
  void SetPageSize(int Value);
  int PageSize() const;
  // A track bar that shows its selection draws a wide sunken channel, the
  // band from SelStart to SelEnd in it (when SelEnd > SelStart) and its tick
  // marks, through a device context, so they look the same on every
  // backend.
  void SetShowSelRange(bool Value);
  bool ShowSelRange() const;
  void SetSelection(int Start, int End);
  int SelStart() const;
  int SelEnd() const;
  void SetRange(int Min, int Max);
  int Min() const;
  int Max() const;
  int Position() const;
  void SetPosition(int Value);
  // A tick mark every Frequency positions; 0 shows none.
  void SetFrequency(int Value);
  int Frequency() const;
  std::function<void()> OnChange;
};

class TTabSheet;

class TPageControl : public TWinControl {
 public:
  TPageControl(TWinControl& Parent, const std::string& Name);
  // A new page at the end, with its tab.
  TTabSheet* AddPage(const std::string& Name, const std::string& Caption);
  int PageCount() const;
  TTabSheet* Page(int Index) const;
  TTabSheet* ActivePage() const;
  void SetActivePage(TTabSheet* Page);
  // Compact tabs are as narrow as their captions allow, so that more of them
  // fit side by side.
  void SetCompactTabs(bool Value);
  bool CompactTabs() const;

 private:
  std::vector<TTabSheet*> FPages;
};

class TTabSheet : public TWinControl {
 public:
  TTabSheet(TWinControl& Parent, const std::string& Name, const std::string& Caption);
  const std::string& Caption() const;
};

// A frame with a caption in its top edge around the controls it holds.
class TGroupBox : public TWinControl {
 public:
  TGroupBox(TWinControl& Parent, const std::string& Name);
  const std::string& Caption() const;
  void SetCaption(const std::string& Caption);
};

enum TBevelCut { bvNone, bvLowered, bvRaised };

// A plain panel in a colour, sunken or flat.
class TPanel : public TWinControl {
 public:
  TPanel(TWinControl& Parent, const std::string& Name);
  void SetColor(TColorRef Colour);
  TColorRef Color() const;
  void SetSunken(bool Value);
  // One-pixel bevels, the outer one along the edge and the inner one inside
  // it, drawn through a device context in the bevel colours of the system
  // (clBtnHighlight, clBtnShadow); a panel with bevels shows its parent
  // within them.
  void SetBevels(TBevelCut Outer, TBevelCut Inner);
};

// A frame drawn as an engraved (lowered) or embossed (raised) box, through
// a device context; it shows its parent within.
class TBevel : public TControl {
 public:
  TBevel(TWinControl& Parent, const std::string& Name);
  void SetStyle(TBevelCut Value);
  TBevelCut Style() const;
};

// A flat button with a picture, raised while the pointer is over it. The picture's lower-left
// pixel gives its transparent colour. Tab passes it by: it is a graphic control.
class TSpeedButton : public TControl {
 public:
  TSpeedButton(TWinControl& Parent, const std::string& Name);
  void SetGlyph(const TBitmap32& Glyph);
  // Presses the button as a click of the user does.
  void Click();
  std::function<void()> OnClick;
};

class TImage : public TControl {
 public:
  TImage(TWinControl& Parent, const std::string& Name);
  const TBitmap32& Picture() const { return FPicture; }
  void SetPicture(const TBitmap32& Picture);

 private:
  TBitmap32 FPicture;
};

// A control that paints itself, whole, through Paint and takes the pointer;
// child controls sit on it as on a panel.
class TPaintBox : public TWinControl {
 public:
  TPaintBox(TWinControl& Parent, const std::string& Name);
  // Paints the control as it stands now: what the screen would show.
  TBitmap32 PaintToBitmap();

  std::function<void(TMouseButton Button, int X, int Y)> OnMouseDown;
  std::function<void(TMouseButton Button, int X, int Y)> OnMouseUp;
  std::function<void(int X, int Y)> OnMouseMove;
  // What Paint runs unless a subclass paints.
  std::function<void(TDeviceContext& DC)> OnPaint;

 protected:
  // The context draws on a bitmap of the control's size that covers it.
  virtual void Paint(TDeviceContext& DC);

 private:
  friend struct TPaintBoxAccess;
};

// mtCustom shows no picture.
enum TMsgDlgType { mtInformation, mtWarning, mtError, mtCustom };
// A message box with an OK button, modal over Owner (or the application).
// A line feed followed by a carriage return is one line break.
void MessageBox(TDialog* Owner, const std::string& Text, const std::string& Caption,
                TMsgDlgType Type);
// The system's save dialog, starting at Suggested (a full path, whose file
// name is filled in) and listing the files Filter matches, given as
// "Description (*.ext)". The chosen path in the file system's bytes; empty
// when the user cancels.
std::string ChooseSaveFile(TDialog* Owner, const std::string& Title, const std::string& Suggested,
                           const std::string& Filter);
// The system's colour dialog starting at Colour; true and the chosen colour
// in Colour when the user confirms it.
bool ChooseColour(TDialog* Owner, TColorRef& Colour);

}  // namespace platform
