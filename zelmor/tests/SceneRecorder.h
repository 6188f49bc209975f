#pragma once
// A stand-in host for scene tests: it records every primitive a scene draws
// and counts the frames it presents and the scene switches it asks for.
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "platform/Clock.h"
#include "platform/FrameTimer.h"
#include "zelmor/core/Global.h"

namespace zelmor::testing {

constexpr char CURSOR = 127;

struct TDraw {
  char Call;  // 'C' clear, 'A' alpha, 'N' digit, 'S' banner
  char Ch = 0;
  int X = 0, Y = 0;
  bool HighLight = false;
  bool operator==(const TDraw&) const = default;
};

inline void PrintTo(const TDraw& D, std::ostream* Os) {
  *Os << D.Call << "(" << int(D.Ch) << ", " << D.X << ", " << D.Y << (D.HighLight ? ", hi" : "")
      << ")";
}

inline TDraw Clear() {
  return {'C'};
}
inline TDraw Alpha(char Ch, int X, int Y) {
  return {'A', Ch, X, Y};
}

class TRecordingHost : public TSceneHost {
 public:
  std::vector<TDraw> Draws;
  int Frames = 0;
  int Switches = 0;

  void ClearScreen() override { Draws.push_back(Clear()); }
  void DrawGlyph(int, int, int, int) override { ADD_FAILURE() << "no glyphs in this scene"; }
  void DrawAlpha(char Ch, int X, int Y) override { Draws.push_back(Alpha(Ch, X, Y)); }
  void DrawNum(char Ch, int X, int Y, bool HighLight) override {
    Draws.push_back({'N', Ch, X, Y, HighLight});
  }
  void DrawSysFail(int X, int Y) override { Draws.push_back({'S', 0, X, Y}); }
  void UpdateDisplay() override { ++Frames; }
  void NewSequence() override { ++Switches; }
};

// One timer tick: what it drew, the interval it left on the timer and
// whether it asked for the scene switch.
struct TTickRecord {
  std::vector<TDraw> Draws;
  int Interval;
  bool Switched;
};

// Lets the simulated clock run to the next tick; the scene is driven only
// through the handler it installed on the timer.
inline TTickRecord RunTick(platform::TSimClock& Clock, platform::TDXTimer& Timer,
                           TRecordingHost& Host) {
  const size_t Before = Host.Draws.size();
  const int Switches = Host.Switches;
  const int Frames = Host.Frames;
  Clock.Advance(Timer.Interval());
  EXPECT_TRUE(Timer.DoIdle());
  EXPECT_EQ(Host.Frames, Frames + 1) << "every tick presents one frame";
  return {
      {Host.Draws.begin() + Before, Host.Draws.end()}, Timer.Interval(), Host.Switches > Switches};
}

}  // namespace zelmor::testing
