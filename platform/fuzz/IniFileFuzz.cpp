// Feeds arbitrary bytes to the profile reader and writers and stops at the
// first broken property. The last three input bytes give the lengths of a
// value, a key and a section name taken from the bytes before them; what is
// left is the file image.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/IniFile.h"
#include "platform/fuzz/IniFileProperties.h"

namespace {

std::string_view TakeTail(std::string_view& Input, size_t Length) {
  Length = Length < Input.size() ? Length : Input.size();
  const std::string_view Tail = Input.substr(Input.size() - Length);
  Input.remove_suffix(Length);
  return Tail;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  std::string_view Input(reinterpret_cast<const char*>(Data), Size);
  std::string_view Section = "s";
  std::string_view Key = "k";
  std::string_view Value = "v";
  if (Input.size() >= 3) {
    const auto SectionLength = static_cast<unsigned char>(Input[Input.size() - 3]) % 16u;
    const auto KeyLength = static_cast<unsigned char>(Input[Input.size() - 2]) % 16u;
    const auto ValueLength = static_cast<unsigned char>(Input[Input.size() - 1]);
    Input.remove_suffix(3);
    Value = TakeTail(Input, ValueLength);
    Key = TakeTail(Input, KeyLength);
    Section = TakeTail(Input, SectionLength);
  }
  std::string Failure = platform::CheckUtf16RoundTrip(Input);
  if (Failure.empty()) Failure = platform::CheckIniProperties(Input, Section, Key, Value);
  if (!Failure.empty()) {
    std::fprintf(stderr, "broken property: %s\n", Failure.c_str());
    std::abort();
  }
  return 0;
}
