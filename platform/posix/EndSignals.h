#pragma once
// The terminating signals a daemon ends a module with, turned into bytes on
// a pipe that a message loop can watch. For the backends on POSIX systems.
namespace platform::posix {

// The pipe's reading end once CatchEndSignals has run; -1 before, or when
// no pipe could be made.
int EndSignalFd();

}  // namespace platform::posix
