#pragma once
// Translation of the toolkit's input and geometry into the programs'
// vocabulary; for the platform's own windowing code only.
//
// The programs count in device pixels, the pixels of the screen itself. The
// toolkit counts in logical pixels, which on a scaled desktop are larger by
// the screen's device pixel ratio; each screen keeps its top-left corner in
// both systems and scales from there.
#include <QKeyEvent>
#include <QMouseEvent>
#include <QRect>
#include <QRegion>
#include <QScreen>
#include <vector>

#include "platform/Application.h"
#include "platform/Bitmap.h"

struct xcb_connection_t;

namespace platform {

// The toolkit's connection to the X server; null on any other platform.
xcb_connection_t* X11Connection();

// The virtual-key code of a key event. Keys the programs do not name still
// give a non-zero code that no named key uses.
int VirtualKey(const QKeyEvent* Event);
TMouseButton ButtonOf(Qt::MouseButton Button);

// A screen's area in device pixels.
QRect DeviceGeometry(const QScreen* Screen);
// The screen whose device area holds Device; the primary screen when none does.
QScreen* ScreenAtDevice(QPoint Device);
// The screen whose logical area holds Logical; the primary screen when none does.
QScreen* ScreenAtLogical(QPointF Logical);
QPointF ToDevice(QPointF Logical, const QScreen* Screen);
QPointF ToLogical(QPointF Device, const QScreen* Screen);
// The region of a window's logical pixels that shows Rects of its device
// pixels. Rects already in bands (see TChangedArea::Rects) are taken as they
// are, so building the region costs in proportion to their number.
QRegion LogicalRegion(const std::vector<TRect>& Rects, qreal Ratio);
// Copies Region of Image into the image that Window is being painted into,
// when that image is Image's size and holds the window's pixels one to one:
// byte for byte, as the toolkit's painter copies an opaque image, but
// without its per-call work and without its helper threads, which cost more
// than they save on a screen's worth of small rectangles. False, having
// copied nothing, when the window is painted some other way. Only during
// the window's paint event.
bool CopyIntoBackingStore(QWidget& Window, const TBitmap32& Image, const QRegion& Region);
// The pointer's place in device pixels for an event at Logical (global) on
// Screen. The toolkit rounds event positions to whole logical pixels, so on
// a scaled desktop the pointer is asked for instead.
QPoint DevicePointerPos(QPointF Logical, const QScreen* Screen);
// Whether the X server holds the key of this native scan code down; false
// where there is no X server to ask.
bool KeyDownOnServer(quint32 NativeScanCode);
// A device-pixel rectangle in logical pixels, on the screen that holds its
// top-left corner.
QRect ToLogicalRect(const QRect& Device);

}  // namespace platform
