#include "platform/Timer.h"

#include <QCoreApplication>
#include <QTimer>

namespace platform {

struct TTimer::TImpl {
  QTimer Timer;
};

TTimer::TTimer() = default;

TTimer::~TTimer() = default;

void TTimer::SetInterval(int Ms) {
  FInterval = Ms;
  Restart();
}

void TTimer::SetEnabled(bool Value) {
  FEnabled = Value;
  Restart();
}

void TTimer::Restart() {
  if (!FEnabled) {
    if (FImpl) FImpl->Timer.stop();
    return;
  }
  if (!QCoreApplication::instance()) return;
  if (!FImpl) {
    FImpl = std::make_unique<TImpl>();
    QObject::connect(&FImpl->Timer, &QTimer::timeout, [this] {
      if (FEnabled && OnTimer) OnTimer();
    });
  }
  FImpl->Timer.start(FInterval);
}

}  // namespace platform
