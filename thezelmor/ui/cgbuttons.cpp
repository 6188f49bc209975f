#include "thezelmor/ui/cgbuttons.h"

namespace thezelmor {

namespace {

using platform::TDeviceContext;
using platform::TRect;

TRect Shrunk(const TRect& R, int By) {
  return {R.Left + By, R.Top + By, R.Right - By, R.Bottom - By};
}

// The outline in Pen along the edge of R (right and bottom excluded), the
// inside in Brush.
void OutlineRect(TDeviceContext& DC, const TRect& R, TColorRef Pen, platform::HBRUSH Brush) {
  if (R.Empty()) return;
  DC.SelectObject(platform::CreatePen(platform::psSolid, 1, Pen));
  DC.SelectObject(std::move(Brush));
  DC.Rectangle(R.Left, R.Top, R.Right, R.Bottom);
}

void FillArea(TDeviceContext& DC, const TRect& R, TColorRef Colour) {
  OutlineRect(DC, R, Colour, platform::CreateSolidBrush(Colour));
}

// A one-pixel three-dimensional frame on the edge of R, which then shrinks
// by one pixel: left and top in TopLeft, right and bottom in BottomRight (the
// two far corners included).
void Frame3D(TDeviceContext& DC, TRect& R, TColorRef TopLeft, TColorRef BottomRight) {
  FillArea(DC, {R.Left, R.Top, R.Left + 1, R.Bottom - 1}, TopLeft);
  FillArea(DC, {R.Left, R.Top, R.Right - 1, R.Top + 1}, TopLeft);
  FillArea(DC, {R.Right - 1, R.Top, R.Right, R.Bottom}, BottomRight);
  FillArea(DC, {R.Left, R.Bottom - 1, R.Right, R.Bottom}, BottomRight);
  R = Shrunk(R, 1);
}

// The platform's dotted focus rectangle: every other pixel of the edge.
void DottedRect(TDeviceContext& DC, const TRect& R, TColorRef Colour) {
  const auto Dot = [&](int X, int Y) {
    if ((X + Y) % 2 == 0) FillArea(DC, {X, Y, X + 1, Y + 1}, Colour);
  };
  for (int X = R.Left; X < R.Right; ++X)
    for (const int Y : {R.Top, R.Bottom - 1}) Dot(X, Y);
  for (int Y = R.Top + 1; Y < R.Bottom - 1; ++Y)
    for (const int X : {R.Left, R.Right - 1}) Dot(X, Y);
}

// A caption split at its access key: the text before the marked letter, the
// letter, and the rest, each with the ampersands that stand for themselves
// made single.
struct TCaptionParts {
  std::string Before, Key, After;
};

TCaptionParts SplitCaption(const std::string& Caption) {
  TCaptionParts Parts;
  std::string* Into = &Parts.Before;
  for (size_t I = 0; I < Caption.size(); ++I) {
    if (Caption[I] != '&' || I + 1 == Caption.size()) {
      *Into += Caption[I];
      continue;
    }
    ++I;
    if (Caption[I] == '&' || Into != &Parts.Before) {
      *Into += Caption[I];
      continue;
    }
    // The key is one whole UTF-8 character.
    size_t End = I + 1;
    while (End < Caption.size() && (uint8_t(Caption[End]) & 0xC0) == 0x80) ++End;
    Parts.Key = Caption.substr(I, End - I);
    I = End - 1;
    Into = &Parts.After;
  }
  return Parts;
}

}  // namespace

TcgColorBtn::TcgColorBtn(platform::TWinControl& Owner, const std::string& Name)
    : TButton(Owner, Name) {
  FColor = platform::SysColor(platform::clBtnFace);
  FShades = ButtonShades(FColor);
  SetOwnerDraw(true);
}

void TcgColorBtn::SetColor(TColorRef Value) {
  if (Value == FColor) return;
  FColor = Value;
  FShades = ButtonShades(Value);
  Invalidate();
}

void TcgColorBtn::SetButtonStyle(bool Active) {
  if (Active == FFocusedLook) return;
  FFocusedLook = Active;
  Invalidate();
}

void TcgColorBtn::DrawItem(TDeviceContext& DC, bool Pressed, bool Focus) {
  PaintButton(DC, Pressed, Focus);
}

void TcgColorBtn::PaintButton(TDeviceContext& DC, bool Pressed, bool Focus) {
  const TRect Client{0, 0, Width(), Height()};
  TRect R = Client;
  const TButtonState State = !Enabled() ? bsDisabled : Pressed ? bsDown : bsUp;
  const TColorRef Frame = platform::SysColor(platform::clWindowFrame);
  const platform::HBRUSH Face = platform::CreateSolidBrush(FColor);

  if (FFocusedLook || Focus) {
    OutlineRect(DC, R, Frame, platform::CreateHollowBrush());
    R = Shrunk(R, 1);
  }
  if (State == bsDown) {
    OutlineRect(DC, R, FShades.DarkColour, Face);
    R = Shrunk(R, 1);
  } else {
    OutlineRect(DC, R, FShades.LightColour, Face);
    Frame3D(DC, R, FShades.LightColour, platform::SysColor(platform::cl3DDkShadow));
    Frame3D(DC, R, FColor, FShades.DarkColour);
  }
  // The caption is centred in the larger rectangle inside the outline.
  if (FFocusedLook) R = Shrunk(Client, 1);
  if (State == bsDown) R = {R.Left + 1, R.Top + 1, R.Right + 1, R.Bottom + 1};
  if (!Caption().empty()) PaintCaption(DC, State, R);
  if (FFocusedLook && Focus) DottedRect(DC, Shrunk(Client, 4), Frame);
}

void TcgColorBtn::PaintCaption(TDeviceContext& DC, TButtonState State, const TRect& R) {
  const TCaptionParts Parts = SplitCaption(Caption());
  const platform::HFONT Font = DC.Font();
  platform::TLogFont KeyLogFont = this->Font();
  KeyLogFont.Underline = true;
  const platform::HFONT KeyFont = platform::CreateFontIndirect(KeyLogFont);
  const auto Extent = [&](const std::string& Text, const platform::HFONT& With) {
    DC.SelectObject(With);
    return DC.GetTextExtent(Text);
  };
  const int BeforeWidth = Extent(Parts.Before, Font).Cx;
  const int KeyWidth = Extent(Parts.Key, KeyFont).Cx;
  const platform::TSize Text = Extent(Parts.Before + Parts.Key + Parts.After, Font);
  const int X = R.Left + (R.Width() - Text.Cx) / 2;
  const int Y = R.Top + (R.Height() - Text.Cy) / 2;
  const auto Draw = [&](int Left, int Top) {
    DC.SelectObject(Font);
    DC.TextOut(Left, Top, Parts.Before);
    DC.SelectObject(KeyFont);
    DC.TextOut(Left + BeforeWidth, Top, Parts.Key);
    DC.SelectObject(Font);
    DC.TextOut(Left + BeforeWidth + KeyWidth, Top, Parts.After);
  };
  DC.SetBkMode(platform::bkTransparent);
  if (State == bsDisabled) {
    DC.SetTextColor(FShades.LightColour);
    Draw(X, Y);
    DC.SetTextColor(FShades.DarkColour);
    Draw(X - 1, Y - 1);
  } else {
    Draw(X, Y);
  }
}

}  // namespace thezelmor
