#pragma once
// The glyph sheet and the five-band glyph atlas coloured from it.
//
// The sheet is a 200 x 200 grey picture of 10 x 10 cells of 20 x 20 pixels:
// cells 0 to 54 the rain glyphs, cells 60 to 69 the letters of "THE ZELMOR".
// The atlas is five copies of it stacked downwards, each coloured for one
// role: band 0 the highlight (the falling head, the title letters), band 1
// the code colour, bands 2 to 4 the afterglow steps from code colour toward
// the highlight.
#include "platform/Bitmap.h"

namespace thezelmor {

constexpr int ATLAS_CELL_SIZE = 20;
constexpr int GLYPH_SHEET_SIZE = 200;
constexpr int ATLAS_BAND_COUNT = 5;
constexpr int ATLAS_BAND_HEIGHT = GLYPH_SHEET_SIZE;
constexpr int RAIN_GLYPH_COUNT = 55;
constexpr int FIRST_TITLE_GLYPH = 60;

constexpr const char* GLYPH_SHEET_RESOURCE = ":/thezelmor/glyphsheet.bmp";

// One colour as three channel values 0..255.
struct TChannels {
  int Red = 0, Green = 0, Blue = 0;
};

// Loads the sheet embedded in the program; false when it is not there.
bool LoadGlyphSheet(platform::TBitmap32& Sheet);

// The atlas: as wide as the sheet and five bands of 200 rows. Bands 1 to 4
// are derived from the sheet's values before band 0 is recoloured in place.
platform::TBitmap32 BuildGlyphAtlas(const platform::TBitmap32& Sheet, TChannels Tint,
                                    TChannels Highlight);

// The colour a channel of Tint is mixed toward Highlight in the afterglow
// bands: Tenths is 3, 7 or 9, and the step is whole tenths rounded toward
// zero.
constexpr int MixChannel(int Tint, int Highlight, int Tenths) {
  return Tint + Tenths * ((Highlight - Tint) / 10);
}

}  // namespace thezelmor
