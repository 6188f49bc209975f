// Generates the glyph sheet that TheZelmor colours its rain from, checks it and, on request,
// writes an enlarged preview to look at.
//
//   sheetgen [--out FILE] [--check-only] [--preview FILE]

#include <QGuiApplication>
#include <QImage>
#include <QStringList>
#include <cstdio>
#include <exception>
#include <stdexcept>

#include "Sheet.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: sheetgen [--out FILE] [--check-only] [--preview FILE]\n"
               "  --out FILE      the sheet (default: thezelmor/assets/glyphsheet.bmp)\n"
               "  --check-only    check the sheet without rewriting it\n"
               "  --preview FILE  also write an enlarged PNG of it there\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  // Text is always rasterised the same way, whatever display the generator is started from.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication App(argc, argv);

  QString OutFile = "thezelmor/assets/glyphsheet.bmp";
  QString PreviewFile;
  bool CheckOnly = false;
  const QStringList Args = App.arguments();
  for (qsizetype I = 1; I < Args.size(); ++I) {
    if (Args[I] == "--out" && I + 1 < Args.size()) {
      OutFile = Args[++I];
    } else if (Args[I] == "--preview" && I + 1 < Args.size()) {
      PreviewFile = Args[++I];
    } else if (Args[I] == "--check-only") {
      CheckOnly = true;
    } else {
      return Usage();
    }
  }

  try {
    if (!CheckOnly && !sheetgen::RenderSheet().save(OutFile, "BMP"))
      throw std::runtime_error("cannot write " + OutFile.toStdString());
    const QImage Sheet(OutFile);
    if (Sheet.isNull()) throw std::runtime_error("cannot read " + OutFile.toStdString());
    const QStringList Faults = sheetgen::CheckSheet(Sheet);
    for (const QString& Fault : Faults) std::fprintf(stderr, "fault: %s\n", qPrintable(Fault));
    if (!PreviewFile.isEmpty()) sheetgen::WritePreview(Sheet, PreviewFile);
    if (!Faults.isEmpty()) return 1;
    std::printf("%s is well formed\n", qPrintable(OutFile));
  } catch (const std::exception& Error) {
    std::fprintf(stderr, "sheetgen: %s\n", Error.what());
    return 1;
  }
  return 0;
}
