#pragma once
// The two shades a colour button draws its frame with, derived from its face
// colour by changing the lightness alone.
#include "platform/DeviceContext.h"

namespace thezelmor {

struct TButtonShades {
  platform::TColorRef LightColour = 0;
  platform::TColorRef DarkColour = 0;
};

// The light shade lies halfway between the face's lightness and white; the
// dark one has two thirds of the face's lightness.
TButtonShades ButtonShades(platform::TColorRef Face);

}  // namespace thezelmor
