#pragma once
// Counts how often a file is opened while an object of this class lives, by
// the kernel's own account (inotify), so tests can show that a batch of reads
// opens a settings file once.
#include <sys/inotify.h>
#include <unistd.h>

#include <cstring>
#include <string>

namespace platform {

class TOpenCount {
 public:
  explicit TOpenCount(const std::string& Path) : FFd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    // Opens and closes alternate in the queue, so no two events in a row
    // are alike and none is merged with the one before it.
    if (FFd >= 0) inotify_add_watch(FFd, Path.c_str(), IN_OPEN | IN_CLOSE);
  }
  ~TOpenCount() {
    if (FFd >= 0) close(FFd);
  }
  TOpenCount(const TOpenCount&) = delete;
  TOpenCount& operator=(const TOpenCount&) = delete;

  bool Watching() const { return FFd >= 0; }

  // The opens seen since the last call.
  int Opens() {
    int Count = 0;
    alignas(inotify_event) char Buffer[4096];
    for (ssize_t Size; (Size = read(FFd, Buffer, sizeof Buffer)) > 0;) {
      for (ssize_t At = 0; At < Size;) {
        inotify_event Event;
        std::memcpy(&Event, Buffer + At, sizeof Event);
        if (Event.mask & IN_OPEN) ++Count;
        At += ssize_t(sizeof Event) + Event.len;
      }
    }
    return Count;
  }

 private:
  int FFd;
};

}  // namespace platform
