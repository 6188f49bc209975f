/*
 * Checks rectangle intersection, union, containment and translation against exact coordinates. A
 * table of pairs drives the first test, which tries each pair in both operand orders; the other
 * tests use single literals.
 */
#include <gtest/gtest.h>

#include "platform/Bitmap.h"

namespace platform {
namespace {

// Union is the smallest box around both operands, but an empty operand adds nothing: {5,5,5,9} has
// no width, so with {0,0,10,10} the union stays {0,0,10,10}.
struct TPairCase {
  TRect A, B, Intersection, Union;
};

// Rectangles that touch or miss each other have no intersection at all,
// whichever side they miss on, so callers can test the result with Empty
// or compare it with TRect{} alike.
const TPairCase PAIRS[] = {
    {{0, 0, 10, 10}, {5, 5, 15, 15}, {5, 5, 10, 10}, {0, 0, 15, 15}},
    {{0, 0, 10, 10}, {2, 3, 4, 5}, {2, 3, 4, 5}, {0, 0, 10, 10}},
    {{0, 0, 10, 10}, {10, 0, 20, 10}, {}, {0, 0, 20, 10}},
    {{0, 0, 10, 10}, {20, 20, 30, 30}, {}, {0, 0, 30, 30}},
    {{0, 0, 10, 10}, {-5, 20, 5, 30}, {}, {-5, 0, 10, 30}},
    {{0, 0, 10, 10}, {}, {}, {0, 0, 10, 10}},
    {{5, 5, 5, 9}, {0, 0, 10, 10}, {}, {0, 0, 10, 10}},
    {{3, 3, 1, 1}, {2, 2, 4, 4}, {}, {2, 2, 4, 4}},
};

TEST(Rect, IntersectedAndUnitedAgreeOnEveryPair) {
  for (const TPairCase& C : PAIRS) {
    SCOPED_TRACE(testing::Message()
                 << C.A.Left << "," << C.A.Top << "," << C.A.Right << "," << C.A.Bottom << " with "
                 << C.B.Left << "," << C.B.Top << "," << C.B.Right << "," << C.B.Bottom);
    EXPECT_EQ(C.A.Intersected(C.B), C.Intersection);
    EXPECT_EQ(C.B.Intersected(C.A), C.Intersection);
    EXPECT_EQ(C.A.United(C.B), C.Union);
    EXPECT_EQ(C.B.United(C.A), C.Union);
    EXPECT_TRUE(C.Union.Contains(C.A));
    EXPECT_TRUE(C.Union.Contains(C.B));
  }
  // Two empty operands give the all-zero rectangle, not a box around their coordinates: {4,4,2,2}
  // is inverted and {7,7,7,9} has no width.
  EXPECT_EQ(TRect({4, 4, 2, 2}).United({7, 7, 7, 9}), TRect{});
}

TEST(Rect, ContainsPointsUpToButNotOnTheFarEdges) {
  const TRect R{2, 3, 5, 7};
  EXPECT_TRUE(R.Contains(2, 3));
  EXPECT_TRUE(R.Contains(4, 6));
  EXPECT_FALSE(R.Contains(5, 6));
  EXPECT_FALSE(R.Contains(4, 7));
  EXPECT_FALSE(R.Contains(1, 3));
  EXPECT_FALSE(TRect{}.Contains(0, 0));
  EXPECT_TRUE(R.Contains(TRect{2, 3, 5, 7}));
  EXPECT_FALSE(R.Contains(TRect{2, 3, 6, 7}));
  // An empty rectangle counts as contained wherever it lies, even at 100,100, far outside R.
  EXPECT_TRUE(R.Contains(TRect{100, 100, 100, 100}));
}

TEST(Rect, TranslatedKeepsTheSize) {
  EXPECT_EQ(TRect({2, 3, 5, 7}).Translated(-2, 10), TRect({0, 13, 3, 17}));
}

}  // namespace
}  // namespace platform
