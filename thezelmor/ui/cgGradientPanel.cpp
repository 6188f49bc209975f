#include "thezelmor/ui/cgGradientPanel.h"

#include <QImage>
#include <QPainter>

namespace thezelmor {

TcgGradientPanel::TcgGradientPanel(QWidget* Owner) : QWidget(Owner) {
  // The face covers every pixel, so nothing needs clearing first.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void TcgGradientPanel::SetStartColour(TColorRef Value) {
  FFace.SetStartColour(Value);
  update();
}
void TcgGradientPanel::SetEndColour(TColorRef Value) {
  FFace.SetEndColour(Value);
  update();
}
void TcgGradientPanel::SetBorderThickness(int32_t Value) {
  FFace.SetBorderThickness(Value);
  update();
}
void TcgGradientPanel::SetRotation(int32_t Value) {
  FFace.SetRotation(Value);
  update();
}
void TcgGradientPanel::SetPeriod(int32_t Value) {
  FFace.SetPeriod(Value);
  update();
}
void TcgGradientPanel::SetPatternCentreX(int32_t Value) {
  FFace.SetPatternCentreX(Value);
  update();
}
void TcgGradientPanel::SetPatternCentreY(int32_t Value) {
  FFace.SetPatternCentreY(Value);
  update();
}
void TcgGradientPanel::SetShadeMode(TcgShadeMode Value) {
  FFace.SetShadeMode(Value);
  update();
}
void TcgGradientPanel::SetPerformanceMode(TcgPerformanceMode Value) {
  FFace.SetPerformanceMode(Value);
  update();
}

void TcgGradientPanel::paintEvent(QPaintEvent*) {
  Paint();
}

void TcgGradientPanel::Paint() {
  QPainter Painter(this);
  FFace.Paint(width(), height(), [&](const TGradientCache& Cache) {
    if (Cache.Width == 0 || Cache.Height == 0) return;
    // The cache's rows are already laid out as the image expects them.
    const QImage Image(Cache.Bytes.data(), Cache.Width, Cache.Height, Cache.Stride,
                       QImage::Format_BGR888);
    Painter.drawImage(QPoint(0, 0), Image);
  });
}

}  // namespace thezelmor
