// The system's services on the simulated machine that differ from the POSIX
// ones (posix/Shell.cpp): the program's folder and its resources may be put
// elsewhere by a test, and the desktop opens nothing but remembers what it
// was asked to open.
#include "platform/Shell.h"

#include <fstream>
#include <iterator>

#include "platform/null/NullState.h"
#include "platform/posix/Folders.h"

namespace platform {

namespace {

std::string WithSeparator(std::string Dir) {
  return Dir.empty() || Dir.back() != '/' ? Dir + "/" : Dir;
}

}  // namespace

std::string ProgramDir() {
  if (const std::string& Given = null::Machine().ProgramFolder; !Given.empty())
    return WithSeparator(Given);
  return posix::ExecutableFolder();
}

std::string null::ResourceFolder() {
  const std::string& Given = Machine().ResourceFolder;
  return Given.empty() ? ProgramDir() + "resources/" : WithSeparator(Given);
}

bool OpenUrl(const std::string& Url) {
  null::Machine().Urls.push_back(Url);
  return true;
}

bool OpenDocument(const std::string& Path) {
  null::Machine().Documents.push_back(Path);
  return true;
}

std::optional<std::string> ProgramResource(const std::string& Type, const std::string& Name) {
  std::ifstream In(null::ResourceFolder() + Type + "/" + Name, std::ios::binary);
  if (!In) return std::nullopt;
  return std::string((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
}

}  // namespace platform
