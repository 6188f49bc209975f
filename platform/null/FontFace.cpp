// The backend's one face: every printable letter is a filled box in a cell
// of fixed pitch, a blank or a control character leaves its cell empty. Its
// extents and pixels follow from the font's height alone, so that tests of
// text are the same on every machine.
#include <algorithm>

#include "platform/Backend.h"
#include "platform/Utf.h"
#include "platform/null/NullState.h"

namespace platform::backend {

namespace {

bool Blank(char32_t C) {
  return C == U' ' || C == 0xA0 || C == 0x3000;
}

bool Control(char32_t C) {
  return C < 0x20 || (C >= 0x7F && C < 0xA0);
}

// The letters of Text; a byte that starts no UTF-8 sequence counts as the
// replacement character.
template <class F>
void ForEachLetter(std::string_view Text, F&& Letter) {
  for (size_t Pos = 0; Pos < Text.size();) {
    const std::optional<char32_t> C = NextUtf8(Text, Pos);
    if (!C) ++Pos;
    Letter(C.value_or(U'\uFFFD'));
  }
}

class TBoxFace final : public TFontFace {
 public:
  explicit TBoxFace(const TLogFont& Font) : FFont(Font) {
    // A negative height is the letters' (em) height, a positive one the
    // cell's; the cell adds a quarter of the em below the baseline.
    const int Em = Font.Height < 0   ? -Font.Height
                   : Font.Height > 0 ? std::max(1, Font.Height * 4 / 5)
                                     : 13;
    FAscent = Em;
    FHeight = Font.Height > 0 ? std::max(Font.Height, Em + 1) : Em + std::max(1, Em / 4);
    FAdvance = std::max(2, (Em * 3 + 2) / 5) + (Font.Weight >= FW_BOLD ? 1 : 0);
    FInk = std::max(1, Em * 7 / 10);
    FFixedPitch = FixedPitch(Font.FaceName);
  }

  int Ascent() const override { return FAscent; }
  int Height() const override { return FHeight; }
  bool LettersSideBySide() const override { return !FFont.Underline && !FFont.StrikeOut; }
  int Advance(char32_t C) const override {
    if (Control(C)) return 0;
    return !FFixedPitch && Narrow(C) ? std::max(2, FAdvance / 2) : FAdvance;
  }

  void RenderLetter(char32_t C, TBitmap32& Image, int Pad, uint32_t Background,
                    uint32_t Colour) const override {
    Image.Fill(Background);
    Image.FillRect(Box(C, Pad, Pad), Colour);
  }

  int TextWidth(std::string_view Text) const override {
    int Width = 0;
    ForEachLetter(Text, [&](char32_t C) { Width += Advance(C); });
    return Width;
  }

  void PaintText(TBitmap32& Bitmap, const std::vector<TRect>& Excluded, int X, int Y,
                 std::string_view Text, TColorRef Colour, bool Opaque,
                 TColorRef Background) const override {
    const uint32_t Ink = ColorRefToPixel(Colour);
    const int Width = TextWidth(Text);
    if (Opaque) Fill(Bitmap, Excluded, {X, Y, X + Width, Y + FHeight}, ColorRefToPixel(Background));
    int Pen = X;
    ForEachLetter(Text, [&](char32_t C) {
      Fill(Bitmap, Excluded, Box(C, Pen, Y), Ink);
      Pen += Advance(C);
    });
    if (FFont.Underline)
      Fill(Bitmap, Excluded, {X, Y + FAscent + 1, X + Width, Y + FAscent + 2}, Ink);
    if (FFont.StrikeOut) {
      const int Middle = Y + FAscent - FInk / 2;
      Fill(Bitmap, Excluded, {X, Middle, X + Width, Middle + 1}, Ink);
    }
  }

 private:
  // The box of C in a cell whose top left corner is (X, Y): a column of
  // blank on its right, from the letters' top to the baseline.
  TRect Box(char32_t C, int X, int Y) const {
    if (Control(C) || Blank(C)) return {};
    return {X, Y + FAscent - FInk, X + std::max(1, Advance(C) - 1), Y + FAscent};
  }

  // The faces whose letters all take the same room; in the others the
  // narrow letters take half, so that text in two such faces differs as it
  // would on a real system.
  static bool FixedPitch(const std::string& Face) {
    for (const char* Fixed : {"Courier New", "Courier", "Lucida Console", "Consolas", "Fixedsys",
                              "Terminal", "Monospace"})
      if (Face == Fixed) return true;
    return false;
  }
  static bool Narrow(char32_t C) {
    return C < 0x80 && std::string_view("il1.,:;'|!I").find(char(C)) != std::string_view::npos;
  }

  // Fills Rect of Bitmap in Colour but for the Excluded rectangles.
  static void Fill(TBitmap32& Bitmap, const std::vector<TRect>& Excluded, const TRect& Rect,
                   uint32_t Colour) {
    const TRect R = Rect.Intersected(Bitmap.ClientRect());
    if (R.Empty()) return;
    if (Excluded.empty()) {
      Bitmap.FillRect(R, Colour);
      return;
    }
    for (int Y = R.Top; Y < R.Bottom; ++Y) {
      uint32_t* Row = Bitmap.ScanLine(Y);
      for (int X = R.Left; X < R.Right; ++X)
        if (std::none_of(Excluded.begin(), Excluded.end(),
                         [X, Y](const TRect& E) { return E.Contains(X, Y); }))
          Row[X] = Colour;
    }
  }

  TLogFont FFont;
  int FAscent = 0, FHeight = 0, FAdvance = 0, FInk = 0;
  bool FFixedPitch = false;
};

}  // namespace

std::unique_ptr<TFontFace> CreateFontFace(const TLogFont& LogFont) {
  return std::make_unique<TBoxFace>(LogFont);
}

int ScreenLogPixelsY() {
  return null::Machine().LogPixelsY;
}

// A system without an 8-bit code page of its own: text that is no UTF-8
// came from Windows, most likely in its western code page.
std::string SystemCodePageToUtf8(std::string_view Bytes) {
  return Windows1252ToUtf8(Bytes);
}

}  // namespace platform::backend
