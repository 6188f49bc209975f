// The Qt side of forms: a widget that shows the form's screen image and
// reports the system's events to the form (FormBackend.h).
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/Backend.h"
#include "platform/FormBackend.h"
#include "platform/Module.h"
#include "platform/qt/ModuleWindow.h"
#include "platform/qt/QtInput.h"
#include "platform/qt/XPresenter.h"

namespace platform {

namespace {

// How long a key release waits for the press that would make it a repeat.
constexpr int KEY_REPEAT_GRACE_MS = 20;

class TFormWidget final : public QWidget {
 public:
  explicit TFormWidget(TForm& Form) : FForm(Form) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
  }

 protected:
  void paintEvent(QPaintEvent* Event) override {
    const TBitmap32& Image = FForm.ScreenImage();
    const TColorRef Colour = FForm.Color();
    const QColor Fill(GetRValue(Colour), GetGValue(Colour), GetBValue(Colour));
    if (CopyIntoBackingStore(*this, Image, Event->region())) return;
    QPainter P(this);
    if (Image.Empty()) {
      P.fillRect(Event->rect(), Fill);
      return;
    }
    // The screen image is in device pixels and is shown one to one.
    QImage View(reinterpret_cast<const uchar*>(Image.Bits()), Image.Width(), Image.Height(),
                Image.Width() * 4, QImage::Format_RGB32);
    const qreal Ratio = devicePixelRatioF();
    View.setDevicePixelRatio(Ratio);
    // A module window may grow beyond the image.
    const QRegion Beyond = Event->region().subtracted(
        QRect(0, 0, int(Image.Width() / Ratio), int(Image.Height() / Ratio)));
    for (const QRect& R : Beyond) P.fillRect(R, Fill);
    for (const QRect& R : Event->region()) {
      const QRectF Source(R.x() * Ratio, R.y() * Ratio, R.width() * Ratio, R.height() * Ratio);
      P.drawImage(QRectF(R), View, Source);
    }
  }
  void showEvent(QShowEvent* Event) override {
    if (!Event->spontaneous() && FForm.OnShow) FForm.OnShow();
  }
  void closeEvent(QCloseEvent* Event) override {
    FForm.Close();
    Event->accept();
  }
  void mouseMoveEvent(QMouseEvent* Event) override {
    const QPoint P = ToDevicePixels(Event->position());
    if (FForm.OnMouseMove) FForm.OnMouseMove(P.x(), P.y());
  }
  void mousePressEvent(QMouseEvent* Event) override {
    const QPoint P = ToDevicePixels(Event->position());
    if (FForm.OnMouseDown) FForm.OnMouseDown(ButtonOf(Event->button()), P.x(), P.y());
  }
  // Some X servers repeat a held key as release and press pairs that carry
  // one timestamp and no repeat mark. A release is therefore reported only
  // once the events queued with it have been seen and no such press came,
  // and the key is up.
  void keyPressEvent(QKeyEvent* Event) override {
    if (FPendingRelease && Event->key() == FPendingKey && Event->timestamp() == FPendingTime)
      FPendingRelease = false;
  }
  void keyReleaseEvent(QKeyEvent* Event) override {
    if (Event->isAutoRepeat()) return;
    if (FPendingRelease) ReportRelease();
    FPendingRelease = true;
    FPendingKey = Event->key();
    FPendingTime = Event->timestamp();
    FPendingScanCode = Event->nativeScanCode();
    FPendingVirtualKey = VirtualKey(Event);
    QTimer::singleShot(KEY_REPEAT_GRACE_MS, this, [this] { ReportRelease(); });
  }

 private:
  QPoint ToDevicePixels(QPointF Client) const {
    const TRect Window = FForm.WindowRect();
    return DevicePointerPos(mapToGlobal(Client), screen()) - QPoint(Window.Left, Window.Top);
  }
  // A busy program may see the grace run out before the press of a repeat
  // pair arrives; a key the server still holds down was not released.
  void ReportRelease() {
    if (!FPendingRelease) return;
    FPendingRelease = false;
    if (KeyDownOnServer(FPendingScanCode)) return;
    if (FForm.OnKeyUp) FForm.OnKeyUp(FPendingVirtualKey);
  }

  TForm& FForm;
  bool FPendingRelease = false;
  int FPendingKey = 0;
  quint64 FPendingTime = 0;
  quint32 FPendingScanCode = 0;
  int FPendingVirtualKey = 0;
};

class TQtForm final : public backend::TNativeForm {
 public:
  explicit TQtForm(TForm& Form) : FWidget(Form) {
    FWidget.setWindowTitle(QString::fromStdString(Form.Caption()));
    SetBorderStyle(Form.BorderStyle());
    SetBounds({Form.Left(), Form.Top(), Form.Left() + Form.Width(), Form.Top() + Form.Height()},
              true);
  }

  void SetCaption(const std::string& Caption) override {
    FWidget.setWindowTitle(QString::fromStdString(Caption));
  }

  // A new size has the toolkit paint the window whole.
  void SetBounds(const TRect& Bounds, bool) override {
    if (Bounds.Empty()) return;
    FWidget.setGeometry(
        ToLogicalRect(QRect(Bounds.Left, Bounds.Top, Bounds.Width(), Bounds.Height())));
  }

  void SetBorderStyle(TBorderStyle Style) override {
    Qt::WindowFlags Flags = Qt::Window;
    if (Style == bsNone) Flags |= Qt::FramelessWindowHint;
    const bool WasVisible = FWidget.isVisible();
    FWidget.setWindowFlags(Flags);
    if (WasVisible) FWidget.show();
  }

  TRect WindowRect() const override {
    const QRect G = FWidget.geometry();
    const QScreen* Screen = ScreenAtLogical(G.topLeft());
    const QPoint TopLeft = ToDevice(G.topLeft(), Screen).toPoint();
    const qreal Ratio = Screen ? Screen->devicePixelRatio() : 1.0;
    return {TopLeft.x(), TopLeft.y(), TopLeft.x() + int(std::lround(G.width() * Ratio)),
            TopLeft.y() + int(std::lround(G.height() * Ratio))};
  }

  void Show() override {
    FWidget.show();
    if (InModuleMode()) return;
    FWidget.raise();
    FWidget.activateWindow();
    FWidget.setFocus();
  }

  void ShowFullScreen() override {
    FWidget.showFullScreen();
    FWidget.raise();
  }

  void ShowInModuleWindow() override {
    EmbedInModuleWindow(FWidget);
    FWidget.show();
  }

  void Hide() override { FWidget.hide(); }
  bool Visible() const override { return FWidget.isVisible(); }
  void Raise() override { FWidget.raise(); }

  void Present(const TBitmap32& Image, const std::vector<TRect>& Rects) override {
    if (!FWidget.isVisible() || FDirect.Present(FWidget, Image, Rects)) return;
    FWidget.repaint(LogicalRegion(Rects, FWidget.devicePixelRatioF()));
  }

  int LogPixelsY() const override {
    if (const QScreen* Screen = FWidget.screen())
      return int(std::lround(Screen->logicalDotsPerInchY()));
    return backend::ScreenLogPixelsY();
  }

 private:
  // The window goes before the presenter that shows it.
  TDirectPresent FDirect;
  TFormWidget FWidget;
};

}  // namespace

namespace backend {

bool HaveWindows() {
  return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

std::unique_ptr<TNativeForm> CreateNativeForm(TForm& Form) {
  return std::make_unique<TQtForm>(Form);
}

// The toolkit's own loop sees its windows close.
void FormClosed() {}

void SetCursorHidden(bool Hidden) {
  if (Hidden)
    QGuiApplication::setOverrideCursor(Qt::BlankCursor);
  else
    QGuiApplication::restoreOverrideCursor();
}

}  // namespace backend

TBitmap32 GrabDesktop(const TRect& Area) {
  TBitmap32 Result(std::max(0, Area.Width()), std::max(0, Area.Height()));
  if (!backend::HaveWindows() || Result.Empty()) return Result;
  for (QScreen* Screen : QGuiApplication::screens()) {
    const QRect G = DeviceGeometry(Screen);
    const QRect Part = G.intersected(QRect(Area.Left, Area.Top, Area.Width(), Area.Height()));
    if (Part.isEmpty()) continue;
    const QRect Logical = Screen->geometry();
    QImage Shot = Screen->grabWindow(0, 0, 0, Logical.width(), Logical.height()).toImage();
    if (Shot.isNull()) continue;
    if (Shot.size() != G.size()) Shot = Shot.scaled(G.size());
    Shot = Shot.convertToFormat(QImage::Format_RGB32);
    for (int Y = Part.top(); Y <= Part.bottom(); ++Y) {
      const auto* Src = reinterpret_cast<const uint32_t*>(Shot.constScanLine(Y - G.top()));
      uint32_t* Dst = Result.ScanLine(Y - Area.Top);
      for (int X = Part.left(); X <= Part.right(); ++X)
        Dst[X - Area.Left] = Src[X - G.left()] & 0x00FFFFFF;
    }
  }
  return Result;
}

}  // namespace platform
