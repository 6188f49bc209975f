#include "platform/DXDraw.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QWidget>
#include <chrono>
#include <cmath>
#include <thread>

#include "platform/ChangedArea.h"
#include "platform/qt/ModuleWindow.h"
#include "platform/qt/QtInput.h"
#include "platform/qt/XPresenter.h"

namespace platform {

namespace {

QImage SurfaceImage(TBitmap32& Surface) {
  return QImage(reinterpret_cast<uchar*>(Surface.Bits()), Surface.Width(), Surface.Height(),
                Surface.Width() * 4, QImage::Format_RGB32);
}

QColor ToQColor(uint32_t C) {
  return QColor((C >> 16) & 0xFF, (C >> 8) & 0xFF, C & 0xFF);
}

}  // namespace

class TDXDrawWidget : public QWidget {
 public:
  explicit TDXDrawWidget(TDXDraw::TImpl& Impl);

 protected:
  void paintEvent(QPaintEvent*) override;
  void showEvent(QShowEvent*) override;
  void closeEvent(QCloseEvent* Event) override;

 private:
  TDXDraw::TImpl& FImpl;
};

struct TDXDraw::TImpl {
  TDXDraw& Owner;
  TBitmap32 OwnSurface{1024, 768};
  TBitmap32* Surface = &OwnSurface;
  TChangedArea Changes;
  TPresentedFrame Presented;
  TDirectPresent Direct;
  std::unique_ptr<TDXDrawWidget> Widget;
  bool Initialized = false;
  TRect LastStatus;
  std::chrono::steady_clock::time_point Epoch = std::chrono::steady_clock::now();

  explicit TImpl(TDXDraw& O) : Owner(O) { Surface->TrackChanges(&Changes); }
  ~TImpl() { Surface->TrackChanges(nullptr); }

  void Attach(TBitmap32* S) {
    Surface->TrackChanges(nullptr);
    Surface = S;
    Surface->TrackChanges(&Changes);
  }

  void Finalize() {
    if (!Initialized) return;
    Initialized = false;
    if (Owner.OnFinalize) Owner.OnFinalize();
  }

  // Sleeps until the next refresh of the screen the window is on.
  void WaitForRefresh() {
    using namespace std::chrono;
    const QScreen* Screen = Widget->screen();
    const double Hz = Screen && Screen->refreshRate() > 1.0 ? Screen->refreshRate() : 60.0;
    const auto Period = duration_cast<steady_clock::duration>(duration<double>(1.0 / Hz));
    const auto Since = steady_clock::now() - Epoch;
    std::this_thread::sleep_until(Epoch + (Since / Period + 1) * Period);
  }
};

TDXDrawWidget::TDXDrawWidget(TDXDraw::TImpl& Impl) : FImpl(Impl) {
  setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_NoSystemBackground);
  setCursor(Qt::BlankCursor);
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
}

void TDXDrawWidget::paintEvent(QPaintEvent* Event) {
  if (CopyIntoBackingStore(*this, *FImpl.Surface, Event->region())) return;
  QPainter Painter(this);
  const QImage Image = SurfaceImage(*FImpl.Surface);
  const qreal Ratio = devicePixelRatioF();
  const QSize Device = size() * Ratio;
  const int Factor = Image.width() > 0 ? Device.width() / Image.width() : 0;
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
    const QRect Source(Window.Left / Factor, Window.Top / Factor,
                       (Window.Right + Factor - 1) / Factor - Window.Left / Factor,
                       (Window.Bottom + Factor - 1) / Factor - Window.Top / Factor);
    const QRectF Target(Source.x() * Factor / Ratio, Source.y() * Factor / Ratio,
                        Source.width() * Factor / Ratio, Source.height() * Factor / Ratio);
    Painter.drawImage(Target, Image, Source);
  }
}

void TDXDrawWidget::showEvent(QShowEvent*) {
  if (FImpl.Initialized) return;
  FImpl.Initialized = true;
  if (FImpl.Owner.OnInitialize) FImpl.Owner.OnInitialize();
}

void TDXDrawWidget::closeEvent(QCloseEvent* Event) {
  FImpl.Finalize();
  Event->accept();
}

TDXDraw::TDXDraw() : FImpl(std::make_unique<TImpl>(*this)) {
  FImpl->Widget = std::make_unique<TDXDrawWidget>(*FImpl);
}

TDXDraw::~TDXDraw() {
  FImpl->Finalize();
}

void TDXDraw::SetCaption(const std::string& Caption) {
  FImpl->Widget->setWindowTitle(QString::fromStdString(Caption));
}

void TDXDraw::AttachSurface(TBitmap32* Surface) {
  FImpl->Attach(Surface ? Surface : &FImpl->OwnSurface);
}
int TDXDraw::SurfaceWidth() const {
  return FImpl->Surface->Width();
}
int TDXDraw::SurfaceHeight() const {
  return FImpl->Surface->Height();
}
TBitmap32& TDXDraw::Surface() {
  return *FImpl->Surface;
}

void TDXDraw::ShowFullScreen() {
  QWidget& W = *FImpl->Widget;
  if (const QScreen* Screen = QGuiApplication::primaryScreen()) W.setGeometry(Screen->geometry());
  W.showFullScreen();
  W.raise();
  W.activateWindow();
}

void TDXDraw::ShowInModuleWindow() {
  EmbedInModuleWindow(*FImpl->Widget);
  FImpl->Widget->show();
}

void TDXDraw::Close() {
  FImpl->Widget->close();
}

bool TDXDraw::Visible() const {
  return FImpl->Widget->isVisible();
}

void TDXDraw::Flip() {
  QWidget& W = *FImpl->Widget;
  if (!W.isVisible()) return;
  const qreal Ratio = W.devicePixelRatioF();
  const std::vector<TRect> Rects =
      FImpl->Presented.Take(*FImpl->Surface, FImpl->Changes, int(std::lround(W.width() * Ratio)),
                            int(std::lround(W.height() * Ratio)));
  FImpl->WaitForRefresh();
  if (Rects.empty() || FImpl->Direct.Present(W, *FImpl->Surface, Rects)) return;
  W.repaint(LogicalRegion(Rects, Ratio));
}

void TDXDraw::Repaint() {
  QWidget& W = *FImpl->Widget;
  if (!W.isVisible()) return;
  FImpl->WaitForRefresh();
  if (!FImpl->Direct.Present(W, *FImpl->Surface, {{0, 0, W.width(), W.height()}})) W.repaint();
}

void TDXDraw::Changed(const TRect& Area) {
  FImpl->Surface->Changed(Area);
}

TRect TDXDraw::TextOut(int X, int Y, const std::string& Text, uint32_t TextColour,
                       uint32_t BackColour, int PointSize) {
  QImage Image = SurfaceImage(*FImpl->Surface);
  QPainter Painter(&Image);
  QFont Font = Painter.font();
  Font.setPointSize(PointSize);
  Painter.setFont(Font);
  const QString S = QString::fromStdString(Text);
  const QRect Box = Painter.fontMetrics().boundingRect(S).translated(X, Y);
  const QRect Area(X, Y, Box.width(), Painter.fontMetrics().height());
  Painter.fillRect(Area, ToQColor(BackColour));
  Painter.setPen(ToQColor(TextColour));
  Painter.drawText(Area, Qt::AlignLeft | Qt::AlignTop, S);
  FImpl->Surface->Changed({Area.left(), Area.top(), Area.right() + 1, Area.bottom() + 1});
  return {Area.left(), Area.top(), Area.left() + Area.width(), Area.top() + Area.height()};
}

TRect TDXDraw::StatusLine(int X, int Y, const std::string& Text, uint32_t TextColour,
                          uint32_t BackColour, int PointSize) {
  const TRect Previous = FImpl->LastStatus;
  FImpl->Surface->FillRect(Previous, BackColour);
  FImpl->LastStatus = TextOut(X, Y, Text, TextColour, BackColour, PointSize);
  return Previous.United(FImpl->LastStatus);
}

}  // namespace platform
