// What controls do the same on every system: the list of a page
// control's pages.
#include "platform/Controls.h"

namespace platform {

TTabSheet* TPageControl::AddPage(const std::string& Name, const std::string& Caption) {
  return FPages.emplace_back(Add<TTabSheet>(Name, Caption));
}
int TPageControl::PageCount() const {
  return int(FPages.size());
}
TTabSheet* TPageControl::Page(int Index) const {
  return FPages.at(size_t(Index));
}

}  // namespace platform
