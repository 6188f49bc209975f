#pragma once
// The falling text as the settings dialog shapes it: a run of printable
// characters centred between underscores on exactly one grid row.
#include <string>
#include <string_view>

#include "zelmor/core/Settings.h"

namespace zelmor {

// The number of grid columns the rain has for a resolution index on a screen
// of the given size; an index outside the table means the screen's own size.
inline int FallingTextWidth(int Resolution, int ScreenWidth, int ScreenHeight) {
  return SurfaceSizeFor(Resolution, ScreenWidth, ScreenHeight).Width / GLYPH_WIDTH;
}

// Strips the underscores around Text, turns every character that the glyph
// set cannot show into an underscore, and then cuts or centres the text on
// Width columns; the odd underscore of a centred text goes to the left. Text
// is UTF-8: a character of several bytes becomes one underscore.
inline std::string NormaliseFallingText(std::string_view Text, int Width) {
  while (!Text.empty() && Text.front() == '_') Text.remove_prefix(1);
  while (!Text.empty() && Text.back() == '_') Text.remove_suffix(1);

  std::string Result;
  Result.reserve(Text.size());
  for (const char C : Text) {
    const unsigned char Byte = static_cast<unsigned char>(C);
    // Continuation bytes belong to the character their lead byte started.
    if ((Byte & 0xC0) == 0x80) continue;
    Result += Byte >= 33 && Byte <= 126 ? C : '_';
  }

  if (Width < 0) Width = 0;
  if (int(Result.size()) > Width) {
    Result.resize(size_t(Width));
    return Result;
  }
  const int Side = (Width - int(Result.size())) / 2;
  Result = std::string(size_t(Side), '_') + Result + std::string(size_t(Side), '_');
  Result.insert(0, size_t(Width) - Result.size(), '_');
  return Result;
}

}  // namespace zelmor
