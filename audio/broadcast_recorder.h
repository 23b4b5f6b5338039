// One recording of an input of the sound server into one file, through a
// GStreamer pipeline of its own: the input by its server name (monitors of
// outputs included), mono, Ogg Vorbis when GStreamer has it, WAV otherwise.
// The file is written under the name it was given from the first moment,
// each page as it is made, and whatever ends the recording leaves it closed
// with its last page.
// Each recording builds its pipeline afresh, so a pipeline never outlives
// its input.
#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <atomic>
#include <optional>

typedef struct _GstElement GstElement;
typedef struct _GstMessage GstMessage;

namespace soraz {

// How a recording ended, as the recorder knows it.
struct RecorderEnd {
  enum class Cause { Stopped, Input, DiskFull, Write };
  QString path;
  Cause cause = Cause::Stopped;
  // GStreamer's words about what ended it; empty after Stop.
  QString problem;
  // For a write that failed: why, as the listener is told.
  QString write_problem;
  // Why the file could not be closed with its last page; empty when it was.
  QString unclosed;
  // The file holds no sound: not one page of it was whole.
  bool nothing_kept = false;
};

class BroadcastRecorder : public QObject {
  Q_OBJECT
 public:
  explicit BroadcastRecorder(QObject* parent = nullptr);
  // The program ending keeps what was recorded: the file is completed first.
  ~BroadcastRecorder() override;

  // ".ogg" when GStreamer can write Ogg Vorbis, else ".wav".
  static QString Extension();

  // Starts recording the server input `source` into `path`; the problem in
  // plain Japanese when it cannot start.
  std::optional<QString> Start(const QString& source, const QString& path);
  // Ends the recording and keeps the file; `finished` follows once the file
  // is complete.
  void Stop();

  bool Recording() const { return pipeline_ != nullptr; }
  // Recorded time: while recording what reached the encoder, once ended
  // what the file holds.
  qint64 ElapsedMs() const { return recorded_ns_.load() / 1000000; }
  QString Path() const { return end_.path; }

 signals:
  // The file is complete, as ElapsedMs says.
  void finished(const soraz::RecorderEnd& end);

 private:
  Q_INVOKABLE void DrainBus();
  void Handle(GstMessage* message);
  void Finish();
  void EndStream();
  void CloseFile();

  GstElement* pipeline_ = nullptr;
  GstElement* source_ = nullptr;
  GstElement* first_ = nullptr;  // the first element after the source
  GstElement* sink_ = nullptr;
  bool ogg_ = false;
  RecorderEnd end_;
  bool ending_ = false;
  std::atomic<qint64> recorded_ns_{0};
  // The end of the stream normally reaches the file at once; this bounds
  // the wait when it does not.
  QTimer end_guard_;
};

}  // namespace soraz
