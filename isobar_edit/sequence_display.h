// What a window that shows maps one after another on the map needs while
// they go by: each map stays for its time in an event loop of its own, Esc
// ends the sequence, and nothing else reaches the program meanwhile (a
// command run in between would draw into the sequence's maps). The isobar
// file list and the archive of evenings play their maps through it.
#pragma once

#include <QObject>

class QEventLoop;

namespace soraz {

class SequenceDisplay : public QObject {
 public:
  bool Running() const { return running_; }
  bool Stopped() const { return stop_; }
  // From here until End() the program's input is the sequence's.
  void Begin();
  void End();
  // One map's time on the map; Stop() cuts it short.
  void Linger(int ms);
  void Stop();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool running_ = false;
  bool stop_ = false;
  QEventLoop* lingering_ = nullptr;
};

}  // namespace soraz
