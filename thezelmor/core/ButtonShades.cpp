/*
 * Converts the face colour to HSL and back, so a lightness of 0.5 gives shades at 0.75 and 0.33.
 */
#include "thezelmor/core/ButtonShades.h"

#include "thezelmor/core/Helpers.h"

namespace thezelmor {

TButtonShades ButtonShades(platform::TColorRef Face) {
  const THSL Hsl = ColourToHSL(Face);
  return {HSLToRGB(Hsl.Hue, Hsl.Saturation, (Hsl.Lightness + 1) / 2).Colour,
          HSLToRGB(Hsl.Hue, Hsl.Saturation, Hsl.Lightness * 0.66).Colour};
}

}  // namespace thezelmor
