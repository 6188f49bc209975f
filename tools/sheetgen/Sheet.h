#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

namespace sheetgen {

constexpr int SHEET_SIZE = 200;
constexpr int CELL_SIZE = 20;
constexpr int CELLS_PER_ROW = 10;
// Rain signs and title letters are copied at most this wide, so nothing may lie to the right.
constexpr int DRAW_WIDTH = 16;
constexpr int FIRST_TITLE_CELL = 60;
constexpr const char* TITLE = "THE ZELMOR";
constexpr int TITLE_LENGTH = 10;
// The brightest pixel of a rain sign lies between these.
constexpr int SIGN_PEAK_MIN = 115;
constexpr int SIGN_PEAK_MAX = 235;

// The glyph sheet: 10 x 10 cells of 20 x 20 pixels in shades of grey. Cells 0 to 54 hold the
// blurred rain signs, cells 60 to 69 the title letters in white, the rest is black. Needs a
// QGuiApplication for the font.
QImage RenderSheet();

// Everything the screensaver relies on: size, greyscale, the cell assignments, the drawing
// area and the brightness of the signs. Returns the faults found.
QStringList CheckSheet(const QImage& Sheet);

// Writes the sheet four times enlarged with faint cell lines, for looking at.
void WritePreview(const QImage& Sheet, const QString& Path);

}  // namespace sheetgen
