#include "platform/posix/EndSignals.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "platform/Module.h"

namespace platform {

namespace {

// Written by the signal handler, read by the message loop.
int SignalPipe[2] = {-1, -1};

void OnSignal(int) {
  const int SavedErrno = errno;
  const char Byte = 1;
  [[maybe_unused]] const auto Written = write(SignalPipe[1], &Byte, 1);
  errno = SavedErrno;
}

}  // namespace

void CatchEndSignals() {
  if (SignalPipe[0] >= 0 || pipe2(SignalPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
  struct sigaction Action = {};
  Action.sa_handler = OnSignal;
  // The toolkit's start is not interrupted by a signal, only told of it.
  Action.sa_flags = SA_RESTART;
  sigemptyset(&Action.sa_mask);
  for (int Signal : {SIGTERM, SIGINT, SIGHUP}) sigaction(Signal, &Action, nullptr);
}

int posix::EndSignalFd() {
  return SignalPipe[0];
}

}  // namespace platform
