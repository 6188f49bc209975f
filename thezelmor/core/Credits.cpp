/*
 * Turns credit text into its stored bytes and back. EncodeStream permutes bits, chains, adds the
 * step and masks with the key; DecodeStream undoes this in reverse order, so a change to one needs
 * its mirror in the other.
 */
#include "thezelmor/core/Credits.h"

#include <algorithm>

namespace thezelmor {

namespace {

// Bit I of a scrambled byte goes to bit UNSCRAMBLE_TO[I]; no bit stays.
constexpr std::array<int, 8> UNSCRAMBLE_TO = {5, 2, 7, 0, 3, 6, 1, 4};

}  // namespace

uint8_t UnScrambleBits(uint8_t Byte) {
  uint8_t Result = 0;
  for (int I = 0; I < 8; ++I)
    if (Byte & (1u << I)) Result |= uint8_t(1u << UNSCRAMBLE_TO[I]);
  return Result;
}

// Reads the table the other way round: 0x20 becomes 0x01, which UnScrambleBits turns back into
// 0x20.
uint8_t ScrambleBits(uint8_t Byte) {
  uint8_t Result = 0;
  for (int I = 0; I < 8; ++I)
    if (Byte & (1u << UNSCRAMBLE_TO[I])) Result |= uint8_t(1u << I);
  return Result;
}

uint32_t ByteSum(std::string_view Text) {
  uint32_t Sum = 0;
  for (const char C : Text) Sum += uint8_t(C);
  return Sum;
}

TDecoded DecodeStream(std::span<const uint8_t> Copy, int Count, uint32_t ExpectedSum, uint8_t Key) {
  TDecoded Result;
  // A negative Count is raised to 0 first, as the cast would make it huge.
  const size_t N = std::min(Copy.size(), size_t(std::max(Count, 0)));
  uint8_t Previous = 0;
  for (size_t I = 0; I < N; ++I) {
    // Wraps modulo 256 as in EncodeStream, so positions from 37 on, where the step passes 255,
    // still match.
    uint8_t T = uint8_t((Copy[I] ^ Key) - I * CREDIT_STEP);
    T ^= Previous;
    Previous = Copy[I];
    Result.Text += char(UnScrambleBits(T));
  }
  Result.Status = ByteSum(Result.Text) == ExpectedSum ? 0 : -1;
  return Result;
}

std::vector<uint8_t> EncodeStream(std::string_view Text, uint8_t Key) {
  std::vector<uint8_t> Copy;
  uint8_t Previous = 0;
  for (size_t I = 0; I < Text.size(); ++I) {
    const uint8_t C =
        uint8_t(((ScrambleBits(uint8_t(Text[I])) ^ Previous) + I * CREDIT_STEP) ^ Key);
    Copy.push_back(C);
    Previous = C;
  }
  return Copy;
}

}  // namespace thezelmor
