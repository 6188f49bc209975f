// Fonts drawn by the system's graphics device interface. Letters and strings
// are drawn into a 32-bit DIB section whose pixels are the bitmap's own
// layout (0x00RRGGBB), then copied into the platform's bitmap.
#include <algorithm>
#include <cstring>

#include "platform/Backend.h"
#include "platform/win32/Dpi.h"
#include "platform/win32/Win32.h"

namespace platform::backend {

namespace {

using win32::Widen;

std::wstring FromCodePoint(char32_t C) {
  if (C < 0x10000) return std::wstring(1, wchar_t(C));
  C -= 0x10000;
  return {wchar_t(0xD800 + (C >> 10)), wchar_t(0xDC00 + (C & 0x3FF))};
}

// A top-down 32-bit DIB section selected into a memory context of its own,
// with a font selected as well.
class TDibSurface {
 public:
  TDibSurface(int Width, int Height, ::HFONT Font) : FWidth(Width), FHeight(Height) {
    BITMAPINFO Info{};
    Info.bmiHeader.biSize = sizeof(Info.bmiHeader);
    Info.bmiHeader.biWidth = Width;
    Info.bmiHeader.biHeight = -Height;
    Info.bmiHeader.biPlanes = 1;
    Info.bmiHeader.biBitCount = 32;
    Info.bmiHeader.biCompression = BI_RGB;
    FDc = CreateCompatibleDC(nullptr);
    FBitmap =
        CreateDIBSection(FDc, &Info, DIB_RGB_COLORS, reinterpret_cast<void**>(&FBits), nullptr, 0);
    if (!FBitmap) FBits = nullptr;
    FOldBitmap = SelectObject(FDc, FBitmap);
    FOldFont = SelectObject(FDc, Font);
    SetBkMode(FDc, TRANSPARENT);
    SetTextAlign(FDc, TA_LEFT | TA_TOP | TA_NOUPDATECP);
  }
  ~TDibSurface() {
    SelectObject(FDc, FOldFont);
    SelectObject(FDc, FOldBitmap);
    if (FBitmap) DeleteObject(FBitmap);
    DeleteDC(FDc);
  }
  TDibSurface(const TDibSurface&) = delete;
  TDibSurface& operator=(const TDibSurface&) = delete;

  bool Valid() const { return FBits != nullptr; }
  HDC Dc() const { return FDc; }
  uint32_t* Row(int Y) const { return FBits + size_t(Y) * size_t(FWidth); }

  // Copies Width by Height pixels of Source from (X, Y) into the surface's
  // top left corner, or back.
  void CopyFrom(const TBitmap32& Source, int X, int Y) {
    GdiFlush();
    for (int Row = 0; Row < FHeight; ++Row)
      std::memcpy(this->Row(Row), Source.ScanLine(Y + Row) + X, size_t(FWidth) * 4);
  }
  void CopyTo(TBitmap32& Target, int X, int Y) const {
    GdiFlush();
    for (int Row = 0; Row < FHeight; ++Row) {
      uint32_t* Out = Target.ScanLine(Y + Row) + X;
      const uint32_t* In = this->Row(Row);
      for (int Col = 0; Col < FWidth; ++Col) Out[Col] = In[Col] & 0xFFFFFF;
    }
  }

 private:
  int FWidth, FHeight;
  HDC FDc = nullptr;
  HBITMAP FBitmap = nullptr;
  HGDIOBJ FOldBitmap = nullptr, FOldFont = nullptr;
  uint32_t* FBits = nullptr;
};

::HFONT MakeFont(const TLogFont& LogFont) {
  // A cell height is positive and an em height negative, as the system
  // takes them; a zero height would leave the size to the system. A control
  // that paints gets its fonts at its screen's resolution.
  const int Height = win32::ToDevice(LogFont.Height == 0 ? -16 : LogFont.Height, win32::PaintDpi());
  const int Weight = std::clamp(LogFont.Weight <= 0 ? FW_NORMAL : LogFont.Weight, 1, 1000);
  const bool Fixed = LogFont.FaceName.find("Courier") != std::string::npos ||
                     LogFont.FaceName.find("Mono") != std::string::npos;
  return CreateFontW(Height, 0, 0, 0, Weight, LogFont.Italic, LogFont.Underline, LogFont.StrikeOut,
                     DEFAULT_CHARSET, OUT_TT_PRECIS, CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY,
                     (Fixed ? FIXED_PITCH : DEFAULT_PITCH) | FF_DONTCARE,
                     Widen(LogFont.FaceName).c_str());
}

class TGdiFontFace final : public TFontFace {
 public:
  explicit TGdiFontFace(const TLogFont& LogFont)
      : FFont(MakeFont(LogFont)), FDc(CreateCompatibleDC(nullptr)) {
    FOldFont = SelectObject(FDc, FFont);
    GetTextMetricsW(FDc, &FMetrics);
    // The pitch bit is set for a variable-pitch face. Larger glyphs and
    // lines along a string are not the letters side by side.
    const bool FixedPitch = (FMetrics.tmPitchAndFamily & TMPF_FIXED_PITCH) == 0;
    FSideBySide = FixedPitch && FMetrics.tmHeight < 64 && !LogFont.Underline && !LogFont.StrikeOut;
  }
  ~TGdiFontFace() override {
    SelectObject(FDc, FOldFont);
    DeleteDC(FDc);
    DeleteObject(FFont);
  }
  TGdiFontFace(const TGdiFontFace&) = delete;
  TGdiFontFace& operator=(const TGdiFontFace&) = delete;

  int Ascent() const override { return FMetrics.tmAscent; }
  int Height() const override { return FMetrics.tmHeight; }
  bool LettersSideBySide() const override { return FSideBySide; }
  int Advance(char32_t C) const override { return Width(FromCodePoint(C)); }

  void RenderLetter(char32_t C, TBitmap32& Image, int Pad, uint32_t Background,
                    uint32_t Colour) const override {
    Image.Fill(Background);
    if (Image.Width() <= 0 || Image.Height() <= 0) return;
    TDibSurface Surface(Image.Width(), Image.Height(), FFont);
    if (!Surface.Valid()) return;
    Surface.CopyFrom(Image, 0, 0);
    SetTextColor(Surface.Dc(), PixelToColorRef(Colour));
    const std::wstring Letter = FromCodePoint(C);
    TextOutW(Surface.Dc(), Pad, Pad, Letter.data(), int(Letter.size()));
    Surface.CopyTo(Image, 0, 0);
  }

  // The device context hands over text as it is shown, in UTF-8.
  int TextWidth(std::string_view Text) const override { return Width(win32::WidenUtf8(Text)); }

  void PaintText(TBitmap32& Bitmap, const std::vector<TRect>& Excluded, int X, int Y,
                 std::string_view Text, TColorRef Colour, bool Opaque,
                 TColorRef Background) const override {
    const std::wstring Wide = win32::WidenUtf8(Text);
    const int CellWidth = Width(Wide);
    // Letters may reach beyond their cell (italics, overhangs): the surface
    // takes a margin of a cell's height on both sides.
    const TRect Cell{X, Y, X + CellWidth, Y + Height()};
    const TRect Area{std::max(0, Cell.Left - Height()), std::max(0, Cell.Top),
                     std::min(Bitmap.Width(), Cell.Right + Height()),
                     std::min(Bitmap.Height(), Cell.Bottom)};
    if (Area.Width() <= 0 || Area.Height() <= 0) return;
    TDibSurface Surface(Area.Width(), Area.Height(), FFont);
    if (!Surface.Valid()) return;
    Surface.CopyFrom(Bitmap, Area.Left, Area.Top);
    const HDC Dc = Surface.Dc();
    for (const TRect& R : Excluded)
      ExcludeClipRect(Dc, R.Left - Area.Left, R.Top - Area.Top, R.Right - Area.Left,
                      R.Bottom - Area.Top);
    if (Opaque) {
      const ::HBRUSH Brush = ::CreateSolidBrush(Background);
      const RECT Fill{Cell.Left - Area.Left, Cell.Top - Area.Top, Cell.Right - Area.Left,
                      Cell.Bottom - Area.Top};
      FillRect(Dc, &Fill, Brush);
      DeleteObject(Brush);
    }
    SetTextColor(Dc, Colour);
    TextOutW(Dc, X - Area.Left, Y - Area.Top, Wide.data(), int(Wide.size()));
    Surface.CopyTo(Bitmap, Area.Left, Area.Top);
  }

 private:
  int Width(const std::wstring& Text) const {
    SIZE Size{};
    if (Text.empty() || !GetTextExtentPoint32W(FDc, Text.data(), int(Text.size()), &Size)) return 0;
    return Size.cx;
  }

  ::HFONT FFont;
  HDC FDc;
  HGDIOBJ FOldFont = nullptr;
  TEXTMETRICW FMetrics{};
  bool FSideBySide = false;
};

}  // namespace

std::unique_ptr<TFontFace> CreateFontFace(const TLogFont& LogFont) {
  return std::make_unique<TGdiFontFace>(LogFont);
}

int ScreenLogPixelsY() {
  const HDC Screen = GetDC(nullptr);
  if (!Screen) return 96;
  const int Dpi = GetDeviceCaps(Screen, LOGPIXELSY);
  ReleaseDC(nullptr, Screen);
  return Dpi > 0 ? Dpi : 96;
}

}  // namespace platform::backend
