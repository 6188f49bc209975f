/*
 * Tests for UTF-8 first, so only bytes failing that reach the backend's conversion.
 */
#include "platform/Text.h"

#include "platform/Backend.h"
#include "platform/Utf.h"

namespace platform {

std::string ShownText(std::string_view Bytes) {
  if (IsUtf8(Bytes)) return std::string(Bytes);
  return backend::SystemCodePageToUtf8(Bytes);
}

}  // namespace platform
