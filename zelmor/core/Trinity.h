#pragma once
// The letter-typing scene: the lines of the letter are typed one at a time
// in the top-left corner of a black screen, at an irregular pace, behind a
// block cursor that blinks for a second after each line.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/FrameTimer.h"
#include "zelmor/core/Global.h"

namespace zelmor {

class TTrinityText : public TScene {
 public:
  // WritingSpeed runs from 40 (slowest) to 100 (fastest). Host must outlive
  // the scene.
  TTrinityText(TSceneHost& Host, int WritingSpeed, const std::vector<std::string>& Sl,
               platform::TDXTimer& Timer);

  // Starts the letter from its first line. The blinking state of the
  // previous run is kept on purpose, so a blink left over from that run is
  // finished first.
  void NewSequence() override;
  void StepIt(platform::TDXTimer& Sender, int LagCount) override;
  // Returns to the code rain at once.
  void EndIt() override;

 private:
  void BlinkCursor();
  void TypeLetter();
  int NextPause() const;

  TSceneHost& FHost;
  std::vector<std::string> FLines;
  uint16_t FLetterNum = 1;
  uint16_t FLineNum = 0;
  int FTrinityFixedInterval;
  int FTrinityRandomInterval;
  bool FCursorBlinking = false;
  int FNbCursorBlink = 0;
  platform::TDXTimer& FTimer;
};

}  // namespace zelmor
