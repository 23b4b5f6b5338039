#include "app/picture_box.h"

#include <QMouseEvent>
#include <QPainter>

namespace soraz {

PictureBox::PictureBox(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("Picture1"));
  setAttribute(Qt::WA_OpaquePaintEvent);
  canvas_.changed = [this] { update(); };
}

void PictureBox::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), ToQColor(canvas_.BackColour()));
  p.drawImage(0, 0, canvas_.Composed());
}

void PictureBox::mousePressEvent(QMouseEvent* event) {
  QPoint pos = event->position().toPoint();
  emit pressed(event->button(), event->modifiers(), pos.x(), pos.y());
}

}  // namespace soraz
