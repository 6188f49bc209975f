// The system's colours as the toolkit's palette gives them, and the
// toolkit's standard dialogs: message boxes, the save dialog and the colour
// dialog.
#include <QApplication>
#include <QColorDialog>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>

#include "platform/Controls.h"
#include "platform/qt/ControlsImpl.h"

namespace platform {

using namespace qt;

TColorRef SysColor(TSysColor Which) {
  const QPalette Palette = QApplication::palette();
  switch (Which) {
    case clBtnFace:
      return FromQColor(Palette.color(QPalette::Button));
    case clBtnText:
      return FromQColor(Palette.color(QPalette::ButtonText));
    case clWindowFrame:
      return FromQColor(Palette.color(QPalette::WindowText));
    case clBtnHighlight:
      return FromQColor(Palette.color(QPalette::Light));
    case clBtnShadow:
      return FromQColor(Palette.color(QPalette::Dark));
    case clHotLight:
      // The toolkit has no colour for links; this is the usual one.
      return RGB(0, 102, 204);
    case cl3DDkShadow:
      break;
  }
  return FromQColor(Palette.color(QPalette::Shadow));
}

void MessageBox(TDialog* Owner, const std::string& Text, const std::string& Caption,
                TMsgDlgType Type) {
  const QMessageBox::Icon Icon = Type == mtError     ? QMessageBox::Critical
                                 : Type == mtWarning ? QMessageBox::Warning
                                 : Type == mtCustom  ? QMessageBox::NoIcon
                                                     : QMessageBox::Information;
  // A line feed with a carriage return after it is one line break.
  const QString Shown = Q(Text).replace(QLatin1String("\n\r"), QLatin1String("\n"));
  QMessageBox Box(Icon, Q(Caption), Shown, QMessageBox::Ok, Owner ? WidgetOf(*Owner) : nullptr);
  Box.exec();
}

std::string ChooseSaveFile(TDialog* Owner, const std::string& Title, const std::string& Suggested,
                           const std::string& Filter) {
  const QString Chosen = QFileDialog::getSaveFileName(
      Owner ? WidgetOf(*Owner) : nullptr, Q(Title),
      QFile::decodeName(QByteArray::fromStdString(Suggested)), Q(Filter));
  return Chosen.isEmpty() ? std::string() : QFile::encodeName(Chosen).toStdString();
}

bool ChooseColour(TDialog* Owner, TColorRef& Colour) {
  const QColor Chosen =
      QColorDialog::getColor(ToQColor(Colour), Owner ? WidgetOf(*Owner) : nullptr);
  if (!Chosen.isValid()) return false;
  Colour = FromQColor(Chosen);
  return true;
}

}  // namespace platform
