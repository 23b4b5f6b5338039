// The keys of the broadcast window that work anywhere in the program, also
// while an entry window has the focus: the listener takes down the bulletin
// in the entry windows and steers the recording without leaving them. They
// are function keys no window of the program uses; the key is taken before
// the focused control sees it, so focus and text stay as they are.
#pragma once

#include <QObject>
#include <functional>
#include <span>

namespace soraz {

enum class BroadcastAction { PlayPause, Back, Forward, Mark };

struct BroadcastKey {
  int key;  // Qt::Key
  const char* key_name;
  const char* caption;  // what the key does, as the window and its help say
  BroadcastAction action;
  bool repeats;  // held down, it acts again
};

std::span<const BroadcastKey> BroadcastKeys();

// Installed on the application while it lives. A filter that does not take
// the marks (the practice keeps none) lets F8 through to the next filter,
// the broadcast window's.
class BroadcastKeyFilter : public QObject {
 public:
  // With `claims`, the keys are taken only while it holds; otherwise they
  // go on to the filter installed before (the broadcast window's).
  explicit BroadcastKeyFilter(std::function<void(BroadcastAction)> act, QObject* parent = nullptr,
                              bool takes_marks = true, std::function<bool()> claims = {});
  ~BroadcastKeyFilter() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::function<void(BroadcastAction)> act_;
  bool takes_marks_;
  std::function<bool()> claims_;
};

}  // namespace soraz
