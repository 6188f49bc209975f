/*
 * Builds the atlas by copying the grey sheet into band 0 and colouring each band from there
 * through per-channel lookup tables. Since band 0 is the source for the others, it must keep its
 * grey values until they are done and is recoloured last.
 */
#include "thezelmor/core/GlyphAtlas.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace thezelmor {

namespace {

using TChannelMap = std::array<std::array<uint8_t, 256>, 3>;

// Red, green and blue as the bitmap keeps them.
constexpr std::array<int, 3> SHIFTS = {16, 8, 0};

// Dividing by 256 rounds down, so a factor of 255 reaches 254 at most, and a factor of 0 blanks
// the channel.
TChannelMap ScaleMap(TChannels C) {
  TChannelMap Map{};
  const std::array<int, 3> Factors = {C.Red, C.Green, C.Blue};
  for (int Channel = 0; Channel < 3; ++Channel)
    for (int S = 0; S < 256; ++S) Map[Channel][S] = uint8_t((S * Factors[Channel]) / 256);
  return Map;
}

// The highlight band saturates at the highlight colour, so its bright cores
// stay flat while its soft edges are lifted by half as much again.
TChannelMap HighlightMap(TChannels H) {
  TChannelMap Map{};
  const std::array<int, 3> Factors = {H.Red, H.Green, H.Blue};
  for (int Channel = 0; Channel < 3; ++Channel) {
    // With a factor of 200 the boost is 300, so sheet values from 171 up give the full 200.
    const int Boost = int(1.5 * Factors[Channel]);
    for (int S = 0; S < 256; ++S)
      Map[Channel][S] = uint8_t(std::min(Factors[Channel], (S * Boost) / 256));
  }
  return Map;
}

// The top byte of the result is left zero, whatever P held there.
uint32_t MapPixel(uint32_t P, const TChannelMap& Map) {
  uint32_t Out = 0;
  for (int Channel = 0; Channel < 3; ++Channel)
    Out |= uint32_t(Map[Channel][(P >> SHIFTS[Channel]) & 0xFF]) << SHIFTS[Channel];
  return Out;
}

// For band 0 source and target are the same row, which works because each pixel is read before it
// is overwritten.
void MapBand(platform::TBitmap32& Atlas, int Band, const TChannelMap& Map) {
  for (int Y = 0; Y < ATLAS_BAND_HEIGHT; ++Y) {
    const uint32_t* Source = Atlas.ScanLine(Y);
    uint32_t* Target = Atlas.ScanLine(Band * ATLAS_BAND_HEIGHT + Y);
    for (int X = 0; X < Atlas.Width(); ++X) Target[X] = MapPixel(Source[X], Map);
  }
}

}  // namespace

platform::TBitmap32 BuildGlyphAtlas(const platform::TBitmap32& Sheet, TChannels Tint,
                                    TChannels Highlight) {
  platform::TBitmap32 Atlas(Sheet.Width(), ATLAS_BAND_COUNT * ATLAS_BAND_HEIGHT);
  Atlas.Draw(0, 0, Sheet, {0, 0, Sheet.Width(), ATLAS_BAND_HEIGHT});
  MapBand(Atlas, 1, ScaleMap(Tint));
  constexpr std::array<int, 3> TENTHS = {3, 7, 9};
  for (int Band = 2; Band < ATLAS_BAND_COUNT; ++Band) {
    const int Tenths = TENTHS[Band - 2];
    // From 0 toward 255 a tenth is 25, so the three bands get 75, 175 and 225.
    const TChannels Mix = {MixChannel(Tint.Red, Highlight.Red, Tenths),
                           MixChannel(Tint.Green, Highlight.Green, Tenths),
                           MixChannel(Tint.Blue, Highlight.Blue, Tenths)};
    MapBand(Atlas, Band, ScaleMap(Mix));
  }
  MapBand(Atlas, 0, HighlightMap(Highlight));
  return Atlas;
}

bool LoadGlyphSheet(platform::TBitmap32& Sheet) {
  return platform::LoadBitmap(GLYPH_SHEET_RESOURCE, Sheet);
}

}  // namespace thezelmor
