#pragma once
// What text the user sees for the bytes a program keeps. Settings files
// hold text as the bytes they were written with: UTF-8 from these programs,
// but a file written on Windows holds its system's 8-bit code page. Valid
// UTF-8 is shown as it stands; anything else is read in the system's 8-bit
// code page: the ANSI code page on Windows, Windows-1252 where there is
// none (Linux). The bytes themselves stay as they were: a control shows
// this text, and gives the bytes back while the user leaves it unchanged.
#include <string>
#include <string_view>

namespace platform {

// The text shown for Bytes, in UTF-8: Bytes unchanged when they are UTF-8,
// else Bytes read in the system's 8-bit code page.
std::string ShownText(std::string_view Bytes);

}  // namespace platform
