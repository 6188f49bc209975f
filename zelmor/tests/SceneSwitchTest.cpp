#include <gtest/gtest.h>

#include <vector>

#include "platform/Random.h"
#include "zelmor/core/SceneSwitch.h"

namespace zelmor {
namespace {

class TStandInScene : public TScene {
 public:
  int Starts = 0, Ends = 0;
  void NewSequence() override { ++Starts; }
  void StepIt(platform::TDXTimer&, int) override {}
  void EndIt() override { ++Ends; }
};

struct TSwitchCase {
  bool Phone, Trinity;
  int ExpectCode, ExpectPhone, ExpectTrinity;  // starts after 200 switches
};

TEST(SceneSwitch, AlternatesTheRainWithTheEnabledScenes) {
  // With another scene enabled the first switch already leaves the rain, so 200 switches split 100
  // to 100; with none enabled the rain follows itself 200 times.
  const std::vector<TSwitchCase> Cases = {
      {false, false, 200, 0, 0}, {true, false, 100, 100, 0}, {false, true, 100, 0, 100}};
  for (const TSwitchCase& C : Cases) {
    TStandInScene Code, Phone, Trinity;
    TSceneSwitch Switch{&Code, &Phone, &Trinity, C.Phone, C.Trinity, ssCodeEmulator};
    platform::RandSeed(3);
    for (int I = 0; I < 200; ++I) Switch.NewSequence();
    const uint32_t AfterSwitches = platform::GetRandSeed();
    EXPECT_EQ(Code.Starts, C.ExpectCode);
    EXPECT_EQ(Phone.Starts, C.ExpectPhone);
    EXPECT_EQ(Trinity.Starts, C.ExpectTrinity);
    // One draw follows each rain whenever another scene may follow, even
    // when the flags alone decide which one.
    platform::RandSeed(3);
    for (int I = 0; I < C.ExpectPhone + C.ExpectTrinity; ++I) platform::Random(2);
    // Equal seeds mean the switch drew exactly as many numbers as the replay: none in the first
    // case, 100 in the others.
    EXPECT_EQ(AfterSwitches, platform::GetRandSeed());
  }
}

TEST(SceneSwitch, BothEnabledShareTheTurnsAndTheRainAlwaysComesBack) {
  TStandInScene Code, Phone, Trinity;
  TSceneSwitch Switch{&Code, &Phone, &Trinity, true, true, ssCodeEmulator};
  platform::RandSeed(11);
  for (int I = 0; I < 400; ++I) {
    const TScreenState Before = Switch.ScreenState;
    Switch.NewSequence();
    // Exactly one of the two states, before or after, must be the rain.
    EXPECT_NE(Before == ssCodeEmulator, Switch.ScreenState == ssCodeEmulator);
  }
  EXPECT_EQ(Code.Starts, 200);
  EXPECT_GT(Phone.Starts, 70);
  EXPECT_GT(Trinity.Starts, 70);
  EXPECT_EQ(Phone.Starts + Trinity.Starts, 200);
  // After 400 switches, an even number, the rain is current again, so this call must reach Code.
  Switch.Current().EndIt();
  EXPECT_EQ(Code.Ends, 1);
}

}  // namespace
}  // namespace zelmor
