// The reference of the saver processor benchmark: the platform's window and
// surface presenting an unchanged full-screen frame from the idle timer at
// the rain's tick interval, so that a frame costs exactly its presenting.
#include <string>

#include "platform/Application.h"
#include "platform/DXDraw.h"
#include "platform/FrameTimer.h"

namespace {

// The largest surface the rain's grid allows, as the saver sizes its own:
// the screen, divided by the smallest whole factor that brings it within.
constexpr int SURFACE_WIDTH_MAX = 1920;
constexpr int SURFACE_HEIGHT_MAX = 1600;
// The rain's tick interval; the flip's wait for the refresh bounds the rate.
constexpr int TICK_MS = 10;

void PaintStripes(platform::TBitmap32& Surface) {
  for (int Y = 0; Y < Surface.Height(); ++Y)
    Surface.FillRect({0, Y, Surface.Width(), Y + 1}, platform::RGBPixel(0, Y % 256, 0));
}

}  // namespace

int main(int Argc, char** Argv) {
  platform::TApplication App(Argc, Argv);
  const platform::TRect Screen = platform::PrimaryScreenRect();
  int Factor = 1;
  while (Screen.Width() / Factor > SURFACE_WIDTH_MAX ||
         Screen.Height() / Factor > SURFACE_HEIGHT_MAX)
    ++Factor;
  platform::TDXDraw Draw;
  Draw.SetCaption("BarePresenter");
  Draw.Surface().SetSize(Screen.Width() / Factor, Screen.Height() / Factor);
  PaintStripes(Draw.Surface());
  platform::TDXTimer Timer;
  Timer.SetActiveOnly(false);
  Timer.SetInterval(TICK_MS);
  Timer.OnTimer = [&Draw](platform::TDXTimer&, int) { Draw.Repaint(); };
  App.SetIdleTimer(&Timer);
  Draw.ShowFullScreen();
  return App.Run();
}
