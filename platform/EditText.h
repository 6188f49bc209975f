#pragma once
// What an edit and a memo do with text, the same on every backend: which
// characters the user's input lets in (the key filter, control characters,
// the length limit), and which bytes a text reads back as after it was set.
// A backend hands its native events' text here as UTF-16, the form both
// systems' controls keep, and puts back what comes out.
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// TEdit::OnKeyPress.
using TKeyFilter = std::function<void(char16_t& Key)>;

// Whether a character may enter an edit's text: control characters (C0,
// DEL, C1), the line and paragraph separators and halves of surrogate pairs
// never do.
bool Printable(char32_t Code);

// Whether every character of Text may enter (see Printable); an empty text
// holds none.
bool AllPrintable(std::u16string_view Text);

// The characters of Input that the key filter lets in, in order, each as
// the filter left it; control characters never pass. A character beyond the
// Basic Multilingual Plane, a surrogate pair, is one character: the filter
// sees OUTSIDE_BMP_KEY (Controls.h) in its place.
std::u16string FilterInput(std::u16string_view Input, const TKeyFilter& Filter);

// How many characters a text holds: a surrogate pair is one.
size_t CharacterCount(std::u16string_view Text);

// What enters an edit holding Text when Input replaces the Length units
// from From (a selection, or the text an input method replaces): Input
// after the filter, cut to as many whole characters as MaxLength (0: no
// limit) leaves room for. A text set longer than the limit takes nothing.
std::u16string AcceptedInput(std::u16string_view Text, size_t From, size_t Length,
                             std::u16string_view Input, const TKeyFilter& Filter, int MaxLength);

// An edit's text with its selection (or cursor, where both ends meet), in
// UTF-16 units.
struct TEditState {
  std::u16string Text;
  size_t SelStart = 0, SelEnd = 0;
  bool operator==(const TEditState&) const = default;
};

// The edit after the user typed, pasted or dropped Input over its
// selection: what AcceptedInput lets in replaces the selection, and the
// cursor stands after it.
TEditState TypeInto(const TEditState& Edit, std::u16string_view Input, const TKeyFilter& Filter,
                    int MaxLength);

// Joins UTF-16 units that arrive one at a time (one message a unit) into
// whole characters, so that both halves of a surrogate pair are one typed
// character. A half without its other half is dropped.
class TUnitJoiner {
 public:
  // The character Unit completes; empty while a pair waits for its second
  // half.
  std::u16string Take(char16_t Unit);

 private:
  char16_t FHigh = 0;
};

// UTF-16 to UTF-8 and back; a half of a surrogate pair without its other
// half becomes U+FFFD, and so does invalid UTF-8.
std::string ToUtf8(std::u16string_view Text);
std::u16string ToUtf16(std::string_view Utf8);

// A text split into lines: CR LF, CR and LF each end one, and a break at
// the very end starts no further line.
std::vector<std::u16string> SplitLines(std::u16string_view Text);

// The bytes a one-line text was set from: they read back while the control
// shows what it showed for them, and UTF-8 once the user has changed it.
class TKeptText {
 public:
  void Set(std::string Bytes, std::u16string Shown);
  std::string Read(std::u16string_view Shown) const;

 private:
  std::string FBytes;
  std::u16string FShown;
};

// The bytes each line of a memo was set from, known by the text it shows,
// so that a line the user leaves alone, even moved, reads back as it was
// given, and an edited line as UTF-8. Of equal lines the first wins; a line
// with a break in it shows as more than one, and the lines after it are no
// longer known.
class TKeptLines {
 public:
  // Bytes as set; Shown, the lines the control shows for them.
  void Set(const std::vector<std::string>& Bytes, const std::vector<std::u16string>& Shown);
  std::vector<std::string> Read(const std::vector<std::u16string>& Shown) const;

 private:
  std::map<std::u16string, std::string> FLoaded;
};

}  // namespace platform
