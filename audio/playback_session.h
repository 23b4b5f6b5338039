// The playback half of the broadcast window: one recording loaded into the
// player, its marks beside it, and what the listener does with them. The
// marks are the file's: set in the recording or while taking it down, they
// are saved beside it at once.
#pragma once

#include <QObject>
#include <QString>

#include "audio/broadcast_player.h"
#include "store/broadcast_marks.h"
#include "ui/ui.h"

namespace soraz {

class PlaybackSession : public QObject {
  Q_OBJECT
 public:
  explicit PlaybackSession(Ui& ui, QObject* parent = nullptr);

  // Loads `path` with its marks, paused at the start; false (and `problem`)
  // when there is no such file. A file that turns out not to play is told
  // of later, and unloaded.
  bool Open(const QString& path);
  QString LoadedPath() const { return loaded_; }
  const SectionMarks& Marks() const { return marks_; }

  void PlayPause();
  void Back();
  void Forward();
  void SeekTo(qint64 ms);
  void SetRate(double rate);
  // The mark key: the part after the one playing starts here. A part that
  // has its start elsewhere already moves only when the listener says so.
  void Mark();

  bool Playing() const { return player_.Playing(); }
  qint64 Position() const { return player_.Position(); }
  qint64 Duration() const { return player_.Duration(); }

 signals:
  void positionChanged(qint64 ms);
  void durationChanged(qint64 ms);
  void playingChanged(bool playing);
  // A file is loaded (or, with an empty path, none any more).
  void loadedChanged(const QString& path);
  void marksChanged();
  // Something the listener must be told.
  void problem(const QString& text);

 private:
  void OnFailed(const QString& detail, bool output);
  void SaveMarks();

  Ui& ui_;
  BroadcastPlayer player_;
  QString loaded_;
  SectionMarks marks_;
};

}  // namespace soraz
