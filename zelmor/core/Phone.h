#pragma once
// The phone-trace scene: three status lines typed behind a block cursor, then
// a field of flickering digits in which the configured phone number is found
// digit by digit, unless the search breaks off with the failure banner.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/FrameTimer.h"
#include "zelmor/core/Global.h"
#include "zelmor/core/Settings.h"

namespace zelmor {

// The date and time that the first status line shows: the date in the short
// form with "-" between its parts, the time in full.
struct TDateTimeText {
  std::string Date;
  std::string Time;
};
using TDateTimeSource = std::function<TDateTimeText()>;

// A date as the locale writes it, each run of separators between its parts
// turned into one "-".
std::string DashSeparated(const std::string& Date);

// The wall-clock date ("%x" of the current locale, its separators turned to
// "-") and time ("%X" of the current locale).
TDateTimeText LocalDateTimeText();

class TPhoneSequence : public TScene {
 public:
  // Only the first ten characters of PhoneNumber count. FindingNumberSpeed
  // runs from 0 (slowest) to 100 (fastest). DateTime supplies the date and
  // time of the first status line; tests pin it. Params and Host must
  // outlive the scene.
  TPhoneSequence(const TDerivedParameters& Params, TSceneHost& Host, const std::string& PhoneNumber,
                 int FindingNumberSpeed, platform::TDXTimer& Timer,
                 TDateTimeSource DateTime = LocalDateTimeText);

  // Starts the trace. The blinking state of the previous run is kept on
  // purpose, so a blink left over from that run is finished first.
  void NewSequence() override;
  void StepIt(platform::TDXTimer& Sender, int LagCount) override;
  // Returns to the code rain at once.
  void EndIt() override;

 private:
  static constexpr int NUMBER_LENGTH = 10;

  void BuildLines(int TimeLength);
  void BlinkCursor();
  void TypeLetter();
  void SearchNumber();
  void StartFinalBlinking();
  void DrawDigitArea();
  void DrawDigitCell(int I, int J);
  void FindDigit();
  void BreakOff();
  int FoundCount() const;

  const TDerivedParameters& FParams;
  TSceneHost& FHost;
  std::string FPhoneNumberToFind;
  // The characters shown on the number row. Which positions are found is
  // kept apart, so a blank in a hand-edited number is found like a digit.
  std::string FPhoneNumber;
  std::array<bool, NUMBER_LENGTH> FFound{};
  std::vector<std::string> FLines;
  uint16_t FLetterNum = 1;
  uint16_t FLineNum = 0;
  platform::TDXTimer& FTimer;
  bool FPhoneSeqEnded = false;
  bool FDisplayingText = false;
  bool FCursorBlinking = false;
  int FNbCursorBlink = 0;
  int FFindingNumberSpeed;
  int FSysFailProbability;
  TDateTimeSource FDateTime;
};

}  // namespace zelmor
