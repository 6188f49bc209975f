#pragma once
// The toolkit's widgets behind the platform's controls, for the backend and
// for tests that press keys and buttons as a user does.
#include <QPointer>
#include <QWidget>
#include <string>

#include "platform/Controls.h"

namespace platform {

struct TControl::TImpl {
  TControl& Owner;
  std::string Name;
  QPointer<QWidget> Widget;
  std::string Caption;
  // The width the program last gave; -1 before it gave one.
  int GivenWidth = -1;

  TImpl(TControl& Owner, const std::string& Name) : Owner(Owner), Name(Name) {}
  // Gives the control its widget, which it owns from now on.
  void Attach(QWidget* NewWidget);
  // Deletes the widget with its children's.
  void Release();
};

// The widget of Control, and the control behind a widget (null for a widget
// that is no control's).
QWidget* WidgetOf(const TControl& Control);
TControl* ControlOf(const QWidget* Widget);

}  // namespace platform
