#pragma once
// The mask window: a black strip across the top of the primary screen.
#include "platform/Form.h"

namespace thezelmor {

constexpr int MASK_HEIGHT = 2;

class TForm3 : public platform::TForm {
 public:
  TForm3();
  // Closes the window; the close already under way absorbs it.
  void FormClose();
};

}  // namespace thezelmor
