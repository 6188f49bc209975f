#pragma once
#include <QLineEdit>
#include <functional>

namespace zelmor {

// A one-line edit whose typed, pasted and dropped characters each pass
// OnKeyPress (which clears a character to discard it) and whose length the
// user cannot take past MaxLength. Text set by the program is taken whole.
class TEdit : public QLineEdit {
 public:
  explicit TEdit(QWidget* Parent);

  std::function<void(char16_t& Key)> OnKeyPress;
  void SetMaxLength(int MaxLength) { FMaxLength = MaxLength; }
  int MaxLength() const { return FMaxLength; }

  // Inserts Text at the cursor as the user's own input, filtered and limited.
  void TypeText(const QString& Text);

 protected:
  void keyPressEvent(QKeyEvent* Event) override;
  void contextMenuEvent(QContextMenuEvent* Event) override;
  void mouseReleaseEvent(QMouseEvent* Event) override;
  void dropEvent(QDropEvent* Event) override;
  void inputMethodEvent(QInputMethodEvent* Event) override;

 private:
  // Text less the characters that OnKeyPress or the edit refuses.
  QString KeptCharacters(const QString& Text);

  int FMaxLength = 0;
};

}  // namespace zelmor
