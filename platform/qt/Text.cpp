// Linux has no 8-bit code page of its own: text that is no UTF-8 came from
// Windows, most likely in its western code page.
#include "platform/Backend.h"
#include "platform/Utf.h"

namespace platform::backend {

std::string SystemCodePageToUtf8(std::string_view Bytes) {
  return Windows1252ToUtf8(Bytes);
}

}  // namespace platform::backend
