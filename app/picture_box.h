// Picture1: the map area of the main window. It shows the image canvas and
// reports presses in map pixels.
//
// The view size enlarges the map on the screen only: at 150 % or 200 %, or
// fitted to the window, the drawing is made again at that size, and presses
// are taken back to the engine's pixels. The canvas itself, and everything
// saved or exported from it, stays 635 x 425.
#pragma once

#include <QImage>
#include <QWidget>

#include "paint/image_canvas.h"

namespace soraz {

class PictureBox : public QWidget {
  Q_OBJECT
 public:
  explicit PictureBox(QWidget* parent = nullptr);

  ImageCanvas& canvas() { return canvas_; }
  const ImageCanvas& canvas() const { return canvas_; }

  // A fixed view size (1, 1.5, 2), or 0: as large as the area given to it.
  void SetViewSize(double scale);
  // The scale the map is shown at now.
  double Scale() const { return scale_; }

 signals:
  // Button (Qt::MouseButton), shift state (Qt::KeyboardModifiers), position
  // in map pixels.
  void pressed(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, int x, int y);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Changed();

  ImageCanvas canvas_;
  double fixed_scale_ = 1;  // 0 fits
  double scale_ = 1;
  QImage view_;  // the picture made at scale_, empty when out of date
};

}  // namespace soraz
