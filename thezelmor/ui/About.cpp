/*
 * Builds the About box in code from the layout tables and runs its credit lines, guide link and
 * settings exchange. The constructor makes the gradient panel and puts the labels, hidden image
 * and buttons on it, then has FormCreate add the credit lines below the last label before any
 * timer or show handler can touch them. Showing the box and two one-second timers fill those lines
 * from stored copies through FillLine. The settings button runs a modal dialog and takes over its
 * values only after they were saved.
 */
#include "thezelmor/ui/About.h"

#include <cstdlib>
#include <memory>

#include "ProjectVersion.h"
#include "platform/Shell.h"
#include "thezelmor/core/Helpers.h"
#include "thezelmor/core/SettingsMap.h"
#include "thezelmor/ui/SettingsForm.h"
#include "thezelmor/ui/cgGradientPanel.h"
#include "thezelmor/ui/cgbuttons.h"

namespace thezelmor {

namespace {

// The height is negative, as Windows fonts give a character height rather than a cell height.
// FormCreate therefore takes the absolute value when it measures down from a label.
platform::TLogFont CourierBold(int PixelHeight) {
  platform::TLogFont Font;
  Font.FaceName = about::TEXT_FACE;
  Font.Height = -PixelHeight;
  Font.Weight = platform::FW_BOLD;
  return Font;
}

// A centred, transparent label on the gradient.
platform::TLabel* NewLabel(platform::TWinControl& Parent, const std::string& Name, int FontHeight) {
  auto* Label = Parent.Add<platform::TLabel>(Name);
  Label->SetFont(CourierBold(FontHeight));
  Label->SetAlignment(platform::taCenter);
  Label->SetTransparent(true);
  Label->SetFontColor(about::TEXT_COLOUR);
  return Label;
}

// The bounds go last, so that the table's size holds even if setting the caption resized the
// label.
platform::TLabel* PlacedLabel(platform::TWinControl& Parent, const about::TPlace& P) {
  platform::TLabel* Label = NewLabel(Parent, P.Name, P.FontHeight);
  Label->SetCaption(P.Caption);
  Label->SetBounds(P.Left, P.Top, P.Width, P.Height);
  return Label;
}

// The table's FontHeight is not applied: it is 0 for the buttons, which keep the font they have.
TcgColorBtn* PlacedButton(platform::TWinControl& Parent, const about::TPlace& P) {
  auto* Button = Parent.Add<TcgColorBtn>(P.Name);
  Button->SetCaption(P.Caption);
  Button->SetBounds(P.Left, P.Top, P.Width, P.Height);
  Button->SetColor(about::BUTTON_FACE);
  return Button;
}

}  // namespace

// Turns "2026-04-01" into "01 April 2026". The day's two digits are copied as they are, with the
// leading zero.
std::string LongDate(std::string_view IsoDate) {
  static constexpr const char* MONTHS[] = {"January",   "February", "March",    "April",
                                           "May",       "June",     "July",     "August",
                                           "September", "October",  "November", "December"};
  const auto Digits = [&](size_t From, size_t Count) {
    return IsoDate.substr(From, Count).find_first_not_of("0123456789") == std::string_view::npos;
  };
  // The length is tested first because the indexing and the digit checks after it rely on ten
  // characters being there.
  if (IsoDate.size() != 10 || IsoDate[4] != '-' || IsoDate[7] != '-' || !Digits(0, 4) ||
      !Digits(5, 2) || !Digits(8, 2))
    return std::string(IsoDate);
  // The digits were checked above, so "04" gives 0 * 10 + 4 = 4. Months such as 00 and 13 pass the
  // digit check and are turned away by the next line.
  const int Month = (IsoDate[5] - '0') * 10 + (IsoDate[6] - '0');
  if (Month < 1 || Month > 12) return std::string(IsoDate);
  return std::string(IsoDate.substr(8, 2)) + " " + MONTHS[Month - 1] + " " +
         std::string(IsoDate.substr(0, 4));
}

std::string VersionText() {
  return std::string("Version ") + zelmor_project::VERSION + " - " +
         LongDate(zelmor_project::RELEASE_DATE);
}

TForm1::TForm1() {
  SetBorderStyle(platform::bsNone);
  SetCaption(about::CAPTION);
  SetClientSize(about::CLIENT_WIDTH, about::CLIENT_HEIGHT);
  platform::TLogFont Font;
  Font.FaceName = about::FONT_FACE;
  Font.Height = -about::FONT_HEIGHT;
  SetFont(Font);
  SetColor(platform::RGB(0, 0, 0));

  cgGradientPanel1 = Add<TcgGradientPanel>("cgGradientPanel1");
  cgGradientPanel1->SetBounds(0, 0, about::CLIENT_WIDTH, about::CLIENT_HEIGHT);
  cgGradientPanel1->SetStartColour(platform::RGB(0, 128, 0));
  cgGradientPanel1->SetEndColour(platform::RGB(0, 0, 0));
  cgGradientPanel1->SetBorderThickness(8);
  cgGradientPanel1->SetRotation(30);
  cgGradientPanel1->SetPeriod(0);
  cgGradientPanel1->SetPatternCentreX(0);
  cgGradientPanel1->SetPatternCentreY(0);
  cgGradientPanel1->SetShadeMode(cgSM_SATURATE);
  cgGradientPanel1->SetPerformanceMode(cgPM_LOWERMEMORY);

  // Same order as about::LABELS, where Label9 stands before Label5. An entry added to that table
  // needs its pointer here too, or the loop runs past the end of this array.
  platform::TLabel** Labels[] = {&Label1, &Label2, &Label9, &Label5};
  for (size_t I = 0; I < std::size(about::LABELS); ++I)
    *Labels[I] = PlacedLabel(*cgGradientPanel1, about::LABELS[I]);
  // The table leaves this caption empty because the text comes from the project's version.
  // FormCreate later widens the label to the whole box.
  Label9->SetCaption(VersionText());

  Image1 = cgGradientPanel1->Add<platform::TImage>(about::IMAGE.Name);
  Image1->SetBounds(about::IMAGE.Left, about::IMAGE.Top, about::IMAGE.Width, about::IMAGE.Height);
  platform::TBitmap32 Sheet;
  platform::LoadBitmap(GLYPH_SHEET_RESOURCE, Sheet);
  Image1->SetPicture(Sheet);
  Image1->SetVisible(false);

  // Made in tab order.
  cgColorBtn1 = PlacedButton(*cgGradientPanel1, about::BUTTONS[0]);
  cgColorBtn2 = PlacedButton(*cgGradientPanel1, about::BUTTONS[1]);
  cgColorBtn1->OnClick = [this] { cgColorBtn1Click(); };
  cgColorBtn2->OnClick = [this] { cgColorBtn2Click(); };

  SettingsReadPath = SettingsFileName();
  SettingsWritePath = platform::SettingsWritePath(SETTINGS_FILE_NAME, SETTINGS_FOLDER_NAME);

  // Has to follow the labels, since it measures from Label5, and to precede the timers and OnShow,
  // whose handlers use the lines it creates.
  FormCreate();

  Timer1.OnTimer = [this] { Timer1Timer(); };
  Timer2.OnTimer = [this] { Timer2Timer(); };
  for (platform::TTimer* Timer : {&Timer1, &Timer2}) {
    Timer->SetInterval(1000);
    Timer->SetEnabled(true);
  }
  OnShow = [this] { FormShow(); };
  cgColorBtn1->SetFocus();
  CentreOnScreen();
}

TForm1::~TForm1() = default;

// The reference leads to the picture held by Image1, so the form must live as long as the rain's
// owner uses it.
const platform::TBitmap32& TForm1::GlyphSheet() const {
  return Image1->Picture();
}

platform::TLabel* TForm1::NewLine(const about::TLine& Line, int Top) {
  // Points to pixels: 12 points at 96 pixels per inch are 12 * 96 / 72 = 16, and at 120 they are
  // 20.
  const int Height = MulDiv(about::LINE_POINTS, PixelsPerInch(), 72);
  platform::TLabel* Label = NewLabel(*cgGradientPanel1, Line.Name, Height);
  Label->SetAutoSize(Line.AutoSize);
  // A line that sizes itself keeps the height it has taken, so its automatic sizing must be set
  // before this reads it.
  Label->SetBounds(0, Top, about::CLIENT_WIDTH,
                   Line.AutoSize ? Label->Height() : about::DEFAULT_LABEL_HEIGHT);
  return Label;
}

void TForm1::FormCreate() {
  const int H = MulDiv(about::LINE_POINTS, PixelsPerInch(), 72);
  // The first line starts one font height below the top of "Written by": 104 + 16 = 120. At 96
  // pixels per inch the steps 0, 2, 3, 5, 6 and 7 then give tops of 120, 152, 168, 200, 216 and
  // 232, so the last line ends at 249, above the buttons at 260.
  const int B = Label5->Top() + std::abs(Label5->Font().Height);
  // Same order as about::LINES, entry for entry, because the loop below pairs them by index.
  platform::TLabel** Lines[] = {&CreditLine1, &ImagesByLine, &CreditLine2,
                                &NoteLine1,   &NoteLine2,    &LinkLine};
  for (size_t I = 0; I < std::size(about::LINES); ++I)
    *Lines[I] = NewLine(about::LINES[I], B + about::LINES[I].Steps * H);
  // This text is fixed and no later FillLine touches it, so the line is widened here, after the
  // caption. The two credit lines are widened by FillLine.
  ImagesByLine->SetCaption(about::IMAGES_BY_TEXT);
  ImagesByLine->SetBounds(0, ImagesByLine->Top(), ClientWidth(), ImagesByLine->Height());
  LinkLine->SetFontColor(about::LINK_COLOUR);
  // Starts from the font the line already has, so it stays bold Courier and only gains the
  // underline.
  platform::TLogFont LinkFont = LinkLine->Font();
  LinkFont.Underline = true;
  LinkLine->SetFont(LinkFont);
  LinkLine->SetCursor(platform::crHandPoint);
  LinkLine->OnClick = [this] { Label7aClick(); };

  // Every text line spans the box, so its text is centred across it.
  for (platform::TLabel* Label : {Label1, Label2, Label5, NoteLine1, LinkLine, NoteLine2, Label9})
    Label->SetBounds(0, Label->Top(), ClientWidth(), Label->Height());
}

platform::TLabel* TForm1::Line(TCreditLine Which) const {
  switch (Which) {
    case clCreditLine1:
      return CreditLine1;
    case clCreditLine2:
      return CreditLine2;
    case clNoteLine1:
      return NoteLine1;
    case clNoteLine2:
      return NoteLine2;
    // Leaves the switch for the return below it, which also gives every path a label.
    case clLinkLine:
      break;
  }
  return LinkLine;
}

// Safe to repeat, as the timers do every second: it sets the same caption and bounds again.
void TForm1::FillLine(TCreditLine Which, int Copy) {
  platform::TLabel* Label = Line(Which);
  const TDecoded Decoded = DecodeStoredLine(Which, Copy);
  // A damaged copy leaves the line as it was; a line that sizes itself has
  // then shrunk to its text, and spans the box again.
  if (Decoded.Status == 0) Label->SetCaption(Decoded.Text);
  Label->SetBounds(0, Label->Top(), ClientWidth(), Label->Height());
}

// Fills the lines at once instead of waiting a second for the timers. If the copy chosen here is
// damaged, the line stays unchanged until the timer for the other copy ticks.
void TForm1::FormShow() {
  FillLine(clCreditLine1, 1);
  FillLine(clCreditLine2, 1);
  FillLine(clNoteLine1, 0);
  FillLine(clNoteLine2, 0);
  FillLine(clLinkLine, 0);
}

void TForm1::Timer1Timer() {
  // The cast needs the TCreditLine values to run from 0 without gaps up to CREDIT_LINE_COUNT - 1.
  for (int L = 0; L < CREDIT_LINE_COUNT; ++L) FillLine(TCreditLine(L), 0);
}

// Does the same from the second copy, so one intact copy is enough to bring a line's text back.
void TForm1::Timer2Timer() {
  for (int L = 0; L < CREDIT_LINE_COUNT; ++L) FillLine(TCreditLine(L), 1);
}

void TForm1::cgColorBtn1Click() {
  SetModalResult(platform::mrOk);
}

void TForm1::cgColorBtn2Click() {
  // A dialog already in SettingsDlg is taken over instead of making one. Either way it is deleted
  // on return, so it must come from new and have no other owner.
  std::unique_ptr<TSettings> Dialog(SettingsDlg ? SettingsDlg : CreateSettingsDialog());
  SettingsDlg = Dialog.get();
  SettingsDlg->SetControls(ShowSettings(Settings));
  // The settings dialog ends with the platform's own result for "Ok".
  if (SettingsDlg->ShowModal() == platform::mrOk) {
    // The values go into memory only once the file holds them.
    if (const std::optional<TSettingsValues> Values = ReadBackSettings(SettingsDlg->Controls())) {
      // Without values read back, nothing is saved and no message comes from here. When saving
      // fails, Settings keeps the old values, which the next dialog shows again.
      std::string Failure;
      if (SaveSettingsFile(SettingsReadPath, SettingsWritePath, *Values, &Failure))
        Settings = *Values;
      else
        ShowError(Failure);
    }
  }
  // Cleared before Dialog deletes the object at the end of the function, so the member is not left
  // pointing to it.
  SettingsDlg = nullptr;
}

void TForm1::Label7aClick() {
  // Without a guide (a program copied away from its build) there is
  // nothing to open.
  if (!Guide.Path.empty()) OpenLink(Guide.Path);
}

// The caller deletes the result, so an override must also return an object made with new.
TSettings* TForm1::CreateSettingsDialog() {
  return new TSettings();
}

void TForm1::ShowError(const std::string& Text) {
  platform::MessageBox(this, Text, Caption(), platform::mtError);
}

void TForm1::OpenLink(const std::string& Path) {
  platform::OpenDocument(Path);
}

}  // namespace thezelmor
