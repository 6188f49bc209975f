#include "platform/Form.h"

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

#include "platform/ChangedArea.h"
#include "platform/Clock.h"
#include "platform/Module.h"
#include "platform/qt/ModuleWindow.h"
#include "platform/qt/QtInput.h"
#include "platform/qt/XPresenter.h"

namespace platform {

namespace {

// How long a key release waits for the press that would make it a repeat.
constexpr int KEY_REPEAT_GRACE_MS = 20;
int CursorCount = 0;

bool HaveGui() {
  return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

}  // namespace

class TFormWidget;

// The forms with screen output waiting for the next flush point.
static std::vector<TForm::TImpl*> Pending;
static void PresentPending();

class TWindowSurface final : public TDrawSurface {
 public:
  explicit TWindowSurface(TForm::TImpl* Owner) : Owner(Owner) {}
  TBitmap32* Bitmap() override;
  void Changed(const TRect& Area) override;
  int BitsPerPixel() const override;
  int LogPixelsY() const override;
  TForm::TImpl* Owner;
};

struct TForm::TImpl {
  TForm& Form;
  std::string Caption;
  TRect Bounds;
  TBorderStyle Border = bsSizeable;
  TColorRef Colour = RGB(240, 240, 240);
  TBitmap32 Image;
  // In the screen image's pixels; sized with it.
  TChangedArea Dirty;
  TDirectPresent Direct;
  bool Closing = false;
  std::shared_ptr<TWindowSurface> Surface;
  std::unique_ptr<TFormWidget> Widget;

  explicit TImpl(TForm& F) : Form(F), Surface(std::make_shared<TWindowSurface>(this)) {
    static bool HookInstalled = false;
    if (!HookInstalled) {
      SetFlushHook(PresentPending);
      HookInstalled = true;
    }
  }
  ~TImpl();

  void MarkDirty(const TRect& Area) {
    const bool WasClean = Dirty.Empty();
    Dirty.Add(Area);
    if (WasClean && !Dirty.Empty()) Pending.push_back(this);
  }

  void Present();
  void EnsureWidget();
  void ApplyGeometry();
  void ApplyFlags();
  // The close sequence shared by Close and a close that the system asks for.
  // False when a close is already running.
  bool RunClose() {
    if (Closing) return false;
    Closing = true;
    if (Form.OnClose) Form.OnClose();
    Closing = false;
    return true;
  }
  void AfterClose() {
    if (MainForm() == &Form)
      if (TApplication* App = TApplication::Instance()) App->Terminate(0);
  }
};

class TFormWidget final : public QWidget {
 public:
  explicit TFormWidget(TForm::TImpl& Impl) : FImpl(Impl) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
  }

 protected:
  void paintEvent(QPaintEvent* Event) override {
    TBitmap32& Image = FImpl.Image;
    if (CopyIntoBackingStore(*this, Image, Event->region())) return;
    QPainter P(this);
    if (Image.Empty()) {
      P.fillRect(Event->rect(),
                 QColor(GetRValue(FImpl.Colour), GetGValue(FImpl.Colour), GetBValue(FImpl.Colour)));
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
    for (const QRect& R : Beyond)
      P.fillRect(R,
                 QColor(GetRValue(FImpl.Colour), GetGValue(FImpl.Colour), GetBValue(FImpl.Colour)));
    for (const QRect& R : Event->region()) {
      const QRectF Source(R.x() * Ratio, R.y() * Ratio, R.width() * Ratio, R.height() * Ratio);
      P.drawImage(QRectF(R), View, Source);
    }
  }
  void showEvent(QShowEvent* Event) override {
    if (!Event->spontaneous() && FImpl.Form.OnShow) FImpl.Form.OnShow();
  }
  void closeEvent(QCloseEvent* Event) override {
    if (FImpl.RunClose()) FImpl.AfterClose();
    Event->accept();
  }
  void mouseMoveEvent(QMouseEvent* Event) override {
    const QPoint P = ToDevicePixels(Event->position());
    if (FImpl.Form.OnMouseMove) FImpl.Form.OnMouseMove(P.x(), P.y());
  }
  void mousePressEvent(QMouseEvent* Event) override {
    const QPoint P = ToDevicePixels(Event->position());
    if (FImpl.Form.OnMouseDown) FImpl.Form.OnMouseDown(ButtonOf(Event->button()), P.x(), P.y());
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
    const TRect Window = FImpl.Form.WindowRect();
    return DevicePointerPos(mapToGlobal(Client), screen()) - QPoint(Window.Left, Window.Top);
  }
  // A busy program may see the grace run out before the press of a repeat
  // pair arrives; a key the server still holds down was not released.
  void ReportRelease() {
    if (!FPendingRelease) return;
    FPendingRelease = false;
    if (KeyDownOnServer(FPendingScanCode)) return;
    if (FImpl.Form.OnKeyUp) FImpl.Form.OnKeyUp(FPendingVirtualKey);
  }

  TForm::TImpl& FImpl;
  bool FPendingRelease = false;
  int FPendingKey = 0;
  quint64 FPendingTime = 0;
  quint32 FPendingScanCode = 0;
  int FPendingVirtualKey = 0;
};

TBitmap32* TWindowSurface::Bitmap() {
  return Owner ? &Owner->Image : nullptr;
}

void TWindowSurface::Changed(const TRect& Area) {
  if (Owner) Owner->MarkDirty(Area);
}

int TWindowSurface::BitsPerPixel() const {
  return HaveGui() ? ScreenBitsPerPixel() : 32;
}

int TWindowSurface::LogPixelsY() const {
  if (Owner && Owner->Widget)
    if (const QScreen* Screen = Owner->Widget->screen())
      return int(std::lround(Screen->logicalDotsPerInchY()));
  return TDrawSurface::LogPixelsY();
}

TForm::TImpl::~TImpl() {
  Surface->Owner = nullptr;
  std::erase(Pending, this);
  if (MainForm() == &Form) SetMainForm(nullptr);
}

void TForm::TImpl::Present() {
  const std::vector<TRect> Rects = Dirty.Rects();
  Dirty.Clear();
  if (!Widget || !Widget->isVisible() || Rects.empty()) return;
  if (Direct.Present(*Widget, Image, Rects)) return;
  const QRegion Region = LogicalRegion(Rects, Widget->devicePixelRatioF());
  Widget->repaint(Region);
}

static void PresentPending() {
  std::vector<TForm::TImpl*> Forms;
  Forms.swap(Pending);
  for (TForm::TImpl* Impl : Forms) Impl->Present();
}

void TForm::TImpl::EnsureWidget() {
  if (Widget || !HaveGui()) return;
  Widget = std::make_unique<TFormWidget>(*this);
  Widget->setWindowTitle(QString::fromStdString(Caption));
  ApplyFlags();
  ApplyGeometry();
}

void TForm::TImpl::ApplyGeometry() {
  if (Widget && !Bounds.Empty())
    Widget->setGeometry(
        ToLogicalRect(QRect(Bounds.Left, Bounds.Top, Bounds.Width(), Bounds.Height())));
}

void TForm::TImpl::ApplyFlags() {
  if (!Widget) return;
  Qt::WindowFlags Flags = Qt::Window;
  if (Border == bsNone) Flags |= Qt::FramelessWindowHint;
  const bool WasVisible = Widget->isVisible();
  Widget->setWindowFlags(Flags);
  if (WasVisible) Widget->show();
}

TForm::TForm() : FImpl(std::make_unique<TImpl>(*this)) {}

TForm::~TForm() = default;

const std::string& TForm::Caption() const {
  return FImpl->Caption;
}

void TForm::SetCaption(const std::string& Caption) {
  FImpl->Caption = Caption;
  if (FImpl->Widget) FImpl->Widget->setWindowTitle(QString::fromStdString(Caption));
}

void TForm::SetBounds(int Left, int Top, int Width, int Height) {
  Width = std::max(0, Width);
  Height = std::max(0, Height);
  FImpl->Bounds = {Left, Top, Left + Width, Top + Height};
  if (FImpl->Image.Width() != Width || FImpl->Image.Height() != Height) {
    FImpl->Image.SetSize(Width, Height);
    // Changes of the old size are dropped; a new window shows its image whole.
    FImpl->Dirty.SetSize(Width, Height);
    std::erase(Pending, FImpl.get());
    FImpl->Image.Fill(ColorRefToPixel(FImpl->Colour));
  }
  FImpl->ApplyGeometry();
}

int TForm::Left() const {
  return FImpl->Bounds.Left;
}
int TForm::Top() const {
  return FImpl->Bounds.Top;
}
int TForm::Width() const {
  return FImpl->Bounds.Width();
}
int TForm::Height() const {
  return FImpl->Bounds.Height();
}
int TForm::ClientWidth() const {
  return FImpl->Image.Width();
}
int TForm::ClientHeight() const {
  return FImpl->Image.Height();
}

TRect TForm::WindowRect() const {
  if (!FImpl->Widget) return FImpl->Bounds;
  const QRect G = FImpl->Widget->geometry();
  const QScreen* Screen = ScreenAtLogical(G.topLeft());
  const QPoint TopLeft = ToDevice(G.topLeft(), Screen).toPoint();
  const qreal Ratio = Screen ? Screen->devicePixelRatio() : 1.0;
  return {TopLeft.x(), TopLeft.y(), TopLeft.x() + int(std::lround(G.width() * Ratio)),
          TopLeft.y() + int(std::lround(G.height() * Ratio))};
}

void TForm::SetBorderStyle(TBorderStyle Style) {
  FImpl->Border = Style;
  FImpl->ApplyFlags();
}

TBorderStyle TForm::BorderStyle() const {
  return FImpl->Border;
}

void TForm::SetColor(TColorRef Colour) {
  FImpl->Colour = Colour & 0xFFFFFF;
  FImpl->Image.Fill(ColorRefToPixel(FImpl->Colour));
  FImpl->MarkDirty(FImpl->Image.ClientRect());
}

TColorRef TForm::Color() const {
  return FImpl->Colour;
}

void TForm::Show() {
  FImpl->EnsureWidget();
  if (!FImpl->Widget) return;
  QWidget& W = *FImpl->Widget;
  W.show();
  if (InModuleMode()) return;
  W.raise();
  W.activateWindow();
  W.setFocus();
}

void TForm::ShowFullScreen() {
  FImpl->EnsureWidget();
  if (!FImpl->Widget) return;
  QWidget& W = *FImpl->Widget;
  W.showFullScreen();
  W.raise();
}

void TForm::ShowInModuleWindow() {
  FImpl->EnsureWidget();
  if (!FImpl->Widget) return;
  EmbedInModuleWindow(*FImpl->Widget);
  FImpl->Widget->show();
}

void TForm::Hide() {
  if (FImpl->Widget) FImpl->Widget->hide();
}

bool TForm::Visible() const {
  return FImpl->Widget && FImpl->Widget->isVisible();
}

void TForm::Close() {
  if (!FImpl->RunClose()) return;
  Hide();
  FImpl->AfterClose();
}

void TForm::PlaceOnTop(int Left, int Top, int Width, int Height) {
  SetBounds(Left, Top, Width, Height);
  if (FImpl->Widget) FImpl->Widget->raise();
}

std::unique_ptr<TDeviceContext> TForm::GetDC() {
  return std::make_unique<TDeviceContext>(FImpl->Surface);
}

void TForm::SetScreenImage(const TBitmap32& Image) {
  TBitmap32& Own = FImpl->Image;
  Own.Fill(ColorRefToPixel(FImpl->Colour));
  Own.Draw(0, 0, Image, Image.ClientRect());
  FImpl->MarkDirty(Own.ClientRect());
}

const TBitmap32& TForm::ScreenImage() const {
  return FImpl->Image;
}

void ShowCursor(bool Show) {
  const int Before = CursorCount;
  CursorCount += Show ? 1 : -1;
  // The daemon that owns a module window also owns its cursor.
  if (!HaveGui() || InModuleMode()) return;
  if (Before >= 0 && CursorCount < 0) QGuiApplication::setOverrideCursor(Qt::BlankCursor);
  if (Before < 0 && CursorCount >= 0) QGuiApplication::restoreOverrideCursor();
}

TBitmap32 GrabDesktop(const TRect& Area) {
  TBitmap32 Result(std::max(0, Area.Width()), std::max(0, Area.Height()));
  if (!HaveGui() || Result.Empty()) return Result;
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
