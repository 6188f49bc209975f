#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Application.h"
#include "thezelmor/core/MaskWindow.h"
#include "thezelmor/core/ScriptContext.h"
#include "thezelmor/core/Taskform.h"

namespace thezelmor {
namespace {

enum TInput { inMove, inButton, inKey, inClose };

struct TExitCase {
  std::string Name;
  bool EscapeLMB;
  TInput Input;
  int A = 0, B = 0;  // client position, or the button or key in A
  bool Stops = false;
  bool Wakes = false;
};

void PrintTo(const TExitCase& C, std::ostream* Out) {
  *Out << C.Name;
}

// The window lies at (100, 50) on the desktop; the last accepted pointer
// position is (200, 150) in screen coordinates, that is (100, 100) in the
// window. What the window tells the running script lands in Script.
class ExitFixture : public ::testing::Test {
 protected:
  struct {
    bool Stopped = false;
    bool WakeRequested = false;
  } Script;
  TTaskFrm Form;
  void SetUp() override {
    Form.OnExit = [this] { Script.Stopped = true; };
    Form.OnWake = [this](bool Requested) { Script.WakeRequested = Requested; };
    Form.SetBounds(100, 50, 640, 480);
    Form.LastMouseX = 200;
    Form.LastMouseY = 150;
  }
  void Apply(const TExitCase& C) {
    switch (C.Input) {
      case inMove:
        Form.FormMouseMove(C.A, C.B);
        break;
      case inButton:
        Form.FormMouseDown(platform::TMouseButton(C.A));
        break;
      case inKey:
        Form.FormKeyUp(C.A);
        break;
      case inClose:
        Form.FormClose();
        break;
    }
  }
};

class ExitRules : public ExitFixture, public ::testing::WithParamInterface<TExitCase> {};

TEST_P(ExitRules, EndOrWakeAsTheModeSays) {
  const TExitCase& C = GetParam();
  Form.EscapeLMBExit = C.EscapeLMB;
  Apply(C);
  EXPECT_EQ(Script.Stopped, C.Stops);
  EXPECT_EQ(Script.WakeRequested, C.Wakes);
  if (C.Input == inMove) {
    // A move that counts becomes the new reference; one that does not
    // leaves the old one.
    const bool Counts = C.Stops || C.Wakes;
    EXPECT_EQ(Form.LastMouseX, Counts ? C.A + 100 : 200);
    EXPECT_EQ(Form.LastMouseY, Counts ? C.B + 50 : 150);
  }
}

std::vector<TExitCase> Cases() {
  std::vector<TExitCase> All;
  for (bool Esc : {false, true}) {
    const bool Ends = !Esc;  // what the input that only wakes does in the other mode
    std::vector<TExitCase> Mode = {
        {"StillPointer", Esc, inMove, 100, 100, false, false},
        {"FivePixelsAcross", Esc, inMove, 105, 100, false, false},
        {"FivePixelsDiagonal", Esc, inMove, 103, 104, false, false},
        {"JustOverFive", Esc, inMove, 104, 104, Ends, Esc},
        {"SixPixelsUp", Esc, inMove, 100, 94, Ends, Esc},
        // The window's own coordinates are not screen coordinates: (200,
        // 150) in the window is 112 pixels from the reference.
        {"ClientIsNotScreen", Esc, inMove, 200, 150, Ends, Esc},
        {"LeftButton", Esc, inButton, platform::mbLeft, 0, true, false},
        {"RightButton", Esc, inButton, platform::mbRight, 0, Ends, Esc},
        {"MiddleButton", Esc, inButton, platform::mbMiddle, 0, Ends, Esc},
        {"EscapeKey", Esc, inKey, platform::VK_ESCAPE, 0, true, false},
        {"LetterKey", Esc, inKey, 'A', 0, Ends, Esc},
        {"SpaceKey", Esc, inKey, platform::VK_SPACE, 0, Ends, Esc},
        {"Close", Esc, inClose, 0, 0, true, false},
    };
    for (TExitCase& C : Mode) {
      C.Name = (Esc ? "EscapeLMB_" : "AnyInput_") + C.Name;
      All.push_back(C);
    }
  }
  return All;
}

INSTANTIATE_TEST_SUITE_P(Table, ExitRules, ::testing::ValuesIn(Cases()),
                         [](const auto& Info) { return Info.param.Name; });

TEST_F(ExitFixture, SlowDriftCountsFromTheLastAcceptedPoint) {
  for (bool Esc : {false, true}) {
    SCOPED_TRACE(Esc ? "EscapeLMB" : "AnyInput");
    Form.EscapeLMBExit = Esc;
    Script.Stopped = false;
    Script.WakeRequested = false;
    Form.LastMouseX = 200;
    Form.LastMouseY = 150;
    // One pixel at a time: nothing until the sixth pixel.
    for (int X = 101; X <= 105; ++X) {
      Form.FormMouseMove(X, 100);
      ASSERT_FALSE(Script.Stopped || Script.WakeRequested) << X;
    }
    Form.FormMouseMove(106, 100);
    EXPECT_EQ(Script.Stopped, !Esc);
    EXPECT_EQ(Script.WakeRequested, Esc);
    EXPECT_EQ(Form.LastMouseX, 206);
    if (Esc) {
      // The drift goes on from the new reference.
      Script.WakeRequested = false;
      for (int X = 107; X <= 111; ++X) Form.FormMouseMove(X, 100);
      EXPECT_FALSE(Script.WakeRequested);
      Form.FormMouseMove(112, 100);
      EXPECT_TRUE(Script.WakeRequested);
    }
  }
}

TEST(ExitRequest, DoesNothingBeforeTheScriptExists) {
  TTaskFrm Form;
  Form.FormKeyUp('A');
  Form.FormMouseDown(platform::mbLeft);
  Form.FormMouseMove(500, 500);
  Form.FormShow();
  EXPECT_FALSE(Form.OnExit || Form.OnWake);
}

TEST(MaskWindow, ClosingItselfDoesNotRecurse) {
  TForm3 Mask;
  int Closes = 0;
  Mask.OnClose = [&] {
    ++Closes;
    Mask.FormClose();
  };
  Mask.Close();
  EXPECT_EQ(Closes, 1);
  // A close the system asks for runs the handler, which closes again.
  Mask.FormClose();
  EXPECT_EQ(Closes, 2);
}

}  // namespace
}  // namespace thezelmor
