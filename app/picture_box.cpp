#include "app/picture_box.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "engine/recording_canvas.h"
#include "paint/painter_canvas.h"

namespace soraz {

PictureBox::PictureBox(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("Picture1"));
  setAttribute(Qt::WA_OpaquePaintEvent);
  canvas_.changed = [this] { Changed(); };
}

void PictureBox::Changed() {
  view_ = QImage();
  update();
}

void PictureBox::SetViewSize(double scale) {
  fixed_scale_ = scale;
  if (scale > 0) {
    // As wide as the window, as high as the map at this size.
    scale_ = scale;
    const int height = static_cast<int>(std::ceil(ImageCanvas::kHeight * scale));
    setMinimumSize(scale == 1 ? 0 : static_cast<int>(std::ceil(ImageCanvas::kWidth * scale)), height);
    setMaximumSize(QWIDGETSIZE_MAX, height);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  } else {
    setMinimumSize(ImageCanvas::kWidth / 4, ImageCanvas::kHeight / 4);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  }
  resizeEvent(nullptr);
}

void PictureBox::resizeEvent(QResizeEvent*) {
  if (fixed_scale_ == 0)
    scale_ = std::min(static_cast<double>(width()) / ImageCanvas::kWidth,
                      static_cast<double>(height()) / ImageCanvas::kHeight);
  Changed();
}

void PictureBox::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), ToQColor(canvas_.BackColour()));
  if (scale_ == 1) {
    p.drawImage(0, 0, canvas_.Composed());
    return;
  }
  if (view_.isNull()) {
    // The satellite picture is a bitmap and is enlarged as one; the drawing
    // over it is drawn afresh at this size.
    view_ = QImage(static_cast<int>(std::ceil(canvas_.Width() * scale_)),
                   static_cast<int>(std::ceil(canvas_.Height() * scale_)), QImage::Format_RGB32);
    view_.fill(ToQColor(canvas_.BackColour()));
    QPainter v(&view_);
    if (canvas_.HasBackgroundPicture()) {
      v.setRenderHint(QPainter::SmoothPixmapTransform);
      v.save();
      v.scale(scale_, scale_);
      v.drawImage(0, 0, canvas_.BackgroundPicture());
      v.restore();
    }
    // The same primitives as the 635 x 425 layer, as vectors at this size.
    v.scale(scale_, scale_);
    PainterCanvas drawing(v, QRectF(0, 0, canvas_.Width(), canvas_.Height()));
    Replay(canvas_.Shown(), drawing);
  }
  p.drawImage(0, 0, view_);
}

void PictureBox::mousePressEvent(QMouseEvent* event) {
  // The engine's pixel under the pointer at any view size.
  const QPointF pos = event->position() / scale_;
  emit pressed(event->button(), event->modifiers(), static_cast<int>(std::floor(pos.x())),
               static_cast<int>(std::floor(pos.y())));
}

}  // namespace soraz
