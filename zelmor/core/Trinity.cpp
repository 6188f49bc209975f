#include "zelmor/core/Trinity.h"

#include <cstdint>

#include "platform/Random.h"

namespace zelmor {

namespace {

constexpr char CURSOR_CHAR = 127;
constexpr int TEXT_Y = 3;
constexpr int LINE_BLINKS = 10;

// Characters the alpha font cannot show are dropped, so typing never waits
// on a letter it cannot draw.
std::string PrintableOnly(const std::string& Text) {
  std::string Result;
  for (char Ch : Text)
    if (Ch >= 32 && Ch <= 126) Result += Ch;
  return Result;
}

// The writing speed is taken without clamping, so the pauses are computed
// with 32-bit wrap-around instead of overflowing.
int Wrapped(int64_t Value) {
  return static_cast<int32_t>(Value);
}

}  // namespace

TTrinityText::TTrinityText(TSceneHost& Host, int WritingSpeed, const std::vector<std::string>& Sl,
                           platform::TDXTimer& Timer)
    : FHost(Host),
      FTrinityFixedInterval(Wrapped(int64_t{110} - WritingSpeed)),
      FTrinityRandomInterval(Wrapped(int64_t{5} * FTrinityFixedInterval)),
      FTimer(Timer) {
  for (const std::string& Line : Sl) FLines.push_back(PrintableOnly(Line));
}

void TTrinityText::NewSequence() {
  FLetterNum = 1;
  FLineNum = 0;
  FHost.ClearScreen();
  FTimer.SetInterval(FTrinityFixedInterval);
  FTimer.OnTimer = [this](platform::TDXTimer& Sender, int LagCount) { StepIt(Sender, LagCount); };
}

void TTrinityText::StepIt(platform::TDXTimer&, int) {
  if (FCursorBlinking)
    BlinkCursor();
  else
    TypeLetter();
  FHost.UpdateDisplay();
}

// The host switches to the next scene; this scene's own NewSequence would restart it.
void TTrinityText::EndIt() {
  FHost.NewSequence();
}

void TTrinityText::BlinkCursor() {
  --FNbCursorBlink;
  const int X = ALPHA_WIDTH * FLetterNum;
  if (FNbCursorBlink % 2 == 0)
    FHost.DrawAlpha(' ', X, TEXT_Y);
  else if (FNbCursorBlink % 2 == 1)
    FHost.DrawAlpha(CURSOR_CHAR, X, TEXT_Y);
  if (FNbCursorBlink >= 1) return;
  FCursorBlinking = false;
  FTimer.SetInterval(NextPause());
}

// Only one line is ever on the screen: each line, empty ones included,
// starts on a cleared screen.
void TTrinityText::TypeLetter() {
  while (FLineNum < FLines.size() && FLetterNum > FLines[FLineNum].size()) {
    ++FLineNum;
    FLetterNum = 1;
    FHost.ClearScreen();
  }
  if (FLineNum >= FLines.size()) {
    FHost.NewSequence();
    return;
  }
  const std::string& Line = FLines[FLineNum];
  FHost.DrawAlpha(Line[FLetterNum - 1], ALPHA_WIDTH * FLetterNum, TEXT_Y);
  ++FLetterNum;
  FHost.DrawAlpha(CURSOR_CHAR, ALPHA_WIDTH * FLetterNum, TEXT_Y);
  if (FLetterNum > Line.size()) {
    FCursorBlinking = true;
    FNbCursorBlink = LINE_BLINKS;
    FTimer.SetInterval(CURSOR_INTERVAL);
  } else {
    FTimer.SetInterval(NextPause());
  }
}

int TTrinityText::NextPause() const {
  return Wrapped(int64_t{FTrinityFixedInterval} + platform::Random(FTrinityRandomInterval));
}

}  // namespace zelmor
