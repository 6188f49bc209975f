#pragma once
// The run-mode form: the drawing control over the primary screen, the one
// frame timer, the five images, the three scenes and the input filter that
// ends the saver.
#include <memory>

#include "platform/Application.h"
#include "platform/DXDraw.h"
#include "platform/FrameTimer.h"
#include "zelmor/src/Global.h"

namespace zelmor {

class TCodeEmulator;
class TPhoneSequence;
class TTrinityText;

class TMainForm : public TSceneHost {
 public:
  explicit TMainForm(platform::TApplication& App);
  ~TMainForm() override;

  // Shows the form maximised over the primary screen.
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
  TSceneSwitch Scenes;
  platform::TPoint Crs;
  std::unique_ptr<TPhoneSequence> PhoneSequence;
  std::unique_ptr<TTrinityText> TrinityText;
  std::unique_ptr<TCodeEmulator> CodeEmulator;

 private:
  platform::TApplication& FApp;
};

}  // namespace zelmor
