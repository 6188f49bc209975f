/*
 * Paints a slider by hand, leaving only the handle to the style. SetParams and SetSelection store
 * the state, and paintEvent turns values into pixels measured from the style's own handle
 * position. It then draws in layers: channel, selected band, ticks and finally the handle.
 */
#include "zelmor/ui/TrackBar.h"

#include <qdrawutil.h>

#include <QPainter>
#include <QStyleOptionSlider>
#include <algorithm>
#include <cstdlib>

namespace zelmor {

TTrackBar::TTrackBar(Qt::Orientation Orientation, QWidget* Parent) : QSlider(Orientation, Parent) {
  // TicksBelow and TicksRight are the same value in Qt, so an upright bar has its ticks on the
  // right, where paintEvent draws them.
  setTickPosition(QSlider::TicksBelow);
  // An upright track bar has its minimum at the top, and the down key and
  // the wheel turned towards the user raise its value.
  if (Orientation == Qt::Vertical) {
    setInvertedAppearance(true);
    setInvertedControls(true);
  }
}

// A Frequency of 0 turns the ticks off, since paintEvent draws them only for a positive interval.
void TTrackBar::SetParams(int Min, int Max, int LineSize, int PageSize, int Frequency) {
  setRange(Min, Max);
  setSingleStep(LineSize);
  setPageStep(PageSize);
  setTickInterval(Frequency);
}

// The values are kept as given and clamped only when painted, so a later change of range does not
// lose them. An End not above Start shows no band.
void TTrackBar::SetSelection(int Start, int End) {
  if (Start == FSelStart && End == FSelEnd) return;
  FSelStart = Start;
  FSelEnd = End;
  update();
}

void TTrackBar::paintEvent(QPaintEvent*) {
  QPainter Painter(this);
  QStyleOptionSlider Option;
  initStyleOption(&Option);
  const bool Horizontal = orientation() == Qt::Horizontal;
  const QRect Handle =
      style()->subControlRect(QStyle::CC_Slider, &Option, QStyle::SC_SliderHandle, this);
  const int Length = Horizontal ? Handle.width() : Handle.height();
  // The handle's leading edge can travel the full length less the handle itself: 211 pixels with
  // an 11-pixel handle give 200.
  const int Span = (Horizontal ? width() : height()) - Length;
  // Pixel positions follow from where the style put the handle for the
  // current value, so that the band lines up with the handle on any style.
  const int Origin = (Horizontal ? Handle.left() : Handle.top()) -
                     QStyle::sliderPositionFromValue(minimum(), maximum(), sliderPosition(), Span,
                                                     Option.upsideDown);
  // Gives the handle's centre for a value. With a Span of 200, an Origin of 0, an 11-pixel handle
  // and a range of 0 to 10, value 5 lies at 0 + 5 + 100 = 105.
  auto Pixel = [&](int Value) {
    return Origin + Length / 2 +
           QStyle::sliderPositionFromValue(minimum(), maximum(), Value, Span, Option.upsideDown);
  };

  // An inverted bar can have its minimum at the larger pixel, so the ends are sorted before the
  // rectangle is built.
  const int Low = std::min(Pixel(minimum()), Pixel(maximum()));
  const int High = std::max(Pixel(minimum()), Pixel(maximum()));
  const int Middle = Horizontal ? Handle.center().y() : Handle.center().x();
  // The channel reaches 3 pixels past both end positions: for 5 and 205 it starts at 2 and is 207
  // wide, so its last pixel is 208.
  const QRect Channel = Horizontal ? QRect(Low - 3, Middle - 3, High - Low + 7, 7)
                                   : QRect(Middle - 3, Low - 3, 7, High - Low + 7);
  const QBrush Base =
      palette().brush(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Base);
  qDrawShadePanel(&Painter, Channel, palette(), true, 1, &Base);

  if (FSelEnd > FSelStart) {
    const int A = Pixel(std::clamp(FSelStart, minimum(), maximum()));
    const int B = Pixel(std::clamp(FSelEnd, minimum(), maximum()));
    // Inset by a pixel on each side to spare the channel's bevel. The + 1 takes in both end
    // pixels, and min and abs cover an inverted bar.
    const QRect Band =
        Horizontal
            ? QRect(std::min(A, B), Channel.top() + 1, std::abs(B - A) + 1, Channel.height() - 2)
            : QRect(Channel.left() + 1, std::min(A, B), Channel.width() - 2, std::abs(B - A) + 1);
    Painter.fillRect(Band, palette().brush(isEnabled() ? QPalette::Active : QPalette::Disabled,
                                           QPalette::Highlight));
  }

  // Ticks sit just beside the handle, the end ones a little longer.
  if (tickPosition() != QSlider::NoTicks && tickInterval() > 0) {
    Painter.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    const int Start = (Horizontal ? Handle.bottom() : Handle.right()) + 3;
    for (int Value = minimum(); Value <= maximum(); Value += tickInterval()) {
      const bool End = Value == minimum() || Value + tickInterval() > maximum();
      const int At = Pixel(Value);
      if (Horizontal)
        Painter.drawLine(At, Start, At, Start + (End ? 3 : 2));
      else
        Painter.drawLine(Start, At, Start + (End ? 3 : 2), At);
    }
    // Steps from the minimum miss the maximum when the interval does not divide the range: 0 to 10
    // by 4 gives 0, 4 and 8, so 10 gets its own tick.
    if ((maximum() - minimum()) % tickInterval() != 0) {
      const int At = Pixel(maximum());
      if (Horizontal)
        Painter.drawLine(At, Start, At, Start + 3);
      else
        Painter.drawLine(Start, At, Start + 3, At);
    }
  }

  // Limits the style to the handle, as its groove would paint over the channel and band. Drawn
  // last, the handle lies on top of them.
  Option.subControls = QStyle::SC_SliderHandle;
  style()->drawComplexControl(QStyle::CC_Slider, &Option, &Painter, this);
}

}  // namespace zelmor
