// The driver on the toolkit: key, input-method and mouse events sent to the
// control's widget as the toolkit's own tests send them, shortcuts first,
// so that access keys reach the buttons that carry them.
#include "platform/testing/Driver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QtTest/QTest>

#include "platform/qt/ControlWidget.h"

namespace platform::testing {
namespace {

Qt::Key QtKey(int Key, bool Shift) {
  if ((Key >= 'A' && Key <= 'Z') || (Key >= '0' && Key <= '9')) return Qt::Key(Key);
  switch (Key) {
    case VK_BACK:
      return Qt::Key_Backspace;
    case VK_TAB:
      return Shift ? Qt::Key_Backtab : Qt::Key_Tab;
    case VK_RETURN:
      return Qt::Key_Return;
    case VK_ESCAPE:
      return Qt::Key_Escape;
    case VK_SPACE:
      return Qt::Key_Space;
    case VK_END:
      return Qt::Key_End;
    case VK_INSERT:
      return Qt::Key_Insert;
    case VK_DELETE:
      return Qt::Key_Delete;
    case VK_PRIOR:
      return Qt::Key_PageUp;
    case VK_NEXT:
      return Qt::Key_PageDown;
    case VK_HOME:
      return Qt::Key_Home;
    case VK_LEFT:
      return Qt::Key_Left;
    case VK_UP:
      return Qt::Key_Up;
    case VK_RIGHT:
      return Qt::Key_Right;
    case VK_DOWN:
      return Qt::Key_Down;
    default:
      return Qt::Key_unknown;
  }
}

// The text a key types, as the keyboard reports it with the key.
QString KeyText(int Key, TShiftState Shift) {
  if (Shift.Ctrl) return {};
  if (Key >= 'A' && Key <= 'Z') return QString(QChar(Shift.Shift ? Key : Key - 'A' + 'a'));
  if (Key >= '0' && Key <= '9') return QString(QChar(Key));
  switch (Key) {
    case VK_BACK:
      return "\b";
    case VK_TAB:
      return "\t";
    case VK_RETURN:
      return "\r";
    case VK_ESCAPE:
      return "\x1b";
    case VK_SPACE:
      return " ";
    default:
      return {};
  }
}

Qt::KeyboardModifiers Modifiers(TShiftState Shift) {
  Qt::KeyboardModifiers Result;
  if (Shift.Shift) Result |= Qt::ShiftModifier;
  if (Shift.Ctrl) Result |= Qt::ControlModifier;
  if (Shift.Alt) Result |= Qt::AltModifier;
  return Result;
}

// Keys go to the window the user works in: it is made the active one, as
// a click on it would.
void Activate(QWidget* Widget) {
  QWidget* Window = Widget->window();
  if (QApplication::activeWindow() != Window) QApplication::setActiveWindow(Window);
}

void SendKey(QWidget* Target, int Key, TShiftState Shift) {
  QTest::sendKeyEvent(QTest::Click, Target, QtKey(Key, Shift.Shift), KeyText(Key, Shift),
                      Modifiers(Shift));
  PumpMessages();
}

void TakeFocus(TControl& Control) {
  Activate(WidgetOf(Control));
  if (!Control.Focused()) Control.SetFocus();
  PumpMessages();
}

TBitmap32 ToBitmap(const QImage& Image) {
  TBitmap32 Result(Image.width(), Image.height());
  for (int Y = 0; Y < Image.height(); ++Y)
    for (int X = 0; X < Image.width(); ++X) {
      const QRgb P = Image.pixel(X, Y);
      Result.SetPixel(X, Y, RGBPixel(qRed(P), qGreen(P), qBlue(P)));
    }
  return Result;
}

}  // namespace

void PressKey(TControl& Focus, int Key, TShiftState Shift) {
  TakeFocus(Focus);
  QWidget* Target = QApplication::focusWidget();
  SendKey(Target ? Target : WidgetOf(Focus), Key, Shift);
}

void PressKey(TDialog& Dialog, int Key, TShiftState Shift) {
  QWidget* Window = WidgetOf(Dialog);
  Activate(Window);
  QWidget* Target = Window->focusWidget();
  SendKey(Target ? Target : Window, Key, Shift);
}

void TypeText(TControl& Control, std::string_view Utf8) {
  TakeFocus(Control);
  const QString Text = QString::fromUtf8(Utf8.data(), qsizetype(Utf8.size()));
  QWidget* Target = QApplication::focusWidget();
  if (!Target) Target = WidgetOf(Control);
  // A key that types a character beyond the plane sends both halves of its
  // pair in one event.
  for (qsizetype I = 0; I < Text.size(); ++I) {
    const qsizetype Units = Text[I].isHighSurrogate() && I + 1 < Text.size() ? 2 : 1;
    QTest::sendKeyEvent(QTest::Click, Target, Qt::Key_unknown, Text.mid(I, Units), Qt::NoModifier);
    I += Units - 1;
  }
  PumpMessages();
}

void SetClipboardText(std::string_view Utf8) {
  QGuiApplication::clipboard()->setText(QString::fromUtf8(Utf8.data(), qsizetype(Utf8.size())));
}

void Click(TControl& Control) {
  QWidget* Widget = WidgetOf(Control);
  ClickAt(Control, Widget->width() / 2, Widget->height() / 2);
}

void ClickAt(TControl& Control, int X, int Y) {
  QWidget* Widget = WidgetOf(Control);
  Activate(Widget);
  QTest::mouseClick(Widget, Qt::LeftButton, Qt::NoModifier, QPoint(X, Y));
  PumpMessages();
}

TControl* Focused(TDialog& Dialog) {
  QWidget* Window = WidgetOf(Dialog);
  QWidget* Focus =
      QApplication::activeWindow() == Window ? QApplication::focusWidget() : Window->focusWidget();
  // The focus may sit in a widget inside a control's own (a drop-down's
  // line, a page's tab bar).
  for (QWidget* W = Focus; W && W != Window; W = W->parentWidget())
    if (TControl* Control = ControlOf(W)) return Control;
  return nullptr;
}

void PumpMessages() {
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents();
  // A button pressed by its access key stays down for a moment, as the
  // toolkit shows it, and is clicked as it comes up; what the user does
  // next comes after that.
  const auto AnyDown = [] {
    for (QWidget* W : QApplication::allWidgets())
      if (const auto* Button = qobject_cast<QAbstractButton*>(W); Button && Button->isDown())
        return true;
    return false;
  };
  while (QApplication::mouseButtons() == Qt::NoButton && AnyDown())
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

void WhenModal(TDialog& Dialog, std::function<void()> Action) {
  auto* Timer = new QTimer(qApp);
  const QPointer<QWidget> Window = WidgetOf(Dialog);
  QObject::connect(Timer, &QTimer::timeout, Timer, [Timer, Window, Action = std::move(Action)] {
    if (!Window || QApplication::activeModalWidget() != Window) return;
    Timer->stop();
    Timer->deleteLater();
    Action();
  });
  Timer->start(0);
}

TBitmap32 ShownImage(TControl& Control) {
  PumpMessages();
  return ToBitmap(WidgetOf(Control)->grab().toImage());
}

}  // namespace platform::testing
