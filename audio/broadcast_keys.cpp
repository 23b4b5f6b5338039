/*
 * Turns F5 to F8, whichever widget of the program has the focus, into calls of one callback,
 * matched against a single key table. A key comes through the filter twice: first as a shortcut
 * override, which is accepted, then as the press, which acts and goes no further.
 */
#include "audio/broadcast_keys.h"

#include <QCoreApplication>
#include <QKeyEvent>

namespace soraz {

namespace {

constexpr BroadcastKey kKeys[] = {
    {Qt::Key_F5, "Ｆ５", "再生／一時停止", BroadcastAction::PlayPause, false},
    {Qt::Key_F6, "Ｆ６", "５秒もどる", BroadcastAction::Back, true},
    {Qt::Key_F7, "Ｆ７", "５秒進む", BroadcastAction::Forward, true},
    {Qt::Key_F8, "Ｆ８", "ここから次の部分（区切り）", BroadcastAction::Mark, false},
};

}  // namespace

std::span<const BroadcastKey> BroadcastKeys() { return kKeys; }

BroadcastKeyFilter::BroadcastKeyFilter(std::function<void(BroadcastAction)> act, QObject* parent, bool takes_marks,
                                       std::function<bool()> claims)
    : QObject(parent), act_(std::move(act)), takes_marks_(takes_marks), claims_(std::move(claims)) {
  QCoreApplication::instance()->installEventFilter(this);
}

BroadcastKeyFilter::~BroadcastKeyFilter() {
  // At the end of the program the application object may already be gone, and instance() is then
  // null.
  if (QCoreApplication::instance()) QCoreApplication::instance()->removeEventFilter(this);
}

bool BroadcastKeyFilter::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
    return QObject::eventFilter(watched, event);
  auto* key = static_cast<QKeyEvent*>(event);
  // Shift+F5 or Ctrl+F5 passes through; the keypad flag alone does not count as a modifier.
  if (key->modifiers() & ~Qt::KeypadModifier) return false;
  if (claims_ && !claims_()) return false;
  for (const BroadcastKey& k : kKeys) {
    if (key->key() != k.key) continue;
    if (k.action == BroadcastAction::Mark && !takes_marks_) return false;
    // Claimed at the override stage so no shortcut of a window takes it;
    // acted on once, at the press.
    if (event->type() == QEvent::ShortcutOverride) {
      event->accept();
      return false;
    }
    // Held down, F5 toggles playback once and its repeats are swallowed, while F6 steps back again
    // with each repeat.
    if (!key->isAutoRepeat() || k.repeats) act_(k.action);
    return true;
  }
  return false;
}

}  // namespace soraz
