#include "audio/recording_session.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <QTemporaryFile>
#include <algorithm>
#include <limits>

#include "ui/message_text.h"

namespace soraz {

namespace {

constexpr int kServerWaitMs = 1500;

// The size goes along because a string_view need not end in a null character.
QString Q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
QString QuotedQ(const QString& path) { return Q(Quoted(path.toStdString())); }

// A write that failed before any sound was whole in the file leaves the
// codec's headers at most: nothing to keep, so no file to point to.
QString KeptOrNothing(const RecorderEnd& end, const QString& kept) {
  if (!end.nothing_kept) return kept;
  QFile::remove(end.path);
  return QStringLiteral("音は何も残せませんでした。");
}

}  // namespace

// bytesAvailable is what this user may still write, and is -1 when the folder's volume cannot be
// read, which falls below any positive minimum.
HousouHooks MachineHooks() {
  return {[] { return QDateTime::currentDateTime(); },
          [](const QString& folder) { return QStorageInfo(folder).bytesAvailable(); }};
}

RecordingSession::RecordingSession(HousouHooks hooks, QObject* parent)
    : QObject(parent), hooks_(std::move(hooks)), folder_(QDir::homePath()) {
  connect(&recorder_, &BroadcastRecorder::finished, this, &RecordingSession::OnRecorderFinished);
}

void RecordingSession::RefreshSources() {
  sources_.clear();
  if (pulse_.Connect(kServerWaitMs)) sources_ = pulse_.Sources(kServerWaitMs);
  const bool there =
      std::any_of(sources_.begin(), sources_.end(), [&](const SoundSource& s) { return Q(s.name) == input_; });
  if (!Recording()) {
    // An input chosen stays chosen while it is away (unplugged, the server
    // restarting): another one taken in its place would record what the
    // listener never chose, the loudspeakers' monitor for one.
    if (!there && input_.isEmpty() && !sources_.empty()) input_ = Q(sources_.front().name);
    ChooseInput(input_);
  }
  emit sourcesChanged();
}

void RecordingSession::ChooseInput(const QString& name) {
  if (Recording()) return;  // the level stays on the input being recorded
  input_ = name;
  if (name.isEmpty() || !pulse_.StartMeter(name.toStdString(), kServerWaitMs)) pulse_.StopMeter();
}

QString RecordingSession::InputCaption(const QString& name) const {
  for (const SoundSource& s : sources_)
    if (Q(s.name) == name) return Q(s.description);
  return name;
}

QString RecordingSession::CheckCanRecord() {
  if (input_.isEmpty()) return QStringLiteral("録音できる入力がありません。");
  // The list may be older than the input's going.
  const QString shown = InputCaption(input_);
  // Asked of the server directly, leaving sources_ as it is. A server that has gone gives an empty
  // list, so it is reported as a missing input.
  const std::vector<SoundSource> now = pulse_.Sources(kServerWaitMs);
  if (std::none_of(now.begin(), now.end(), [&](const SoundSource& s) { return Q(s.name) == input_; })) {
    // This may move input_ to the first input left and drops the old caption from the list, which
    // is why the message uses the caption taken before.
    RefreshSources();
    return QStringLiteral("入力「%1」が見つかりません。").arg(shown);
  }
  const QFileInfo dir(folder_);
  if (!dir.isDir()) return QStringLiteral("保存先のフォルダ%1がありません。").arg(QuotedQ(folder_));
  // Permission bits do not stop root, and a read-only disk shows none: only
  // a file really made there tells.
  QTemporaryFile probe(QDir(folder_).filePath(QStringLiteral(".soraz-XXXXXX")));
  if (!probe.open()) return QStringLiteral("保存先のフォルダ%1には書きこめません。").arg(QuotedQ(folder_));
  if (hooks_.free_bytes(folder_) < kMinFreeBytes)
    return QStringLiteral("保存先のフォルダ%1のディスクに空きがありません。").arg(QuotedQ(folder_));
  return QString();
}

std::optional<QString> RecordingSession::Start() { return StartAs(RecorderState::ByHand); }

std::optional<QString> RecordingSession::StartAs(RecorderState state) {
  if (Recording()) return std::nullopt;
  if (const QString problem = CheckCanRecord(); !problem.isEmpty()) return problem;
  const QDateTime now = hooks_.clock();
  const QDate d = now.date();
  const QTime t = now.time();
  const QDir dir(folder_);
  const std::string name = RecordingFileName(
      {d.year(), d.month(), d.day(), t.hour(), t.minute()}, BroadcastRecorder::Extension().toStdString(),
      [&](const std::string& n) { return dir.exists(QString::fromStdString(n)); });
  // The level watches the input being recorded: it tells when it goes.
  pulse_.StartMeter(input_.toStdString(), kServerWaitMs);
  if (auto failed = recorder_.Start(input_, dir.filePath(QString::fromStdString(name)))) return failed;
  state_ = state;
  recording_input_ = input_;
  recording_caption_ = InputCaption(input_);
  stop_reason_ = StopReason::None;
  input_lost_ = false;
  file_gone_ = false;
  emit started(recorder_.Path());
  return std::nullopt;
}

// A timer recording takes its plan with it: stopped before its end, the plan would still cover the
// present time once state_ is Idle again. Stopping a recording made by hand leaves an armed plan
// waiting.
void RecordingSession::Stop() {
  if (state_ == RecorderState::ByTimer) {
    plan_.reset();
    emit timerChanged();
  }
  recorder_.Stop();
}

void RecordingSession::OnRecorderFinished(const RecorderEnd& end) {
  const StopReason reason = stop_reason_;
  state_ = RecorderState::Idle;
  stop_reason_ = StopReason::None;
  RefreshSources();
  const QString& path = end.path;
  const bool input_gone = input_lost_ || end.cause == RecorderEnd::Cause::Input ||
                          std::none_of(sources_.begin(), sources_.end(),
                                       [&](const SoundSource& s) { return Q(s.name) == recording_input_; });
  const QFileInfo file(path);
  // What the file holds as it is left, which is what a player will show.
  const qint64 kept_ms = recorder_.ElapsedMs();
  const QString kept = QStringLiteral("ここまでの %1 は%2に残してあります。").arg(Q(ClockText(kept_ms)), QuotedQ(path));
  QString text;
  bool tell = true;
  if (!file.exists()) {
    // Written on into a file no longer there: nothing is kept, and the
    // listener may record again elsewhere at once.
    text = QStringLiteral(
               "録音のファイル%1がなくなりました（ファイルかフォルダが消されたか、移されました）。録音を止めました。")
               .arg(QuotedQ(path));
  } else if (reason == StopReason::DiskFull || end.cause == RecorderEnd::Cause::DiskFull) {
    // The broadcast goes on unrecorded: the listener must hear of it now.
    text = QStringLiteral("ディスクの空きがなくなったので録音を止めました。%1").arg(KeptOrNothing(end, kept));
  } else if (end.cause == RecorderEnd::Cause::Write) {
    text = QStringLiteral("録音のファイルに書きこめなくなったので録音を止めました（%1）。%2")
               .arg(end.write_problem, KeptOrNothing(end, kept));
  } else if (file.size() == 0) {
    // Nothing came: the recording never really started, which the user
    // must hear of now, not at the end of the broadcast.
    text = QStringLiteral("録音を始められませんでした。%1")
               .arg(input_gone ? QStringLiteral("入力がなくなりました。")
                               : QStringLiteral("（%1）").arg(end.problem.isEmpty() ? QStringLiteral("音が届きません")
                                                                                    : end.problem));
  } else if (input_gone) {
    text = QStringLiteral("入力がなくなりました（%1）。録音を止めて、%2").arg(recording_caption_, kept);
  } else if (!end.problem.isEmpty()) {
    text = QStringLiteral("録音が止まりました（%1）。%2").arg(end.problem, kept);
  } else {
    text = QStringLiteral("録音を%1に保存しました。").arg(QuotedQ(path));
    tell = false;
  }
  if (!end.unclosed.isEmpty() && file.exists()) {
    text += QStringLiteral("ただし、ファイルの終わりを閉じられませんでした（%1）。最後まで再生できないことがあります。")
                .arg(end.unclosed);
    tell = true;
  }
  emit finished(path, text, tell);
}

std::optional<QString> RecordingSession::Arm(const QTime& start, int minutes) {
  if (const QString problem = CheckCanRecord(); !problem.isEmpty()) return problem;
  const QDateTime now = hooks_.clock();
  const int wait = SecondsUntilStart(now.time().msecsSinceStartOfDay() / 1000, start.hour() * 60 + start.minute());
  // The milliseconds are cut off because the wait is counted from a whole second. At 21:58:30.400
  // the wait is reckoned from second 79110; 90 seconds added to 21:58:30.000 give 22:00:00.000
  // exactly.
  const QDateTime from = QDateTime(now.date(), now.time().addMSecs(-now.time().msec())).addSecs(wait);
  plan_ = TimerPlan{from.toMSecsSinceEpoch(), from.addSecs(minutes * 60LL).toMSecsSinceEpoch()};
  emit timerChanged();
  return std::nullopt;
}

void RecordingSession::Disarm() {
  plan_.reset();
  emit timerChanged();
}

// Without a plan this is an invalid QDateTime, so callers ask Armed() first or test isValid().
QDateTime RecordingSession::TimerStart() const {
  return plan_ ? QDateTime::fromMSecsSinceEpoch(plan_->start_ms) : QDateTime();
}

QDateTime RecordingSession::TimerEnd() const {
  return plan_ ? QDateTime::fromMSecsSinceEpoch(plan_->end_ms) : QDateTime();
}

float RecordingSession::Tick() {
  const PulseLink::Reading level = pulse_.Poll();
  if (Recording() && level.lost && !input_lost_) {
    input_lost_ = true;
    recorder_.Stop();
  }
  if (Recording() && !file_gone_ && !QFileInfo::exists(recorder_.Path())) {
    file_gone_ = true;
    recorder_.Stop();
  }
  const qint64 free = state_ == RecorderState::Idle ? std::numeric_limits<qint64>::max() : hooks_.free_bytes(folder_);
  const TimerRuling ruling = RuleRecording(hooks_.clock().toMSecsSinceEpoch(), plan_, state_, free);
  switch (ruling.step) {
    case TimerRuling::Nothing:
      break;
    case TimerRuling::Start:
      if (auto failed = StartAs(RecorderState::ByTimer)) {
        plan_.reset();
        emit timerChanged();
        emit problem(*failed);
      } else {
        emit timerChanged();
      }
      break;
    case TimerRuling::Stop:
      if (stop_reason_ == StopReason::None) stop_reason_ = ruling.reason;
      if (state_ == RecorderState::ByTimer) {
        plan_.reset();
        emit timerChanged();
      }
      recorder_.Stop();
      break;
    case TimerRuling::Missed:
      plan_.reset();
      emit timerChanged();
      emit problem(QStringLiteral("予約の時刻にプログラムが動いていなかったので、録音できませんでした。"));
      break;
  }
  return level.peak;
}

}  // namespace soraz
