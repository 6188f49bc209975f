#pragma once

#include <QPainterPath>

namespace sheetgen {

// One rain sign: a stroke path on a grid of 12 x 16 points, x from 0 to 11 and y from 0 to 15,
// whose integer points fall on the pixel centres of columns 2 to 13 and rows 2 to 17 of a
// 20 x 20 cell. The strokes and their blur stay inside the cell's left 16 columns.
struct TSign {
  const char* Name;
  const char* Path;
  bool Mirrored;
};

constexpr int NB_SIGN = 55;

const TSign& Sign(int Index);

// Parses the commands "M x,y", "L x,y", "Q cx,cy x,y" and "Z" into cell pixel coordinates,
// applying the mirror flag.
QPainterPath SignPath(const TSign& Sign);

}  // namespace sheetgen
