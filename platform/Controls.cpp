// What controls do the same on every system: the list of a page control's
// pages, the order controls are made in and the tab order that follows it,
// and a label's sizing to its caption.
#include "platform/Controls.h"

#include <algorithm>
#include <atomic>

#include "platform/ControlRules.h"

namespace platform {

unsigned TControl::NextCreationOrder() {
  static std::atomic<unsigned> Next{1};
  return Next++;
}

namespace {

void CollectTabStops(const TWinControl& Container, const TDialog& Dialog,
                     std::vector<TControl*>& List) {
  for (const auto& Child : Container.Children()) {
    if (TakesTabStop(*Child) && ShownWithin(*Child, Dialog) && Child->Enabled())
      List.push_back(Child.get());
    if (const auto* Inner = dynamic_cast<const TWinControl*>(Child.get()))
      CollectTabStops(*Inner, Dialog, List);
  }
}

}  // namespace

std::vector<TControl*> TDialog::TabOrderList() const {
  std::vector<TControl*> List;
  CollectTabStops(*this, *this, List);
  std::stable_sort(List.begin(), List.end(), [](const TControl* A, const TControl* B) {
    return A->CreationOrder() < B->CreationOrder();
  });
  return List;
}

void TLabel::SetAutoSize(bool Value) {
  FAutoSize = Value;
  Refit();
}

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
