#pragma once

#include <QImage>
#include <QString>

namespace artgen {

// Writes an 8-bit indexed image as a bottom-up, uncompressed bitmap file with a 40-byte
// information header and a full 256-entry colour table. The bytes depend on nothing but the
// image, so regenerating unchanged artwork rewrites identical files.
void WriteBmp8(const QString& Path, const QImage& Image);

// Checks the headers of a file written as above; returns an empty string or the first fault.
QString CheckBmp8Header(const QByteArray& File, int Width, int Height);

}  // namespace artgen
