/*
 * Holds the strokes of 48 symbols as short text paths and turns them into QPainterPath objects. A
 * caller fetches an entry by its index and hands it to the path builder, which splits the text at
 * spaces and sends each coordinate pair through one helper that mirrors and shifts it. The table
 * is constant and no other state is shared, so calls may come in any order. Malformed text shows
 * up as an exception with the symbol's name when its path is built, not at start-up.
 */
#include "Shapes.h"

#include <QString>
#include <QStringList>
#include <stdexcept>

namespace artgen {

namespace {

// Katakana-like signs first, then the digits. The strokes are deliberately plain: at 12 x 16
// pixels a sign reads by its outline, and straight horizontal and vertical strokes on pixel
// centres stay sharp after anti-aliasing.
const TShape SHAPES[NB_SHAPE] = {
    {"a", "M0,1 L9,1 L7,5 M5,3 L5,7 Q4.5,11 1,13", true},
    {"i", "M8,0 Q6,5 0,8 M5,5 L5,13", false},
    {"u", "M4,0 L4,2 M0,3 L0,6 M0,3 L9,3 L9,6 Q8.5,11 3,13", true},
    {"e", "M1,2 L8,2 M4,2 L4,12 M0,12 L9,12", false},
    {"o", "M0,4 L9,4 M6,0 L6,13 L4,12 M6,4 Q4,9 0,12", false},
    {"ka", "M0,4 L9,4 L9,9 Q9,13 6,12 M4,0 L4,5 Q3.5,10 0,13", true},
    {"ki", "M1,3 L8,3 M0,7 L9,7 M4,0 L4,13", false},
    {"ke", "M3,0 Q2,4 0,6 M2,3 L9,3 M6,3 Q6,9 2,13", true},
    {"sa", "M0,4 L9,4 M2,0 L2,7 M7,0 L7,7 Q6.5,11 3,13", false},
    {"shi", "M1,1 L3,3 M0,5 L2,7 M1,12 Q6,10 9,4", true},
    {"su", "M1,1 L8,1 Q6,8 0,13 M5,7 L9,12", false},
    {"se", "M0,5 L9,5 L6,8 M3,0 L3,11 L9,11", false},
    {"ta", "M4,0 Q3,3 0,6 M3,2 L9,2 Q8,9 2,13 M2,6 L7,8", false},
    {"chi", "M8,0 L2,2 M0,5 L9,5 M5,2 L5,9 Q4.5,12 2,13", false},
    {"tsu", "M0,2 L1,5 M3,1 L4,4 M9,1 Q8,9 2,13", true},
    {"te", "M1,1 L8,1 M0,5 L9,5 M5,5 L5,9 Q4.5,12 2,13", false},
    {"to", "M3,0 L3,13 M3,5 L8,8", false},
    {"na", "M0,4 L9,4 M5,0 L5,8 Q4.5,12 1,13", true},
    {"ni", "M1,3 L8,3 M0,11 L9,11", false},
    {"nu", "M1,1 L8,1 Q6,9 0,13 M2,5 L9,12", true},
    {"ne", "M4,0 L4,2 M1,2 L8,2 L1,9 M5,6 L5,13 M6,8 L9,11", false},
    {"ha", "M3,3 L0,11 M6,3 L9,11", false},
    {"hi", "M1,0 L1,12 L9,12 M1,6 L8,4", true},
    {"ho", "M0,4 L9,4 M5,0 L5,13 L3,12 M2,7 L0,11 M7,7 L9,11", false},
    {"ma", "M0,2 L9,2 L4,8 M3,6 L7,11", false},
    {"mi", "M1,1 L7,3 M2,5 L7,7 M0,9 L8,12", false},
    {"me", "M8,0 Q6,8 0,13 M1,4 L9,11", false},
    {"mo", "M1,2 L8,2 M0,6 L9,6 M4,2 L4,11 L9,11", true},
    {"ya", "M0,4 L9,4 L6,8 M3,0 L3,13", false},
    {"yu", "M1,3 L7,3 L7,11 M0,11 L9,11", false},
    {"yo", "M1,1 L8,1 L8,12 L1,12 M1,6 L8,6", false},
    {"ra", "M1,1 L8,1 M0,4 L9,4 Q8,10 2,13", true},
    {"ri", "M2,1 L2,8 M7,0 L7,7 Q6.5,11 3,13", true},
    {"ru", "M3,1 L3,7 Q2.5,11 0,13 M6,0 L6,12 L9,9", false},
    {"re", "M2,0 L2,12 L9,7", true},
    {"wi", "M0,3 L9,3 M0,9 L9,9 M6,0 L6,13 M2,3 L2,9", false},
    {"wa", "M1,2 L1,5 M1,2 L9,2 Q8,9 3,13", false},
    {"wo", "M0,1 L9,1 Q8,9 2,13 M1,6 L8,6", true},
    {"0", "M2,1 L7,1 L8,2 L8,11 L7,12 L2,12 L1,11 L1,2 Z", false},
    {"1", "M2,3 L5,1 L5,12 M2,12 L8,12", false},
    {"2", "M1,2 L2,1 L7,1 L8,2 L8,5 L1,11 L1,12 L8,12", false},
    {"3", "M1,1 L8,1 L4,5 L7,5 L8,6 L8,11 L7,12 L2,12 L1,11", true},
    {"4", "M6,12 L6,1 L1,9 L8,9", false},
    {"5", "M8,1 L1,1 L1,6 L7,6 L8,7 L8,11 L7,12 L1,12", false},
    {"6", "M7,1 L3,1 L1,3 L1,11 L2,12 L7,12 L8,11 L8,7 L7,6 L1,6", false},
    {"7", "M1,1 L8,1 L8,3 L4,12", true},
    {"8",
     "M2,1 L7,1 L8,2 L8,5 L7,6 L2,6 L1,7 L1,11 L2,12 L7,12 L8,11 L8,7 L7,6 M2,6 L1,5 L1,2 L2,1",
     false},
    {"9", "M2,12 L6,12 L8,10 L8,2 L7,1 L2,1 L1,2 L1,5 L2,6 L8,6", false},
};

// Mirroring takes x away from this right edge, so 0 and 9 change places and the result stays on
// the grid.
constexpr double GRID_MAX_X = 9.0;

// Turns "x,y" into a point in cell pixels. In the mirrored "a" the text "7,5" becomes x 9 - 7 = 2
// and y 5, which gives the point (3.5, 6.5).
QPointF ParsePoint(const QString& Text, const TShape& Shape) {
  const QStringList Parts = Text.split(',');
  bool OkX = false;
  bool OkY = false;
  double X = Parts.value(0).toDouble(&OkX);
  const double Y = Parts.value(1).toDouble(&OkY);
  if (Parts.size() != 2 || !OkX || !OkY)
    throw std::runtime_error(std::string("bad point in shape ") + Shape.Name);
  // The flip has to come before the shift, because GRID_MAX_X is measured on the grid and not in
  // cell pixels.
  if (Shape.Mirrored) X = GRID_MAX_X - X;
  // Grid point 0 is the centre of pixel 1.
  return {X + 1.5, Y + 1.5};
}

}  // namespace

// Index must lie from 0 to NB_SHAPE - 1 and is used as it comes. The signs take 0 to 37, so digit
// 0 is at 38 and digit 9 at 47.
const TShape& Shape(int Index) {
  return SHAPES[Index];
}

QPainterPath ShapePath(const TShape& Shape) {
  const QStringList Tokens = QString::fromLatin1(Shape.Path).split(' ', Qt::SkipEmptyParts);
  QPainterPath Path;
  for (qsizetype I = 0; I < Tokens.size(); ++I) {
    const QString& Token = Tokens[I];
    const QChar Command = Token.at(0);
    if (Command == 'Z') {
      Path.closeSubpath();
    } else if (Command == 'M') {
      Path.moveTo(ParsePoint(Token.mid(1), Shape));
    } else if (Command == 'L') {
      Path.lineTo(ParsePoint(Token.mid(1), Shape));
    } else if (Command == 'Q' && I + 1 < Tokens.size()) {
      const QPointF Control = ParsePoint(Token.mid(1), Shape);
      Path.quadTo(Control, ParsePoint(Tokens[++I], Shape));
    } else {
      // A Q without a following token also ends here.
      throw std::runtime_error(std::string("bad command in shape ") + Shape.Name);
    }
  }
  return Path;
}

}  // namespace artgen
