/*
 * Paints the frame as two nested one-pixel bevels, the second inset by a pixel so both stay
 * visible.
 */
#include "zelmor/ui/Panel.h"

#include <qdrawutil.h>

#include <QPainter>

namespace zelmor {

TPanel::TPanel(QWidget* Parent) : QFrame(Parent) {}

void TPanel::paintEvent(QPaintEvent*) {
  QPainter Painter(this);
  qDrawShadePanel(&Painter, rect(), palette(), true, 1);
  qDrawShadePanel(&Painter, rect().adjusted(1, 1, -1, -1), palette(), false, 1);
}

}  // namespace zelmor
