#include "isobar_edit/sequence_display.h"

#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QTimer>

namespace soraz {

void SequenceDisplay::Begin() {
  running_ = true;
  stop_ = false;
  qApp->installEventFilter(this);
}

void SequenceDisplay::End() {
  qApp->removeEventFilter(this);
  running_ = false;
}

void SequenceDisplay::Linger(int ms) {
  // The user's input is taken while a map stays (Esc must get through), so
  // this waits in an event loop of its own.
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  lingering_ = &loop;
  loop.exec();
  lingering_ = nullptr;
}

void SequenceDisplay::Stop() {
  stop_ = true;
  if (lingering_) lingering_->quit();
}

bool SequenceDisplay::eventFilter(QObject* watched, QEvent* event) {
  // A box the display shows (a file it cannot read) takes its answer.
  if (!running_ || QApplication::activeModalWidget()) return QObject::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::KeyPress:
      if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) Stop();
      return true;
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
      return true;
    default:
      return QObject::eventFilter(watched, event);
  }
}

}  // namespace soraz
