// The list with a one-line edit field above it, always open: the station or
// report rows (`KansokuData`) and the code lists (`Huukou`, `Tenki`,
// `Syurui`) of the entry windows.
//
// Choosing an item (mouse, or the arrow keys in the edit field) shows it in
// the edit field. Text typed into the edit field selects the item it names
// exactly; text that names no item gives way to the selected item's text
// when the focus leaves, so a code read from the selection and a text read
// from the edit field always agree and always name an item.
#pragma once

#include <QWidget>

class QLineEdit;
class QListWidget;

namespace soraz {

class ComboList : public QWidget {
  Q_OBJECT
 public:
  // A code list keeps one item selected at all times; a row list may have
  // none.
  enum class Kind { Codes, Rows };

  explicit ComboList(Kind kind, QWidget* parent = nullptr);

  void AddItem(const QString& text);
  void SetItem(int i, const QString& text);
  void RemoveItem(int i);
  void Clear();
  int Count() const;
  QString Item(int i) const;

  // The selected item, -1 when none.
  int Selected() const;
  // Selects item i and shows it in the edit field; -1 selects nothing and
  // leaves the edit field alone.
  void Select(int i);

  QString Text() const;
  void SetText(const QString& text);
  // Puts the selected item's text back in place of text that names no item.
  void Settle();

  QListWidget* List() const { return list_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void OnSelectionChanged();
  void OnTextEdited(const QString& text);
  void Step(int delta);

  Kind kind_;
  QLineEdit* edit_;
  QListWidget* list_;
  int last_selected_ = -1;
};

}  // namespace soraz
