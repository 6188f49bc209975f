/*
 * Decides from the control tree how a dialog reacts to clicks, Tab, Enter and Escape, keeping no
 * state of its own. The searches for the default and cancel buttons share one depth-first walk,
 * and the Enter rule falls back on the default button when the focused control has no claim of its
 * own.
 */
#include "platform/ControlRules.h"

#include <algorithm>

namespace platform {

TDialog* DialogOf(const TControl& Control) {
  const TControl* Top = &Control;
  while (Top->Parent()) Top = Top->Parent();
  // Null when the topmost parent is not a dialog, as for a control not yet placed in one.
  return dynamic_cast<TDialog*>(const_cast<TControl*>(Top));
}

void ButtonClicked(TButton& Button) {
  if (Button.ModalResult() != mrNone)
    if (TDialog* Dialog = DialogOf(Button)) Dialog->SetModalResult(Button.ModalResult());
  if (Button.OnClick) Button.OnClick();
}

bool TakesTabStop(const TControl& Control) {
  return dynamic_cast<const TButton*>(&Control) || dynamic_cast<const TEdit*>(&Control) ||
         dynamic_cast<const TMemo*>(&Control) || dynamic_cast<const TComboBox*>(&Control) ||
         dynamic_cast<const TCheckBox*>(&Control) || dynamic_cast<const TRadioButton*>(&Control) ||
         dynamic_cast<const TTrackBar*>(&Control) || dynamic_cast<const TPageControl*>(&Control);
}

bool ShownWithin(const TControl& Control, const TControl& Top) {
  // Top's own visibility is not tested; the walk ends on reaching it.
  for (const TControl* C = &Control; C && C != &Top; C = C->Parent())
    if (!C->Visible()) return false;
  return true;
}

TControl* NextInTabOrder(const TDialog& Dialog, const TControl* From, bool Back) {
  const std::vector<TControl*> List = Dialog.TabOrderList();
  if (List.empty()) return nullptr;
  const auto Found = std::find(List.begin(), List.end(), From);
  const size_t Count = List.size();
  if (Found == List.end()) return Back ? List.back() : List.front();
  // Going back adds Count - 1 rather than subtracting 1, since the index is unsigned: from 0 of 4,
  // (0 + 3) % 4 is 3.
  return List[(size_t(Found - List.begin()) + (Back ? Count - 1 : 1)) % Count];
}

namespace {

// The first shown, enabled button under Container that Pick chooses, in
// the order the controls were added.
template <class P>
TButton* FindButton(const TWinControl& Container, P&& Pick) {
  for (const auto& Child : Container.Children()) {
    // A hidden or disabled container rules out every button inside it.
    if (!Child->Visible() || !Child->Enabled()) continue;
    if (auto* Button = dynamic_cast<TButton*>(Child.get()); Button && Pick(*Button)) return Button;
    if (const auto* Inner = dynamic_cast<const TWinControl*>(Child.get()))
      if (TButton* Found = FindButton(*Inner, Pick)) return Found;
  }
  return nullptr;
}

}  // namespace

TButton* DefaultButton(const TDialog& Dialog) {
  return FindButton(Dialog, [](const TButton& B) { return B.Default(); });
}

TButton* CancelButton(const TDialog& Dialog) {
  return FindButton(Dialog, [](const TButton& B) { return B.Cancel(); });
}

bool ButtonIsActive(const TButton& Button, const TControl* Focus) {
  if (!Focus) return false;
  if (Focus == &Button) return true;
  // The default button gives up its active state while another button has the focus.
  return Button.Default() && !dynamic_cast<const TButton*>(Focus);
}

TButton* EnterButton(const TDialog& Dialog, TControl* Focus) {
  if (!Dialog.EnterPressesButtons() || dynamic_cast<TMemo*>(Focus)) return nullptr;
  // A focused button that is hidden or disabled gives null rather than passing Enter on to the
  // default button.
  if (auto* Button = dynamic_cast<TButton*>(Focus))
    return ShownWithin(*Button, Dialog) && Button->Enabled() ? Button : nullptr;
  return DefaultButton(Dialog);
}

TButton* EscapeButton(const TDialog& Dialog) {
  return CancelButton(Dialog);
}

std::vector<std::string> FontFamilies(const std::string& Face) {
  if (Face == "MS Sans Serif") return {Face, "Liberation Sans"};
  if (Face == "Courier New") return {Face, "Liberation Mono"};
  // Both names give the same list, whichever was asked for.
  if (Face == "宋体" || Face == "SimSun")
    return {"宋体", "SimSun", "WenQuanYi Micro Hei", "Noto Sans CJK SC"};
  return {Face};
}

}  // namespace platform
