/*
 * Routes the text a user puts into a line edit through one character filter and one length limit.
 * Plain typing, paste, the menu's paste action, a middle click and drops from elsewhere meet in
 * TypeText, which filters with KeptCharacters, cuts to the room left and inserts. Input method
 * commits share the filter but work out their own limit, since they can also replace text around
 * the cursor. Events that bring no new characters go on to QLineEdit.
 */
#include "zelmor/ui/Edit.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <algorithm>
#include <memory>

namespace zelmor {

TEdit::TEdit(QWidget* Parent) : QLineEdit(Parent) {}

QString TEdit::KeptCharacters(const QString& Text) {
  QString Kept;
  for (const QChar Char : Text) {
    char16_t Key = Char.unicode();
    // The hook takes Key by reference, so it may swap the character as well as clear it to 0; the
    // test below looks at what it left behind.
    if (OnKeyPress) OnKeyPress(Key);
    // A paste cannot press keys: control characters never enter the text.
    if (Key != 0 && QChar(Key).isPrint()) Kept += QChar(Key);
  }
  return Kept;
}

void TEdit::TypeText(const QString& Text) {
  if (isReadOnly()) return;
  QString Kept = KeptCharacters(Text);
  if (FMaxLength > 0) {
    // Selected text is about to be replaced, so it counts as free room: with a limit of 10 and 8
    // characters, 3 of them selected, 10 - (8 - 3) leaves 5. Text set by the program may already
    // exceed the limit, which makes Room negative, hence the clamp to 0.
    const int Room = FMaxLength - int(text().size() - selectedText().size());
    Kept.truncate(std::max(0, Room));
  }
  // Inserting an empty string would still delete the selection, so input that is refused whole
  // leaves the text as it was.
  if (!Kept.isEmpty()) insert(Kept);
}

void TEdit::keyPressEvent(QKeyEvent* Event) {
  // Paste is caught first because the base class would insert the clipboard itself, past the
  // filter.
  if (Event->matches(QKeySequence::Paste)) {
    TypeText(QGuiApplication::clipboard()->text());
    Event->accept();
    return;
  }
  const QString Text = Event->text();
  const bool Printable =
      !Text.isEmpty() && std::all_of(Text.begin(), Text.end(), [](QChar C) { return C.isPrint(); });
  if (Printable && !(Event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier))) {
    TypeText(Text);
    Event->accept();
    return;
  }
  // Editing and moving keys (backspace among them) work as usual.
  QLineEdit::keyPressEvent(Event);
}

void TEdit::contextMenuEvent(QContextMenuEvent* Event) {
  // The caller owns the standard menu. exec() returns only once the menu has closed, so it lives
  // long enough.
  std::unique_ptr<QMenu> Menu(createStandardContextMenu());
  for (QAction* Action : Menu->actions())
    if (Action->objectName() == QLatin1String("edit-paste")) {
      // Without this the built-in paste would run as well and insert the unfiltered text next to
      // ours.
      disconnect(Action, &QAction::triggered, nullptr, nullptr);
      connect(Action, &QAction::triggered, this,
              [this] { TypeText(QGuiApplication::clipboard()->text()); });
    }
  Menu->exec(Event->globalPos());
}

void TEdit::mouseReleaseEvent(QMouseEvent* Event) {
  QClipboard* Clipboard = QGuiApplication::clipboard();
  if (Event->button() == Qt::MiddleButton && Clipboard->supportsSelection()) {
    // Moving the cursor also drops any selection, so the text goes in at the click and replaces
    // nothing.
    setCursorPosition(cursorPositionAt(Event->position().toPoint()));
    TypeText(Clipboard->text(QClipboard::Selection));
    Event->accept();
    return;
  }
  QLineEdit::mouseReleaseEvent(Event);
}

void TEdit::dropEvent(QDropEvent* Event) {
  // Moving text within the edit adds no characters.
  if (Event->source() == this || !Event->mimeData()->hasText()) {
    QLineEdit::dropEvent(Event);
    return;
  }
  setCursorPosition(cursorPositionAt(Event->position().toPoint()));
  TypeText(Event->mimeData()->text());
  Event->acceptProposedAction();
}

void TEdit::inputMethodEvent(QInputMethodEvent* Event) {
  if (Event->commitString().isEmpty() || isReadOnly()) {
    QLineEdit::inputMethodEvent(Event);
    return;
  }
  // A commit may come with the next composition or replace text around the
  // cursor; either way its characters pass the same filter and limit as
  // typed ones, and the composition itself is left to the edit.
  QString Kept = KeptCharacters(Event->commitString());
  // Counts what stays after both the selection and the replaced range are gone. With a limit of
  // 10, 8 characters, the cursor at the end and a replacement of 2 starting at -2, From is 6,
  // Replaced is 2 and 10 - (8 - 2) lets 4 characters in.
  if (FMaxLength > 0) {
    const int Remaining = int(text().size() - selectedText().size());
    const int Cursor = hasSelectedText() ? selectionStart() : cursorPosition();
    const int From = std::clamp(Cursor + Event->replacementStart(), 0, Remaining);
    const int Replaced = std::clamp(Event->replacementLength(), 0, Remaining - From);
    Kept.truncate(std::max(0, FMaxLength - (Remaining - Replaced)));
  }
  QInputMethodEvent Filtered(Event->preeditString(), Event->attributes());
  Filtered.setCommitString(Kept, Event->replacementStart(), Event->replacementLength());
  QLineEdit::inputMethodEvent(&Filtered);
  // The base class marked only the copy, while the sender looks at the original event.
  Event->setAccepted(Filtered.isAccepted());
}

}  // namespace zelmor
