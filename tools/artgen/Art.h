#pragma once

#include <QImage>
#include <QList>
#include <QRgb>

namespace artgen {

// The palette holds pure black at index 0 (the transparent colour when drawn) and seven ramps
// that each run from just above black to a full colour: six greens of rising brightness, one
// per glyph style, and a grey that ends in white for the halo disc. Every image quantises its
// pixels onto one of these ramps, so all five files share the one table.
enum TRamp { rpLevel0, rpLevel1, rpLevel2, rpLevel3, rpLevel4, rpLevel5, rpGrey, rpCount };

constexpr int GREEN_STEPS = 36;
constexpr int GREY_STEPS = 39;

QList<QRgb> Palette();

// The palette index of intensity V (0 to 1) on a ramp; intensities that round to zero give 0.
uchar PaletteIndex(TRamp Ramp, double V);

struct TArtwork {
  QImage Glyph;
  QImage Alpha;
  QImage SysFail;
  QImage Num;
  QImage Circle;
};

// Renders the five images as 8-bit indexed images over the palette. Needs a QGuiApplication
// for the fonts.
TArtwork RenderArtwork();

}  // namespace artgen
