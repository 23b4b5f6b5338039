// Plays one recording through GStreamer's playbin into the sound server,
// with scaletempo between the decoder and the output, so a slower or faster
// speed keeps the announcer's pitch. Seeks are taken one at a time: while
// the pipeline is still settling from one, the next waits and only the
// newest target is sent, so any number of steps in any rhythm ends at the
// last one's position (the toolkit's own player on GStreamer froze after a
// few dozen quick ones, and its speeds did not hold on long Ogg files).
// While it does not play (loaded, paused, at the end) the pipeline stands
// ready with no stream at the sound server: a stream held paused there had
// the waiting time queued as silence, which the next press played first.
// Everything is called and signalled on the thread that made the player.
#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

typedef struct _GstElement GstElement;
typedef struct _GstMessage GstMessage;

namespace soraz {

class BroadcastPlayer : public QObject {
  Q_OBJECT
 public:
  explicit BroadcastPlayer(QObject* parent = nullptr);
  ~BroadcastPlayer() override;

  // Loads `path`, paused at its start at speed 1; what goes wrong comes as
  // `failed`.
  void Load(const QString& path);
  void Unload();
  bool Loaded() const { return pipeline_ != nullptr; }

  void Play();
  void Pause();
  // Asked to play and not at the end.
  bool Playing() const { return playing_; }

  // The position the listener has asked for while a seek is on its way,
  // else where the sound is.
  qint64 Position() const;
  qint64 Duration() const { return duration_ms_; }
  void Seek(qint64 ms);

  double Rate() const { return rate_; }
  void SetRate(double rate);

 signals:
  void positionChanged(qint64 ms);
  void durationChanged(qint64 ms);
  void playingChanged(bool playing);
  // The file cannot be played; `detail` is GStreamer's own words, `output`
  // when the sound output failed rather than the file.
  void failed(const QString& detail, bool output);

 private:
  // Reads what GStreamer's threads have put on the bus.
  Q_INVOKABLE void DrainBus();
  void Handle(GstMessage* message);
  void Settled();
  void SettledAndPlaying();
  void SendSeek();
  // A state change refused at once: unloaded and told.
  void FailedAtOnce();
  // Down to ready, the output stream closed, the position kept as target.
  void Park();
  void Poll();
  void SetPlaying(bool playing);
  qint64 QueryPosition() const;

  GstElement* pipeline_ = nullptr;
  GstElement* sink_ = nullptr;  // owned by the pipeline
  // Until the pipeline has settled after the load or a seek, the next seek
  // waits.
  bool settling_ = false;
  bool seek_waiting_ = false;
  bool waiting_for_play_ = false;  // settled, but not yet playing again
  // Ready with no output stream; a press prerolls, seeks to the target and
  // only then plays.
  bool parked_ = false;
  bool resuming_ = false;
  qint64 target_ms_ = 0;
  double rate_ = 1.0;
  qint64 duration_ms_ = 0;
  qint64 last_position_ms_ = 0;
  bool playing_ = false;
  bool at_end_ = false;
  QTimer poll_;
  QTimer settle_guard_;
};

}  // namespace soraz
