// The list with a one-line edit field above it, always open: the station or
// report rows (`KansokuData`) and the code lists (`Huukou`, `Tenki`,
// `Syurui`) of the entry windows.
//
// Choosing an item (mouse, or the arrow keys in the edit field) shows it in
// the edit field. Text typed into the edit field selects the item it names
// exactly (in a row list, the first row it begins: typing a station's first
// characters finds it); text that names no item gives way to the selected
// item's text when the focus leaves, so a code read from the selection and a
// text read from the edit field always agree and always name an item.
#pragma once

#include <QWidget>
#include <functional>

class QLineEdit;
class QListWidget;

namespace soraz {

class ComboList : public QWidget {
  Q_OBJECT
 public:
  // Both keep one item selected whenever they have items: a code list the
  // last one chosen, a row list row 0 when no other is. The entry windows
  // write row 0 when nothing is selected, and the list shows it.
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
  // Selects item i and shows it in the edit field; -1 selects nothing in a
  // code list and row 0 in a row list.
  void Select(int i);

  QString Text() const;
  void SetText(const QString& text);
  // Puts the selected item's text back in place of text that names no item.
  void Settle();

  QListWidget* List() const { return list_; }

  // How a typed text that names no row finds one (-1: none); without it the
  // first row that begins with the text.
  void SetFinder(std::function<int(const QString&)> finder) { finder_ = std::move(finder); }

 signals:
  // Item `row` was chosen: clicked, stepped to, found by typing, or selected
  // by Select.
  void chosen(int row);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 public:
  // The arrow keys go round from the last item to the first and back.
  void SetWraps(bool wraps) { wraps_ = wraps; }

 private:
  void FitList();
  void OnSelectionChanged();
  void OnTextEdited(const QString& text);
  void Step(int delta);
  // A row list with rows and no selection selects row 0.
  void KeepTarget();

  Kind kind_;
  QLineEdit* edit_;
  QListWidget* list_;
  int last_selected_ = -1;
  bool wraps_ = false;
  std::function<int(const QString&)> finder_;
};

}  // namespace soraz
