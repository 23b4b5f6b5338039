// One recording of an input into one file through the toolkit's recorder,
// compressed when the backend can (Ogg Vorbis, else Ogg Opus), WAV
// otherwise. Each recording builds its capture chain afresh: the input is
// chosen when the chain starts, so a chain never outlives its input.
#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <memory>
#include <optional>

class QAudioInput;
class QMediaCaptureSession;
class QMediaRecorder;

namespace soraz {

class BroadcastRecorder : public QObject {
  Q_OBJECT
 public:
  explicit BroadcastRecorder(QObject* parent = nullptr);
  ~BroadcastRecorder() override;

  // ".ogg" when the backend writes Ogg, else ".wav".
  static QString Extension();

  // Starts recording the server input `source` into `path`; the problem in
  // plain Japanese when it cannot start.
  std::optional<QString> Start(const QString& source, const QString& path);
  // Ends the recording and keeps the file; `finished` follows once the file
  // is complete.
  void Stop();

  bool Recording() const { return recorder_ != nullptr; }
  qint64 ElapsedMs() const;
  QString Path() const { return path_; }

 signals:
  // The file is complete at `path`; `problem` is empty after Stop, else what
  // ended the recording.
  void finished(const QString& path, const QString& problem);

 private:
  std::optional<QString> Launch();
  void CheckSoundCame();
  void Finish(const QString& problem);

  std::unique_ptr<QMediaCaptureSession> session_;
  std::unique_ptr<QAudioInput> input_;
  std::unique_ptr<QMediaRecorder> recorder_;
  QString source_;
  QString path_;
  QString problem_;
  QTimer first_sound_;
  int launches_ = 0;
  bool stop_asked_ = false;
  qint64 last_elapsed_ = 0;
};

}  // namespace soraz
