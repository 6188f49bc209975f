#pragma once
// The About box of TheZelmor.
#include <QDialog>

namespace thezelmor {

class TForm1 : public QDialog {
 public:
  explicit TForm1(QWidget* Owner = nullptr);
};

}  // namespace thezelmor
