// The system's fonts behind the portable device context.
#include <gtest/gtest.h>

#include <string>

#include "platform/Backend.h"

namespace platform::backend {
namespace {

// A negative Height asks for letters that many pixels high, a positive one for a whole cell of
// that height, as in the system's own LOGFONT.
TLogFont Font(const std::string& Face, int Height) {
  TLogFont L;
  L.FaceName = Face;
  L.Height = Height;
  return L;
}

// Compares the whole 32-bit pixel, top byte included, so the background must be given exactly as
// the bitmap stores it.
int LitPixels(const TBitmap32& B, uint32_t Background) {
  int Lit = 0;
  for (int Y = 0; Y < B.Height(); ++Y)
    for (int X = 0; X < B.Width(); ++X) Lit += B.Pixel(X, Y) != Background;
  return Lit;
}

class FixedPitchFace : public ::testing::TestWithParam<const char*> {};

TEST_P(FixedPitchFace, HasSaneMetricsAndDrawsLettersSideBySide) {
  const auto Face = CreateFontFace(Font(GetParam(), -16));
  // The 16 pixels asked for leave out the space above the letters, so the cell may be higher, but
  // not by more than half.
  EXPECT_GE(Face->Height(), 16);
  EXPECT_LE(Face->Height(), 24);
  EXPECT_GT(Face->Ascent(), Face->Height() / 2);
  EXPECT_LT(Face->Ascent(), Face->Height());
  EXPECT_TRUE(Face->LettersSideBySide());
  const int Advance = Face->Advance(U'M');
  EXPECT_GE(Advance, 8);
  EXPECT_EQ(Face->Advance(U'i'), Advance);
  // The text is 17 bytes but 14 letters: 12 of ASCII, then one of two bytes and one of three. A
  // width counted by bytes would come to 17 advances instead of 14.
  const std::string Text = "Zelmor 0123 \xC3\xA9\xE2\x82\xAC";  // é and the euro sign
  int Sum = 0;
  for (char32_t C : std::u32string(U"Zelmor 0123 \u00E9\u20AC")) Sum += Face->Advance(C);
  EXPECT_EQ(Face->TextWidth(Text), Sum);
  EXPECT_EQ(Sum, 14 * Advance);
}

INSTANTIATE_TEST_SUITE_P(Faces, FixedPitchFace,
                         ::testing::Values("Liberation Mono", "Courier New"));

TEST(FontFace, PositiveHeightIsTheCellHeight) {
  for (int Cell : {12, 20, 33})
    EXPECT_EQ(CreateFontFace(Font("Liberation Mono", Cell))->Height(), Cell) << Cell;
}

TEST(FontFace, ProportionalFaceIsDrawnAsWholeStrings) {
  const auto Face = CreateFontFace(Font("Liberation Sans", -16));
  EXPECT_FALSE(Face->LettersSideBySide());
  EXPECT_LT(Face->Advance(U'i'), Face->Advance(U'M'));
  // An underline runs on between letters, so even a fixed-pitch face loses its side-by-side
  // drawing once underlined.
  TLogFont Underlined = Font("Liberation Mono", -16);
  Underlined.Underline = true;
  EXPECT_FALSE(CreateFontFace(Underlined)->LettersSideBySide());
}

TEST(FontFace, LetterLightsPixelsInsideItsCellOnly) {
  const auto Face = CreateFontFace(Font("Liberation Mono", -16));
  const int Pad = 3;
  TBitmap32 Image(Face->Advance(U'W') + 2 * Pad, Face->Height() + 2 * Pad);
  Image.Fill(0x123456);
  // The image was filled with another colour first, so the zeros checked below in the top and
  // bottom rows show that the letter's background covers the padding too.
  Face->RenderLetter(U'W', Image, Pad, 0x000000, 0x00FF00);
  EXPECT_GT(LitPixels(Image, 0x000000), 20);
  for (int X = 0; X < Image.Width(); ++X) {
    EXPECT_EQ(Image.Pixel(X, 0), 0u) << X;
    EXPECT_EQ(Image.Pixel(X, Image.Height() - 1), 0u) << X;
  }
  // Coverage goes to green alone, never to the other channels.
  for (int Y = 0; Y < Image.Height(); ++Y)
    for (int X = 0; X < Image.Width(); ++X) ASSERT_EQ(Image.Pixel(X, Y) & 0xFF00FF, 0u);
  // The image still holds the W; a space must wipe it, or a reused image would keep the previous
  // letter.
  Face->RenderLetter(U' ', Image, Pad, 0x000000, 0x00FF00);
  EXPECT_EQ(LitPixels(Image, 0x000000), 0);
}

TEST(FontFace, PaintTextFillsItsCellAndLeavesExcludedAreasAlone) {
  const auto Face = CreateFontFace(Font("Liberation Mono", -16));
  const int Width = Face->TextWidth("MMMM");
  TBitmap32 B(Width + 20, Face->Height() + 10);
  B.Fill(0x808080);
  // The hole covers the right half of the text over the bitmap's full height, which leaves two of
  // the four letters to be drawn.
  const TRect Hole{10 + Width / 2, 0, 10 + Width, B.Height()};
  Face->PaintText(B, {Hole}, 10, 5, "MMMM", RGB(255, 255, 255), true, RGB(0, 0, 255));
  int Blue = 0, White = 0;
  for (int Y = 0; Y < B.Height(); ++Y)
    for (int X = 0; X < B.Width(); ++X) {
      const uint32_t P = B.Pixel(X, Y) & 0xFFFFFF;
      const bool InCell = X >= 10 && X < 10 + Width && Y >= 5 && Y < 5 + Face->Height();
      if (!InCell || Hole.Contains(X, Y)) {
        ASSERT_EQ(P, 0x808080u) << X << "," << Y;
        continue;
      }
      // Blended edge pixels count as neither colour, so only pure background and pure text are
      // weighed against each other.
      Blue += P == 0x0000FF;
      White += P == 0xFFFFFF;
    }
  EXPECT_GT(Blue, White);
  EXPECT_GT(White, 10);
}

TEST(FontFace, ScreenResolutionIsSane) {
  EXPECT_GE(ScreenLogPixelsY(), 72);
  EXPECT_LE(ScreenLogPixelsY(), 480);
}

}  // namespace
}  // namespace platform::backend
