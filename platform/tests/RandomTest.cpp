#include <gtest/gtest.h>

#include <vector>

#include "platform/Clock.h"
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

// A generator object follows the same formula as the process-wide one, and
// drawing from it leaves the process-wide one alone.
TEST(RandomObject, DrawsTheProcessWideSequenceWithoutTouchingIt) {
  RandSeed(99);
  std::vector<int32_t> ProcessWide;
  for (int I = 0; I < 50; ++I) ProcessWide.push_back(Random(1000 + I));
  const double Real = RandomReal();
  RandSeed(12345);

  TRandom A(99), B(0);
  B.Seed(99);
  for (int I = 0; I < 50; ++I) {
    ASSERT_EQ(A.Random(1000 + I), ProcessWide[size_t(I)]) << I;
    ASSERT_EQ(B.Random(1000 + I), ProcessWide[size_t(I)]) << I;
  }
  EXPECT_EQ(A.RandomReal(), Real);
  EXPECT_EQ(B.Random(0), 0);  // a draw all the same
  EXPECT_EQ(A.GetSeed(), B.GetSeed());
  EXPECT_EQ(GetRandSeed(), 12345u);
}

TEST(RandomObject, RandomizingOneLeavesTheProcessWideSeed) {
  RandSeed(5);
  TSimClock Clock(1000);
  TRandom A;
  A.Randomize(Clock);
  EXPECT_EQ(GetRandSeed(), 5u);
}

}  // namespace
}  // namespace platform
