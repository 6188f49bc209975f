#pragma once
// The rules a dialog keeps the same on every backend: which controls Tab
// visits and where it goes next, which button Enter and Escape press, which
// button is the active one, and which font families stand for a face. A
// backend asks them from its native event handlers; a backend without
// windows routes its simulated keys through them alike.
#include <string>
#include <vector>

#include "platform/Controls.h"

namespace platform {

// The dialog a control lies in; null when it lies in none.
TDialog* DialogOf(const TControl& Control);

// What a click on a button does, however it came: a modal result ends the
// button's dialog with it, and OnClick runs.
void ButtonClicked(TButton& Button);

// Whether Tab stops at a control of this kind at all: buttons, edits, memos,
// drop-down lists, check boxes, radio buttons, track bars and page
// controls. Labels, pictures, frames, panels, pages, controls that paint
// themselves and speed buttons (graphic controls in the form framework) do
// not.
bool TakesTabStop(const TControl& Control);

// Whether Control and every container it lies in up to Top are visible.
bool ShownWithin(const TControl& Control, const TControl& Top);

// The control Tab (Back: Shift+Tab) moves the focus to from From, in the
// dialog's tab order; From outside the order starts at its first (Back: its
// last) control. Null when nothing takes the focus.
TControl* NextInTabOrder(const TDialog& Dialog, const TControl* From, bool Back);

// The first shown, enabled button of the dialog that is its default (or
// cancel) button.
TButton* DefaultButton(const TDialog& Dialog);
TButton* CancelButton(const TDialog& Dialog);

// Whether Button is the active one while Focus (null: nothing of the
// dialog) has the focus: it has the focus itself, or it is the default
// button while a control that is no TButton has it.
bool ButtonIsActive(const TButton& Button, const TControl* Focus);

// The button Enter presses while Focus has the focus: the active one (the
// focused button, else the default button), none when the dialog keeps
// Enter from its buttons or the focused control keeps Enter for itself (a
// memo).
TButton* EnterButton(const TDialog& Dialog, TControl* Focus);
// The button Escape presses: the cancel button, in any dialog that has one.
TButton* EscapeButton(const TDialog& Dialog);

// The font families to try, in order, for a face: the face itself, then
// the ones that stand in for the classic faces where they are missing.
std::vector<std::string> FontFamilies(const std::string& Face);

}  // namespace platform
