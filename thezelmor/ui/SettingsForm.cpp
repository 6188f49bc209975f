/*
 * Builds a tabbed dialog from the settings::CONTROLS table and carries a TSettingsControls record
 * into its controls and back. The constructor makes the controls in table order, points the
 * members at them by name, attaches the handlers and then opens the first page. SetControls fills
 * the dialog and Controls reads it back. The two colours live in CodeColour and HighlightColour,
 * not in the panels, which FormShow paints from them, so a change to either needs a FormShow to be
 * seen.
 */
#include "thezelmor/ui/SettingsForm.h"

#include <algorithm>
#include <stdexcept>

namespace thezelmor {

namespace {

// Searches depth first and tests a child before going into it, so the first match in that order
// wins if a name occurs twice. Parent itself is not tested.
platform::TControl* FindIn(const platform::TWinControl& Parent, const std::string& Name) {
  for (const auto& Child : Parent.Children()) {
    if (Child->Name() == Name) return Child.get();
    if (const auto* Inner = dynamic_cast<const platform::TWinControl*>(Child.get()))
      if (platform::TControl* Found = FindIn(*Inner, Name)) return Found;
  }
  return nullptr;
}

// A part of 300 therefore shows as 44, and -1 as 255.
platform::TColorRef Composed(const std::array<int, 3>& Colour) {
  // Only the low byte of each part counts.
  return platform::RGB(uint8_t(Colour[0] & 0xFF), uint8_t(Colour[1] & 0xFF),
                       uint8_t(Colour[2] & 0xFF));
}

}  // namespace

TSettings::TSettings() {
  SetCaption(settings::CAPTION);
  platform::TLogFont Font;
  Font.FaceName = settings::FONT_FACE;
  // Negative as in a Windows LOGFONT, where that asks for a character height rather than a cell
  // height.
  Font.Height = -settings::FONT_HEIGHT;
  SetFont(Font);
  SetClientSize(settings::CLIENT_WIDTH, settings::CLIENT_HEIGHT);
  CentreOnScreen();
  // Must come before FormCreate, which uses TabbedNotebook1 and IntroPage; those members are unset
  // until FindControls has run in here.
  CreateControls();
  FormCreate();
}

platform::TControl* TSettings::FindControl(const std::string& Name) const {
  return FindIn(*this, Name);
}

// A cast of null gives null, so a missing name and a control of another type end in the same
// exception.
template <class T>
T* TSettings::Named(const char* Name) const {
  T* Control = dynamic_cast<T*>(FindControl(Name));
  if (!Control) throw std::logic_error(std::string("the settings layout lacks ") + Name);
  return Control;
}

platform::TControl* TSettings::NewControl(const settings::TPlace& P) {
  using namespace platform;
  // Pages are made by their notebook rather than added to a parent, so they leave before the
  // switch. A page's row must name a notebook, as Parent is used here without a test for null.
  if (P.Kind == settings::kPage) return Named<TPageControl>(P.Parent)->AddPage(P.Name, P.Caption);
  // Looks the parent up among the controls made so far and throws if it is not there, so a
  // parent's row must stand before those of its children.
  TWinControl& Parent = P.Parent ? *Named<TWinControl>(P.Parent) : *this;
  switch (P.Kind) {
    case settings::kNotebook: {
      auto* Notebook = Parent.Add<TPageControl>(P.Name);
      // Narrow tabs, so that the three pages' tabs fit side by side.
      Notebook->SetCompactTabs(true);
      return Notebook;
    }
    case settings::kButton:
      return Parent.Add<TButton>(P.Name);
    case settings::kGroup:
      return Parent.Add<TGroupBox>(P.Name);
    case settings::kCheckBox:
      return Parent.Add<TCheckBox>(P.Name);
    case settings::kRadio:
      return Parent.Add<TRadioButton>(P.Name);
    case settings::kLabel:
      return Parent.Add<TLabel>(P.Name);
    case settings::kEdit: {
      auto* Edit = Parent.Add<TEdit>(P.Name);
      Edit->SetMaxLength(P.Max);
      Edit->SetText(P.Caption);
      return Edit;
    }
    case settings::kTrackBar: {
      auto* TrackBar = Parent.Add<TTrackBar>(P.Name);
      TrackBar->SetRange(P.Min, P.Max);
      TrackBar->SetFrequency(P.Frequency);
      return TrackBar;
    }
    // Pages have already returned above; a swatch leaves the switch to become the sunken panel
    // below.
    case settings::kPage:
    case settings::kSwatch:
      break;
  }
  auto* Panel = Parent.Add<TPanel>(P.Name);
  Panel->SetSunken(true);
  return Panel;
}

void TSettings::CreateControls() {
  using namespace platform;
  for (const settings::TPlace& P : settings::CONTROLS) {
    TControl* Control = NewControl(P);
    // Edits and pages got their caption text in NewControl; notebooks, track bars and swatches
    // have none to set.
    if (auto* Button = dynamic_cast<TButton*>(Control)) Button->SetCaption(P.Caption);
    if (auto* Group = dynamic_cast<TGroupBox*>(Control)) Group->SetCaption(P.Caption);
    if (auto* CheckBox = dynamic_cast<TCheckBox*>(Control)) CheckBox->SetCaption(P.Caption);
    if (auto* Radio = dynamic_cast<TRadioButton*>(Control)) Radio->SetCaption(P.Caption);
    if (auto* Label = dynamic_cast<TLabel*>(Control)) {
      Label->SetCaption(P.Caption);
      Label->SetAlignment(taLeftJustify);
      // A label with a height, such as Label8 at 217 by 73, keeps that box and wraps; one with
      // height 0 sizes itself and stays on one line.
      Label->SetWordWrap(P.Height > 0);
      Label->SetAutoSize(P.Height == 0);
    }
    // With height 0 the row's width is ignored too, and the control keeps its present size: Label2
    // takes only its position 12, 24 from the table. Pages are skipped because their notebook
    // places them.
    if (P.Kind != settings::kPage)
      Control->SetBounds(P.Left, P.Top, P.Height > 0 ? P.Width : Control->Width(),
                         P.Height > 0 ? P.Height : Control->Height());
  }
  // Looked up by name because the members are not filled until FindControls, on the next line.
  for (const char* Name : settings::CHECKED_AT_START) Named<TRadioButton>(Name)->SetChecked(true);
  FindControls();

  Button1->OnClick = [this] { Button1Click(); };
  Button2->OnClick = [this] { Button2Click(); };
  Button3->OnClick = [this] { Button3Click(); };
  Button4->OnClick = [this] { Button4Click(); };
  Button5->OnClick = [this] { Button5Click(); };
  OnShow = [this] { FormShow(); };
}

// Each string must match a name in the table and each type its kind; a mismatch throws while the
// dialog is being constructed. The members only point at the controls and do not own them.
void TSettings::FindControls() {
  using namespace platform;
  Button1 = Named<TButton>("Button1");
  Button2 = Named<TButton>("Button2");
  Button3 = Named<TButton>("Button3");
  TabbedNotebook1 = Named<TPageControl>("TabbedNotebook1");
  IntroPage = Named<TTabSheet>("IntroPage");
  GroupBox3 = Named<TGroupBox>("GroupBox3");
  CheckBox1 = Named<TCheckBox>("CheckBox1");
  CheckBox2 = Named<TCheckBox>("CheckBox2");
  GroupBox4 = Named<TGroupBox>("GroupBox4");
  RadioButton4 = Named<TRadioButton>("RadioButton4");
  RadioButton5 = Named<TRadioButton>("RadioButton5");
  GroupBox1 = Named<TGroupBox>("GroupBox1");
  Label2 = Named<TLabel>("Label2");
  Edit1 = Named<TEdit>("Edit1");
  GroupBox2 = Named<TGroupBox>("GroupBox2");
  RadioButton1 = Named<TRadioButton>("RadioButton1");
  RadioButton2 = Named<TRadioButton>("RadioButton2");
  RadioButton3 = Named<TRadioButton>("RadioButton3");
  Edit2 = Named<TEdit>("Edit2");
  CodePage = Named<TTabSheet>("CodePage");
  GroupBox5 = Named<TGroupBox>("GroupBox5");
  Label1 = Named<TLabel>("Label1");
  TrackBar1 = Named<TTrackBar>("TrackBar1");
  Label3 = Named<TLabel>("Label3");
  TrackBar2 = Named<TTrackBar>("TrackBar2");
  GroupBox6 = Named<TGroupBox>("GroupBox6");
  TrackBar3 = Named<TTrackBar>("TrackBar3");
  GroupBox7 = Named<TGroupBox>("GroupBox7");
  Label4 = Named<TLabel>("Label4");
  Panel1 = Named<TPanel>("Panel1");
  Button4 = Named<TButton>("Button4");
  Label5 = Named<TLabel>("Label5");
  Panel2 = Named<TPanel>("Panel2");
  Button5 = Named<TButton>("Button5");
  PowerPage = Named<TTabSheet>("PowerPage");
  GroupBox8 = Named<TGroupBox>("GroupBox8");
  Label6 = Named<TLabel>("Label6");
  Edit3 = Named<TEdit>("Edit3");
  Label7 = Named<TLabel>("Label7");
  CheckBox3 = Named<TCheckBox>("CheckBox3");
  LowPriorityCheckbox = Named<TCheckBox>("LowPriorityCheckbox");
  Label8 = Named<TLabel>("Label8");
}

// Does not repaint the colour panels: on a dialog already showing, call FormShow afterwards, as
// Button1Click does.
void TSettings::SetControls(const TSettingsControls& C) {
  CheckBox1->SetChecked(C.CheckBox1);
  CheckBox2->SetChecked(C.CheckBox2);
  Edit1->SetText(C.Edit1);
  Edit2->SetText(C.Edit2);
  platform::TRadioButton* const Names[] = {RadioButton1, RadioButton2, RadioButton3};
  // A choice outside 0 to 2 goes to the nearest end: -1 checks RadioButton1 and 7 checks
  // RadioButton3. For the date, everything but 0 means RadioButton5.
  Names[std::clamp(C.NameChoice, 0, 2)]->SetChecked(true);
  (C.DateChoice == 0 ? RadioButton4 : RadioButton5)->SetChecked(true);
  // Stored unmasked, so Controls returns the same numbers unless the user picks a new colour.
  CodeColour = C.CodeColour;
  HighlightColour = C.HighlightColour;
  // The track bars keep positions outside their ranges at the nearest end.
  TrackBar1->SetPosition(C.TrackBar1);
  TrackBar2->SetPosition(C.TrackBar2);
  TrackBar3->SetPosition(C.TrackBar3);
  Edit3->SetText(C.Edit3);
  CheckBox3->SetChecked(C.CheckBox3);
  LowPriorityCheckbox->SetChecked(C.LowPriorityCheckbox);
}

// Edit3 is returned as typed; its number is checked only in Button2Click.
TSettingsControls TSettings::Controls() const {
  TSettingsControls C;
  C.CheckBox1 = CheckBox1->Checked();
  C.CheckBox2 = CheckBox2->Checked();
  C.Edit1 = Edit1->Text();
  C.Edit2 = Edit2->Text();
  // The last button is not asked: 2 also stands for no button checked.
  C.NameChoice = RadioButton1->Checked() ? 0 : RadioButton2->Checked() ? 1 : 2;
  C.DateChoice = RadioButton4->Checked() ? 0 : 1;
  C.CodeColour = CodeColour;
  C.HighlightColour = HighlightColour;
  C.TrackBar1 = TrackBar1->Position();
  C.TrackBar2 = TrackBar2->Position();
  C.TrackBar3 = TrackBar3->Position();
  C.Edit3 = Edit3->Text();
  C.CheckBox3 = CheckBox3->Checked();
  C.LowPriorityCheckbox = LowPriorityCheckbox->Checked();
  return C;
}

void TSettings::FormCreate() {
  TabbedNotebook1->SetActivePage(IntroPage);
}

void TSettings::FormShow() {
  Panel1->SetColor(Composed(CodeColour));
  Panel2->SetColor(Composed(HighlightColour));
}

// Changes only the dialog's own state and sets no modal result, so the user can still cancel the
// defaults.
void TSettings::Button1Click() {
  SetControls(DefaultControls());
  FormShow();
}

void TSettings::Button2Click() {
  // A power-save delay that is no number would otherwise be lost on the way
  // to the file; the user corrects it here instead.
  const std::string Text = Edit3->Text();
  if (!ParseSuspendAfter(Text)) {
    ShowMessage("\"" + Text +
                "\" is not a whole number. Please enter the minutes after which "
                "the screensaver suspends (0 for never).");
    // The page comes forward first because an edit on a hidden page cannot take the focus.
    // Returning without a modal result keeps the dialog open.
    TabbedNotebook1->SetActivePage(PowerPage);
    Edit3->SetFocus();
    Edit3->SelectAll();
    return;
  }
  SetModalResult(platform::mrOk);
}

// Edits are not rolled back, so Controls still returns them; the caller has to go by the modal
// result.
void TSettings::Button3Click() {
  SetModalResult(platform::mrCancel);
}

void TSettings::Button4Click() {
  SelectColour(Panel1, CodeColour);
}

void TSettings::Button5Click() {
  SelectColour(Panel2, HighlightColour);
}

// Starts from the panel's colour, which is already cut to bytes: a stored 300 is offered as 44 and
// becomes 44 if accepted. Cancelling leaves Colour untouched. Colour must be one of the two
// members, since FormShow repaints from those and not from the argument.
void TSettings::SelectColour(platform::TPanel* Panel, std::array<int, 3>& Colour) {
  platform::TColorRef Chosen = Panel->Color();
  if (!ChooseColour(Chosen)) return;
  Colour = {platform::GetRValue(Chosen), platform::GetGValue(Chosen), platform::GetBValue(Chosen)};
  FormShow();
}

// The platform:: prefix is needed, as the plain name would find this method instead.
bool TSettings::ChooseColour(platform::TColorRef& Colour) {
  return platform::ChooseColour(this, Colour);
}

void TSettings::ShowMessage(const std::string& Text) {
  platform::MessageBox(this, Text, Caption(), platform::mtWarning);
}

}  // namespace thezelmor
