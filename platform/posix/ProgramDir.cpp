// The program's folder on a Linux system: the folder its file is in. The
// headless backend links the other POSIX services but gives its own, which a
// test may move.
#include "platform/Shell.h"
#include "platform/posix/Folders.h"

namespace platform {

std::string ProgramDir() {
  return posix::ExecutableFolder();
}

}  // namespace platform
