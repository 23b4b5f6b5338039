// One recording of an input of the sound server into one file, through a
// GStreamer pipeline of its own: the input by its server name (monitors of
// outputs included), mono, Ogg Vorbis when GStreamer has it, WAV otherwise.
// The file is written under the name it was given from the first moment.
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
  // Recorded time, as written into the file.
  qint64 ElapsedMs() const { return recorded_ns_.load() / 1000000; }
  QString Path() const { return path_; }

 signals:
  // The file is complete at `path`; `problem` is empty after Stop, else
  // GStreamer's words about what ended the recording; `input_failed` when
  // that came from the input.
  void finished(const QString& path, const QString& problem, bool input_failed);

 private:
  Q_INVOKABLE void DrainBus();
  void Handle(GstMessage* message);
  void Finish();
  void EndStream();

  GstElement* pipeline_ = nullptr;
  GstElement* source_ = nullptr;
  GstElement* first_ = nullptr;  // the first element after the source
  QString path_;
  QString problem_;
  bool input_failed_ = false;
  bool ending_ = false;
  std::atomic<qint64> recorded_ns_{0};
  // The end of the stream normally reaches the file at once; this bounds
  // the wait when it does not.
  QTimer end_guard_;
};

}  // namespace soraz
