/*
 * Sets the About box's title, its fixed size of 440 by 302 and its black background.
 */
#include "thezelmor/src/About.h"

namespace thezelmor {

TForm1::TForm1(QWidget* Owner) : QDialog(Owner) {
  setWindowTitle("About The Zelmor Screen Saver");
  setFixedSize(440, 302);
  setStyleSheet("background-color: black;");
}

}  // namespace thezelmor
