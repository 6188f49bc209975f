// Controls on the simulated machine: each keeps its state, takes the keys,
// text and clicks a test gives it by the rules of Controls.h, and is drawn
// on demand through a device context (PaintControl).
#include "platform/Controls.h"

#include <algorithm>
#include <map>
#include <string>
#include <utility>

#include "platform/ControlAccess.h"
#include "platform/ControlPaint.h"
#include "platform/ControlRules.h"
#include "platform/EditText.h"
#include "platform/Text.h"
#include "platform/Utf.h"
#include "platform/null/NullState.h"

namespace platform {

// One record serves all the control classes: a control uses the group of fields for its kind and
// leaves the others at their defaults. That lets the painting and input code below read the state
// through Impl() whatever the class.
struct TControl::TImpl {
  TControl& Owner;
  std::string Name;
  TRect Bounds;
  bool Visible = true;
  bool Enabled = true;
  std::optional<TLogFont> Font;
  std::optional<TColorRef> FontColour;
  TCursor Cursor = crDefault;
  std::string Caption;
  // Labels.
  bool WordWrap = false, Transparent = false;
  TAlignment Alignment = taLeftJustify;
  // The width last passed to SetBounds, or -1 before that. It is kept apart from Bounds because
  // fitting a label to its caption overwrites the right edge, and word wrap needs the width that
  // was asked for.
  int GivenWidth = -1;
  // Buttons.
  bool Default = false, Cancel = false, OwnerDraw = false, Down = false;
  // Edits: the text as shown with its selection, in UTF-16 units as the
  // systems count them, and the bytes it was set from.
  TEditState Edit;
  TKeptText Kept;
  int MaxLength = 0;
  // Memos: the lines shown, the bytes each line was set from, and the
  // cursor (a line, and a place in it in UTF-16 units).
  std::vector<std::u16string> Lines;
  TKeptLines KeptLines;
  // Both are 0 while Lines is empty; otherwise they name an existing line and a place no further
  // than its end.
  size_t CursorLine = 0, CursorColumn = 0;
  // Combo boxes, check boxes and radio buttons.
  int ItemIndex = -1;
  bool Checked = false;
  // Track bars.
  TTrackBarOrientation Orientation = trHorizontal;
  // Position stays within Min and Max: SetPosition clamps it and SetRange applies the new limits
  // to it.
  int LineSize = 1, PageSize = 2, Min = 0, Max = 10, Position = 0, Frequency = 1;
  bool ShowSelRange = false;
  int SelStart = 0, SelEnd = 0;
  // Page controls.
  TTabSheet* ActivePage = nullptr;
  bool CompactTabs = false;
  // Panels and bevels.
  std::optional<TColorRef> Colour;
  bool Sunken = false;
  TBevelCut Outer = bvNone, Inner = bvNone, BevelStyle = bvLowered;
  TBitmap32 Glyph;
  // Dialogs.
  TBorderStyle Border = bsSizeable;
  bool MinimizeBox = false, EnterPressesButtons = true;
  TBitmap32 Icon;
  // ShowModal's loop runs while this is mrNone; another value ends it.
  int ModalResult = mrNone;
  bool InModalLoop = false;
  // Used in the record of the window's root only, so a window has one focus. The pointer does not
  // own the control, whose destructor clears it.
  TControl* Focus = nullptr;

  TImpl(TControl& O, const std::string& N) : Owner(O), Name(N) {}
};

namespace {

const TLogFont DEFAULT_FONT{-12, FW_NORMAL, false, false, false, "Sans"};

// The window a control is in: the dialog, or the top of its parents.
TControl& RootOf(TControl& Control) {
  TControl* C = &Control;
  while (C->Parent()) C = C->Parent();
  return *C;
}

// A disabled parent disables what it contains, although Enabled() on the child still reports the
// child's own flag.
bool EnabledInWindow(const TControl& Control) {
  for (const TControl* C = &Control; C; C = C->Parent())
    if (!C->Enabled()) return false;
  return true;
}

// Visits a parent before its children and leaves out nothing, hidden and disabled controls
// included, so a visitor that cares must test for itself, as AccessKeyButton does.
void Walk(TControl& Control, const std::function<void(TControl&)>& Visit) {
  Visit(Control);
  if (auto* Win = dynamic_cast<TWinControl*>(&Control))
    for (const auto& Child : Win->Children()) Walk(*Child, Visit);
}

// Every button of the window knows whether it is the active one.
void UpdateActiveButtons(TControl& Root) {
  // SetFocus, Show and SetDefault run this after their change, because the active button is worked
  // out from the focus and the buttons' own settings and then stored in each button.
  const TControl* Focus = Root.Impl().Focus;
  Walk(Root, [Focus](TControl& C) {
    if (auto* B = dynamic_cast<TButton*>(&C))
      TButtonAccess::SetActive(*B, ButtonIsActive(*B, Focus));
  });
}

// A text's lines in UTF-8, split as SplitLines splits them.
std::vector<std::string> TextLines(const std::string& Text) {
  std::vector<std::string> Lines;
  for (const std::u16string& Line : SplitLines(ToUtf16(Text))) Lines.push_back(ToUtf8(Line));
  return Lines;
}

// Measuring needs a device context with the font selected but no room to draw, so a bitmap of one
// pixel is enough.
TSize Extent(const TLogFont& Font, const std::string& Text) {
  TBitmap32 Scratch(1, 1);
  TDeviceContext DC(Scratch);
  DC.SelectObject(CreateFontIndirect(Font));
  return DC.GetTextExtent(Text);
}

// The caption without its access-key marks ("&&" shows one ampersand).
std::string WithoutMarks(const std::string& Caption) {
  std::string Out;
  for (size_t I = 0; I < Caption.size(); ++I) {
    // Skips the ampersand and copies whatever follows it unexamined: "&Save" gives "Save" and
    // "A&&B" gives "A&B". An ampersand at the very end has nothing to mark and stays.
    if (Caption[I] == '&' && I + 1 < Caption.size()) ++I;
    Out += Caption[I];
  }
  return Out;
}

// The lines of a word-wrapped text at Width pixels: broken at blanks, a
// word longer than the width on a line of its own.
std::vector<std::string> WrapLines(const TLogFont& Font, const std::string& Text, int Width) {
  std::vector<std::string> Lines;
  for (const std::string& Paragraph : TextLines(Text)) {
    std::string Line;
    size_t Pos = 0;
    // Pos can equal the size after a trailing blank; the empty word found there keeps that blank
    // on the line. Blanks at the start of a paragraph are lost, since an empty Line takes the next
    // word without one.
    while (Pos <= Paragraph.size()) {
      const size_t Blank = std::min(Paragraph.find(' ', Pos), Paragraph.size());
      const std::string Word = Paragraph.substr(Pos, Blank - Pos);
      const std::string Longer = Line.empty() ? Word : Line + " " + Word;
      // With Width 100, a blank of 5 pixels and words of 60, 30 and 40, the first two make 95 and
      // stay together; the third would make 140 and starts a new line. An empty Line takes its
      // word at any width.
      if (!Line.empty() && Extent(Font, Longer).Cx > Width) {
        Lines.push_back(Line);
        Line = Word;
      } else {
        Line = Longer;
      }
      Pos = Blank + 1;
    }
    Lines.push_back(Line);
  }
  return Lines;
}

// A label that sizes itself fits its caption; a word-wrapped one keeps the
// width it was given and takes the height of its lines.
void FitToCaption(TLabel& Label) {
  TControl::TImpl& I = Label.Impl();
  if (!Label.AutoSize()) return;
  const TLogFont Font = Label.Font();
  const std::string Shown = ShownText(I.Caption);
  if (I.WordWrap) {
    // Wrapping uses the width asked for, not the present one, which an earlier fit without word
    // wrap may have narrowed to the caption. The left and top edges stay where they are.
    const int Width = I.GivenWidth >= 0 ? I.GivenWidth : I.Bounds.Width();
    const int Lines = int(WrapLines(Font, Shown, Width).size());
    I.Bounds.Right = I.Bounds.Left + Width;
    I.Bounds.Bottom = I.Bounds.Top + Lines * Extent(Font, "X").Cy;
    return;
  }
  int Width = 0;
  const std::vector<std::string> Lines = TextLines(Shown);
  for (const std::string& Line : Lines) Width = std::max(Width, Extent(Font, Line).Cx);
  I.Bounds.Right = I.Bounds.Left + Width;
  // At least one line's height is kept, so that a label without text does not collapse to nothing.
  I.Bounds.Bottom = I.Bounds.Top + std::max<int>(1, int(Lines.size())) * Extent(Font, "X").Cy;
}

}  // namespace

// The colours are fixed instead of being asked from the system, so pictures of the controls do not
// vary with a desktop's theme.
TColorRef SysColor(TSysColor Which) {
  switch (Which) {
    case clBtnFace:
      return RGB(240, 240, 240);
    case clBtnText:
      return RGB(0, 0, 0);
    case clWindowFrame:
      return RGB(100, 100, 100);
    case cl3DDkShadow:
      return RGB(105, 105, 105);
    case clBtnHighlight:
      return RGB(255, 255, 255);
    case clBtnShadow:
      return RGB(160, 160, 160);
    case clHotLight:
      return RGB(0, 102, 204);
  }
  return RGB(0, 0, 0);
}

// Controls.

TControl::TControl(TWinControl* Parent, const std::string& Name)
    : FParent(Parent), FImpl(std::make_unique<TImpl>(*this, Name)) {}

TControl::~TControl() {
  // The window forgets a focus that goes with its control.
  if (FParent) {
    // RootOf climbs the parent pointers, so the parents must still be alive when a child is
    // destroyed. A control without a parent is its own root and has no focus to hand back.
    TControl& Root = RootOf(*this);
    if (Root.Impl().Focus == this) Root.Impl().Focus = nullptr;
  }
}

const std::string& TControl::Name() const {
  return FImpl->Name;
}

void TControl::SetBounds(int Left, int Top, int Width, int Height) {
  // Negative sizes count as zero. The width is noted before the label is fitted, because
  // FitToCaption reads it and then replaces the right and bottom edges set here.
  FImpl->GivenWidth = std::max(0, Width);
  FImpl->Bounds = {Left, Top, Left + std::max(0, Width), Top + std::max(0, Height)};
  if (auto* Label = dynamic_cast<TLabel*>(this)) FitToCaption(*Label);
}
int TControl::Left() const {
  return FImpl->Bounds.Left;
}
int TControl::Top() const {
  return FImpl->Bounds.Top;
}
int TControl::Width() const {
  return FImpl->Bounds.Width();
}
int TControl::Height() const {
  return FImpl->Bounds.Height();
}
TRect TControl::BoundsRect() const {
  return FImpl->Bounds;
}

bool TControl::Visible() const {
  return FImpl->Visible;
}
void TControl::SetVisible(bool Value) {
  // A dialog goes through Show and Hide, since they also keep the count of shown windows by which
  // the application's loop knows that the last one closed. Writing the flag alone would leave that
  // count wrong.
  if (auto* Dialog = dynamic_cast<TDialog*>(this)) {
    Value ? Dialog->Show() : Dialog->Hide();
    return;
  }
  FImpl->Visible = Value;
}
bool TControl::Enabled() const {
  return FImpl->Enabled;
}
void TControl::SetEnabled(bool Value) {
  FImpl->Enabled = Value;
}

TLogFont TControl::Font() const {
  // Looked up at each call: the control's own font, else that of the nearest parent that has one,
  // else the default. A font set on a parent therefore reaches its children without being copied
  // to them.
  if (FImpl->Font) return *FImpl->Font;
  return FParent ? FParent->Font() : DEFAULT_FONT;
}
void TControl::SetFont(const TLogFont& Font) {
  FImpl->Font = Font;
  if (auto* Label = dynamic_cast<TLabel*>(this)) FitToCaption(*Label);
}
TColorRef TControl::FontColor() const {
  // Inherited as the font is, ending in the button text colour.
  if (FImpl->FontColour) return *FImpl->FontColour;
  return FParent ? FParent->FontColor() : SysColor(clBtnText);
}
void TControl::SetFontColor(TColorRef Colour) {
  FImpl->FontColour = Colour;
}
void TControl::SetCursor(TCursor Cursor) {
  FImpl->Cursor = Cursor;
}

bool TControl::Focused() const {
  // A dialog has no parent and so never counts as focused itself. The cast only lets RootOf climb
  // from a const control; nothing is changed.
  return FParent && RootOf(const_cast<TControl&>(*this)).Impl().Focus == this;
}
void TControl::SetFocus() {
  // Whether the control can take the focus is not asked here; PressKey, TypeText and Click test
  // that before they call.
  if (!FParent) return;
  TControl& Root = RootOf(*this);
  Root.Impl().Focus = this;
  UpdateActiveButtons(Root);
}
// Controls are drawn when a test asks for their picture.
void TControl::Invalidate() {}

TWinControl::~TWinControl() = default;

// The dialog.

TDialog::TDialog() : TWinControl(nullptr, "") {
  // Controls start visible but a dialog starts hidden, so that its first Show is not taken for a
  // repeat and the window gets counted.
  Impl().Visible = false;
  Impl().Bounds = {0, 0, 320, 240};
}

TDialog::~TDialog() {
  // A dialog destroyed while shown still has to be counted out, or the application's loop would go
  // on waiting for a window that is gone.
  if (Impl().Visible) null::WindowHidden();
}

const std::string& TDialog::Caption() const {
  return Impl().Caption;
}
void TDialog::SetCaption(const std::string& Caption) {
  Impl().Caption = Caption;
}
void TDialog::SetClientSize(int Width, int Height) {
  // No frame or title bar is simulated, so the client area is the whole window.
  SetBounds(Left(), Top(), Width, Height);
}
void TDialog::SetBorderStyle(TBorderStyle Style) {
  Impl().Border = Style;
}
TBorderStyle TDialog::BorderStyle() const {
  return Impl().Border;
}
void TDialog::SetMinimizeBox(bool Value) {
  Impl().MinimizeBox = Value;
}
bool TDialog::MinimizeBox() const {
  return Impl().MinimizeBox;
}
void TDialog::SetIcon(const TBitmap32& Icon) {
  Impl().Icon = Icon;
}
void TDialog::SetEnterPressesButtons(bool Value) {
  Impl().EnterPressesButtons = Value;
}
bool TDialog::EnterPressesButtons() const {
  return Impl().EnterPressesButtons;
}
void TDialog::SetColor(TColorRef Colour) {
  Impl().Colour = Colour;
}
TColorRef TDialog::Color() const {
  return Impl().Colour.value_or(SysColor(clBtnFace));
}
void TDialog::CentreOnScreen() {
  const TRect Screen = PrimaryScreenRect();
  // On a screen of 1024 by 768, a dialog of 320 by 240 goes to 352, 264.
  SetBounds(Screen.Left + (Screen.Width() - Width()) / 2,
            Screen.Top + (Screen.Height() - Height()) / 2, Width(), Height());
}
int TDialog::PixelsPerInch() const {
  return null::Machine().LogPixelsY;
}

void TDialog::Show() {
  // Showing a shown dialog does nothing, which keeps the window counted once and OnShow to one
  // call per showing.
  if (Impl().Visible) return;
  Impl().Visible = true;
  null::WindowShown();
  // A dialog shown gives the focus to its first control that takes it.
  if (!Impl().Focus || !ShownWithin(*Impl().Focus, *this)) {
    // Reached when there is no focus yet or its control no longer shows; a focus set before
    // showing is kept otherwise. An empty tab order leaves the dialog without one.
    const std::vector<TControl*> Order = TabOrderList();
    Impl().Focus = Order.empty() ? nullptr : Order.front();
    UpdateActiveButtons(*this);
  }
  // Called last, so the handler finds the window visible and the focus placed, and may move it.
  if (OnShow) OnShow();
}
void TDialog::Hide() {
  if (!Impl().Visible) return;
  Impl().Visible = false;
  null::WindowHidden();
}
int TDialog::ShowModal() {
  // Cleared before Show, so that the result of an earlier run does not end the loop at once, while
  // one set by OnShow still counts.
  Impl().ModalResult = mrNone;
  Show();
  // The old value is put back afterwards, so a nested ShowModal on the same dialog does not clear
  // the flag for the outer one.
  const bool Outer = std::exchange(Impl().InModalLoop, true);
  // RunLoop also returns when the application is terminated or when no queued work or timer is
  // left to wait for. The result can then still be mrNone, as it is after a plain Hide.
  null::RunLoop([this] { return Impl().ModalResult != mrNone || !Impl().Visible; });
  Impl().InModalLoop = Outer;
  // Does nothing when SetModalResult has already hidden the dialog; it matters when the loop ended
  // for another reason.
  Hide();
  return Impl().ModalResult;
}
int TDialog::ModalResult() const {
  return Impl().ModalResult;
}
void TDialog::SetModalResult(int Result) {
  Impl().ModalResult = Result;
  // Hiding here makes a result close a dialog that was shown without ShowModal too.
  if (Result != mrNone) Hide();
}
void TDialog::Close() {
  // Closing counts as cancelling. A hidden dialog is left alone, so the result it ended with is
  // not overwritten.
  if (Impl().Visible) SetModalResult(mrCancel);
}

TControl* TDialog::ActiveControl() const {
  return Impl().Focus;
}

// Labels.

TLabel::TLabel(TWinControl& Parent, const std::string& Name) : TControl(&Parent, Name) {}
const std::string& TLabel::Caption() const {
  return Impl().Caption;
}
void TLabel::SetCaption(const std::string& Caption) {
  Impl().Caption = Caption;
  FitToCaption(*this);
}
void TLabel::SetAlignment(TAlignment Value) {
  Impl().Alignment = Value;
}
TAlignment TLabel::Alignment() const {
  return Impl().Alignment;
}
// For a label that inherits its font: SetFont refits only the label it is called on, so after a
// parent's font changes the size has to be worked out again through this.
void TLabel::Refit() {
  FitToCaption(*this);
}
void TLabel::SetTransparent(bool Value) {
  Impl().Transparent = Value;
}
void TLabel::SetWordWrap(bool Value) {
  Impl().WordWrap = Value;
  FitToCaption(*this);
}
bool TLabel::WordWrap() const {
  return Impl().WordWrap;
}

// Buttons.

TButton::TButton(TWinControl& Parent, const std::string& Name) : TControl(&Parent, Name) {
  Impl().Bounds = {0, 0, 75, 25};
}
TButton::~TButton() = default;
const std::string& TButton::Caption() const {
  return Impl().Caption;
}
void TButton::SetCaption(const std::string& Caption) {
  Impl().Caption = Caption;
}
bool TButton::Default() const {
  return Impl().Default;
}
void TButton::SetDefault(bool Value) {
  Impl().Default = Value;
  // A new default can change which button is the active one, so the whole window is gone through
  // again.
  UpdateActiveButtons(RootOf(*this));
}
bool TButton::Cancel() const {
  return Impl().Cancel;
}
void TButton::SetCancel(bool Value) {
  Impl().Cancel = Value;
}
void TButton::Click() {
  ButtonClicked(*this);
}
bool TButton::Down() const {
  return Impl().Down;
}
void TButton::SetOwnerDraw(bool Value) {
  Impl().OwnerDraw = Value;
}
void TButton::DrawItem(TDeviceContext&, bool, bool) {}
void TButton::SetButtonStyle(bool) {}

// Edits.

TEdit::TEdit(TWinControl& Parent, const std::string& Name) : TControl(&Parent, Name) {
  Impl().Bounds = {0, 0, 121, 21};
}
std::string TEdit::Text() const {
  return Impl().Kept.Read(Impl().Edit.Text);
}
void TEdit::SetText(const std::string& Bytes) {
  TImpl& I = Impl();
  const std::u16string Shown = ToUtf16(ShownText(Bytes));
  const bool Changed = Shown != I.Edit.Text;
  // The cursor goes to the end with nothing selected. MaxLength is not applied here; it limits
  // typing only.
  I.Edit = {Shown, Shown.size(), Shown.size()};
  I.Kept.Set(Bytes, Shown);
  // Called after the text and the kept bytes are both in place, and only when the text shown
  // differs, so a handler that sets the same text again does not call itself without end.
  if (Changed && OnChange) OnChange();
}
int TEdit::MaxLength() const {
  return Impl().MaxLength;
}
void TEdit::SetMaxLength(int Value) {
  Impl().MaxLength = std::max(0, Value);
}
void TEdit::SelectAll() {
  Impl().Edit.SelStart = 0;
  Impl().Edit.SelEnd = Impl().Edit.Text.size();
}

TMemo::TMemo(TWinControl& Parent, const std::string& Name) : TControl(&Parent, Name) {}
std::vector<std::string> TMemo::Lines() const {
  return Impl().KeptLines.Read(Impl().Lines);
}
void TMemo::SetLines(const std::vector<std::string>& Bytes) {
  TImpl& I = Impl();
  std::u16string Text;
  // The entries are joined and split again, so the lines shown are those SplitLines finds and need
  // not match Bytes one for one. KeptLines gets both lists for that reason.
  for (size_t N = 0; N < Bytes.size(); ++N)
    Text += (N ? u"\n" : u"") + ToUtf16(ShownText(Bytes[N]));
  I.Lines = SplitLines(Text);
  I.KeptLines.Set(Bytes, I.Lines);
  I.CursorLine = I.CursorColumn = 0;
  // Unlike an edit's SetText, this calls the handler even when the lines are the same as before;
  // Clear does so too.
  if (OnChange) OnChange();
}
void TMemo::Clear() {
  SetLines({});
}

TComboBox::TComboBox(TWinControl& Parent, const std::string& Name) : TControl(&Parent, Name) {}
void TComboBox::AddItem(const std::string& Text) {
  FItems.push_back(Text);
}
int TComboBox::ItemCount() const {
  return int(FItems.size());
}
const std::string& TComboBox::Item(int Index) const {
  // An index outside the list throws std::out_of_range, a negative one as well, since it becomes a
  // huge size_t.
  return FItems.at(size_t(Index));
}
int TComboBox::ItemIndex() const {
  return Impl().ItemIndex;
}
void TComboBox::SetItemIndex(int Index) {
  // An index outside the list means no choice, -1. OnChange is not called from here; ChooseItem
  // does that for the user's choice.
  Impl().ItemIndex = Index >= 0 && Index < ItemCount() ? Index : -1;
}
std::string TComboBox::Text() const {
  const int Index = ItemIndex();
  return Index >= 0 ? FItems[size_t(Index)] : std::string();
}

// Check boxes and radio buttons.

TCheckBox::TCheckBox(TWinControl& Parent, const std::string& Name) : TControl(&Parent, Name) {}
const std::string& TCheckBox::Caption() const {
  return Impl().Caption;
}
void TCheckBox::SetCaption(const std::string& Caption) {
  Impl().Caption = Caption;
}
bool TCheckBox::Checked() const {
  return Impl().Checked;
}
void TCheckBox::SetChecked(bool Value) {
  // Setting the state from code calls no OnClick; ToggleByUser does that for the user.
  Impl().Checked = Value;
}

TRadioButton::TRadioButton(TWinControl& Parent, const std::string& Name)
    : TControl(&Parent, Name) {}
const std::string& TRadioButton::Caption() const {
  return Impl().Caption;
}
void TRadioButton::SetCaption(const std::string& Caption) {
  Impl().Caption = Caption;
}
bool TRadioButton::Checked() const {
  return Impl().Checked;
}
void TRadioButton::SetChecked(bool Value) {
  Impl().Checked = Value;
  // Unchecking checks no other button, so a group may have none checked. Checking clears the other
  // radio buttons under the same parent, which is what makes them a group, without calling their
  // OnClick.
  if (!Value) return;
  for (const auto& Sibling : Parent()->Children())
    if (auto* Radio = dynamic_cast<TRadioButton*>(Sibling.get()); Radio && Radio != this)
      Radio->Impl().Checked = false;
}

// Track bars.

TTrackBar::TTrackBar(TWinControl& Parent, const std::string& Name) : TControl(&Parent, Name) {}
void TTrackBar::SetOrientation(TTrackBarOrientation Value) {
  Impl().Orientation = Value;
}
TTrackBarOrientation TTrackBar::Orientation() const {
  return Impl().Orientation;
}
void TTrackBar::SetLineSize(int Value) {
  Impl().LineSize = Value;
}
int TTrackBar::LineSize() const {
  return Impl().LineSize;
}
void TTrackBar::SetPageSize(int Value) {
  Impl().PageSize = Value;
}
int TTrackBar::PageSize() const {
  return Impl().PageSize;
}
void TTrackBar::SetShowSelRange(bool Value) {
  Impl().ShowSelRange = Value;
}
bool TTrackBar::ShowSelRange() const {
  return Impl().ShowSelRange;
}
void TTrackBar::SetSelection(int Start, int End) {
  Impl().SelStart = Start;
  Impl().SelEnd = End;
}
int TTrackBar::SelStart() const {
  return Impl().SelStart;
}
int TTrackBar::SelEnd() const {
  return Impl().SelEnd;
}
void TTrackBar::SetRange(int Min, int Max) {
  Impl().Min = Min;
  // Max is raised to Min if need be, since std::clamp in SetPosition needs its limits in order: a
  // range of 5 to 3 becomes 5 to 5.
  Impl().Max = std::max(Min, Max);
  // Brings the old position into the new range, with OnChange if it moves: 8 in 0 to 10 becomes 5
  // when the range shrinks to 0 to 5.
  SetPosition(Position());
}
int TTrackBar::Min() const {
  return Impl().Min;
}
int TTrackBar::Max() const {
  return Impl().Max;
}
int TTrackBar::Position() const {
  return Impl().Position;
}
void TTrackBar::SetPosition(int Value) {
  // Clamped before it is compared, so a step beyond the end calls no handler: with a maximum of
  // 10, a page of 2 takes 9 to 10 and the next one does nothing.
  Value = std::clamp(Value, Impl().Min, Impl().Max);
  if (Value == Impl().Position) return;
  Impl().Position = Value;
  if (OnChange) OnChange();
}
void TTrackBar::SetFrequency(int Value) {
  Impl().Frequency = std::max(0, Value);
}
int TTrackBar::Frequency() const {
  return Impl().Frequency;
}

// Pages.

TPageControl::TPageControl(TWinControl& Parent, const std::string& Name)
    : TWinControl(&Parent, Name) {}
TTabSheet* TPageControl::ActivePage() const {
  return Impl().ActivePage;
}
// The pages other than the active one are hidden, as a system's are.
void TPageControl::SetActivePage(TTabSheet* Page) {
  // A null Page matches no sheet and so hides them all. Children that are not sheets keep their
  // visibility.
  Impl().ActivePage = Page;
  for (const auto& Child : Children())
    if (dynamic_cast<TTabSheet*>(Child.get())) Child->Impl().Visible = Child.get() == Page;
}
void TPageControl::SetCompactTabs(bool Value) {
  Impl().CompactTabs = Value;
}
bool TPageControl::CompactTabs() const {
  return Impl().CompactTabs;
}

// The first page a page control gets is its active one.
TTabSheet::TTabSheet(TWinControl& Parent, const std::string& Name, const std::string& Caption)
    : TWinControl(&Parent, Name) {
  Impl().Caption = Caption;
  // The size is taken from the parent once, at creation; PaintInto gives the active page of a page
  // control its own place whatever this says.
  Impl().Bounds = {0, 0, Parent.Width(), Parent.Height()};
  if (auto* Pages = dynamic_cast<TPageControl*>(&Parent))
    Pages->ActivePage() ? void(Impl().Visible = false) : Pages->SetActivePage(this);
}
const std::string& TTabSheet::Caption() const {
  return Impl().Caption;
}

// Group boxes, panels and pictures.

TGroupBox::TGroupBox(TWinControl& Parent, const std::string& Name) : TWinControl(&Parent, Name) {}
const std::string& TGroupBox::Caption() const {
  return Impl().Caption;
}
void TGroupBox::SetCaption(const std::string& Caption) {
  Impl().Caption = Caption;
}

TPanel::TPanel(TWinControl& Parent, const std::string& Name) : TWinControl(&Parent, Name) {}
void TPanel::SetColor(TColorRef Colour) {
  Impl().Colour = Colour;
}
TColorRef TPanel::Color() const {
  return Impl().Colour.value_or(SysColor(clBtnFace));
}
void TPanel::SetSunken(bool Value) {
  Impl().Sunken = Value;
}
void TPanel::SetBevels(TBevelCut Outer, TBevelCut Inner) {
  Impl().Outer = Outer;
  Impl().Inner = Inner;
}

TBevel::TBevel(TWinControl& Parent, const std::string& Name) : TControl(&Parent, Name) {}
void TBevel::SetStyle(TBevelCut Value) {
  Impl().BevelStyle = Value;
}
TBevelCut TBevel::Style() const {
  return Impl().BevelStyle;
}

TSpeedButton::TSpeedButton(TWinControl& Parent, const std::string& Name)
    : TControl(&Parent, Name) {}
void TSpeedButton::SetGlyph(const TBitmap32& Glyph) {
  Impl().Glyph = Glyph;
}
void TSpeedButton::Click() {
  if (OnClick) OnClick();
}

TImage::TImage(TWinControl& Parent, const std::string& Name) : TControl(&Parent, Name) {}
void TImage::SetPicture(const TBitmap32& Picture) {
  FPicture = Picture;
}

TPaintBox::TPaintBox(TWinControl& Parent, const std::string& Name) : TWinControl(&Parent, Name) {}
TBitmap32 TPaintBox::PaintToBitmap() {
  // The bitmap is not filled beforehand, unlike in PaintControl, so what OnPaint leaves alone
  // keeps the new bitmap's content. A box without area returns before any handler runs.
  TBitmap32 Bitmap(Width(), Height());
  if (Bitmap.Empty()) return Bitmap;
  TDeviceContext DC(Bitmap);
  DC.SelectObject(CreateFontIndirect(Font()));
  DC.SetTextColor(FontColor());
  Paint(DC);
  return Bitmap;
}
void TPaintBox::Paint(TDeviceContext& DC) {
  if (OnPaint) OnPaint(DC);
}

// Standard dialogs: what they were asked is kept, and they answer what the
// test said they would.

void MessageBox(TDialog*, const std::string& Text, const std::string& Caption, TMsgDlgType Type) {
  // Only recorded, for ShownMessages to return; nothing waits for the user, so the caller goes on
  // at once.
  null::Machine().Messages.push_back({Caption, Text, Type});
}

std::string ChooseSaveFile(TDialog*, const std::string&, const std::string&, const std::string&) {
  std::optional<std::string> Answer;
  // The swap takes the answer and leaves none behind, so one AnswerSaveFile serves one dialog. A
  // dialog without an answer gives the empty string.
  Answer.swap(null::Machine().SaveFileAnswer);
  return Answer.value_or("");
}

bool ChooseColour(TDialog*, TColorRef& Colour) {
  std::optional<TColorRef> Answer;
  Answer.swap(null::Machine().ColourAnswer);
  // The answer is used up as for files. Without one, the caller's colour is left untouched.
  if (!Answer) return false;
  Colour = *Answer;
  return true;
}

// The user's input.

namespace {

using null::TShiftState;

// Whether the user can reach Control: its window is shown, and it shows and
// is enabled in it.
bool Reachable(TControl& Control) {
  const TControl& Root = RootOf(Control);
  return Root.Visible() && ShownWithin(Control, Root) && EnabledInWindow(Control);
}

TPoint ScreenCentre(const TControl& Control) {
  // A button of 75 by 25 at 10, 20 in a dialog at 352, 264 gives 37 + 10 + 352 = 399 and 12 + 20 +
  // 264 = 296.
  TPoint P{Control.Width() / 2, Control.Height() / 2};
  for (const TControl* C = &Control; C; C = C->Parent()) {
    P.X += C->Left();
    P.Y += C->Top();
  }
  return P;
}

// What the user copied last, for Ctrl+V.
std::string& Clipboard() {
  // Shared by all windows and held apart from the simulated machine's state, so null::Reset leaves
  // it as it is.
  static std::string Text;
  return Text;
}

// Characters typed into an edit, by the edit rules of every backend.
void TypeIntoEdit(TEdit& Edit, std::u16string_view Chars) {
  TControl::TImpl& I = Edit.Impl();
  const TEditState After = TypeInto(I.Edit, Chars, Edit.OnKeyPress, I.MaxLength);
  // When the rules let nothing through, the old state stays, selection included, and no handler is
  // called. Otherwise the new state is stored first, so OnChange reads the new text.
  if (After.Text == I.Edit.Text) return;
  I.Edit = After;
  if (Edit.OnChange) Edit.OnChange();
}

// Whether the units at Pos and after it are the two halves of one
// character.
bool PairAt(std::u16string_view Text, size_t Pos) {
  // False at or near the end of the text, so callers may pass such a position. For D83D DE00 it is
  // true at the first unit and false at the second.
  return Pos + 1 < Text.size() && Text[Pos] >= 0xD800 && Text[Pos] < 0xDC00 &&
         Text[Pos + 1] >= 0xDC00 && Text[Pos + 1] < 0xE000;
}

// The editing and moving keys of an edit, which step over a character
// beyond the Basic Multilingual Plane whole; false for a key it leaves to
// the dialog.
bool EditKey(TEdit& Edit, int Key) {
  TEditState& E = Edit.Impl().Edit;
  const std::u16string Before = E.Text;
  const size_t Length = E.Text.size();
  // SelEnd is the end that acts as the cursor. SelStart may lie on either side of it, which is why
  // deleting sorts the two first.
  const size_t Cursor = E.SelEnd;
  const auto Back = [&E](size_t Pos) { return Pos >= 2 && PairAt(E.Text, Pos - 2) ? 2 : 1; };
  const auto Ahead = [&E](size_t Pos) { return PairAt(E.Text, Pos) ? 2 : 1; };
  if (Key == VK_BACK || Key == VK_DELETE) {
    size_t From = std::min(E.SelStart, E.SelEnd), To = std::max(E.SelStart, E.SelEnd);
    if (From == To) {
      // At the edge of the text there is nothing to delete, but the key still counts as taken and
      // goes no further. With a selection, both keys just remove it.
      if (Key == VK_BACK ? Cursor == 0 : Cursor >= Length) return true;
      // With "a" and a surrogate pair before the cursor at 3, Back gives 2: units 1 and 2 go
      // together, and no half of a character stays behind.
      From = Key == VK_BACK ? Cursor - size_t(Back(Cursor)) : Cursor;
      To = Key == VK_BACK ? Cursor : Cursor + size_t(Ahead(Cursor));
    }
    E.Text.erase(From, To - From);
    E.SelStart = E.SelEnd = From;
  } else if (Key == null::VK_LEFT || Key == null::VK_RIGHT || Key == null::VK_HOME ||
             Key == VK_END) {
    // The move starts from the cursor even when text is selected, and ends the selection, since
    // both ends are set to the new place.
    const size_t To = Key == null::VK_HOME   ? 0
                      : Key == VK_END        ? Length
                      : Key == null::VK_LEFT ? (Cursor == 0 ? 0 : Cursor - size_t(Back(Cursor)))
                                             : std::min(Length, Cursor + size_t(Ahead(Cursor)));
    E.SelStart = E.SelEnd = To;
  } else {
    return false;
  }
  // Moves leave the text as it was, so only a deletion gets as far as the handler.
  if (E.Text != Before && Edit.OnChange) Edit.OnChange();
  return true;
}

// The arrows move a track bar by its line size, Page Up and Page Down by
// its page size, towards the minimum with Left and Up.
bool TrackBarKey(TTrackBar& Bar, int Key) {
  // No limits are tested below, because SetPosition clamps and calls OnChange itself. A key at the
  // end of the range moves nothing yet still counts as taken.
  const int Line = Bar.LineSize(), Page = Bar.PageSize();
  switch (Key) {
    case null::VK_LEFT:
    case null::VK_UP:
      Bar.SetPosition(Bar.Position() - Line);
      return true;
    case null::VK_RIGHT:
    case null::VK_DOWN:
      Bar.SetPosition(Bar.Position() + Line);
      return true;
    case null::VK_PRIOR:
      Bar.SetPosition(Bar.Position() - Page);
      return true;
    case null::VK_NEXT:
      Bar.SetPosition(Bar.Position() + Page);
      return true;
    case null::VK_HOME:
      Bar.SetPosition(Bar.Min());
      return true;
    case VK_END:
      Bar.SetPosition(Bar.Max());
      return true;
  }
  return false;
}

void MoveFocus(TControl& Root, bool Back) {
  // The tab order belongs to a dialog; under another root, or when there is no next control, the
  // focus stays where it is.
  auto* Dialog = dynamic_cast<TDialog*>(&Root);
  if (!Dialog) return;
  if (TControl* Next = NextInTabOrder(*Dialog, Root.Impl().Focus, Back)) Next->SetFocus();
}

// The button whose caption marks Key (a letter's or digit's code) as its
// access key.
TButton* AccessKeyButton(TControl& Root, int Key) {
  TButton* Found = nullptr;
  Walk(Root, [&](TControl& C) {
    auto* B = dynamic_cast<TButton*>(&C);
    // Walk cannot be stopped, so the first match is kept and the rest are passed over. Buttons the
    // user could not press are left out.
    if (Found || !B || !ShownWithin(*B, Root) || !EnabledInWindow(*B)) return;
    const std::string& Caption = B->Caption();
    for (size_t I = 0; I + 1 < Caption.size(); ++I) {
      if (Caption[I] != '&') continue;
      // A doubled ampersand is text, not a mark. The cast keeps bytes above 0x7F from reaching
      // std::toupper as negative values.
      if (Caption[I + 1] != '&' && std::toupper(uint8_t(Caption[I + 1])) == Key) Found = B;
      // Passes the character after the ampersand as well. In "A&&B&C" the second ampersand is thus
      // not taken as a mark on B, and C is the access key.
      ++I;
    }
  });
  return Found;
}

void ToggleByUser(TControl& Control) {
  if (auto* Check = dynamic_cast<TCheckBox*>(&Control)) {
    Check->SetChecked(!Check->Checked());
    if (Check->OnClick) Check->OnClick();
  } else if (auto* Radio = dynamic_cast<TRadioButton*>(&Control)) {
    // A radio button can only be switched on by the user; choosing the checked one again still
    // calls OnClick. The state is set before the handler runs, as for check boxes.
    Radio->SetChecked(true);
    if (Radio->OnClick) Radio->OnClick();
  } else if (auto* Button = dynamic_cast<TButton*>(&Control)) {
    Button->Click();
  }
}

// Characters typed into a memo go in at its cursor; a line break splits
// the line there, and other control characters never enter.
void TypeIntoMemo(TMemo& Memo, const std::string& Text) {
  TControl::TImpl& I = Memo.Impl();
  bool Changed = false;
  const std::u16string Typed = ToUtf16(Text);
  for (size_t Pos = 0; Pos < Typed.size();) {
    // Both halves of a pair go in as one character, so the cursor cannot end up between them and
    // AllPrintable sees the whole character.
    const size_t Units = PairAt(Typed, Pos) ? 2 : 1;
    const std::u16string_view Char(Typed.data() + Pos, Units);
    Pos += Units;
    if (Char != u"\n" && !AllPrintable(Char)) continue;
    // An empty memo has no line for the cursor to be in. The first is added only once a character
    // is really going in.
    if (I.Lines.empty()) I.Lines.emplace_back();
    std::u16string& Line = I.Lines[I.CursorLine];
    if (Char == u"\n") {
      // With the cursor at 2 in "abcd", the new line gets "cd" and the old one keeps "ab". The
      // insertion can move the lines in memory, so Line must not be used after it and the old line
      // is looked up again.
      I.Lines.insert(I.Lines.begin() + ptrdiff_t(I.CursorLine) + 1, Line.substr(I.CursorColumn));
      I.Lines[I.CursorLine].resize(I.CursorColumn);
      ++I.CursorLine;
      I.CursorColumn = 0;
    } else {
      Line.insert(I.CursorColumn, Char);
      I.CursorColumn += Char.size();
    }
    Changed = true;
  }
  // One call for the whole text, however many characters went in.
  if (Changed && Memo.OnChange) Memo.OnChange();
}

// Ctrl+Home and Ctrl+End move a memo's cursor to its start and its end.
bool MemoKey(TMemo& Memo, int Key, TShiftState Shift) {
  TControl::TImpl& I = Memo.Impl();
  // Home and End without Ctrl are not taken here and go back to ControlKey. An empty memo's cursor
  // stays at 0, 0 for either key.
  if (!Shift.Ctrl || (Key != null::VK_HOME && Key != VK_END)) return false;
  const bool End = Key == VK_END && !I.Lines.empty();
  I.CursorLine = End ? I.Lines.size() - 1 : 0;
  I.CursorColumn = End ? I.Lines.back().size() : 0;
  return true;
}

// The character a letter or digit key types into an edit or a memo (a
// small letter unless Shift is held); none for other keys or with Ctrl or
// Alt.
std::string TypedBy(int Key, TShiftState Shift) {
  if (Shift.Ctrl || Shift.Alt) return {};
  // The key codes of digits and capital letters are their ASCII codes, and a small letter is 32
  // above its capital: 65 becomes 97. Shift does not change a digit.
  if (Key >= '0' && Key <= '9') return std::string(1, char(Key));
  if (Key >= 'A' && Key <= 'Z') return std::string(1, char(Shift.Shift ? Key : Key + 32));
  // This is why Space types a blank into an edit or a memo; on other controls ControlKey goes on
  // to its last line, where Space toggles them.
  if (Key == VK_SPACE) return " ";
  return {};
}

// A key on the control with the focus, by the rules of Controls.h: Tab
// moves the focus in tab order, Enter presses the focused button or else
// the default one, Escape the cancel button; the control itself takes the
// rest.
void ControlKey(TControl& Root, int Key, TShiftState Shift) {
  // The order of the steps decides who gets a key: Tab and Alt come before the focused control,
  // and the control comes before the Enter and Escape rules. Without a focus the casts give null
  // and those steps are skipped.
  TControl* Focus = Root.Impl().Focus;
  if (Key == VK_TAB && !Shift.Ctrl && !Shift.Alt) {
    MoveFocus(Root, Shift.Shift);
    return;
  }
  if (Shift.Alt) {
    if (TButton* B = AccessKeyButton(Root, Key)) {
      B->SetFocus();
      B->Click();
    }
    // Alt ends here even when no button matches, so the letter is neither typed nor passed to the
    // control.
    return;
  }
  if (auto* Edit = dynamic_cast<TEdit*>(Focus); Edit && Shift.Ctrl && Key == 'V') {
    // Pasting takes the same way as typing, so OnKeyPress and MaxLength apply to it as well.
    TypeIntoEdit(*Edit, ToUtf16(Clipboard()));
    return;
  }
  if (auto* Edit = dynamic_cast<TEdit*>(Focus); Edit && EditKey(*Edit, Key)) return;
  if (auto* Bar = dynamic_cast<TTrackBar*>(Focus); Bar && TrackBarKey(*Bar, Key)) return;
  // Has to come before the general rule for Enter below, which would press a button instead of
  // breaking the line.
  if (auto* Memo = dynamic_cast<TMemo*>(Focus); Memo && Key == VK_RETURN) {
    TypeIntoMemo(*Memo, "\n");
    return;
  }
  if (auto* Memo = dynamic_cast<TMemo*>(Focus); Memo && MemoKey(*Memo, Key, Shift)) return;
  if (const std::string Typed = TypedBy(Key, Shift); !Typed.empty()) {
    if (auto* Edit = dynamic_cast<TEdit*>(Focus)) return TypeIntoEdit(*Edit, ToUtf16(Typed));
    if (auto* Memo = dynamic_cast<TMemo*>(Focus)) return TypeIntoMemo(*Memo, Typed);
  }
  if (auto* Box = dynamic_cast<TComboBox*>(Focus);
      Box && (Key == null::VK_UP || Key == null::VK_DOWN)) {
    const int Index =
        std::clamp(Box->ItemIndex() + (Key == null::VK_UP ? -1 : 1), 0, Box->ItemCount() - 1);
    if (Index >= 0 && Index != Box->ItemIndex()) null::ChooseItem(*Box, Index);
    return;
  }
  auto* Dialog = dynamic_cast<TDialog*>(&Root);
  if (Key == VK_RETURN) {
    if (Dialog)
      if (TButton* Button = EnterButton(*Dialog, Focus)) Button->Click();
    return;
  }
  if (Key == VK_ESCAPE) {
    if (Dialog)
      if (TButton* Button = EscapeButton(*Dialog)) Button->Click();
    return;
  }
  if (Key == VK_SPACE && Focus) ToggleByUser(*Focus);
}

}  // namespace

namespace null {

void SetClipboardText(const std::string& Text) {
  Clipboard() = Text;
}

bool InModalLoop(const TDialog& Dialog) {
  return Dialog.Impl().InModalLoop;
}

void PressKey(TControl& Control, int Key, TShiftState Shift) {
  // The input is queued and the tests run when its turn comes, so earlier input that hides or
  // disables the control stops it too. Control is held by reference and must live until then.
  Post([&Control, Key, Shift] {
    if (!TakesInput() || !Reachable(Control)) return;
    // The focus moves first because ControlKey acts on the focused control. If Control takes no
    // tab stop, the key goes to whatever has the focus in its window.
    if (TakesTabStop(Control) && !Control.Focused()) Control.SetFocus();
    // The application's message filter sees the key before the controls act on it. The key-up
    // follows when ControlKey returns, which may be after a modal dialog that the key opened has
    // closed.
    null::SendKey(mkKeyDown, Key, Shift);
    ControlKey(RootOf(Control), Key, Shift);
    null::SendKey(mkKeyUp, Key, Shift);
  });
}

void TypeText(TControl& Control, const std::string& Text) {
  Post([&Control, Text] {
    if (!TakesInput() || !Reachable(Control)) return;
    if (TakesTabStop(Control) && !Control.Focused()) Control.SetFocus();
    // The text goes straight in, without key messages for the application's filter. A control that
    // is neither an edit nor a memo gets at most the focus.
    if (auto* Edit = dynamic_cast<TEdit*>(&Control)) TypeIntoEdit(*Edit, ToUtf16(Text));
    if (auto* Memo = dynamic_cast<TMemo*>(&Control)) TypeIntoMemo(*Memo, Text);
  });
}

void Click(TControl& Control) {
  Post([&Control] {
    if (!TakesInput() || !Reachable(Control)) return;
    // Sent before the control acts, so the application's filter learns of the click first; it also
    // moves the simulated cursor there.
    SendPointer(mkMouseDown, ScreenCentre(Control));
    if (TakesTabStop(Control)) Control.SetFocus();
    if (auto* Label = dynamic_cast<TLabel*>(&Control)) {
      if (Label->OnClick) Label->OnClick();
    } else if (auto* Speed = dynamic_cast<TSpeedButton*>(&Control)) {
      Speed->Click();
    } else if (auto* Box = dynamic_cast<TPaintBox*>(&Control)) {
      // The handlers get the centre in the box's own coordinates, not the screen position sent
      // above.
      const int X = Box->Width() / 2, Y = Box->Height() / 2;
      if (Box->OnMouseDown) Box->OnMouseDown(mbLeft, X, Y);
      if (Box->OnMouseUp) Box->OnMouseUp(mbLeft, X, Y);
    } else {
      ToggleByUser(Control);
    }
  });
}

// Plays one half of a click at a place of the test's choosing. Unlike Click, it sends the
// application no pointer message and moves no focus; the coordinates are not checked, so a drag
// may leave the box. MouseUp and MoveMouse work alike.
void MouseDown(TPaintBox& Box, TMouseButton Button, int X, int Y) {
  Post([&Box, Button, X, Y] {
    if (TakesInput() && Reachable(Box) && Box.OnMouseDown) Box.OnMouseDown(Button, X, Y);
  });
}

void MouseUp(TPaintBox& Box, TMouseButton Button, int X, int Y) {
  Post([&Box, Button, X, Y] {
    if (TakesInput() && Reachable(Box) && Box.OnMouseUp) Box.OnMouseUp(Button, X, Y);
  });
}

void MoveMouse(TPaintBox& Box, int X, int Y) {
  Post([&Box, X, Y] {
    if (TakesInput() && Reachable(Box) && Box.OnMouseMove) Box.OnMouseMove(X, Y);
  });
}

// Acts at once instead of through the queue, which lets ControlKey use it in the middle of a key.
// OnChange is called even when the index stays the same.
void ChooseItem(TComboBox& Box, int Index) {
  Box.SetItemIndex(Index);
  if (Box.OnChange) Box.OnChange();
}

void CloseBox(TDialog& Dialog) {
  // There is no test for reachability; Close itself passes over a dialog that is already hidden.
  Post([&Dialog] { Dialog.Close(); });
}

}  // namespace null

// Drawing.

namespace {

// Used both for drawing the tabs and for placing the active page beneath them, so the two agree.
constexpr int TAB_HEIGHT = 20;

void Caption(TDeviceContext& DC, int X, int Y, const std::string& Text) {
  // Without this, the text would paint a background box over what is already drawn there.
  DC.SetBkMode(bkTransparent);
  DC.TextOut(X, Y, Text);
}

// Draws Control on Bitmap, of its size, which holds what lies beneath it.
void PaintInto(TControl& Control, TBitmap32& Bitmap) {
  // Draws the control's own look first and its children over it, each child through a call of its
  // own with its own font and colour.
  TDeviceContext DC(Bitmap);
  DC.SelectObject(CreateFontIndirect(Control.Font()));
  DC.SetTextColor(Control.FontColor());
  const TControl::TImpl& I = Control.Impl();
  const TRect Box = Bitmap.ClientRect();
  const TColorRef Face = SysColor(clBtnFace), Light = SysColor(clBtnHighlight),
                  Dark = SysColor(clBtnShadow), White = RGB(255, 255, 255);
  const int TextHeight = DC.GetTextExtent("X").Cy;
  if (auto* Paint = dynamic_cast<TPaintBox*>(&Control)) {
    TPaintBoxAccess::Paint(*Paint, DC);
  } else if (auto* Button = dynamic_cast<TButton*>(&Control)) {
    if (I.OwnerDraw) {
      TButtonAccess::Draw(*Button, DC, I.Down, Button->Focused());
    } else {
      FillRect(DC, Box, Face);
      DrawShadeEdge(DC, Box, Light, Dark);
      const std::string Shown = WithoutMarks(I.Caption);
      // Measured without the marks, so the centring fits what is drawn: a text of 31 by 13 on a
      // button of 75 by 25 starts at 22, 6.
      const TSize Size = DC.GetTextExtent(Shown);
      Caption(DC, (Box.Width() - Size.Cx) / 2, (Box.Height() - Size.Cy) / 2, Shown);
    }
  } else if (dynamic_cast<TLabel*>(&Control)) {
    // A label shows its parent beneath its text, transparent or not.
    const std::vector<std::string> Lines =
        I.WordWrap ? WrapLines(Control.Font(), ShownText(I.Caption), Box.Width())
                   : TextLines(ShownText(I.Caption));
    // A self-sizing label was wrapped at this same width by FitToCaption, so the lines drawn are
    // the ones its height was made for.
    for (size_t N = 0; N < Lines.size(); ++N) {
      const int Width = DC.GetTextExtent(Lines[N]).Cx;
      const int X = I.Alignment == taCenter         ? (Box.Width() - Width) / 2
                    : I.Alignment == taRightJustify ? Box.Width() - Width
                                                    : 0;
      Caption(DC, X, int(N) * TextHeight, Lines[N]);
    }
  } else if (auto* Edit = dynamic_cast<TEdit*>(&Control)) {
    FillRect(DC, Box, White);
    // The shades are swapped against a button's, which turns the raised edge into a sunken one.
    DrawShadeEdge(DC, Box, Dark, Light);
    Caption(DC, 3, (Box.Height() - TextHeight) / 2, ToUtf8(Edit->Impl().Edit.Text));
  } else if (dynamic_cast<TMemo*>(&Control)) {
    FillRect(DC, Box, White);
    DrawShadeEdge(DC, Box, Dark, Light);
    for (size_t N = 0; N < I.Lines.size(); ++N)
      Caption(DC, 3, 2 + int(N) * TextHeight, ToUtf8(I.Lines[N]));
  } else if (auto* Combo = dynamic_cast<TComboBox*>(&Control)) {
    FillRect(DC, Box, White);
    DrawShadeEdge(DC, Box, Dark, Light);
    Caption(DC, 3, (Box.Height() - TextHeight) / 2, Combo->Text());
  } else if (dynamic_cast<TCheckBox*>(&Control) || dynamic_cast<TRadioButton*>(&Control)) {
    // Check boxes and radio buttons share this look: a square of 13 pixels, centred in height,
    // with a mark of 7 that leaves 3 around it. At a height of 17 the square starts at 2.
    const int Top = (Box.Height() - 13) / 2;
    FillRect(DC, {0, Top, 13, Top + 13}, White);
    DrawShadeEdge(DC, {0, Top, 13, Top + 13}, Dark, Light);
    if (I.Checked) FillRect(DC, {3, Top + 3, 10, Top + 10}, Control.FontColor());
    Caption(DC, 17, (Box.Height() - TextHeight) / 2, I.Caption);
  } else if (auto* Bar = dynamic_cast<TTrackBar*>(&Control)) {
    TTrackBarLook Look;
    Look.Horizontal = Bar->Orientation() == trHorizontal;
    Look.Min = I.Min;
    Look.Max = I.Max;
    Look.Frequency = I.Frequency;
    Look.SelStart = I.SelStart;
    Look.SelEnd = I.SelEnd;
    const int Length = Look.Horizontal ? Box.Width() : Box.Height();
    Look.PixelOf = [Length, Min = I.Min, Max = I.Max](int Value) {
      // At least 1, so that a range with equal ends does not divide by zero.
      const int Span = std::max(1, Max - Min);
      // Leaves 12 pixels free at both ends: at a length of 124 and a range of 0 to 10, the value 5
      // lies at 12 + 5 * 100 / 10 = 62. Multiplying first keeps the whole-number division exact
      // enough.
      return 12 + (std::clamp(Value, Min, Max) - Min) * std::max(0, Length - 24) / Span;
    };
    Look.Middle = (Look.Horizontal ? Box.Height() : Box.Width()) / 2 - 4;
    Look.TickStart = Look.Middle + 12;
    Look.Shadow = Dark;
    Look.Highlight = Light;
    Look.Face = White;
    Look.Band = RGB(0, 120, 215);
    Look.Tick = Control.FontColor();
    // Drawn before the handle, which has to lie on top of it.
    if (I.ShowSelRange) DrawTrackBarChannel(DC, Look);
    const int At = Look.PixelOf(I.Position);
    const TRect Handle = Look.Horizontal
                             ? TRect{At - 5, Look.Middle - 10, At + 5, Look.Middle + 10}
                             : TRect{Look.Middle - 10, At - 5, Look.Middle + 10, At + 5};
    FillRect(DC, Handle, Face);
    DrawShadeEdge(DC, Handle, Light, Dark);
  } else if (auto* Pages = dynamic_cast<TPageControl*>(&Control)) {
    FillRect(DC, Box, Face);
    int X = 2;
    for (int N = 0; N < Pages->PageCount(); ++N) {
      const std::string& Title = Pages->Page(N)->Caption();
      // The extra width is twice the indent used for the title, so the title sits in the middle.
      // Titles of 30 and 40 pixels put tabs at 2 and 48, and the next one at 104.
      const int Width = DC.GetTextExtent(Title).Cx + (I.CompactTabs ? 8 : 16);
      DrawShadeEdge(DC, {X, 0, X + Width, TAB_HEIGHT}, Light, Dark);
      Caption(DC, X + (I.CompactTabs ? 4 : 8), (TAB_HEIGHT - TextHeight) / 2, Title);
      X += Width;
    }
    // Starts one pixel up, so the frame shares its top line with the bottom of the tabs.
    DrawShadeEdge(DC, {0, TAB_HEIGHT - 1, Box.Right, Box.Bottom}, Light, Dark);
  } else if (dynamic_cast<TGroupBox*>(&Control)) {
    // The top line runs through the middle of the caption's height. The patch drawn next clears it
    // for 2 pixels on either side of the caption, so the three steps must keep this order.
    DrawEngravedBox(DC, {0, TextHeight / 2, Box.Right, Box.Bottom}, Dark, Light);
    const int Width = DC.GetTextExtent(I.Caption).Cx;
    FillRect(DC, {6, 0, 10 + Width, TextHeight}, Face);
    Caption(DC, 8, 0, I.Caption);
  } else if (dynamic_cast<TPanel*>(&Control)) {
    if (I.Outer == bvNone && I.Inner == bvNone) FillRect(DC, Box, I.Colour.value_or(Face));
    if (I.Sunken) DrawShadeEdge(DC, Box, Dark, Light);
    DrawPanelBevels(DC, Box, I.Outer, I.Inner);
  } else if (dynamic_cast<TBevel*>(&Control)) {
    DrawBevelFrame(DC, Box, I.BevelStyle);
  } else if (dynamic_cast<TSpeedButton*>(&Control)) {
    const TBitmap32& Glyph = I.Glyph;
    if (!Glyph.Empty()) {
      // The lower-left pixel gives the transparent colour.
      const uint32_t Key = Glyph.Pixel(0, Glyph.Height() - 1);
      // Both offsets are negative for a glyph larger than the box, which is why each pixel is
      // tested against the box before it is set.
      const int X0 = (Box.Width() - Glyph.Width()) / 2, Y0 = (Box.Height() - Glyph.Height()) / 2;
      for (int Y = 0; Y < Glyph.Height(); ++Y)
        for (int X = 0; X < Glyph.Width(); ++X)
          if (Glyph.Pixel(X, Y) != Key && Box.Contains(X0 + X, Y0 + Y))
            Bitmap.SetPixel(X0 + X, Y0 + Y, Glyph.Pixel(X, Y));
    }
  } else if (auto* Image = dynamic_cast<TImage*>(&Control)) {
    Bitmap.Draw(0, 0, Image->Picture(), Image->Picture().ClientRect());
  } else if (auto* Dialog = dynamic_cast<TDialog*>(&Control)) {
    FillRect(DC, Box, Dialog->Color());
  }

  auto* Win = dynamic_cast<TWinControl*>(&Control);
  if (!Win) return;
  for (const auto& Child : Win->Children()) {
    if (!Child->Visible()) continue;
    TRect Place = Child->BoundsRect();
    if (auto* Pages = dynamic_cast<TPageControl*>(&Control)) {
      if (Pages->ActivePage() != Child.get()) continue;
      // The active page fills the frame whatever its own bounds are: in a page control of 200 by
      // 100 it gets 2, 21 to 198, 98.
      Place = {2, TAB_HEIGHT + 1, Box.Right - 2, Box.Bottom - 2};
    }
    if (Place.Empty()) continue;
    TBitmap32 Part(Place.Width(), Place.Height());
    // The child starts from a copy of what lies beneath it, so the parts it does not draw show its
    // parent. The copy has the child's size, which also keeps the child from drawing outside its
    // place.
    Part.Draw(0, 0, Bitmap, Place);
    PaintInto(*Child, Part);
    Bitmap.Draw(Place.Left, Place.Top, Part, Part.ClientRect());
  }
}

}  // namespace

TBitmap32 null::PaintControl(TControl& Control) {
  TBitmap32 Bitmap(Control.Width(), Control.Height());
  if (Bitmap.Empty()) return Bitmap;
  // Labels and some others do not fill their background, so the button colour stands in for the
  // parent, which is not drawn. The control itself is painted even when hidden; only hidden
  // children are left out.
  Bitmap.Fill(ColorRefToPixel(SysColor(clBtnFace)));
  PaintInto(Control, Bitmap);
  return Bitmap;
}

}  // namespace platform
