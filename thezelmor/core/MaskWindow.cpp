/*
 * Makes the form black, captions it and routes its close event to FormClose.
 */
#include "thezelmor/core/MaskWindow.h"

namespace thezelmor {

TForm3::TForm3() {
  SetColor(platform::RGB(0, 0, 0));
  SetCaption("Form3");
  OnClose = [this] { FormClose(); };
}

void TForm3::FormClose() {
  Close();
}

}  // namespace thezelmor
