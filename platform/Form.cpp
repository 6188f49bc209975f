// What forms do the same on every system: the main form, and the sums
// that need only a form's public face.
#include "platform/Form.h"

#include "platform/Application.h"

namespace platform {

namespace {

TForm* TheMainForm = nullptr;

}  // namespace

TPoint TForm::ClientToScreen(TPoint Client) const {
  const TRect R = WindowRect();
  return {Client.X + R.Left, Client.Y + R.Top};
}

void SetMainForm(TForm* Form) {
  TheMainForm = Form;
}

TForm* MainForm() {
  return TheMainForm;
}

int RunApplication(TApplication& Application) {
  if (TheMainForm) TheMainForm->Show();
  return Application.Run();
}

}  // namespace platform
