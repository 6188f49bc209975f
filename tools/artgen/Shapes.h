#pragma once

#include <QPainterPath>

namespace artgen {

// One symbol of the rain: a stroke path on a grid of 10 x 14 points, x from 0 to 9 and y
// from 0 to 13, whose integer points fall on pixel centres of the 12 x 16 cell (one pixel of
// margin on every side). Mirrored symbols are flipped left to right.
struct TShape {
  const char* Name;
  const char* Path;
  bool Mirrored;
};

constexpr int NB_SHAPE = 48;

const TShape& Shape(int Index);

// Parses a path of the commands "M x,y", "L x,y", "Q cx,cy x,y" and "Z" into cell pixel
// coordinates, applying the mirror flag.
QPainterPath ShapePath(const TShape& Shape);

}  // namespace artgen
