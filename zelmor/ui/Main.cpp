/*
 * Builds the running show from the settings and passes events between the platform and the scenes.
 * The constructor hooks up the drawing control and calls FormCreate, which sizes the surface,
 * derives the parameters, makes the scenes and starts the first one. Frames begin only when the
 * drawing control reports that it is initialised, and stop when it finalises. Input arrives
 * through the application's message hook, and the scenes call back through NewSequence and
 * UpdateDisplay.
 */
#include "zelmor/ui/Main.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

#include "platform/IniFile.h"
#include "platform/Module.h"
#include "platform/Random.h"
#include "zelmor/core/Code.h"
#include "zelmor/core/Phone.h"
#include "zelmor/core/Trinity.h"

namespace zelmor {

namespace {

// Returns only on success, so callers use the surface unchecked. std::exit does not unwind the
// stack, so a form that is a local variable is not destroyed on this path.
void LoadImageOrDie(const char* Name, platform::TBitmap32& Surface) {
  if (platform::LoadBitmap(std::string(":/zelmor/") + Name, Surface)) return;
  std::fprintf(stderr, "Zelmor: cannot read the embedded image %s\n", Name);
  std::exit(2);
}

}  // namespace

TMainForm::TMainForm(platform::TApplication& App, const TSettingsPath& Path,
                     platform::TIniOverrides Overrides)
    : FApp(App), FPath(Path), FOverrides(std::move(Overrides)) {
  DXDraw.SetCaption("Zelmor");
  DXDraw.AttachSurface(&Surface);
  DXDraw.OnInitialize = [this] { DXDrawInitialize(); };
  DXDraw.OnFinalize = [this] { DXDrawFinalize(); };
  Timer.SetActiveOnly(true);
  Timer.SetInterval(1000);
  // The timer starts with the drawing control.
  Timer.SetEnabled(false);
  // Comes last because it reads FPath and FOverrides and hands out Timer, all of which must be
  // ready by then.
  FormCreate();
}

TMainForm::~TMainForm() {
  // The timer goes before the drawing control; its finalising must not reach it.
  DXDraw.OnFinalize = nullptr;
  // The application is only referenced here and can outlive the form. Its hook captures this and
  // its idle timer points to a member, so both are cleared before they dangle.
  FApp.SetOnMessage(nullptr);
  FApp.SetIdleTimer(nullptr);
}

void TMainForm::FormCreate() {
  {
    const platform::TIniFile Ini(FPath.CfgFile, FOverrides);
    const TZelmorSettings S = ReadSettings(Ini);
    const platform::TRect Screen =
        platform::InModuleMode() ? platform::ModuleWindowRect() : platform::PrimaryScreenRect();
    // The size is settled first, since the surface and the derived parameters must agree on it. In
    // module mode it follows the daemon's window instead of the primary screen.
    const TSurfaceSize Size =
        platform::InModuleMode()
            ? WindowSurfaceSizeFor(S.Resolution, Screen.Width(), Screen.Height())
            : SurfaceSizeFor(S.Resolution, Screen.Width(), Screen.Height());
    Surface.SetSize(Size.Width, Size.Height);
    Params = DeriveParameters(S, Size.Width, Size.Height);
    ShowFPS = S.ShowFPS;
    Scenes.PhoneSequenceEnabled = S.PhoneSequenceEnabled;
    Scenes.TrinityTextEnabled = S.TrinityTextEnabled;
    CodeEmulator = std::make_unique<TCodeEmulator>(Params, *this, Timer);
    TrinityText = std::make_unique<TTrinityText>(*this, S.WritingSpeed, S.Lines, Timer);
    PhoneSequence =
        std::make_unique<TPhoneSequence>(Params, *this, S.PhoneNumber, S.FindingNumberSpeed, Timer);
  }
  // The switch gets plain pointers; the form's unique_ptrs keep ownership, so replacing a scene
  // means setting its pointer here again.
  Scenes.CodeEmulator = CodeEmulator.get();
  Scenes.PhoneSequence = PhoneSequence.get();
  Scenes.TrinityText = TrinityText.get();
  platform::Randomize();
  // The starting position is taken before the message hook is set, because DeactivateScrnSaver
  // passes it to DeactivateAction with each message.
  Crs = platform::CursorPos();
  FApp.SetOnMessage(
      [this](const platform::TMessage& Msg, bool& Handled) { DeactivateScrnSaver(Msg, Handled); });
  FApp.SetIdleTimer(&Timer);
  Scenes.ScreenState = ssCodeEmulator;
  CodeEmulator->NewSequence();
}

void TMainForm::Show() {
  if (platform::InModuleMode())
    DXDraw.ShowInModuleWindow();
  else
    DXDraw.ShowFullScreen();
}

void TMainForm::DXDrawInitialize() {
  // The images are loaded anew, so the rain's next frame is drawn whole.
  InvalidateCells();
  Timer.SetEnabled(true);
  LoadImageOrDie("glyph.bmp", GlyphSurface);
  LoadImageOrDie("alpha.bmp", AlphaSurface);
  LoadImageOrDie("sysfail.bmp", SysFailSurface);
  LoadImageOrDie("num.bmp", NumSurface);
  LoadImageOrDie("circle.bmp", WhiteCircleSurface);
}

void TMainForm::DXDrawFinalize() {
  // Ticks stop before the images are emptied. DXDrawInitialize loads all five again, so the pair
  // can run repeatedly.
  Timer.SetEnabled(false);
  for (platform::TBitmap32* S :
       {&GlyphSurface, &AlphaSurface, &SysFailSurface, &NumSurface, &WhiteCircleSurface})
    S->SetSize(0, 0);
}

// Handled is left as the caller set it; only the action chosen by DeactivateAction has an effect.
void TMainForm::DeactivateScrnSaver(const platform::TMessage& Msg, bool&) {
  switch (DeactivateAction(Msg, Crs)) {
    case faTogglePause:
      Timer.SetEnabled(!Timer.Enabled());
      break;
    case faOpenWindow:
      CodeEmulator->OpenWindow();
      break;
    case faEndScene:
      // Ends just the scene now showing, whereas faClose ends the whole program.
      Scenes.Current().EndIt();
      break;
    case faClose:
      FormClose();
      break;
    case faNone:
      break;
  }
}

void TMainForm::FormClose() {
  DXDraw.Close();
  FApp.Terminate(0);
}

// Scenes know the form only as their host, so the choice of what runs next stays with the switch.
void TMainForm::NewSequence() {
  Scenes.NewSequence();
}

// The rain's cells beneath the frame-rate line, and beneath the longer line
// before it, are drawn again with its next frame, so there the line gives
// way to the rain.
void TMainForm::UpdateDisplay() {
  if (ShowFPS)
    InvalidateCells(DXDraw.StatusLine(0, 0, "FPS: " + std::to_string(Timer.FrameRate()), 0xFFFFFF,
                                      0x000000, 12));
  // Comes after the status line so that the line belongs to the frame being shown.
  DXDraw.Flip();
}

}  // namespace zelmor
