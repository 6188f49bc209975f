// The Qt side of the drawing surface: a frameless widget that shows the
// surface stretched (DXDrawBackend.h).
#include <QCloseEvent>
#include <QGuiApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QWidget>
#include <cmath>

#include "platform/DXDrawBackend.h"
#include "platform/qt/ModuleWindow.h"
#include "platform/qt/QtInput.h"
#include "platform/qt/XPresenter.h"

namespace platform {

namespace {

// Shows a drawing surface, supplied by the window's owner, in a frameless Qt window, full screen
// or inside the module window. Present first tries TDirectPresent; if that declines, it repaints
// the changed region, and paintEvent then copies the surface into the backing store or, failing
// that, scales it with a painter. The owner is told when the window is shown or closed and is
// asked for the surface at each paint, so it must outlive the window.
class TDrawWidget final : public QWidget {
 public:
  explicit TDrawWidget(backend::TDrawWindowOwner& Owner) : FOwner(Owner) {
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setCursor(Qt::BlankCursor);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
  }

 protected:
  void paintEvent(QPaintEvent* Event) override;
  void showEvent(QShowEvent*) override { FOwner.WindowShown(); }
  void closeEvent(QCloseEvent* Event) override {
    FOwner.WindowClosed();
    Event->accept();
  }

 private:
  backend::TDrawWindowOwner& FOwner;
};

void TDrawWidget::paintEvent(QPaintEvent* Event) {
  const TBitmap32& Surface = FOwner.Shown();
  if (CopyIntoBackingStore(*this, Surface, Event->region())) return;
  QPainter Painter(this);
  // The image uses the surface's memory without a copy, 4 bytes to a pixel, so the surface must
  // stay put while it is drawn.
  const QImage Image(reinterpret_cast<const uchar*>(Surface.Bits()), Surface.Width(),
                     Surface.Height(), Surface.Width() * 4, QImage::Format_RGB32);
  const qreal Ratio = devicePixelRatioF();
  const QSize Device = size() * Ratio;
  const int Factor = Image.width() > 0 ? Device.width() / Image.width() : 0;
  // A 640 by 480 surface on 1280 by 960 device pixels gives 2 and passes. A width of 1300 also
  // gives 2 but does not match, so the whole surface is stretched at once. Factor 0, from an empty
  // or wider surface, must not reach the divisions below.
  if (Factor < 1 || Device != Image.size() * Factor) {
    Painter.drawImage(rect(), Image);
    return;
  }
  // A whole-number stretch maps each changed rectangle on its own, so only
  // the pixels that show it are scaled.
  for (const QRect& R : Event->region()) {
    const TRect Window{int(std::floor(R.left() * Ratio)), int(std::floor(R.top() * Ratio)),
                       int(std::ceil((R.right() + 1) * Ratio)),
                       int(std::ceil((R.bottom() + 1) * Ratio))};
    // Rounds outwards to whole surface pixels: with Factor 2, window pixels 3 up to 7 need source
    // pixels 1 up to 4, drawn over 2 up to 8.
    const QRect Source(Window.Left / Factor, Window.Top / Factor,
                       (Window.Right + Factor - 1) / Factor - Window.Left / Factor,
                       (Window.Bottom + Factor - 1) / Factor - Window.Top / Factor);
    const QRectF Target(Source.x() * Factor / Ratio, Source.y() * Factor / Ratio,
                        Source.width() * Factor / Ratio, Source.height() * Factor / Ratio);
    Painter.drawImage(Target, Image, Source);
  }
}

class TQtDrawWindow final : public backend::TNativeDrawWindow {
 public:
  explicit TQtDrawWindow(backend::TDrawWindowOwner& Owner) : FOwner(Owner), FWidget(Owner) {}

  void SetCaption(const std::string& Caption) override {
    FWidget.setWindowTitle(QString::fromStdString(Caption));
  }

  void ShowFullScreen() override {
    if (const QScreen* Screen = QGuiApplication::primaryScreen())
      FWidget.setGeometry(Screen->geometry());
    FWidget.showFullScreen();
    FWidget.raise();
    FWidget.activateWindow();
  }

  void ShowInModuleWindow() override {
    EmbedInModuleWindow(FWidget);
    FWidget.show();
  }

  void Close() override { FWidget.close(); }
  bool Visible() const override { return FWidget.isVisible(); }

  TSize ClientSize() const override {
    const qreal Ratio = FWidget.devicePixelRatioF();
    return {int(std::lround(FWidget.width() * Ratio)), int(std::lround(FWidget.height() * Ratio))};
  }

  double RefreshRate() const override {
    const QScreen* Screen = FWidget.screen();
    // 0.0 means that no screen is known.
    return Screen ? Screen->refreshRate() : 0.0;
  }

  void Present(const std::vector<TRect>& Rects) override {
    if (FDirect.Present(FWidget, FOwner.Shown(), Rects)) return;
    // repaint paints at once, where update would wait for the event loop.
    FWidget.repaint(LogicalRegion(Rects, FWidget.devicePixelRatioF()));
  }

 private:
  backend::TDrawWindowOwner& FOwner;
  // The window goes before the presenter that shows it.
  TDirectPresent FDirect;
  TDrawWidget FWidget;
};

}  // namespace

namespace backend {

std::unique_ptr<TNativeDrawWindow> CreateNativeDrawWindow(TDrawWindowOwner& Owner) {
  return std::make_unique<TQtDrawWindow>(Owner);
}

}  // namespace backend

}  // namespace platform
