#pragma once
#include <QFrame>

namespace zelmor {

// A panel with a raised inner and a lowered outer bevel.
class TPanel : public QFrame {
 public:
  explicit TPanel(QWidget* Parent);

 protected:
  void paintEvent(QPaintEvent* Event) override;
};

}  // namespace zelmor
