#pragma once
#include <QSlider>

namespace zelmor {

// A slider that can show a selected band of values in its channel, and that
// draws its channel the same way on every style.
class TTrackBar : public QSlider {
 public:
  TTrackBar(Qt::Orientation Orientation, QWidget* Parent);

  // Min, Max, the arrow-key step, the page step and the tick spacing.
  void SetParams(int Min, int Max, int LineSize, int PageSize, int Frequency);
  void SetSelection(int Start, int End);
  int SelStart() const { return FSelStart; }
  int SelEnd() const { return FSelEnd; }

 protected:
  void paintEvent(QPaintEvent* Event) override;

 private:
  int FSelStart = 0;
  int FSelEnd = 0;
};

}  // namespace zelmor
