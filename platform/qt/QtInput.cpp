/*
 * Turns Qt's keys, buttons and coordinates into the values the programs use, and copies finished
 * pixels straight into a window's backing store where the layouts match. Point conversions rest on
 * RatioOf and OriginOf, which answer 1 and (0, 0) for a null screen. A caller picks the screen
 * first, by device or logical position, and passes it to the conversion. Nothing is remembered
 * between calls.
 */
#include "platform/qt/QtInput.h"

#include <QBackingStore>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QWidget>
#include <cmath>
#include <cstring>

namespace platform {

int VirtualKey(const QKeyEvent* Event) {
  const int Key = Event->key();
  switch (Key) {
    case Qt::Key_Backspace:
      return VK_BACK;
    case Qt::Key_Tab:
      return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return VK_RETURN;
    case Qt::Key_Escape:
      return VK_ESCAPE;
    case Qt::Key_Space:
      return VK_SPACE;
    case Qt::Key_End:
      return VK_END;
    case Qt::Key_Insert:
      return VK_INSERT;
    case Qt::Key_Delete:
      return VK_DELETE;
    case Qt::Key_Home:
      return 0x24;
    case Qt::Key_Left:
      return 0x25;
    case Qt::Key_Up:
      return 0x26;
    case Qt::Key_Right:
      return 0x27;
    case Qt::Key_Down:
      return 0x28;
    case Qt::Key_PageUp:
      return 0x21;
    case Qt::Key_PageDown:
      return 0x22;
    case Qt::Key_Shift:
      return 0x10;
    case Qt::Key_Control:
      return 0x11;
    case Qt::Key_Alt:
      return 0x12;
    default:
      break;
  }
  // Qt numbers digits and letters by their ASCII codes, letters as capitals, and the virtual-key
  // codes are the same, so these pass through unchanged.
  if ((Key >= Qt::Key_0 && Key <= Qt::Key_9) || (Key >= Qt::Key_A && Key <= Qt::Key_Z)) return Key;
  // The function keys are consecutive in both systems: F5 gives 0x70 + 4 = 0x74.
  if (Key >= Qt::Key_F1 && Key <= Qt::Key_F24) return 0x70 + (Key - Qt::Key_F1);
  // Any other key still is a key: report something non-zero and distinct
  // from the keys the programs tell apart.
  return 0xFF;
}

TMouseButton ButtonOf(Qt::MouseButton B) {
  if (B == Qt::LeftButton) return mbLeft;
  if (B == Qt::RightButton) return mbRight;
  // The wheel button and any extra buttons count as the middle one.
  return mbMiddle;
}

namespace {

double RatioOf(const QScreen* Screen) {
  return Screen ? Screen->devicePixelRatio() : 1.0;
}

QPoint OriginOf(const QScreen* Screen) {
  return Screen ? Screen->geometry().topLeft() : QPoint();
}

}  // namespace

QRect DeviceGeometry(const QScreen* Screen) {
  if (!Screen) return {};
  const QRect G = Screen->geometry();
  const double R = RatioOf(Screen);
  // Only the size is scaled: a 1280 x 720 screen at (1920, 0) with ratio 1.5 becomes 1920 x 1080,
  // still at (1920, 0).
  return {G.topLeft(), QSize(int(std::lround(G.width() * R)), int(std::lround(G.height() * R)))};
}

QScreen* ScreenAtDevice(QPoint Device) {
  for (QScreen* Screen : QGuiApplication::screens())
    if (DeviceGeometry(Screen).contains(Device)) return Screen;
  // This is null when there are no screens at all, which the conversions accept.
  return QGuiApplication::primaryScreen();
}

QScreen* ScreenAtLogical(QPointF Logical) {
  for (QScreen* Screen : QGuiApplication::screens())
    if (QRectF(Screen->geometry()).contains(Logical)) return Screen;
  return QGuiApplication::primaryScreen();
}

QPointF ToDevice(QPointF Logical, const QScreen* Screen) {
  const QPointF O = OriginOf(Screen);
  // On a screen starting at x = 1920 with ratio 2, logical 2020 becomes 1920 + 100 * 2 = 2120.
  return O + (Logical - O) * RatioOf(Screen);
}

QPointF ToLogical(QPointF Device, const QScreen* Screen) {
  const QPointF O = OriginOf(Screen);
  return O + (Device - O) / RatioOf(Screen);
}

namespace {

// Whether Rects follow the rules of a region's own rectangles: sorted by top,
// then left; one height per top; none overlapping or meeting in a band; no
// band overlapping the one before.
bool Banded(const std::vector<QRect>& Rects) {
  for (size_t I = 1; I < Rects.size(); ++I) {
    // QRect's right and bottom are inclusive, so the + 1 demands a free column between neighbours:
    // after a right edge of 9, a left of 10 fails and 11 passes.
    const QRect &A = Rects[I - 1], &B = Rects[I];
    const bool SameBand =
        A.top() == B.top() && A.bottom() == B.bottom() && A.right() + 1 < B.left();
    if (!SameBand && B.top() <= A.bottom()) return false;
  }
  return true;
}

}  // namespace

QRegion LogicalRegion(const std::vector<TRect>& Rects, qreal Ratio) {
  std::vector<QRect> Logical;
  Logical.reserve(Rects.size());
  for (const TRect& R : Rects) {
    // Edges round outwards so that a partly covered logical pixel is included: at ratio 1.5,
    // device 10 to 20 becomes logical 6 to 14.
    const int L = int(std::floor(R.Left / Ratio)), T = int(std::floor(R.Top / Ratio));
    const int Right = int(std::ceil(R.Right / Ratio)), B = int(std::ceil(R.Bottom / Ratio));
    if (Right > L && B > T) Logical.push_back(QRect(L, T, Right - L, B - T));
  }
  QRegion Region;
  // The rounded rectangles are tested, not the originals, since rounding can make neighbours touch
  // or overlap. setRects relies on the order being right, while the union below copes with any
  // input.
  if (Banded(Logical)) {
    Region.setRects(Logical.data(), int(Logical.size()));
    return Region;
  }
  for (const QRect& R : Logical) Region += R;
  return Region;
}

bool CopyIntoBackingStore(QWidget& Window, const TBitmap32& Image, const QRegion& Region) {
  // A child widget's coordinates would be offset within the store, and a scaled window has no
  // one-to-one pixels.
  if (!Window.isWindow() || Window.devicePixelRatioF() != 1.0) return false;
  QBackingStore* Store = Window.backingStore();
  QPaintDevice* Device = Store ? Store->paintDevice() : nullptr;
  if (!Device || Device->devType() != QInternal::Image) return false;
  QImage& Target = *static_cast<QImage*>(Device);
  const QImage::Format Format = Target.format();
  if (Format != QImage::Format_RGB32 && Format != QImage::Format_ARGB32_Premultiplied) return false;
  // The copy below does no clipping, so the region must lie inside the target; equal sizes then
  // keep the reads inside Image as well.
  if (Target.devicePixelRatio() != 1.0 || Target.width() != Image.Width() ||
      Target.height() != Image.Height() || !Target.rect().contains(Region.boundingRect()))
    return false;
  // Written through the bits the image shares with the window system: a
  // detached copy would never be shown.
  uchar* Bits = const_cast<uchar*>(Target.constBits());
  for (const QRect& R : Region)
    for (int Y = R.top(); Y <= R.bottom(); ++Y)
      std::memcpy(Bits + Y * Target.bytesPerLine() + R.left() * 4, Image.ScanLine(Y) + R.left(),
                  size_t(R.width()) * 4);
  return true;
}

QPoint DevicePointerPos(QPointF Logical, const QScreen* Screen) {
  // At ratio 1 logical and device positions coincide, so the event's own position is exact.
  if (RatioOf(Screen) == 1.0) return Logical.toPoint();
  const TPoint P = CursorPos();
  return {P.X, P.Y};
}

QRect ToLogicalRect(const QRect& Device) {
  // The whole rectangle uses this one screen's ratio, even where it reaches onto another: 300 x
  // 150 at ratio 1.5 gives 200 x 100.
  const QScreen* Screen = ScreenAtDevice(Device.topLeft());
  const double R = RatioOf(Screen);
  const QPoint TopLeft = ToLogical(Device.topLeft(), Screen).toPoint();
  return {TopLeft,
          QSize(int(std::lround(Device.width() / R)), int(std::lround(Device.height() / R)))};
}

}  // namespace platform
