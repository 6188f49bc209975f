/*
 * Compares what was built into the test program with the files in the source tree, which must
 * therefore be present when the tests run. Raw bytes are looked up by type and name, while a
 * picture is loaded once by file path and once by a path starting with ":/". Lookups of absent
 * entries must fail.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/Bitmap.h"
#include "platform/Shell.h"
#include "platform/testing/PixelCompare.h"

namespace platform {
namespace {

std::string FileBytes(const std::string& Path) {
  // Binary mode keeps Windows from turning CR LF into LF, which would make equal contents differ.
  std::ifstream In(Path, std::ios::binary);
  std::ostringstream Out;
  Out << In.rdbuf();
  return Out.str();
}

TEST(ProgramResources, HoldTheBytesTheProgramWasBuiltWith) {
  const auto Bytes = ProgramResource("DATA", "TESTBYTES");
  ASSERT_TRUE(Bytes.has_value());
  EXPECT_EQ(*Bytes, FileBytes(SOURCE_DIR "/LICENSE"));
  // Names are found whatever their case, as the system finds them.
  EXPECT_EQ(ProgramResource("data", "testbytes"), Bytes);
  EXPECT_FALSE(ProgramResource("DATA", "MISSING").has_value());
  EXPECT_FALSE(ProgramResource("NOTYPE", "TESTBYTES").has_value());
}

TEST(ProgramResources, APictureLoadsFromTheProgramAsFromItsFile) {
  TBitmap32 FromFile, FromProgram, Missing;
  ASSERT_TRUE(LoadBitmap(SOURCE_DIR "/zelmor/assets/circle.bmp", FromFile));
  ASSERT_TRUE(LoadBitmap(":/test/circle.bmp", FromProgram));
  EXPECT_TRUE(testkit::SamePixels(FromProgram, FromFile, "resource-circle"));
  EXPECT_FALSE(LoadBitmap(":/test/none.bmp", Missing));
}

}  // namespace
}  // namespace platform
