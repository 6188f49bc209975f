// A scene that reads the time itself, which the clock check must refuse.
#include <chrono>

int ElapsedMs() {
  return int(std::chrono::steady_clock::now().time_since_epoch().count() / 1000000);
}
