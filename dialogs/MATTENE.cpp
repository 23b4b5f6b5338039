#include "dialogs/MATTENE.h"

#include <QCoreApplication>
#include <QPainter>
#include <QScreen>

#include "paint/image_canvas.h"

namespace soraz {

MATTENE::MATTENE(QWidget* owner)
    : QWidget(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint) {
  setObjectName(QStringLiteral("MATTENE"));
  setAttribute(Qt::WA_DeleteOnClose);
  setAttribute(Qt::WA_ShowWithoutActivating);
  setWindowTitle(QString::fromUtf8(kDesignCaption));
  // 4380 x 540 twips.
  setFixedSize(292, 36);
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, QColor(0, 0, 255));
  pal.setColor(QPalette::WindowText, Qt::white);
  setPalette(pal);
  setEnabled(false);
  Centre();
}

void MATTENE::Centre() {
  QScreen* screen = this->screen();
  if (!screen) return;
  QRect area = screen->geometry();
  move(area.width() / 2 - width() / 2, area.height() / 2 - height() / 2);
}

void MATTENE::SetCaption(const QString& caption) {
  setWindowTitle(caption);
  // The task runs inside this event, on this thread: paint now, and let the
  // window system deliver the new title, but take no user input meanwhile.
  repaint();
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void MATTENE::SetBackColour(const QColor& colour) {
  QPalette pal = palette();
  pal.setColor(QPalette::Window, colour);
  setPalette(pal);
  repaint();
}

void MATTENE::paintEvent(QPaintEvent*) {
  // The caption is painted into the window as well, so that it shows even
  // where no window manager draws title bars.
  QPainter p(this);
  p.fillRect(rect(), palette().color(QPalette::Window));
  p.setPen(Qt::white);
  QFont font = FixedJapaneseFont(14);
  p.setFont(font);
  p.drawText(rect(), Qt::AlignCenter, windowTitle());
}

}  // namespace soraz
