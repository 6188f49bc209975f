#include <gtest/gtest.h>

#include "platform/Random.h"

namespace platform {
namespace {

TEST(Random, SeededSequenceRepeatsAndStaysInRange) {
  RandSeed(42);
  std::vector<int> First;
  for (int I = 0; I < 100; ++I) First.push_back(Random(48));
  RandSeed(42);
  for (int I = 0; I < 100; ++I) {
    ASSERT_EQ(Random(48), First[I]);
    ASSERT_GE(First[I], 0);
    ASSERT_LT(First[I], 48);
  }
}

TEST(Random, NonPositiveRangeGivesZero) {
  RandSeed(7);
  EXPECT_EQ(Random(0), 0);
  EXPECT_EQ(Random(-5), 0);
  EXPECT_EQ(Random(1), 0);
}

TEST(Random, ReachesEveryValueOfASmallRange) {
  RandSeed(1);
  int Seen[6] = {};
  for (int I = 0; I < 600; ++I) ++Seen[Random(6)];
  for (int Count : Seen) EXPECT_GT(Count, 60);
  for (int I = 0; I < 1000; ++I) {
    const double R = RandomReal();
    ASSERT_GE(R, 0.0);
    ASSERT_LT(R, 1.0);
  }
}

TEST(Random, KnownSequenceIsFixedAcrossMachines) {
  // The generator's formula is part of reproducibility: these values must
  // never change.
  RandSeed(0);
  EXPECT_EQ(Random(1000), 0);  // seed 1
  EXPECT_EQ(GetRandSeed(), 1u);
  EXPECT_EQ(Random(1000), 31);  // seed 134775814
  EXPECT_EQ(GetRandSeed(), 134775814u);
}

}  // namespace
}  // namespace platform
