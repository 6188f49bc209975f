// Generates the five images that Zelmor draws from, checks them and, on request, writes
// enlarged previews to look at.
//
//   artgen [--out FOLDER] [--check-only] [--preview FOLDER]

#include <QDir>
#include <QGuiApplication>
#include <QStringList>
#include <cstdio>
#include <exception>

#include "Art.h"
#include "Bmp.h"
#include "Check.h"

namespace {

// The 2 becomes the exit code of main and keeps bad arguments apart from the 1 that stands for
// faults or an exception.
int Usage() {
  std::fprintf(stderr,
               "usage: artgen [--out FOLDER] [--check-only] [--preview FOLDER]\n"
               "  --out FOLDER      where the images go (default: zelmor/assets)\n"
               "  --check-only      check the images in the folder without rewriting them\n"
               "  --preview FOLDER  also write enlarged PNG previews there\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  // Text is always rasterised the same way, whatever display the generator is started from.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // Qt chooses its platform plugin while this object is built, so the variable must be set before
  // it.
  QGuiApplication App(argc, argv);

  QString OutFolder = "zelmor/assets";
  QString PreviewFolder;
  bool CheckOnly = false;
  const QStringList Args = App.arguments();
  for (qsizetype I = 1; I < Args.size(); ++I) {
    // An option that lacks its value fails the size test, matches no other branch and ends in the
    // usage text.
    if (Args[I] == "--out" && I + 1 < Args.size()) {
      OutFolder = Args[++I];
    } else if (Args[I] == "--preview" && I + 1 < Args.size()) {
      PreviewFolder = Args[++I];
    } else if (Args[I] == "--check-only") {
      CheckOnly = true;
    } else {
      return Usage();
    }
  }

  try {
    if (!CheckOnly) {
      // All five images are rendered before the first one is written, so an exception while
      // drawing leaves the files in the folder as they were.
      const artgen::TArtwork Art = artgen::RenderArtwork();
      const QDir Dir(OutFolder);
      if (!Dir.exists()) throw std::runtime_error("no folder " + OutFolder.toStdString());
      // The file names repeat those in ASSETS, so a rename has to be made in both places.
      artgen::WriteBmp8(Dir.filePath("glyph.bmp"), Art.Glyph);
      artgen::WriteBmp8(Dir.filePath("alpha.bmp"), Art.Alpha);
      artgen::WriteBmp8(Dir.filePath("sysfail.bmp"), Art.SysFail);
      artgen::WriteBmp8(Dir.filePath("num.bmp"), Art.Num);
      artgen::WriteBmp8(Dir.filePath("circle.bmp"), Art.Circle);
    }
    const QStringList Faults = artgen::CheckAssets(OutFolder);
    for (const QString& Fault : Faults) std::fprintf(stderr, "fault: %s\n", qPrintable(Fault));
    // Previews are written even when faults were found, since the return for these comes
    // afterwards.
    if (!PreviewFolder.isEmpty()) artgen::WritePreviews(OutFolder, PreviewFolder);
    if (!Faults.isEmpty()) return 1;
    std::printf("%d images in %s are well formed\n", static_cast<int>(std::size(artgen::ASSETS)),
                qPrintable(OutFolder));
  } catch (const std::exception& Error) {
    std::fprintf(stderr, "artgen: %s\n", Error.what());
    return 1;
  }
  return 0;
}
