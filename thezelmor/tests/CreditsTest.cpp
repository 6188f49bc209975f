/*
 * Checks the coding that hides the credit lines: the bit scrambling, the stream built on it, and
 * the stored lines themselves. Decoding takes the bytes, the expected length, the sum of the plain
 * text's bytes and a key, and reports status 0 when the sum agrees and -1 when it does not.
 */
#include <gtest/gtest.h>

#include <bitset>

#include "thezelmor/core/Credits.h"

namespace thezelmor {
namespace {

TEST(ScrambleBits, MovesEveryBitElsewhereAndBack) {
  for (int Bit = 0; Bit < 8; ++Bit) {
    // A single set bit must come out as a single bit in another place, so the scrambling only
    // moves bits and leaves none where it was.
    const uint8_t Moved = UnScrambleBits(uint8_t(1u << Bit));
    EXPECT_EQ(std::bitset<8>(Moved).count(), 1u) << Bit;
    EXPECT_NE(Moved, 1u << Bit) << Bit;
  }
  // Covering all 256 values shows that no two bytes scramble to the same one.
  for (int B = 0; B < 256; ++B) EXPECT_EQ(UnScrambleBits(ScrambleBits(uint8_t(B))), B);
}

TEST(DecodeStream, GivesBackWhatWasEncoded) {
  std::string AllBytes;
  // The counter is an int because an 8-bit unsigned one would never fall below zero. The text
  // includes the NUL byte.
  for (int B = 255; B >= 0; --B) AllBytes += char(B);
  for (const std::string& Text : {std::string("The Zelmor"), std::string(), AllBytes})
    for (const uint8_t Key : {0x00, 0x5A, 0xFF}) {
      SCOPED_TRACE(int(Key));
      const std::vector<uint8_t> Copy = EncodeStream(Text, Key);
      ASSERT_EQ(Copy.size(), Text.size());
      const TDecoded D = DecodeStream(Copy, int(Text.size()), ByteSum(Text), Key);
      EXPECT_EQ(D.Status, 0);
      EXPECT_EQ(D.Text, Text);
    }
}

TEST(DecodeStream, DamagedCopyReportsMinusOne) {
  const std::string Text = "https://example.org/thezelmor";
  std::vector<uint8_t> Copy = EncodeStream(Text, 0x2B);
  // The last byte feeds only the last character, so changing it always
  // changes the sum.
  Copy.back() ^= 0x10;
  // The text is still decoded when the sum is wrong, so a caller has to look at Status before
  // using it.
  const TDecoded D = DecodeStream(Copy, int(Text.size()), ByteSum(Text), 0x2B);
  EXPECT_EQ(D.Status, -1);
  EXPECT_NE(D.Text, Text);
  // The wrong key, too.
  EXPECT_EQ(DecodeStream(EncodeStream(Text, 1), int(Text.size()), ByteSum(Text), 2).Status, -1);
}

TEST(DecodeStream, CopyShorterThanItsCountDecodesWhatItHolds) {
  const std::vector<uint8_t> Copy = EncodeStream("abc", 7);
  // The count says 10 but the copy holds 3 bytes, so decoding must stop at the end of the copy.
  const TDecoded D = DecodeStream(Copy, 10, ByteSum("abc"), 7);
  EXPECT_EQ(D.Text, "abc");
  EXPECT_EQ(D.Status, 0);
}

TEST(StoredLines, BothCopiesOfEveryLineAreIntactAndAgree) {
  // Indexed by TCreditLine, so a new credit line needs its length added here.
  const int Lengths[] = {13, 17, 28, 29, 29};
  for (int L = 0; L < CREDIT_LINE_COUNT; ++L) {
    SCOPED_TRACE(L);
    const TDecoded First = DecodeStoredLine(TCreditLine(L), 0);
    const TDecoded Second = DecodeStoredLine(TCreditLine(L), 1);
    EXPECT_EQ(First.Status, 0);
    EXPECT_EQ(Second.Status, 0);
    EXPECT_EQ(First.Text, Second.Text);
    EXPECT_EQ(int(First.Text.size()), Lengths[L]);
    // The copies are stored under different keys, so their bytes differ.
    const TStoredLine& Stored = STORED_LINES[size_t(L)];
    EXPECT_FALSE(std::equal(Stored.Copies[0].Bytes.begin(), Stored.Copies[0].Bytes.end(),
                            Stored.Copies[1].Bytes.begin()));
  }
  EXPECT_EQ(DecodeStoredLine(clLinkLine, 0).Text, "TheZelmor user guide and help");
  // The note is true of both builds, with the toolkit and without.
  EXPECT_EQ(DecodeStoredLine(clNoteLine1, 1).Text, "Digital rain written in C++.");
}

}  // namespace
}  // namespace thezelmor
