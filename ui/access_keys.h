// Access keys for the buttons of a window that has no menu bar: Alt with the
// key presses the button (taking the focus first, as a click does, so the
// box the user leaves runs its rules before the button acts), and while Alt
// is held every caption shows its key, "削除(D)". The captions stay as they
// are the rest of the time.
#pragma once

#include <QObject>
#include <QString>
#include <vector>

class QAbstractButton;
class QWidget;

namespace soraz {

class AccessKeys : public QObject {
 public:
  // Owned by `window`.
  explicit AccessKeys(QWidget* window);

  // `key` an ASCII letter.
  void Add(QAbstractButton* button, char key);
  // Esc presses `button` too.
  void SetEscape(QAbstractButton* button);

  // Whether the captions show their keys now.
  bool Showing() const { return showing_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Entry {
    QAbstractButton* button;
    QString caption;
    char key;
  };
  void Show(bool show);

  QWidget* window_;
  std::vector<Entry> entries_;
  bool showing_ = false;
};

// What a press by access key does: the focus to the button, then the click.
void PressAsByKey(QAbstractButton* button);

}  // namespace soraz
