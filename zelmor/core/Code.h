#pragma once
// The code rain: a fixed grid of glyph cells, the falling and short rows that
// write into it, and the scene that runs them. Nothing here allocates once the
// scene has been created; the grid and the row pools are fixed arrays.
#include <array>
#include <cstdint>
#include <string>

#include "platform/FrameTimer.h"
#include "zelmor/core/Global.h"
#include "zelmor/core/Settings.h"

namespace zelmor {

// One grid cell. The countdowns are lowered once per model step; the drawing
// rule of TCodeEmulator::DrawAll turns them into a style.
struct TChar {
  // The cell shows a character of the end text (code minus 32 in CharNum).
  bool IsLatin = false;
  int32_t CharNum = 0;
  // Drawn frames left in the just-changed look.
  int32_t Changing = 0;
  // Above SPEED_MAX a white head with a halo, 1 to SPEED_MAX highlighted.
  int32_t HighLighted = 0;
  // Brightness; a negative value marks the trail of a highlighted row.
  int32_t Visible = 0;
  // While above 0 the cell is dark and drawn by BlackTempVisible.
  int32_t BlackTemp = 0;
  int32_t BlackTempVisible = 0;

  bool operator==(const TChar&) const = default;
};

enum TZelmorState {
  msFalling,
  msFallEnding,
  msFallEnded,
  msOpeningNewWindow,
  msOpeningNewWindow2,
  msStopped,
  msDejaVu
};

// The grid and the two column tests the rows ask before they take a place.
class TRows {
 public:
  // The grid's size comes from Params, which must outlive the grid.
  explicit TRows(const TDerivedParameters& Params) : FParams(Params) {}
  virtual ~TRows() = default;

  // The part of the grid in use: the grid size of the surface, kept within
  // the fixed array whatever the derived parameters say.
  int GridWidth() const;
  int GridHeight() const;
  bool InGrid(int X, int Y) const;

  // May a new falling row of this speed start in column X?
  virtual bool RowFree(int X, int Speed);
  // May a short row occupy rows Y1 to Y2 of column X?
  virtual bool ShortRowFree(int X, int Y1, int Y2);

  TZelmorState ZelmorState() const { return FZelmorState; }

  // TheZelmor[x][y], column first; only GridWidth() x GridHeight() is used.
  std::array<std::array<TChar, ZELMOR_HEIGHT_MAX>, ZELMOR_WIDTH_MAX> TheZelmor{};

 protected:
  const TDerivedParameters& FParams;
  TZelmorState FZelmorState = msFalling;
};

// A head that falls down one column and lights a fading trail behind it, or
// one letter of the end text falling into the middle row.
class TRow {
 public:
  TRow() = default;
  explicit TRow(TRows* Parent) : FParent(Parent) {}

  // With the defaults, places a new rain row; with a column and a letter,
  // tries to start that letter falling there. True when the row was placed.
  bool Init(int NbRow = -1, char Letter = ' ');
  // One model step. With ReInit a finished row places itself anew.
  void StepIt(bool ReInit = true);

  char Letter() const { return FChar; }
  // The row was placed with a letter of the end text. A row that has never
  // been placed carries code 0 and becomes a rain row at its first move.
  bool CarriesLetter() const { return FChar != ' ' && FChar != 0; }
  int Y1() const { return FY1; }
  int Y2() const { return FY2; }
  bool Highlight() const { return FHighlight; }

  int X = 0;
  // Head row: -1 above the grid, GridHeight() or more when finished.
  int Y = 0;
  // The head moves once every Speed + 1 steps.
  int Speed = 0;
  int Pos = 0;
  // Trail length factor.
  int Height = 0;

 private:
  bool IsLetter() const { return FChar != ' '; }
  void Move(bool ReInit);
  void MoveLetter();
  void MoveRain();
  int SideShift() const;
  bool ColumnDark() const;
  int LitValue() const;

  TRows* FParent = nullptr;
  char FChar = 0;
  // Cells are lit only in rows strictly between FY1 and FY2.
  int FY1 = 0;
  int FY2 = 0;
  bool FHighlight = false;
};

// A fixed segment of one column whose glyphs slide down one cell at a time.
class TShortRow {
 public:
  TShortRow() = default;
  explicit TShortRow(TRows* Parent) : FParent(Parent) {}

  void Init();
  // One model step. With ReInit the segment is placed anew right after a move.
  void StepIt(bool ReInit = true);

  // Column and first and last row; -1 in all three while inactive.
  int X = -1;
  int Y1 = -1;
  int Y2 = -1;
  int Speed = 0;
  int Pos = 0;

 private:
  void Slide();

  TRows* FParent = nullptr;
};

// The code-rain scene: a window opens from the centre, the rain falls for a
// drawn time with stops and growing frames, then drains while the letters of
// the end text fall into the middle row.
class TCodeEmulator : public TRows, public TScene {
 public:
  // Takes the falling text and creates the row pools; starts nothing. Params
  // and Host must outlive the scene.
  TCodeEmulator(const TDerivedParameters& Params, TSceneHost& Host, platform::TDXTimer& Timer);

  void NewSequence() override;
  // Runs LagCount model steps of the current state and draws once.
  void StepIt(platform::TDXTimer& Sender, int LagCount) override;
  // Starts the ending at once, whatever the state.
  void EndIt() override;
  // Starts a stop or a growing frame at once, unless the rain is ending.
  void OpenWindow();

  bool RowFree(int X, int Speed) override;
  bool ShortRowFree(int X, int Y1, int Y2) override;

  // One model step of the cells: countdowns, and random glyph changes.
  void RefreshChars(bool RandomChange = true);
  // Draws every cell by its state and presents the frame.
  void DrawAll();

  int NbRow() const { return FNbRow; }
  // Rows in the pool; FNbRow never exceeds it.
  int NbRowCreated() const { return FNbRowCreated; }
  int NbShortRow() const { return FNbShortRow; }
  int Interval() const { return FInterval; }
  int NbIter() const { return FNbIter; }
  int NbIterations() const { return FNbIterations; }
  int NbIterationsMax() const { return FNbIterationsMax; }
  TRow& Row(int I) { return FRows[I]; }
  TShortRow& ShortRow(int I) { return FShortRows[I]; }
  // Whether the letter at Position (counted from 1) has been started.
  bool LetterStarted(int Position) const { return EndTextInit[Position - 1]; }

 private:
  void DrawNbRow();
  void DrawInterval();
  void SetChangingWindowFrequency();
  void ResetGrid();
  void StepRows(bool ReInit);
  void EndingClamp();

  void StepFalling(int LagCount);
  void FallingStep();
  void StepFallEnding(int LagCount);
  void StartLetter();
  bool LetterAt(int Position) const;
  bool LetterPending() const;
  bool LetterFalling() const;
  void StepFallEnded(int LagCount);
  void StepOpeningNewWindow(int LagCount);
  void FrameOpeningWindow();
  void StepOpeningNewWindow2(int LagCount);
  void HighlightGrowingFrame();
  void StepStopped();
  void FreezeGrid();
  void FadeGrid();

  std::array<TRow, NB_ROW_MAX_MAX> FRows;
  std::array<TShortRow, NB_SHORT_ROW_MAX> FShortRows;
  int FNbRowCreated = 0;
  int FNbShortRow = 0;
  int FNbRow = 0;
  int FInterval = 1;
  int FNbIterationsMax = 0;
  int FNbIterations = 0;
  int FNbIter = 0;
  int FChangingWindowFrequency = 0;
  int FChangingWindowFrequency2 = 0;
  std::string FFallingEndText;
  TSceneHost& FHost;
  platform::TDXTimer& FTimer;
  std::array<char, END_TEXT_MAX> EndText{};
  int EndTextLength = 0;
  std::array<bool, END_TEXT_MAX> EndTextInit{};
  TCellLooks FLooks{};
};

}  // namespace zelmor
