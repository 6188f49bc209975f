#pragma once
// Translation of the toolkit's input into the programs' vocabulary; for the
// platform's own windowing code only.
#include <QKeyEvent>
#include <QMouseEvent>

#include "platform/Application.h"

namespace platform {

// The virtual-key code of a key event. Keys the programs do not name still
// give a non-zero code that no named key uses.
int VirtualKey(const QKeyEvent* Event);
TMouseButton ButtonOf(Qt::MouseButton Button);

}  // namespace platform
