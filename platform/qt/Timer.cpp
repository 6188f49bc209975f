// The Qt side of timers (TimerBackend.h).
#include <QCoreApplication>
#include <QTimer>

#include "platform/TimerBackend.h"

namespace platform {

namespace {

class TQtTimer final : public backend::TNativeTimer {
 public:
  explicit TQtTimer(std::function<void()> Tick) {
    // The timer is the only context of the connection, so Tick is called until FTimer is destroyed
    // along with this object.
    QObject::connect(&FTimer, &QTimer::timeout, std::move(Tick));
  }
  // Zero or a negative interval becomes 0, at which Tick runs whenever the event loop has handled
  // what waits.
  void Start(int IntervalMs) override { FTimer.start(IntervalMs > 0 ? IntervalMs : 0); }
  void Stop() override { FTimer.stop(); }

 private:
  QTimer FTimer;
};

}  // namespace

namespace backend {

std::unique_ptr<TNativeTimer> CreateNativeTimer(std::function<void()> Tick) {
  if (!QCoreApplication::instance()) return nullptr;
  return std::make_unique<TQtTimer>(std::move(Tick));
}

}  // namespace backend

}  // namespace platform
