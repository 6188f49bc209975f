#include "zelmor/core/Global.h"

#include <cctype>
#include <cstdlib>

namespace zelmor {

TSSMode DecideMode(const std::string& FirstArgument) {
  std::string Arg = FirstArgument;
  for (char& C : Arg) C = char(std::toupper(static_cast<unsigned char>(C)));
  auto Matches = [&Arg](char Letter) {
    const std::string Slash{'/', Letter}, Dash{'-', Letter};
    return Arg.compare(0, 2, Slash) == 0 || Arg.compare(0, 2, Dash) == 0 ||
           (!Arg.empty() && Arg[0] == Letter);
  };
  if (Matches('A')) return ssSetPwd;
  if (Matches('P')) return ssPreview;
  if (Matches('S')) return ssRun;
  if (Arg.empty() || Matches('C')) return ssConfig;
  return ssNone;
}

void TSceneHost::ClearScreen() {
  Surface.Fill(0);
}

void TSceneHost::DrawGlyph(int CharNum, int X, int Y, int Style) {
  const int L = GLYPH_WIDTH * CharNum, T = GLYPH_HEIGHT * Style;
  Surface.DrawKeyed(X, Y, GlyphSurface, {L, T, L + GLYPH_WIDTH, T + GLYPH_HEIGHT});
  // The brightest heads carry a halo that also lightens their neighbours.
  if (Style == 5) Surface.DrawBlendKeyed(X - 6, Y - 4, WhiteCircleSurface, {0, 0, 23, 23}, 128);
}

void TSceneHost::DrawAlpha(char Ch, int X, int Y) {
  const int C = static_cast<unsigned char>(Ch);
  Surface.Draw(X, Y, AlphaSurface,
               {ALPHA_WIDTH * (C - 32), 0, ALPHA_WIDTH * (C - 31), ALPHA_HEIGHT});
}

void TSceneHost::DrawNum(char Ch, int X, int Y, bool HighLight) {
  const int D = static_cast<unsigned char>(Ch) - '0';
  const platform::TRect Src = HighLight ? platform::TRect{20 * D, 21, 20 * D + 19, 39}
                                        : platform::TRect{20 * D, 0, 20 * D + 19, 19};
  Surface.Draw(X, Y, NumSurface, Src);
}

void TSceneHost::DrawSysFail(int X, int Y) {
  Surface.Draw(X, Y, SysFailSurface, {0, 0, 239, 39});
}

TFilterAction DeactivateAction(const platform::TMessage& Msg, platform::TPoint Crs) {
  using namespace platform;
  if (Msg.Kind == mkKeyDown && !Msg.SysKey) {
    if (Msg.Key == VK_INSERT) return faTogglePause;
    if (Msg.Key == VK_DELETE) return faOpenWindow;
    if (Msg.Key == VK_END) return faEndScene;
    return faClose;
  }
  if (Msg.Kind == mkMouseMove)
    return std::abs(Msg.X - Crs.X) > 200 || std::abs(Msg.Y - Crs.Y) > 200 ? faClose : faNone;
  if (Msg.Kind == mkActivate) return faClose;
  return faNone;
}

}  // namespace zelmor
