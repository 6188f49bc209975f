#include "zelmor/core/Phone.h"

#include <cctype>
#include <ctime>
#include <utility>

#include "platform/Clock.h"
#include "platform/Random.h"

namespace zelmor {

using platform::Random;

namespace {

constexpr char CURSOR_CHAR = 127;
constexpr int NUMBER_ROW = 4;
constexpr int LAST_STATUS_LINE = 2;
constexpr int SYS_FAIL_X = 400;
constexpr int SYS_FAIL_Y = 400;
constexpr int FINAL_BLINKS = 50;
constexpr int LINE_BLINKS = 10;

bool IsPrintable(char Ch) {
  return Ch >= 32 && Ch <= 126;
}

// Characters the alpha font cannot show are dropped, so typing never waits
// on a letter it cannot draw.
std::string PrintableOnly(const std::string& Text) {
  std::string Result;
  for (char Ch : Text)
    if (IsPrintable(Ch)) Result += Ch;
  return Result;
}

// Letters outside ASCII count as separators too: some locales end the year,
// the month and the day each with a letter of their own script.
bool IsSeparator(char Ch) {
  const auto C = static_cast<unsigned char>(Ch);
  return C >= 128 || !std::isalnum(C);
}

bool IsContinuationByte(char Ch) {
  return (static_cast<unsigned char>(Ch) & 0xC0) == 0x80;
}

// The first Count characters of a UTF-8 text; a character is never cut apart.
std::string FirstCharacters(const std::string& Text, size_t Count) {
  size_t End = 0;
  for (size_t Taken = 0; Taken < Count && End < Text.size(); ++Taken) {
    ++End;
    while (End < Text.size() && IsContinuationByte(Text[End])) ++End;
  }
  return Text.substr(0, End);
}

// The settings are taken without clamping, so the derived values are
// computed with 32-bit wrap-around instead of overflowing.
int Wrapped(int64_t Value) {
  return static_cast<int32_t>(Value);
}

}  // namespace

std::string DashSeparated(const std::string& Date) {
  std::string Result;
  bool Pending = false;
  for (char Ch : Date) {
    if (IsSeparator(Ch)) {
      Pending = !Result.empty();
      continue;
    }
    if (Pending) Result += '-';
    Pending = false;
    Result += Ch;
  }
  return Result;
}

namespace {

std::string FormatTime(const char* Format, const std::tm& Time) {
  char Buffer[128];
  const size_t Length = std::strftime(Buffer, sizeof Buffer, Format, &Time);
  return std::string(Buffer, Length);
}

int CellX(int I) {
  return ALPHA_WIDTH * I;
}
int CellY(int J) {
  return 3 + ALPHA_HEIGHT * J;
}

}  // namespace

TDateTimeText LocalDateTimeText() {
  const std::tm Local = platform::LocalTime();
  return {DashSeparated(FormatTime("%x", Local)), FormatTime("%X", Local)};
}

TPhoneSequence::TPhoneSequence(const TDerivedParameters& Params, TSceneHost& Host,
                               const std::string& PhoneNumber, int FindingNumberSpeed,
                               platform::TDXTimer& Timer, TDateTimeSource DateTime)
    : FParams(Params),
      FHost(Host),
      FPhoneNumberToFind(PhoneNumber.substr(0, NUMBER_LENGTH)),
      FPhoneNumber(NUMBER_LENGTH, ' '),
      FTimer(Timer),
      FFindingNumberSpeed(Wrapped(int64_t{110} - FindingNumberSpeed)),
      FSysFailProbability(Wrapped(int64_t{10} * FFindingNumberSpeed)),
      FDateTime(std::move(DateTime)) {
  BuildLines(-1);
}

// A negative TimeLength keeps the whole time.
void TPhoneSequence::BuildLines(int TimeLength) {
  const TDateTimeText Now = FDateTime();
  const std::string Time = TimeLength < 0 ? Now.Time : FirstCharacters(Now.Time, TimeLength);
  FLines = {PrintableOnly("Call trans opt:received." + Now.Date + " " + Time + " RBC:Log>"),
            "WARNING: carrier anomaly", "Trace program: running"};
}

void TPhoneSequence::NewSequence() {
  BuildLines(5);
  FPhoneNumber.assign(NUMBER_LENGTH, ' ');
  FFound.fill(false);
  FLetterNum = 1;
  FLineNum = 0;
  FDisplayingText = true;
  FPhoneSeqEnded = false;
  FHost.ClearScreen();
  FTimer.SetInterval(PHONE_SEQ_INTERVAL);
  FTimer.OnTimer = [this](platform::TDXTimer& Sender, int LagCount) { StepIt(Sender, LagCount); };
}

void TPhoneSequence::StepIt(platform::TDXTimer&, int) {
  if (FDisplayingText && FCursorBlinking)
    BlinkCursor();
  else if (FDisplayingText)
    TypeLetter();
  else
    SearchNumber();
  FHost.UpdateDisplay();
}

// The host switches to the next scene; this scene's own NewSequence would restart it.
void TPhoneSequence::EndIt() {
  FHost.NewSequence();
}

void TPhoneSequence::BlinkCursor() {
  --FNbCursorBlink;
  const int X = ALPHA_WIDTH * (FLetterNum - 1);
  // Past the status lines the cursor sits two pixels higher, on the number row.
  const int Y = FLineNum <= LAST_STATUS_LINE ? CellY(FLineNum) : 1 + ALPHA_HEIGHT * FLineNum;
  if (FNbCursorBlink % 2 == 0)
    FHost.DrawAlpha(' ', X, Y);
  else if (FNbCursorBlink % 2 == 1)
    FHost.DrawAlpha(CURSOR_CHAR, X, Y);
  if (FNbCursorBlink >= 1) return;
  if (FPhoneSeqEnded) {
    FHost.NewSequence();
    return;
  }
  FCursorBlinking = false;
  FTimer.SetInterval(PHONE_SEQ_INTERVAL);
}

void TPhoneSequence::TypeLetter() {
  if (FLineNum < FLines.size() && FLetterNum > FLines[FLineNum].size()) {
    ++FLineNum;
    FLetterNum = 1;
  }
  if (FLineNum >= FLines.size()) {
    FDisplayingText = false;
    return;
  }
  const std::string& Line = FLines[FLineNum];
  const int Y = CellY(FLineNum);
  FHost.DrawAlpha(Line[FLetterNum - 1], ALPHA_WIDTH * (FLetterNum - 1), Y);
  ++FLetterNum;
  FHost.DrawAlpha(CURSOR_CHAR, ALPHA_WIDTH * (FLetterNum - 1), Y);
  if (FLetterNum > Line.size()) {
    FCursorBlinking = true;
    FNbCursorBlink = LINE_BLINKS;
    FTimer.SetInterval(CURSOR_INTERVAL);
  }
}

void TPhoneSequence::SearchNumber() {
  const int Found = FoundCount();
  const bool Complete = Found == NUMBER_LENGTH;
  if (Complete) StartFinalBlinking();
  DrawDigitArea();
  // Both chances are drawn on every search tick, complete or not, so the
  // generator advances the same way whatever the state.
  const bool FindNow = Random(FFindingNumberSpeed) == 0;
  if (!Complete && FindNow) FindDigit();
  const bool FailNow = Random(FSysFailProbability) == 0;
  if (FailNow && Found >= 3 && Found <= 6) BreakOff();
}

void TPhoneSequence::StartFinalBlinking() {
  FCursorBlinking = true;
  FDisplayingText = true;
  FLineNum = NUMBER_ROW;
  FLetterNum = NUMBER_LENGTH + 1;
  FNbCursorBlink = FINAL_BLINKS;
  FTimer.SetInterval(CURSOR_INTERVAL);
  FPhoneSeqEnded = true;
}

void TPhoneSequence::DrawDigitArea() {
  for (int I = 0; I <= FParams.PHONE_WIDTH; ++I)
    for (int J = NUMBER_ROW; J <= FParams.PHONE_HEIGHT; ++J) DrawDigitCell(I, J);
}

// Every tenth column belongs to one digit of the number; it flickers until
// that digit is found and is black afterwards.
void TPhoneSequence::DrawDigitCell(int I, int J) {
  const int X = CellX(I), Y = CellY(J);
  if (J == NUMBER_ROW && I < NUMBER_LENGTH) {
    const char Ch = FPhoneNumber[I];
    if (FFound[I] && std::isdigit(static_cast<unsigned char>(Ch))) FHost.DrawNum(Ch, X, Y, false);
  } else if (!FFound[I % NUMBER_LENGTH]) {
    const char Digit = char('0' + Random(10));
    const bool HighLight = Random(7) == 0;
    FHost.DrawNum(Digit, X, Y, HighLight);
  } else {
    FHost.DrawAlpha(' ', X, Y);
  }
}

void TPhoneSequence::FindDigit() {
  int Position;
  do Position = Random(NUMBER_LENGTH);
  while (FFound[Position]);
  FFound[Position] = true;
  // A number shorter than ten characters is found to the end; the missing
  // positions show as black cells.
  FPhoneNumber[Position] =
      size_t(Position) < FPhoneNumberToFind.size() ? FPhoneNumberToFind[Position] : ' ';
}

// The banner stays for one long tick; that tick's blink count goes below
// zero, so it draws nothing and ends the scene.
void TPhoneSequence::BreakOff() {
  FHost.DrawSysFail(SYS_FAIL_X, SYS_FAIL_Y);
  FCursorBlinking = true;
  FDisplayingText = true;
  FLineNum = 0;
  FLetterNum = 0;
  FNbCursorBlink = 0;
  FTimer.SetInterval(50 * CURSOR_INTERVAL);
  FPhoneSeqEnded = true;
}

int TPhoneSequence::FoundCount() const {
  int Count = 0;
  for (bool Found : FFound) Count += Found;
  return Count;
}

}  // namespace zelmor
