/*
 * Builds the settings dialog from a table of controls, fills it from an ini file and writes the
 * values back when OK is pressed. The constructor makes the controls, binds the member pointers to
 * them by name, attaches the handlers and then loads the file, since loading works through those
 * pointers. A save reads the controls again, shapes the falling text to the chosen resolution's
 * columns, gathers the keys in a memory image and replaces the file once. FPath ties the two
 * together: after a successful save it names the written file as the one to read. A failed save
 * shows an error and leaves the dialog open.
 */
#include "zelmor/ui/Config.h"

#include <stdexcept>
#include <string>

#include "platform/Application.h"
#include "platform/IniFile.h"
#include "platform/Shell.h"
#include "zelmor/core/FallingText.h"

namespace zelmor {

namespace {

using platform::RGB;

// The window's picture: three columns of the rain, each brightest at its
// head.
platform::TBitmap32 FormIcon() {
  platform::TBitmap32 Icon(32, 32);
  Icon.Fill(platform::RGBPixel(0, 0, 0));
  platform::TDeviceContext DC(Icon);
  platform::TLogFont Font;
  Font.FaceName = "Liberation Mono";
  Font.Height = -11;
  Font.Weight = platform::FW_BOLD;
  DC.SelectObject(platform::CreateFontIndirect(Font));
  // Letters are drawn into rows only 10 pixels apart, so an opaque text background could paint
  // over part of the letter above.
  DC.SetBkMode(platform::bkTransparent);
  const char* Columns[] = {"Z01", "7E4", "L9M"};
  for (int Column = 0; Column < 3; ++Column)
    for (int Row = 0; Row < 3; ++Row) {
      // From the top row down green runs 110, 180, 250 and blue 40, 60, 80, so the bottom letter
      // is the bright head. The largest value, 250, still fits the byte.
      DC.SetTextColor(RGB(0, uint8_t(110 + 70 * Row), uint8_t(40 + 20 * Row)));
      const std::string Letter(1, Columns[Column][Row]);
      const platform::TSize Size = DC.GetTextExtent(Letter);
      // Each letter is centred in a cell 10 wide and 11 high. The cells start at x 2, 12 and 22,
      // so the last one ends exactly at the icon's edge, 32. A letter 6 wide in the middle column
      // lands at 12 + (10 - 6) / 2 = 14.
      DC.TextOut(2 + 10 * Column + (10 - Size.Cx) / 2, 10 * Row + (11 - Size.Cy) / 2, Letter);
    }
  return Icon;
}

// The archive button's picture: a box with a downward arrow, unpacking to
// disk. The lower-left pixel's colour is the transparent one.
platform::TBitmap32 ArchiveGlyph() {
  using platform::RGBPixel;
  platform::TBitmap32 Glyph(16, 16);
  // The box below starts at x 1, which leaves the lower-left pixel in this fill colour. Drawing
  // over that corner would make another colour the transparent one.
  Glyph.Fill(RGBPixel(255, 0, 255));
  {
    // The context lives only in this block, so drawing through it has ended before the pixels are
    // filled directly below.
    platform::TDeviceContext DC(Glyph);
    DC.SelectObject(platform::CreatePen(platform::psSolid, 1, RGB(90, 60, 20)));
    DC.SelectObject(platform::CreateSolidBrush(RGB(214, 170, 90)));
    DC.Rectangle(1, 7, 15, 16);
  }
  Glyph.FillRect({1, 10, 15, 11}, RGBPixel(90, 60, 20));
  const uint32_t Green = RGBPixel(0, 120, 0);
  // Right and bottom edges are exclusive: the shaft covers columns 6 to 9 of rows 0 to 3. The head
  // goes from columns 3 to 11 in row 4 down to column 7 alone in row 8. The box begins at row 7,
  // so the arrow has to be drawn after it for the point to show.
  Glyph.FillRect({6, 0, 10, 4}, Green);
  // The arrow's head narrows row by row to its point.
  for (int Row = 0; Row < 5; ++Row) Glyph.FillRect({3 + Row, 4 + Row, 12 - Row, 5 + Row}, Green);
  return Glyph;
}

// The colour of each copy of an engraved credit line.
platform::TColorRef EngravingColour(config::TKind Kind) {
  // Every kind but kLightLabel gets the shadow colour, so the caller must first check that the
  // control is a credit line, as CreateControls does.
  return platform::SysColor(Kind == config::kLightLabel ? platform::clBtnHighlight
                                                        : platform::clBtnShadow);
}

// A line cannot hold NUL, CR or LF, so they leave a text before it is
// stored.
std::string Storable(std::string Text) {
  // Removed characters leave nothing in their place: "ab\r\ncd" becomes "abcd". Working byte by
  // byte cannot split a UTF-8 character, because these values never occur inside a longer
  // sequence.
  std::erase_if(Text, [](char C) { return C == '\0' || C == '\r' || C == '\n'; });
  return Text;
}

}  // namespace

int DefaultResolutionIndex(int ScreenWidth, int ScreenHeight) {
  for (size_t Index = 0; Index < RESOLUTIONS.size(); ++Index)
    if (RESOLUTIONS[Index] == TSurfaceSize{ScreenWidth, ScreenHeight}) return int(Index);
  // No nearest size is sought: width and height must both match exactly, so a screen one pixel off
  // lands here.
  return 1;
}

bool PhoneNumberKeyAllowed(char16_t Key) {
  // The three control codes have to pass because the edit's key handler clears whatever is refused
  // here; without 8, for one, a typed digit could not be deleted with backspace.
  return (Key >= u'0' && Key <= u'9') || Key == 8 || Key == 9 || Key == 13;
}

// ---------------------------------------------------------------------------
// TConfigForm

TConfigForm::TConfigForm(const TSettingsPath& Path) : TConfigForm(Path, TSurfaceSize{0, 0}) {}

TConfigForm::TConfigForm(const TSettingsPath& Path, TSurfaceSize Screen)
    : FPath(Path), FScreen(Screen) {
  // A size that is zero or negative in either dimension means that the primary screen is to be
  // measured. The one-argument constructor passes 0 by 0 to ask for this.
  if (FScreen.Width <= 0 || FScreen.Height <= 0) {
    const platform::TRect Rect = platform::PrimaryScreenRect();
    FScreen = {Rect.Width(), Rect.Height()};
  }
  SetCaption(config::CAPTION);
  SetMinimizeBox(true);
  SetIcon(FormIcon());
  // The buttons answer to clicks and the space bar only.
  SetEnterPressesButtons(false);
  platform::TLogFont Font;
  Font.FaceName = config::FONT_FACE;
  Font.Height = -config::FONT_HEIGHT;
  SetFont(Font);

  // The order matters from here on: SetUserGuide writes to Label1, and FormCreate takes the
  // window's size from the buttons, so both need the controls. Centring comes last because it
  // depends on that size.
  CreateControls();
  SetUserGuide(platform::UserGuide());
  FormCreate();
  CentreOnScreen();
}

// Replaces the caption that the layout gave the link, so what it says and what Label1Click opens
// change together. Only gkReadme selects the README caption; any other kind gets the guide's, even
// if its path is empty.
void TConfigForm::SetUserGuide(const platform::TUserGuide& Guide) {
  FGuide = Guide;
  Label1->SetCaption(Guide.Kind == platform::gkReadme ? config::LINK_README_CAPTION
                                                      : config::LINK_GUIDE_CAPTION);
}

platform::TControl* TConfigForm::FindControl(const std::string& Name) const {
  const auto Found = FControls.find(Name);
  return Found == FControls.end() ? nullptr : Found->second;
}

// Finds a control and checks its class in one step. A dynamic_cast of null is null, so a missing
// name and a control of another class end in the same exception. A layout row that no longer
// agrees with the members thus stops the dialog while it is being constructed.
template <class T>
T* TConfigForm::Named(const char* Name) const {
  T* Control = dynamic_cast<T*>(FindControl(Name));
  if (!Control) throw std::logic_error(std::string("the dialog's layout lacks ") + Name);
  return Control;
}

// Makes the control for one layout row under its parent. The parent is looked up among the
// controls already registered, so its row must come earlier in CONTROLS; otherwise Named throws.
platform::TControl* TConfigForm::NewControl(const config::TPlace& P) {
  using namespace platform;
  // Pages are handled before the switch because they are added with AddPage, which only a page
  // control offers.
  if (P.Kind == config::kPage) return Named<TPageControl>(P.Parent)->AddPage(P.Name, P.Caption);
  TWinControl& Parent = P.Parent ? *Named<TWinControl>(P.Parent) : *this;
  switch (P.Kind) {
    case config::kLabel:
    case config::kLightLabel:
    case config::kShadowLabel:
    case config::kLink:
      return Parent.Add<TLabel>(P.Name);
    case config::kComboBox: {
      auto* Box = Parent.Add<TComboBox>(P.Name);
      // The items come from a fixed list and not from the row, so each combo box in the layout
      // would receive the resolutions.
      for (const char* Text : config::RESOLUTION_ITEMS) Box->AddItem(Text);
      return Box;
    }
    case config::kPageControl:
      return Parent.Add<TPageControl>(P.Name);
    case config::kTrackBar:
    case config::kVerticalTrackBar: {
      auto* TrackBar = Parent.Add<TTrackBar>(P.Name);
      TrackBar->SetOrientation(P.Kind == config::kTrackBar ? trHorizontal : trVertical);
      // The range is set before LoadConfig sets a position, since the slider relies on it to hold
      // loaded values within bounds.
      TrackBar->SetRange(P.Min, P.Max);
      TrackBar->SetLineSize(P.LineSize);
      TrackBar->SetPageSize(P.PageSize);
      TrackBar->SetFrequency(P.Frequency);
      // Makes room for the band that TrackBarChange marks around the position of a main slider.
      TrackBar->SetShowSelRange(true);
      return TrackBar;
    }
    case config::kEdit: {
      auto* Edit = Parent.Add<TEdit>(P.Name);
      // An edit uses the row's Max as its length limit: 50 for FallingTextEdt and 10 for
      // PhoneNumberEdt.
      Edit->SetMaxLength(P.Max);
      return Edit;
    }
    case config::kCheckBox:
      return Parent.Add<TCheckBox>(P.Name);
    case config::kBevel:
      return Parent.Add<TBevel>(P.Name);
    case config::kMemo:
      return Parent.Add<TMemo>(P.Name);
    case config::kPanel: {
      auto* Panel = Parent.Add<TPanel>(P.Name);
      Panel->SetBevels(bvLowered, bvRaised);
      return Panel;
    }
    case config::kSpeedButton: {
      auto* Button = Parent.Add<TSpeedButton>(P.Name);
      Button->SetGlyph(ArchiveGlyph());
      return Button;
    }
    // A page has already returned above, so only kButton gets here. Naming both and having no
    // default lets a compiler warn when a new kind is left out of the switch.
    case config::kButton:
    case config::kPage:
      break;
  }
  return Parent.Add<TButton>(P.Name);
}

void TConfigForm::CreateControls() {
  using namespace platform;
  for (const config::TPlace& P : config::CONTROLS) {
    TControl* Control = NewControl(P);
    // Registered at once, because the next row may name this control as its parent.
    FControls[P.Name] = Control;
    if (auto* Button = dynamic_cast<TButton*>(Control)) Button->SetCaption(P.Caption);
    if (auto* CheckBox = dynamic_cast<TCheckBox*>(Control)) CheckBox->SetCaption(P.Caption);
    if (auto* Label = dynamic_cast<TLabel*>(Control)) {
      if (P.Kind == config::kLink) {
        TLogFont Font;
        Font.FaceName = config::LINK_FONT_FACE;
        Font.Height = -config::LINK_FONT_HEIGHT;
        Label->SetFont(Font);
        Label->SetFontColor(SysColor(clHotLight));
      }
      if (P.Kind == config::kLightLabel || P.Kind == config::kShadowLabel) {
        Label->SetFontColor(EngravingColour(P.Kind));
        // The shadow copy lies over the light one, shifted by one pixel, at 11, 11 against 12, 12.
        // An opaque background would hide the highlight beneath it.
        Label->SetTransparent(true);
      }
      Label->SetCaption(P.Caption);
      // Only a plain label with a width wraps. In the layout that is ChangingWindowFrequencyLbl,
      // 140 wide; the link has a width too, but stays on one line.
      Label->SetWordWrap(P.Kind == config::kLabel && P.Width > 0);
      Label->SetAutoSize(P.Height == 0);
    }
    // A page fills its page control, so the zeros in its row must not be applied as bounds.
    if (P.Kind == config::kPage) continue;
    // A row with neither width nor height keeps the size the control already has, as "Label3"
    // does. ChangingWindowFrequencyLbl, given as 140 by 0, takes the width and keeps its height
    // until the resizing below. A row that gives a height must give a width as well, since the
    // width is then taken as written.
    const bool Sized = P.Height > 0 || P.Width > 0;
    Control->SetBounds(P.Left, P.Top, Sized ? P.Width : Control->Width(),
                       P.Height > 0 ? P.Height : Control->Height());
    // A label given only a width wraps to it and takes its lines' height.
    if (auto* Label = dynamic_cast<TLabel*>(Control); Label && P.Height == 0 && P.Width > 0)
      Label->SetAutoSize(true);
  }
  // The handlers below are attached through the members, which hold no valid pointers before this
  // call.
  FindControls();

  Label1->OnClick = [this] { Label1Click(); };
  PhoneNumberEdt->OnKeyPress = [this](char16_t& Key) {
    PhoneNumberEdtKeyPress(PhoneNumberEdt, Key);
  };
  // Though hidden, the box carries the ShowFPS setting from LoadConfig to SaveConfig, so a value
  // set by hand in the file survives a save.
  ShowFPSCheckBox->SetVisible(false);
  ResolCb->OnChange = [this] { ResolCbChange(); };
  // Each handler captures its own Button by value, because the loop variable is gone by the time
  // of the click. BtnClick compares that pointer to tell the buttons apart.
  for (TButton* Button : {OkBtn, CancelBtn, DefaultBtn})
    Button->OnClick = [this, Button] { BtnClick(Button); };
  for (TCheckBox* CheckBox : {ActivatePhoneSequenceCheckBox, ActivateTrinityTextCheckBox})
    CheckBox->OnClick = [this, CheckBox] { CheckBoxClick(CheckBox); };
  // One handler without a sender is enough, since it recomputes all the bands from the current
  // positions whichever slider moved.
  for (TTrackBar* TrackBar :
       {CharacterDensityTrackBar, CharacterDensityDeltaTrackBar, FallingSpeedTrackBar,
        FallingSpeedDeltaTrackBar, FallingCodeDurationTrackBar, FallingCodeDurationDeltaTrackBar,
        ChangingWindowFrequencyTrackBar})
    TrackBar->OnChange = [this] { TrackBarChange(); };
  SpeedButton1->OnClick = [this] { SpeedButton1Click(); };
}

// The strings must match the names in CONTROLS, and the member types the classes NewControl makes.
// A new control needs its row, its member and a line here.
void TConfigForm::FindControls() {
  using namespace platform;
  Label3 = Named<TLabel>("Label3");
  ResolCb = Named<TComboBox>("ResolCb");
  Label1 = Named<TLabel>("Label1");
  PageControl1 = Named<TPageControl>("PageControl1");
  TabSheet1 = Named<TTabSheet>("TabSheet1");
  CharacterDensityLbl = Named<TLabel>("CharacterDensityLbl");
  CharacterDensityTrackBar = Named<TTrackBar>("CharacterDensityTrackBar");
  CharacterDensityDeltaTrackBar = Named<TTrackBar>("CharacterDensityDeltaTrackBar");
  FallingSpeedLbl = Named<TLabel>("FallingSpeedLbl");
  FallingSpeedTrackBar = Named<TTrackBar>("FallingSpeedTrackBar");
  FallingSpeedDeltaTrackBar = Named<TTrackBar>("FallingSpeedDeltaTrackBar");
  FallingCodeDurationLbl = Named<TLabel>("FallingCodeDurationLbl");
  FallingCodeDurationTrackBar = Named<TTrackBar>("FallingCodeDurationTrackBar");
  FallingCodeDurationDeltaTrackBar = Named<TTrackBar>("FallingCodeDurationDeltaTrackBar");
  ChangingWindowFrequencyLbl = Named<TLabel>("ChangingWindowFrequencyLbl");
  ChangingWindowFrequencyTrackBar = Named<TTrackBar>("ChangingWindowFrequencyTrackBar");
  Label2 = Named<TLabel>("Label2");
  FallingTextEdt = Named<TEdit>("FallingTextEdt");
  TabSheet2 = Named<TTabSheet>("TabSheet2");
  ActivatePhoneSequenceCheckBox = Named<TCheckBox>("ActivatePhoneSequenceCheckBox");
  Bevel1 = Named<TBevel>("Bevel1");
  PhoneNumberLbl = Named<TLabel>("PhoneNumberLbl");
  PhoneNumberEdt = Named<TEdit>("PhoneNumberEdt");
  FindingNumberSpeedLbl = Named<TLabel>("FindingNumberSpeedLbl");
  FindingNumberSpeedTrackBar = Named<TTrackBar>("FindingNumberSpeedTrackBar");
  TabSheet3 = Named<TTabSheet>("TabSheet3");
  ActivateTrinityTextCheckBox = Named<TCheckBox>("ActivateTrinityTextCheckBox");
  Bevel2 = Named<TBevel>("Bevel2");
  WritingSpeedLbl = Named<TLabel>("WritingSpeedLbl");
  WritingSpeedTrackBar = Named<TTrackBar>("WritingSpeedTrackBar");
  TrinityTextLbl = Named<TLabel>("TrinityTextLbl");
  TrinityTextMemo = Named<TMemo>("TrinityTextMemo");
  Panel1 = Named<TPanel>("Panel1");
  Label4 = Named<TLabel>("Label4");
  Label5 = Named<TLabel>("Label5");
  Label6 = Named<TLabel>("Label6");
  Label7 = Named<TLabel>("Label7");
  SpeedButton1 = Named<TSpeedButton>("SpeedButton1");
  ShowFPSCheckBox = Named<TCheckBox>("ShowFPSCheckBox");
  OkBtn = Named<TButton>("OkBtn");
  CancelBtn = Named<TButton>("CancelBtn");
  DefaultBtn = Named<TButton>("DefaultBtn");
}

void TConfigForm::FormCreate() {
  Label1->SetCursor(platform::crHandPoint);
  // The window ends 8 pixels beyond the last button: 312 + 75 + 8 = 395 wide and 320 + 25 + 8 =
  // 353 high, the same as CLIENT_WIDTH and CLIENT_HEIGHT.
  SetClientSize(DefaultBtn->Left() + DefaultBtn->Width() + 8, OkBtn->Top() + OkBtn->Height() + 8);
  PageControl1->SetActivePage(TabSheet1);
  LoadConfig();
  // Draws the bands for the loaded values, without relying on SetPosition to report a change.
  TrackBarChange();
}

void TConfigForm::LoadConfig() {
  const platform::TIniFile Ini(FPath.CfgFile);
  const TZelmorSettings Settings = ReadSettings(Ini);
  // Read directly and not taken from Settings, because the fallback depends on this dialog's
  // screen.
  ResolCb->SetItemIndex(Ini.ReadInteger("Common", "Resolution",
                                        DefaultResolutionIndex(FScreen.Width, FScreen.Height)));
  ShowFPSCheckBox->SetChecked(Settings.ShowFPS);
  // The sliders keep hand-edited values within their ranges.
  CharacterDensityTrackBar->SetPosition(Settings.CharacterDensity);
  CharacterDensityDeltaTrackBar->SetPosition(Settings.CharacterDensityDelta);
  FallingSpeedTrackBar->SetPosition(Settings.FallingSpeed);
  FallingSpeedDeltaTrackBar->SetPosition(Settings.FallingSpeedDelta);
  FallingCodeDurationTrackBar->SetPosition(Settings.FallingCodeDuration);
  FallingCodeDurationDeltaTrackBar->SetPosition(Settings.FallingCodeDurationDelta);
  ChangingWindowFrequencyTrackBar->SetPosition(Settings.ChangingWindowFrequency);
  // Shown as stored. The text is shaped to the grid's columns when the resolution changes and
  // again on saving.
  FallingTextEdt->SetText(Settings.FallingText);
  ActivatePhoneSequenceCheckBox->SetChecked(Settings.PhoneSequenceEnabled);
  PhoneNumberEdt->SetText(Settings.PhoneNumber);
  FindingNumberSpeedTrackBar->SetPosition(Settings.FindingNumberSpeed);
  ActivateTrinityTextCheckBox->SetChecked(Settings.TrinityTextEnabled);
  WritingSpeedTrackBar->SetPosition(Settings.WritingSpeed);
  TrinityTextMemo->SetLines(Settings.Lines);
  // Which controls are enabled is not stored but follows from the two boxes, so it is worked out
  // once they have their loaded state.
  CheckBoxClick(ActivatePhoneSequenceCheckBox);
  CheckBoxClick(ActivateTrinityTextCheckBox);
}

// Settings read from a file the dialog cannot write (one shipped beside an
// installed program) start the user's own file, so that no key is lost. A
// shipped file that cannot be read stays under its own name, so that the
// refused save names the file at fault.
platform::TMemIniFile TConfigForm::OpenForSaving(const std::string& Target) const {
  platform::TMemIniFile Ini(Target);
  // A target that exists is the one to update, even if it proves unreadable; SaveConfig then
  // reports it. The shipped file matters only when the target is missing and is a different file.
  if (Ini.State() != platform::TIniFileState::Missing || FPath.CfgFile == Target) return Ini;
  platform::TMemIniFile Shipped(FPath.CfgFile);
  // Neither file exists, so the save starts from an empty image under the target's name.
  if (Shipped.State() == platform::TIniFileState::Missing) return Ini;
  if (Shipped.State() == platform::TIniFileState::Loaded) Shipped.Rename(Target);
  return Shipped;
}

bool TConfigForm::SaveConfig() {
  // Brings the column count up to date with the resolution box first, since it may never have been
  // computed if the user did not change the resolution.
  UpdateFallingTextWidth();
  const std::string FallingText = NormaliseFallingText(FallingTextEdt->Text(), FFallingTextColumns);

  // An empty CfgWriteFile means that settings go back to the file they were read from.
  const std::string Target = FPath.CfgWriteFile.empty() ? FPath.CfgFile : FPath.CfgWriteFile;
  // All keys go into the image first and reach the file in one replacement:
  // a save is whole or leaves the file as it was.
  platform::TMemIniFile Ini = OpenForSaving(Target);
  // The chain stops at the first refused key. Only the image has changed by then, so stopping
  // halfway does not touch the file.
  bool Ok =
      Ini.WriteInteger("Common", "Resolution", ResolCb->ItemIndex()) &&
      Ini.WriteBool("Common", "ShowFPS", ShowFPSCheckBox->Checked()) &&
      Ini.WriteInteger("Code", "CharacterDensity", CharacterDensityTrackBar->Position()) &&
      Ini.WriteInteger("Code", "CharacterDensityDelta",
                       CharacterDensityDeltaTrackBar->Position()) &&
      Ini.WriteInteger("Code", "FallingSpeed", FallingSpeedTrackBar->Position()) &&
      Ini.WriteInteger("Code", "FallingSpeedDelta", FallingSpeedDeltaTrackBar->Position()) &&
      Ini.WriteInteger("Code", "FallingCodeDuration", FallingCodeDurationTrackBar->Position()) &&
      Ini.WriteInteger("Code", "FallingCodeDurationDelta",
                       FallingCodeDurationDeltaTrackBar->Position()) &&
      Ini.WriteInteger("Code", "ChangingWindowFrequency",
                       ChangingWindowFrequencyTrackBar->Position()) &&
      Ini.WriteString("Code", "FallingText", FallingText) &&
      Ini.WriteBool("Phone", "PhoneSequenceEnabled", ActivatePhoneSequenceCheckBox->Checked()) &&
      Ini.WriteString("Phone", "PhoneNumber", Storable(PhoneNumberEdt->Text())) &&
      Ini.WriteInteger("Phone", "FindingNumberSpeed", FindingNumberSpeedTrackBar->Position()) &&
      Ini.WriteBool("Trinity", "TrinityTextEnabled", ActivateTrinityTextCheckBox->Checked()) &&
      Ini.WriteInteger("Trinity", "WritingSpeed", WritingSpeedTrackBar->Position());

  if (Ok) {
    std::vector<std::string> Lines = MemoLines();
    // Lines are numbered without gaps, so "a", "", "b" is stored as Line0=a and Line1=b. An empty
    // entry left in would break the run of lines.
    std::erase_if(Lines, [](const std::string& Line) { return Line.empty(); });
    // A letter with no text left is replaced by the default one, so at least the default lines are
    // stored.
    if (Lines.empty()) Lines.assign(DEFAULT_LETTER_LINES.begin(), DEFAULT_LETTER_LINES.end());
    // Shows the letter as it is being stored, which the user sees if the save fails and the dialog
    // stays open.
    TrinityTextMemo->SetLines(Lines);
    // If Line0 to Line4 were saved before and the letter now has three lines, this loop writes
    // Line0 to Line2 and the next one deletes Line3 and Line4. Without that, the old ending would
    // follow the new letter.
    for (size_t I = 0; Ok && I < Lines.size(); ++I)
      Ok = Ini.WriteString("Trinity", "Line" + std::to_string(I), Lines[I]);
    // Lines of a longer letter saved before go, up to the first gap.
    for (size_t N = Lines.size(); Ok && Ini.ValueExists("Trinity", "Line" + std::to_string(N)); ++N)
      Ok = Ini.DeleteKey("Trinity", "Line" + std::to_string(N));
  }
  // A refused value or a folder that cannot be made fails as a write; the
  // file says itself why it cannot be read or written.
  platform::TIniError Error = platform::ieWriteFailed;
  // Checked before Ok, so the user learns why the file could not be read and not merely that a
  // write failed. UpdateFile is reached only in the other branch, so an unreadable file is not
  // replaced.
  if (Ini.State() == platform::TIniFileState::Unreadable)
    Error = Ini.Error();
  else if (Ok && platform::EnsureFolderFor(Target))
    Error = Ini.UpdateFile() ? platform::ieNone : Ini.Error();
  Ok = Error == platform::ieNone;

  // The name comes from the image and not from Target, because OpenForSaving may have returned the
  // shipped file under its own name.
  if (!Ok) ShowError(platform::IniErrorText(Error, Ini.FileName()));
  // The next save reads what this one wrote.
  if (Ok) FPath.CfgFile = Target;
  return Ok;
}

void TConfigForm::BtnClick(const platform::TControl* Sender) {
  if (Sender == OkBtn) {
    // After a failed save the dialog stays open with its values, so the user can try again or
    // cancel.
    if (SaveConfig()) Close();
  } else if (Sender == CancelBtn) {
    Close();
  } else if (Sender == DefaultBtn) {
    // Only the controls change here; the file keeps its values until OK. The chosen resolution is
    // left alone.
    const TZelmorSettings Defaults;
    CharacterDensityTrackBar->SetPosition(Defaults.CharacterDensity);
    CharacterDensityDeltaTrackBar->SetPosition(Defaults.CharacterDensityDelta);
    FallingSpeedTrackBar->SetPosition(Defaults.FallingSpeed);
    FallingSpeedDeltaTrackBar->SetPosition(Defaults.FallingSpeedDelta);
    FallingCodeDurationTrackBar->SetPosition(Defaults.FallingCodeDuration);
    FallingCodeDurationDeltaTrackBar->SetPosition(Defaults.FallingCodeDurationDelta);
    ChangingWindowFrequencyTrackBar->SetPosition(Defaults.ChangingWindowFrequency);
    FallingTextEdt->SetText(Defaults.FallingText);
    PhoneNumberEdt->SetText(Defaults.PhoneNumber);
    FindingNumberSpeedTrackBar->SetPosition(Defaults.FindingNumberSpeed);
    WritingSpeedTrackBar->SetPosition(Defaults.WritingSpeed);
    ShowFPSCheckBox->SetChecked(false);
    ActivatePhoneSequenceCheckBox->SetChecked(true);
    ActivateTrinityTextCheckBox->SetChecked(true);
    TrinityTextMemo->SetLines({DEFAULT_LETTER_LINES.begin(), DEFAULT_LETTER_LINES.end()});
  }
  // SetChecked above may have changed the boxes, so the dependent controls are brought into line.
  // This also runs after Close(), so the controls must still exist then.
  CheckBoxClick(ActivatePhoneSequenceCheckBox);
  CheckBoxClick(ActivateTrinityTextCheckBox);
}

// Enables or greys the controls that belong to one box. Greyed controls keep their contents, and
// SaveConfig writes them all the same, so switching a feature off does not lose its settings.
void TConfigForm::CheckBoxClick(const platform::TControl* Sender) {
  if (Sender == ActivatePhoneSequenceCheckBox) {
    const bool On = ActivatePhoneSequenceCheckBox->Checked();
    // The list's type is spelled out because pointers to different control classes give the
    // compiler no common type to deduce.
    for (platform::TControl* Control : std::initializer_list<platform::TControl*>{
             PhoneNumberLbl, PhoneNumberEdt, FindingNumberSpeedLbl, FindingNumberSpeedTrackBar})
      Control->SetEnabled(On);
  } else if (Sender == ActivateTrinityTextCheckBox) {
    const bool On = ActivateTrinityTextCheckBox->Checked();
    for (platform::TControl* Control : std::initializer_list<platform::TControl*>{
             WritingSpeedLbl, WritingSpeedTrackBar, TrinityTextLbl, TrinityTextMemo})
      Control->SetEnabled(On);
  }
}

void TConfigForm::PhoneNumberEdtKeyPress(const platform::TControl*, char16_t& Key) {
  // Key is a reference into the edit's key event; setting it to 0 drops the character before it is
  // entered.
  if (!PhoneNumberKeyAllowed(Key)) Key = 0;
}

void TConfigForm::TrackBarChange() {
  const std::pair<platform::TTrackBar*, platform::TTrackBar*> Pairs[] = {
      {CharacterDensityTrackBar, CharacterDensityDeltaTrackBar},
      {FallingSpeedTrackBar, FallingSpeedDeltaTrackBar},
      {FallingCodeDurationTrackBar, FallingCodeDurationDeltaTrackBar}};
  for (const auto& [Main, Delta] : Pairs) {
    // The delta counts half line steps to each side. For the density slider, with a line step of
    // 4, a delta of 3 gives 4 * 3 / 2 = 6, so position 30 is marked from 24 to 36. The line steps
    // of these three sliders (4, 2 and 30) are even, so the division loses nothing.
    const int Half = Main->LineSize() * Delta->Position() / 2;
    Main->SetSelection(Main->Position() - Half, Main->Position() + Half);
  }
}

void TConfigForm::ResolCbChange() {
  // This has to come first: the next line shapes the text to the column count it refreshes, and in
  // the other order would use the previous resolution's.
  UpdateFallingTextWidth();
  FallingTextEdt->SetText(NormaliseFallingText(FallingTextEdt->Text(), FFallingTextColumns));
}

void TConfigForm::Label1Click() {
  // Without a guide (a program copied away from its build) there is
  // nothing to open.
  if (!FGuide.Path.empty()) OpenLink(FGuide.Path);
}

void TConfigForm::SpeedButton1Click() {
  ShowMessage(APPLICATION_TITLE, SOURCES_MESSAGE);
  // The program's own folder may be the system's, so the user says where
  // the archive goes, starting from their home folder.
  const std::string Chosen = ChooseSourcesPath(platform::HomeFolder() + "/" + SOURCES_FILE_NAME);
  // An empty path means the user cancelled, which is not an error, so nothing is written or shown.
  if (Chosen.empty()) return;
  // A missing archive resource and a failed write both come back as false, so they share this
  // message.
  if (!WriteSourcesArchive(Chosen)) ShowError("Cannot create file \"" + Chosen + "\".");
}

bool TConfigForm::WriteSourcesArchive(const std::string& Path) {
  const auto Bytes = platform::ProgramResource(SOURCES_RESOURCE_TYPE, SOURCES_RESOURCE_NAME);
  // The resource is tested first, so a program without the archive returns false before anything
  // at Path is touched.
  return Bytes && platform::WriteFileAtomic(Path, *Bytes);
}

std::vector<std::string> TConfigForm::MemoLines() const {
  std::vector<std::string> Lines = TrinityTextMemo->Lines();
  // Lines are cleaned but empty ones are kept; SaveConfig drops those itself.
  for (std::string& Line : Lines) Line = Storable(Line);
  return Lines;
}

void TConfigForm::UpdateFallingTextWidth() {
  // The one place that sets the column count. FScreen is fixed at construction, so a size passed
  // to the constructor governs this as well.
  FFallingTextColumns = FallingTextWidth(ResolCb->ItemIndex(), FScreen.Width, FScreen.Height);
}

void TConfigForm::ShowMessage(const std::string& Title, const std::string& Text) {
  platform::MessageBox(this, Text, Title, platform::mtCustom);
}

void TConfigForm::ShowError(const std::string& Text) {
  platform::MessageBox(this, Text, APPLICATION_TITLE, platform::mtError);
}

void TConfigForm::OpenLink(const std::string& Path) {
  platform::OpenDocument(Path);
}

std::string TConfigForm::ChooseSourcesPath(const std::string& Suggested) {
  return platform::ChooseSaveFile(this, APPLICATION_TITLE, Suggested, "7z (*.7z)");
}

int RunConfigDialog(platform::TApplication& App, const TSettingsPath& Path) {
  // The form lives on this stack frame until the message loop returns, which keeps it valid for
  // the handlers that captured it.
  TConfigForm Form(Path);
  Form.Show();
  return App.Run();
}

}  // namespace zelmor
