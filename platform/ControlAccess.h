#pragma once
// The protected hooks of the controls, for the backends' windows that
// draw and press them. Not for programs.
#include "platform/Controls.h"

namespace platform {

struct TButtonAccess {
  static void Draw(TButton& B, TDeviceContext& DC, bool Pressed, bool Focus) {
    B.DrawItem(DC, Pressed, Focus);
  }
  static void SetActive(TButton& B, bool Active) {
    if (Active == B.FActive) return;
    B.FActive = Active;
    B.SetButtonStyle(Active);
  }
};

struct TPaintBoxAccess {
  static void Paint(TPaintBox& Box, TDeviceContext& DC) { Box.Paint(DC); }
};

}  // namespace platform
