#pragma once
// Pixel checks for tests: a comparison that shows its pictures when it fails,
// and pictures saved to look at.
#include <gtest/gtest.h>

#include <string>

#include "platform/Bitmap.h"

namespace platform::testkit {

// Saves Bitmap as a PNG file; false when it cannot be written.
bool SavePng(const TBitmap32& Bitmap, const std::string& Path);

// Saves Bitmap as FileName in the tests' temporary folder and prints where,
// for a person to look at.
void SavePicture(const TBitmap32& Bitmap, const std::string& FileName);

// Succeeds when both bitmaps have the same size and pixels. Otherwise the
// message gives how many pixels differ and the first one with both values,
// and names the folder (the tests' temporary folder, then "pixels/" and
// Name) that holds got.png, want.png and diff.png. The difference picture
// shows the wanted picture dimmed with each differing pixel in red.
::testing::AssertionResult SamePixels(const TBitmap32& Got, const TBitmap32& Want,
                                      const std::string& Name);

}  // namespace platform::testkit
