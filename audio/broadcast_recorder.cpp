#include "audio/broadcast_recorder.h"

#include <QAudioDevice>
#include <QAudioInput>
#include <QFile>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QMediaFormat>
#include <QMediaRecorder>
#include <QUrl>

namespace soraz {

namespace {

QMediaFormat BestFormat() {
  QMediaFormat ogg(QMediaFormat::Ogg);
  const auto codecs = ogg.supportedAudioCodecs(QMediaFormat::Encode);
  // Vorbis first: more players read it than Opus.
  for (auto codec : {QMediaFormat::AudioCodec::Vorbis, QMediaFormat::AudioCodec::Opus})
    if (codecs.contains(codec)) {
      ogg.setAudioCodec(codec);
      return ogg;
    }
  QMediaFormat wave(QMediaFormat::Wave);
  wave.setAudioCodec(QMediaFormat::AudioCodec::Wave);
  return wave;
}

}  // namespace

// The capture chain of Qt 6.4 with GStreamer now and then starts without a
// sound ever reaching the encoder, more often on a loaded machine. Within a
// few seconds it shows; a chain built afresh then records.
constexpr int kFirstSoundWaitMs = 5000;
constexpr int kMaxLaunches = 4;

BroadcastRecorder::BroadcastRecorder(QObject* parent) : QObject(parent) {
  first_sound_.setSingleShot(true);
  first_sound_.setInterval(kFirstSoundWaitMs);
  connect(&first_sound_, &QTimer::timeout, this, &BroadcastRecorder::CheckSoundCame);
}

BroadcastRecorder::~BroadcastRecorder() {
  // The program ending keeps what was recorded, under its own name.
  first_sound_.stop();
  if (!recorder_) return;
  recorder_->disconnect(this);
  recorder_->stop();
  const QString written = recorder_->actualLocation().toLocalFile();
  session_.reset();
  recorder_.reset();
  input_.reset();
  if (!written.isEmpty() && written != path_ && QFile::exists(written) && !QFile::exists(path_))
    QFile::rename(written, path_);
}

QString BroadcastRecorder::Extension() {
  return BestFormat().fileFormat() == QMediaFormat::Ogg ? QStringLiteral(".ogg") : QStringLiteral(".wav");
}

std::optional<QString> BroadcastRecorder::Start(const QString& source, const QString& path) {
  if (Recording()) return QStringLiteral("もう録音しています。");
  source_ = source;
  path_ = path;
  launches_ = 0;
  stop_asked_ = false;
  return Launch();
}

std::optional<QString> BroadcastRecorder::Launch() {
  const QString& source = source_;
  const QString& path = path_;
  ++launches_;
  problem_.clear();
  last_elapsed_ = 0;

  session_ = std::make_unique<QMediaCaptureSession>();
  input_ = std::make_unique<QAudioInput>();
  // The toolkit offers no monitors of outputs among its devices, so the
  // input is named to the sound server instead: its client library takes
  // the default input from PULSE_SOURCE when the capture chain connects.
  QAudioDevice listed;
  for (const QAudioDevice& d : QMediaDevices::audioInputs())
    if (QString::fromUtf8(d.id()) == source) listed = d;
  if (listed.isNull()) qputenv("PULSE_SOURCE", source.toUtf8());
  input_->setDevice(listed);
  session_->setAudioInput(input_.get());
  recorder_ = std::make_unique<QMediaRecorder>();
  session_->setRecorder(recorder_.get());
  recorder_->setMediaFormat(BestFormat());
  recorder_->setQuality(QMediaRecorder::NormalQuality);
  recorder_->setOutputLocation(QUrl::fromLocalFile(path));

  connect(recorder_.get(), &QMediaRecorder::errorOccurred, this, [this](QMediaRecorder::Error, const QString& text) {
    if (problem_.isEmpty()) problem_ = QStringLiteral("録音が止まりました（%1）。").arg(text);
    if (recorder_ && recorder_->recorderState() == QMediaRecorder::StoppedState) Finish(problem_);
  });
  connect(recorder_.get(), &QMediaRecorder::recorderStateChanged, this, [this](QMediaRecorder::RecorderState s) {
    if (s == QMediaRecorder::StoppedState) Finish(problem_);
  });
  connect(recorder_.get(), &QMediaRecorder::durationChanged, this, [this](qint64 d) { last_elapsed_ = d; });

  recorder_->record();
  if (recorder_->error() != QMediaRecorder::NoError) {
    const QString text = recorder_->errorString();
    recorder_->disconnect(this);
    recorder_.reset();
    session_.reset();
    input_.reset();
    return QStringLiteral("録音を始められません（%1）。").arg(text);
  }
  first_sound_.start();
  return std::nullopt;
}

void BroadcastRecorder::CheckSoundCame() {
  if (!recorder_ || stop_asked_ || recorder_->duration() > 0 ||
      recorder_->recorderState() != QMediaRecorder::RecordingState)
    return;
  const QString written = recorder_->actualLocation().toLocalFile();
  recorder_->disconnect(this);
  recorder_->stop();
  // The session waits for the end of the stream to reach the file, running
  // the event loop; the recorder stays until then, so the recording is seen
  // to go on and a Stop meanwhile is heard.
  session_.reset();
  recorder_.reset();
  input_.reset();
  // Nothing was recorded into it; the next chain writes under the same name.
  if (!written.isEmpty() && QFile::exists(written)) QFile::remove(written);
  std::optional<QString> failed;
  if (stop_asked_ || launches_ >= kMaxLaunches)
    failed = QStringLiteral("入力から音が届きません。");
  else
    failed = Launch();
  if (failed) emit finished(path_, *failed);
}

void BroadcastRecorder::Stop() {
  stop_asked_ = true;
  if (recorder_) recorder_->stop();
}

qint64 BroadcastRecorder::ElapsedMs() const { return recorder_ ? recorder_->duration() : last_elapsed_; }

void BroadcastRecorder::Finish(const QString& problem) {
  if (!recorder_) return;
  first_sound_.stop();
  // The backend gives an Ogg file its video extension; the finished file
  // takes the name it was asked for.
  const QString written = recorder_->actualLocation().toLocalFile();
  last_elapsed_ = recorder_->duration();
  recorder_->disconnect(this);
  // Deleted later: this runs inside the recorder's own signal.
  // The session goes first, so it lets go of the input and the recorder.
  session_.release()->deleteLater();
  recorder_.release()->deleteLater();
  input_.release()->deleteLater();
  if (!written.isEmpty() && written != path_ && QFile::exists(written) && !QFile::exists(path_))
    QFile::rename(written, path_);
  if (!QFile::exists(path_) && !written.isEmpty()) path_ = written;
  emit finished(path_, problem);
}

}  // namespace soraz
