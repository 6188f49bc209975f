#pragma once

#include <QString>
#include <QStringList>

namespace artgen {

// The five files in the order the program embeds them, with their sizes.
struct TAsset {
  const char* FileName;
  int Width;
  int Height;
};

constexpr TAsset ASSETS[] = {
    {"glyph.bmp", 576, 128}, {"alpha.bmp", 1920, 20}, {"sysfail.bmp", 240, 40},
    {"num.bmp", 200, 40},    {"circle.bmp", 24, 24},
};

// Reads the files back from a folder and checks headers, formats and the layout rules the
// drawing code depends on. Returns the faults found; an empty list means all is well.
QStringList CheckAssets(const QString& Folder);

// Writes enlarged PNG previews of the files in a folder, plus a mock-up of falling glyphs.
void WritePreviews(const QString& Folder, const QString& PreviewFolder);

}  // namespace artgen
