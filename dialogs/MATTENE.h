// MATTENE: the please-wait window. A caption on blue that tells the user a
// long task is running; it takes no input.
#pragma once

#include <QWidget>

namespace soraz {

class MATTENE : public QWidget {
  Q_OBJECT
 public:
  static constexpr const char* kDesignCaption = "ちょっと待ってね（計算中）";

  // Owned by `owner` (the window the task was started from), so the window
  // manager keeps it above that window; none: above every window.
  explicit MATTENE(QWidget* owner = nullptr);

  // Sets the caption and makes sure it is painted before the task goes on.
  void SetCaption(const QString& caption);
  // Blue by design; some tasks show their own colour.
  void SetBackColour(const QColor& colour);
  // Left and top so that the window sits in the middle of the screen.
  void Centre();

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace soraz
