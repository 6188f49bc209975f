#pragma once
// The opening wipe: a black disc grows from the centre of every render window
// over whatever the window showed when it appeared. It is made of rings 3
// pixels apart drawn with a 4-pixel pen, so they overlap into a solid disc.
// The operations are those of TRainState (StartWipe, StepWipe, EndWipe).
#include "thezelmor/core/Rain.h"

namespace thezelmor {

constexpr int WIPE_PEN_WIDTH = 4;
constexpr int WIPE_RING_SPACING = 3;

// The number of rings a window of the given client size takes.
int WipeRingCount(int ClientWidth, int ClientHeight);

}  // namespace thezelmor
