#include <gtest/gtest.h>

#include <vector>

#include "platform/ChangedArea.h"
#include "platform/qt/QtInput.h"

namespace platform {
namespace {

std::vector<QRect> RectsOf(const QRegion& Region) {
  return std::vector<QRect>(Region.begin(), Region.end());
}

// A frame's changes become the window's region as they are, one rectangle
// each, so the window sends no more than the changed area.
TEST(LogicalRegion, BandedChangesAreTakenAsTheyAre) {
  TChangedArea Area;
  Area.SetSize(640, 480);
  for (int I = 0; I < 40; ++I)
    Area.Add({(I * 97) % 620, (I * 53) % 460, (I * 97) % 620 + 16, (I * 53) % 460 + 20});
  const std::vector<TRect> Rects = Area.Rects();
  const QRegion Region = LogicalRegion(Rects, 1.0);
  std::vector<QRect> Expected;
  for (const TRect& R : Rects) Expected.push_back(QRect(R.Left, R.Top, R.Width(), R.Height()));
  EXPECT_EQ(RectsOf(Region), Expected);
}

TEST(LogicalRegion, OtherRectanglesAndScaledWindowsMakeTheirUnion) {
  struct TCase {
    const char* Name;
    std::vector<TRect> Rects;
    qreal Ratio;
    QRegion Expected;
  };
  const TCase Cases[] = {
      {"overlapping",
       {{0, 0, 10, 10}, {5, 5, 20, 20}},
       1.0,
       QRegion(0, 0, 10, 10) + QRegion(5, 5, 15, 15)},
      {"meeting in a band", {{0, 0, 10, 10}, {10, 0, 20, 10}}, 1.0, QRegion(0, 0, 20, 10)},
      {"out of order",
       {{0, 20, 5, 30}, {0, 0, 5, 10}},
       1.0,
       QRegion(0, 20, 5, 10) + QRegion(0, 0, 5, 10)},
      // Every logical pixel that shows part of a device rectangle.
      {"half size", {{1, 1, 3, 3}, {7, 1, 9, 3}}, 2.0, QRegion(0, 0, 2, 2) + QRegion(3, 0, 2, 2)},
      {"nothing", {{4, 4, 4, 8}}, 1.0, QRegion()},
  };
  for (const TCase& C : Cases) EXPECT_EQ(LogicalRegion(C.Rects, C.Ratio), C.Expected) << C.Name;
}

}  // namespace
}  // namespace platform
