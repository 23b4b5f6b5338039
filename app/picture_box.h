// Picture1: the map area of the main window. It shows the image canvas and
// reports presses in map pixels.
#pragma once

#include <QWidget>

#include "paint/image_canvas.h"

namespace soraz {

class PictureBox : public QWidget {
  Q_OBJECT
 public:
  explicit PictureBox(QWidget* parent = nullptr);

  ImageCanvas& canvas() { return canvas_; }
  const ImageCanvas& canvas() const { return canvas_; }

 signals:
  // Button (Qt::MouseButton), shift state (Qt::KeyboardModifiers), position.
  void pressed(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, int x, int y);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  ImageCanvas canvas_;
};

}  // namespace soraz
