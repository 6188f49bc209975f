#pragma once
// The fixed limits of Zelmor, the start modes, the input rules of the
// running saver, the scene contract and the host the scenes draw through.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Application.h"
#include "platform/Bitmap.h"
#include "platform/FrameTimer.h"

namespace zelmor {

// Fixed limits.
constexpr int GLYPH_WIDTH = 12;
constexpr int GLYPH_HEIGHT = 16;
constexpr int ALPHA_WIDTH = 20;
constexpr int ALPHA_HEIGHT = 20;
constexpr int NB_GLYPH = 48;
constexpr int ZELMOR_WIDTH_MAX = 160;
constexpr int ZELMOR_HEIGHT_MAX = 100;
constexpr int NB_ROW_MAX_MAX = 392;
constexpr int NB_SHORT_ROW_MAX = 200;
constexpr int NEW_WINDOW_SIDE = 4;
constexpr int PHONE_SEQ_INTERVAL = 10;
constexpr int CURSOR_INTERVAL = 100;
constexpr int END_TEXT_MAX = 160;
constexpr int SPEED_MAX = 6;
// The largest surface whose grid fits the limits above.
constexpr int SURFACE_WIDTH_MAX = ZELMOR_WIDTH_MAX * GLYPH_WIDTH;     // 1920
constexpr int SURFACE_HEIGHT_MAX = ZELMOR_HEIGHT_MAX * GLYPH_HEIGHT;  // 1600

constexpr const char* APPLICATION_TITLE = "Zelmor code";
constexpr const char* SETTINGS_FILE_NAME = "zelmor.ini";

// The start mode and the switch that selects it (compared in upper case).
enum TSSMode { ssSetPwd, ssPreview, ssConfig, ssRun, ssNone };
TSSMode DecideMode(const std::string& FirstArgument);

// The contract through which the host drives its three scenes. NewSequence
// starts the scene from its beginning and makes its StepIt the timer's
// handler; StepIt is one timer tick; EndIt ends the scene early.
class TScene {
 public:
  virtual ~TScene() = default;
  virtual void NewSequence() = 0;
  virtual void StepIt(platform::TDXTimer& Sender, int LagCount) = 0;
  virtual void EndIt() = 0;
};

// What the input filter does with a message, given the pointer's position
// at start.
enum TFilterAction { faNone, faTogglePause, faOpenWindow, faEndScene, faClose };
TFilterAction DeactivateAction(const platform::TMessage& Msg, platform::TPoint Crs);

// How one cell of the glyph grid looks in a frame: the glyph and style that
// DrawGlyph draws it with, or nothing when Style is NO_STYLE (CharNum then 0).
struct TCellLook {
  static constexpr int32_t NO_STYLE = -1;
  int32_t CharNum = 0;
  int32_t Style = NO_STYLE;
  bool operator==(const TCellLook&) const = default;
};

// The looks of a whole frame, column first like the grid they come from.
using TCellLooks = std::array<std::array<TCellLook, ZELMOR_HEIGHT_MAX>, ZELMOR_WIDTH_MAX>;

// What the scenes need of the run-mode form: the frame being drawn, the five
// images, presenting a frame and the scene switch. A scene receives its host
// when it is made, draws through it and calls its NewSequence when it has
// finished. The drawing primitives are virtual so that tests can record what
// a scene draws.
class TSceneHost {
 public:
  virtual ~TSceneHost() = default;

  platform::TBitmap32 Surface;
  platform::TBitmap32 GlyphSurface;
  platform::TBitmap32 AlphaSurface;
  platform::TBitmap32 SysFailSurface;
  platform::TBitmap32 NumSurface;
  platform::TBitmap32 WhiteCircleSurface;

  virtual void ClearScreen();
  virtual void DrawGlyph(int CharNum, int X, int Y, int Style);
  virtual void DrawAlpha(char Ch, int X, int Y);
  virtual void DrawNum(char Ch, int X, int Y, bool HighLight);
  virtual void DrawSysFail(int X, int Y);
  virtual void UpdateDisplay() {}
  virtual void NewSequence() {}

  // Draws the Width x Height cells of Looks, cell (x, y) at pixel (12x, 16y):
  // the surface then holds what ClearScreen followed by DrawGlyph for every
  // cell, column by column and top to bottom, would give. Only the cells
  // whose pixels can differ from the last grid drawn are drawn again: those
  // whose look changed or that a changed neighbour's halo reaches. Anything
  // else drawn on the surface since then makes the next grid drawn whole.
  virtual void DrawCells(const TCellLooks& Looks, int Width, int Height);
  // Draws the grid whole, through ClearScreen and DrawGlyph.
  void DrawCellsWhole(const TCellLooks& Looks, int Width, int Height);
  // For writes to the surface that pass by the primitives: the cells under
  // Area are drawn again with the next grid; without an area, all of them.
  void InvalidateCells(const platform::TRect& Area);
  void InvalidateCells() { FCellsKept = false; }

 private:
  bool CellsKept(int Width, int Height) const;
  void KeepCells(const TCellLooks& Looks, int Width, int Height);
  void MarkDirtyCells(const TCellLooks& Looks);
  void RedrawCells(const TCellLooks& Looks, int X, int Top, int Bottom);
  platform::TRect CellsArea(int X, int Top, int Bottom) const;
  size_t CellIndex(int X, int Y) const { return size_t(X) * FKeptHeight + Y; }

  // The looks last drawn by DrawCells, and per cell whether it must be drawn
  // again; valid only while FCellsKept.
  bool FCellsKept = false;
  int FKeptWidth = 0, FKeptHeight = 0;
  int FKeptSurfaceWidth = 0, FKeptSurfaceHeight = 0;
  std::vector<TCellLook> FKept;
  std::vector<uint8_t> FDirty;
};

}  // namespace zelmor
