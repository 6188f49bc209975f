#pragma once
// The credit lines of the About box are kept only in a scrambled form: each
// byte is chained to the stored byte before it, shifted by a step that grows
// along the line, masked with a key of its copy and has its bits permuted.
// A byte sum per line tells an intact copy from a damaged one.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace thezelmor {

// The step added per character position.
constexpr uint8_t CREDIT_STEP = 7;

// Moves each of the eight bits to another fixed position, and back.
uint8_t UnScrambleBits(uint8_t Byte);
uint8_t ScrambleBits(uint8_t Byte);

struct TDecoded {
  std::string Text;
  // 0 when the text is intact, -1 when its byte sum differs.
  int Status = -1;
};

// The first Count bytes of Copy unscrambled with Key, checked against the
// expected sum of the text's bytes. A copy shorter than Count decodes what
// it holds.
TDecoded DecodeStream(std::span<const uint8_t> Copy, int Count, uint32_t ExpectedSum, uint8_t Key);
// The stored form of Text under Key: DecodeStream gives Text back.
std::vector<uint8_t> EncodeStream(std::string_view Text, uint8_t Key);
// The sum of the text's bytes as unsigned values.
uint32_t ByteSum(std::string_view Text);

// One stored copy of a line, with its own key.
struct TStoredCopy {
  uint8_t Key = 0;
  std::span<const uint8_t> Bytes;
};

// A line: its length, the sum shared by its copies, and two copies.
struct TStoredLine {
  int Count = 0;
  uint32_t Sum = 0;
  std::array<TStoredCopy, 2> Copies;
};

// The five scrambled lines of the About box, in the order credit line 1,
// credit line 2, note line 1, note line 2, link line.
enum TCreditLine { clCreditLine1, clCreditLine2, clNoteLine1, clNoteLine2, clLinkLine };
constexpr int CREDIT_LINE_COUNT = 5;
extern const std::array<TStoredLine, CREDIT_LINE_COUNT> STORED_LINES;

// A stored line decoded from copy 0 or 1.
inline TDecoded DecodeStoredLine(TCreditLine Line, int Copy) {
  const TStoredLine& Stored = STORED_LINES[size_t(Line)];
  const TStoredCopy& Chosen = Stored.Copies[size_t(Copy)];
  return DecodeStream(Chosen.Bytes, Stored.Count, Stored.Sum, Chosen.Key);
}

}  // namespace thezelmor
