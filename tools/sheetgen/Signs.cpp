/*
 * Keeps 55 signs as text paths and converts them to QPainterPath objects for stroking. The lookup
 * returns a reference into the constant table, and the path builder walks through that entry's
 * tokens, passing each point to a helper that flips and offsets it. A sign's position in the table
 * matters beyond this code, because RenderSheet uses the same index for the cell and for the peak
 * brightness. Paths are parsed anew on each call, and text that doesn't parse raises an exception
 * naming the sign.
 */
#include "Signs.h"

#include <QString>
#include <QStringList>
#include <stdexcept>

namespace sheetgen {

namespace {

// Katakana-like signs, a few denser kanji-like ones, the digits and six plain signs. They are
// drawn as single strokes and blurred afterwards, so the outline matters more than detail.
const TSign SIGNS[NB_SIGN] = {
    {"ra", "M0,2 L11,2 L8,7 M6,5 L6,9 Q5,13 1,15", true},
    {"ri", "M10,0 Q7,6 0,9 M6,6 L6,15", false},
    {"ru", "M5,0 L5,3 M1,4 L1,7 M1,4 L11,4 L11,7 Q10,13 3,15", true},
    {"re", "M1,2 L10,2 M5,2 L5,14 M0,14 L11,14", false},
    {"ro", "M0,5 L11,5 M7,0 L7,15 L5,14 M7,5 Q4,11 0,14", false},
    {"ka", "M0,5 L11,5 L11,11 Q11,15 7,14 M5,0 L5,6 Q4,12 0,15", true},
    {"ki", "M1,4 L10,4 M0,9 L11,9 M5,0 L5,15", false},
    {"ku", "M4,0 Q3,4 0,7 M2,4 L11,4 M7,4 Q7,11 2,15", true},
    {"sa", "M0,5 L11,5 M3,0 L3,9 M8,0 L8,9 Q7,13 3,15", false},
    {"shi", "M1,1 L4,4 M0,6 L3,9 M1,15 Q7,12 11,5", true},
    {"su", "M1,1 L10,1 Q7,9 0,15 M6,9 L11,14", false},
    {"se", "M0,6 L11,6 L8,9 M4,0 L4,13 L11,13", false},
    {"ta", "M5,0 Q4,4 0,7 M4,2 L11,2 Q10,11 2,15 M3,7 L9,10", true},
    {"chi", "M10,0 L2,2 M0,6 L11,6 M6,2 L6,11 Q5,14 2,15", false},
    {"tsu", "M0,2 L1,6 M4,1 L5,5 M11,1 Q10,11 2,15", true},
    {"te", "M1,1 L10,1 M0,6 L11,6 M6,6 L6,11 Q5,14 2,15", false},
    {"to", "M4,0 L4,15 M4,6 L10,10", false},
    {"ni", "M1,4 L10,4 M1,13 L10,13", false},
    {"nu", "M1,1 L10,1 Q7,10 0,15 M2,6 L11,14", true},
    {"ha", "M4,2 L0,13 M7,2 L11,13", false},
    {"hi", "M1,0 L1,14 L11,14 M1,7 L10,5", true},
    {"ho", "M0,5 L11,5 M6,0 L6,15 L4,14 M3,8 L0,13 M8,8 L11,13", false},
    {"ma", "M0,2 L11,2 L5,9 M4,7 L9,13", false},
    {"mi", "M1,1 L8,3 M2,6 L9,8 M0,11 L10,14", true},
    {"me", "M10,0 Q7,9 0,15 M1,5 L11,13", false},
    {"mo", "M1,2 L10,2 M0,7 L11,7 M5,2 L5,13 L11,13", true},
    {"yu", "M1,3 L9,3 L9,13 M0,13 L11,13", false},
    {"yo", "M1,1 L10,1 L10,14 L1,14 M1,7 L10,7", false},
    {"wa", "M1,1 L10,1 M0,5 L11,5 Q10,12 2,15", true},
    {"wi", "M2,1 L2,9 M9,0 L9,8 Q8,13 3,15", true},
    {"wu", "M3,1 L3,8 Q2,13 0,15 M7,0 L7,14 L11,10", false},
    {"we", "M2,0 L2,14 L11,8", true},
    {"wo", "M1,1 L1,5 M1,1 L11,1 Q10,10 3,15", false},
    {"n", "M0,1 L11,1 Q10,11 2,15 M1,7 L10,7", true},
    {"tree", "M0,3 L11,3 M5,0 L5,15 M1,8 L10,8 M1,8 L1,15 M10,8 L10,15 M1,15 L10,15", false},
    {"field", "M1,1 L10,1 L10,15 L1,15 Z M1,8 L10,8 M5,1 L5,15", false},
    {"tall", "M5,0 L5,4 M0,4 L11,4 M5,4 Q3,11 0,15 M5,4 Q7,11 11,15", false},
    {"rice", "M0,7 L11,7 M5,0 L5,15 M1,2 L3,5 M10,2 L8,5", false},
    {"dry", "M1,3 L10,3 M5,0 L5,15 M0,9 L11,9", true},
    {"0", "M3,1 L8,1 L10,3 L10,12 L8,14 L3,14 L1,12 L1,3 Z", false},
    {"1", "M2,4 L6,1 L6,14 M2,14 L10,14", false},
    {"2", "M1,3 L3,1 L8,1 L10,3 L10,6 L1,13 L1,14 L10,14", false},
    {"3", "M1,1 L10,1 L5,6 L8,6 L10,8 L10,12 L8,14 L3,14 L1,12", true},
    {"4", "M8,14 L8,1 L1,10 L11,10", false},
    {"5", "M10,1 L2,1 L1,7 L8,7 L10,9 L10,12 L8,14 L1,14", false},
    {"6", "M9,1 L4,1 L1,4 L1,12 L3,14 L8,14 L10,12 L10,9 L8,7 L1,7", true},
    {"7", "M1,1 L10,1 L10,3 L4,14", false},
    {"8",
     "M3,1 L8,1 L10,3 L10,5 L8,7 L3,7 L1,9 L1,12 L3,14 L8,14 L10,12 L10,9 L8,7 M3,7 L1,5 L1,3 "
     "L3,1",
     false},
    {"9", "M2,14 L7,14 L10,11 L10,3 L8,1 L3,1 L1,3 L1,6 L3,8 L10,8", true},
    {"colon", "M5,4 L5,5 M5,10 L5,11", false},
    {"dot", "M5,7 L6,7", false},
    {"plus", "M1,7 L10,7 M5,2 L5,12", false},
    {"zed", "M1,1 L10,1 L1,14 L10,14", true},
    {"equals", "M1,5 L10,5 M1,10 L10,10", false},
    {"dash", "M0,7 L11,7", false},
};

// The mirror axis lies halfway, at 5.5, so column 0 swaps with 11 and column 5 with 6.
constexpr double GRID_MAX_X = 11.0;
// Grid point (0, 0) is the centre of pixel (2, 2).
constexpr double GRID_OFFSET = 2.5;

// Expects exactly two numbers with a comma between them. In the mirrored "ra" the text "8,7"
// becomes x 11 - 8 = 3 and y 7, and with the offset the point (5.5, 9.5).
QPointF ParsePoint(const QString& Text, const TSign& Sign) {
  const QStringList Parts = Text.split(',');
  bool OkX = false;
  bool OkY = false;
  double X = Parts.value(0).toDouble(&OkX);
  const double Y = Parts.value(1).toDouble(&OkY);
  if (Parts.size() != 2 || !OkX || !OkY)
    throw std::runtime_error(std::string("bad point in sign ") + Sign.Name);
  // Only x is flipped, and still in grid units. Flipping after the offset would move the sign
  // sideways in its cell.
  if (Sign.Mirrored) X = GRID_MAX_X - X;
  // The half in the offset puts whole grid numbers on pixel centres, where a straight stroke
  // covers the pixels on both sides of its line evenly.
  return {X + GRID_OFFSET, Y + GRID_OFFSET};
}

}  // namespace

// Index must lie from 0 to NB_SIGN - 1 and is not checked. Digits take 39 to 48 and the six plain
// signs 49 to 54. Moving an entry gives it another cell and another brightness.
const TSign& Sign(int Index) {
  return SIGNS[Index];
}

// Commands are capital letters with the numbers directly behind them, and spaces only part the
// tokens. Skipping empty parts means that each token has a first character to look at, even after
// a double space.
QPainterPath SignPath(const TSign& Sign) {
  const QStringList Tokens = QString::fromLatin1(Sign.Path).split(' ', Qt::SkipEmptyParts);
  QPainterPath Path;
  for (qsizetype I = 0; I < Tokens.size(); ++I) {
    const QString& Token = Tokens[I];
    const QChar Command = Token.at(0);
    if (Command == 'Z') {
      // Closing joins the last point to the first with a proper corner, where a plain line back
      // would leave two separate stroke ends.
      Path.closeSubpath();
    } else if (Command == 'M') {
      Path.moveTo(ParsePoint(Token.mid(1), Sign));
    } else if (Command == 'L') {
      Path.lineTo(ParsePoint(Token.mid(1), Sign));
    } else if (Command == 'Q' && I + 1 < Tokens.size()) {
      const QPointF Control = ParsePoint(Token.mid(1), Sign);
      Path.quadTo(Control, ParsePoint(Tokens[++I], Sign));
    } else {
      // Lower-case commands, points without a letter and a Q at the very end all arrive here.
      throw std::runtime_error(std::string("bad command in sign ") + Sign.Name);
    }
  }
  return Path;
}

}  // namespace sheetgen
