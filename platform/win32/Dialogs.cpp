// The system's colours and its standard dialogs: message boxes, the save
// dialog and the colour dialog.
#include <vector>

#include "platform/Controls.h"
#include "platform/win32/ControlsImpl.h"
#include "platform/win32/Win32.h"

// The system's headers after windows.h, which they need.
#include <commdlg.h>

namespace platform {

using namespace win32;

TColorRef SysColor(TSysColor Which) {
  switch (Which) {
    case clBtnFace:
      return SystemColour(COLOR_BTNFACE);
    case clBtnText:
      return SystemColour(COLOR_BTNTEXT);
    case clWindowFrame:
      return SystemColour(COLOR_WINDOWFRAME);
    case cl3DDkShadow:
      return SystemColour(COLOR_3DDKSHADOW);
    case clBtnHighlight:
      return SystemColour(COLOR_BTNHIGHLIGHT);
    case clBtnShadow:
      return SystemColour(COLOR_BTNSHADOW);
    case clHotLight:
      return SystemColour(COLOR_HOTLIGHT);
  }
  // A value outside the cases above gets the button face colour, so the function returns a usable
  // colour for any argument.
  return SystemColour(COLOR_BTNFACE);
}

namespace {

// Without an owner the dialog goes to the calling thread's active window. That may be null too,
// and the dialog then has no owner.
HWND OwnerWindow(const TDialog* Owner) {
  return Owner ? HandleOf(*Owner) : GetActiveWindow();
}

}  // namespace

void MessageBox(TDialog* Owner, const std::string& Text, const std::string& Caption,
                TMsgDlgType Type) {
  const UINT Icon = Type == mtError     ? MB_ICONERROR
                    : Type == mtWarning ? MB_ICONWARNING
                    : Type == mtCustom  ? 0
                                        : MB_ICONINFORMATION;
  // A line feed with a carriage return after it is one line break.
  std::string Shown = Text;
  // In "a\n\rb" the pair is found at 1 and the character at 2 erased, leaving "a\nb". The search
  // resumes at the line feed, not after it, so a second carriage return behind it goes as well.
  for (size_t At = Shown.find("\n\r"); At != std::string::npos; At = Shown.find("\n\r", At))
    Shown.erase(At + 1, 1);
  MessageBoxW(OwnerWindow(Owner), Widen(Shown).c_str(), Widen(Caption).c_str(), MB_OK | Icon);
}

namespace {

// "Description (*.ext)" as the system's list of pairs: the description, the
// pattern in the brackets, and an empty string at the end.
std::wstring FilterPairs(const std::string& Filter) {
  const size_t Open = Filter.rfind('('), Close = Filter.rfind(')');
  std::string Pattern = "*.*";
  // For "Text (*.txt)" the brackets are at 5 and 11, which gives "*.txt". Missing, reversed or
  // empty brackets keep "*.*".
  if (Open != std::string::npos && Close != std::string::npos && Close > Open + 1)
    Pattern = Filter.substr(Open + 1, Close - Open - 1);
  // An empty description would end the list at once, so the pattern stands in for it.
  std::wstring Pairs = Widen(Filter.empty() ? Pattern : Filter);
  // The nulls are added as single characters, because appending a literal would stop at its first
  // null.
  Pairs += L'\0';
  Pairs += Widen(Pattern);
  Pairs += L'\0';
  Pairs += L'\0';
  return Pairs;
}

// Takes what follows the last "*.", so "(*.jpg;*.png)" gives "png". A wildcard such as "*.*" gives
// an empty result, and the save dialog then has no default extension.
std::wstring ExtensionOf(const std::string& Filter) {
  const size_t Dot = Filter.rfind("*."), Close = Filter.rfind(')');
  if (Dot == std::string::npos || Close == std::string::npos || Close <= Dot + 2) return {};
  const std::string Extension = Filter.substr(Dot + 2, Close - Dot - 2);
  return Extension.find_first_of("*?;") == std::string::npos ? Widen(Extension) : std::wstring();
}

}  // namespace

std::string ChooseSaveFile(TDialog* Owner, const std::string& Title, const std::string& Suggested,
                           const std::string& Filter) {
  const std::wstring WideSuggested = Widen(Suggested);
  const size_t Slash = WideSuggested.find_last_of(L"\\/");
  const std::wstring Folder =
      Slash == std::wstring::npos ? std::wstring() : WideSuggested.substr(0, Slash);
  // The dialog reads the suggested name from this buffer and writes the chosen path over it.
  // Copying at most one character less than its size keeps the final null, so a longer name is cut
  // short.
  std::vector<wchar_t> File(32768, L'\0');
  WideSuggested.substr(Slash == std::wstring::npos ? 0 : Slash + 1)
      .copy(File.data(), File.size() - 1);
  // The dialog's structure holds bare pointers into these strings, so they must be named and
  // outlive the call.
  const std::wstring Pairs = FilterPairs(Filter), Extension = ExtensionOf(Filter),
                     WideTitle = Widen(Title);
  OPENFILENAMEW Dialog{};
  Dialog.lStructSize = sizeof Dialog;
  Dialog.hwndOwner = OwnerWindow(Owner);
  Dialog.lpstrFilter = Pairs.c_str();
  Dialog.lpstrFile = File.data();
  Dialog.nMaxFile = DWORD(File.size());
  Dialog.lpstrInitialDir = Folder.empty() ? nullptr : Folder.c_str();
  Dialog.lpstrTitle = WideTitle.c_str();
  Dialog.lpstrDefExt = Extension.empty() ? nullptr : Extension.c_str();
  // Browsing must not move the program's working directory, or relative paths used later would
  // point elsewhere.
  Dialog.Flags = OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR | OFN_EXPLORER;
  // Cancelling and a failure of the dialog both give an empty string.
  if (!GetSaveFileNameW(&Dialog)) return {};
  return Narrow(File.data());
}

bool ChooseColour(TDialog* Owner, TColorRef& Colour) {
  // Static, so that the custom colours a user mixes are still there the next time the dialog opens
  // in this run.
  static COLORREF Custom[16] = {};
  CHOOSECOLORW Dialog{};
  Dialog.lStructSize = sizeof Dialog;
  Dialog.hwndOwner = OwnerWindow(Owner);
  Dialog.rgbResult = Colour;
  Dialog.lpCustColors = Custom;
  Dialog.Flags = CC_RGBINIT | CC_FULLOPEN;
  // Colour is written only after the user confirms; otherwise it keeps the caller's value.
  if (!ChooseColorW(&Dialog)) return false;
  Colour = TColorRef(Dialog.rgbResult);
  return true;
}

}  // namespace platform
