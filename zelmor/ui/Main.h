#pragma once
// The run-mode form: the drawing control over the primary screen, the one
// frame timer, the five images, the three scenes and the input filter that
// ends the saver.
#include <memory>

#include "platform/Application.h"
#include "platform/DXDraw.h"
#include "platform/FrameTimer.h"
#include "zelmor/core/Global.h"
#include "zelmor/core/SceneSwitch.h"
#include "zelmor/core/Settings.h"

namespace zelmor {

class TCodeEmulator;
class TPhoneSequence;
class TTrinityText;

class TMainForm : public TSceneHost {
 public:
  // Reads the settings from the file that Path names, with Overrides read in
  // place of the file's values.
  TMainForm(platform::TApplication& App, const TSettingsPath& Path,
            platform::TIniOverrides Overrides = {});
  ~TMainForm() override;

  // Shows the form maximised over the primary screen, or over the module
  // window in module mode.
  void Show();

  void FormCreate();
  void DXDrawInitialize();
  void DXDrawFinalize();
  void DeactivateScrnSaver(const platform::TMessage& Msg, bool& Handled);
  void FormClose();
  void NewSequence() override;
  void UpdateDisplay() override;

  platform::TDXDraw DXDraw;
  platform::TDXTimer Timer;
  bool ShowFPS = false;
  // Set before the scenes are made; they keep a reference to it.
  TDerivedParameters Params;
  TSceneSwitch Scenes;
  platform::TPoint Crs;
  std::unique_ptr<TPhoneSequence> PhoneSequence;
  std::unique_ptr<TTrinityText> TrinityText;
  std::unique_ptr<TCodeEmulator> CodeEmulator;

 private:
  platform::TApplication& FApp;
  TSettingsPath FPath;
  platform::TIniOverrides FOverrides;
};

}  // namespace zelmor
