// The pixel checks of the tests; the backend saves the pictures (SavePng).
#include "platform/testing/PixelCompare.h"

#include <cstdio>
#include <filesystem>
#include <iomanip>
#include <sstream>

namespace platform::testkit {

namespace {

// The wanted picture at a quarter of its brightness, differing pixels red.
TBitmap32 DifferencePicture(const TBitmap32& Got, const TBitmap32& Want) {
  TBitmap32 Diff(Want.Width(), Want.Height());
  for (int Y = 0; Y < Want.Height(); ++Y)
    for (int X = 0; X < Want.Width(); ++X) {
      const uint32_t W = Want.Pixel(X, Y);
      // The bounds are tested first, so Got is read only where it has a pixel; wanted pixels
      // beyond its edge count as differing.
      const bool Differs = X >= Got.Width() || Y >= Got.Height() || Got.Pixel(X, Y) != W;
      // The mask drops the bits that the shift moves from one channel into the next: 0xFF8040
      // becomes 0x3FE010, then 0x3F2010.
      Diff.SetPixel(X, Y, Differs ? RGBPixel(255, 0, 0) : (W >> 2) & 0x3F3F3F);
    }
  return Diff;
}

// Pads to six digits, so 0xFF reads 0x0000ff.
std::string Hex(uint32_t Pixel) {
  std::ostringstream S;
  S << "0x" << std::hex << std::setw(6) << std::setfill('0') << Pixel;
  return S.str();
}

// Saves the three pictures; the folder, or why not.
std::string SaveEvidence(const TBitmap32& Got, const TBitmap32& Want, const std::string& Name) {
  // Name alone tells the folders apart, so a later failure under the same name replaces the
  // earlier pictures.
  const std::string Folder = ::testing::TempDir() + "pixels/" + Name + "/";
  std::error_code Error;
  std::filesystem::create_directories(Folder, Error);
  if (Error) return "(could not make " + Folder + ")";
  const bool Saved = SavePng(Got, Folder + "got.png") && SavePng(Want, Folder + "want.png") &&
                     SavePng(DifferencePicture(Got, Want), Folder + "diff.png");
  return Saved ? Folder : "(could not save the pictures in " + Folder + ")";
}

}  // namespace

void SavePicture(const TBitmap32& Bitmap, const std::string& FileName) {
  const std::string Path = ::testing::TempDir() + FileName;
  // A failed assertion returns from this function only, before the path is printed; the calling
  // test goes on, marked as failed.
  ASSERT_TRUE(SavePng(Bitmap, Path)) << "cannot write " << Path;
  std::printf("picture: %s\n", Path.c_str());
}

::testing::AssertionResult SamePixels(const TBitmap32& Got, const TBitmap32& Want,
                                      const std::string& Name) {
  // Equal sizes are settled first, as the loops below read both bitmaps by the wanted one's
  // bounds.
  if (Got.Width() != Want.Width() || Got.Height() != Want.Height())
    return ::testing::AssertionFailure()
           << "got " << Got.Width() << " x " << Got.Height() << " pixels, want " << Want.Width()
           << " x " << Want.Height() << "; pictures in " << SaveEvidence(Got, Want, Name);
  int64_t Differing = 0;
  int FirstX = -1, FirstY = -1;
  for (int Y = 0; Y < Want.Height(); ++Y)
    for (int X = 0; X < Want.Width(); ++X)
      if (Got.Pixel(X, Y) != Want.Pixel(X, Y) && Differing++ == 0) {
        // The count rises only at a differing pixel and was 0 just before the first, so this keeps
        // the topmost one, leftmost in its row.
        FirstX = X;
        FirstY = Y;
      }
  if (Differing == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << Differing << " pixels differ, the first at (" << FirstX << ", " << FirstY << "): got "
         << Hex(Got.Pixel(FirstX, FirstY)) << ", want " << Hex(Want.Pixel(FirstX, FirstY))
         << "; pictures in " << SaveEvidence(Got, Want, Name);
}

}  // namespace platform::testkit
