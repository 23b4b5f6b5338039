// The recording half of the broadcast window: the chosen input (this
// session alone opens it, for the level and for the recording), the folder,
// the recorder, the timer, and why a recording ended. The timer's rule is
// the core's RuleRecording; this session carries out what it says.
#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "audio/broadcast_recorder.h"
#include "audio/pulse_link.h"
#include "store/recording_plan.h"

namespace soraz {

// What the recording asks of the machine, replaceable so tests choose the
// time and the free space.
struct HousouHooks {
  std::function<QDateTime()> clock;
  std::function<qint64(const QString& folder)> free_bytes;
};
HousouHooks MachineHooks();

class RecordingSession : public QObject {
  Q_OBJECT
 public:
  explicit RecordingSession(HousouHooks hooks, QObject* parent = nullptr);

  // The server's inputs afresh; the chosen one stays chosen while it is
  // there. `sourcesChanged` follows.
  void RefreshSources();
  const std::vector<SoundSource>& Sources() const { return sources_; }
  bool ServerFound() const { return pulse_.Connected(); }
  // The input to record; the level shows it from now on.
  void ChooseInput(const QString& name);
  QString Input() const { return input_; }

  void SetFolder(const QString& folder) { folder_ = folder; }
  QString Folder() const { return folder_; }

  // Why a recording could not start now; empty when it can.
  QString CheckCanRecord();
  // The problem when the recording cannot start.
  std::optional<QString> Start();
  // Ends the recording by hand (a timer recording too); `finished` follows.
  void Stop();
  bool Recording() const { return recorder_.Recording(); }
  QString Path() const { return recorder_.Path(); }
  qint64 ElapsedMs() const { return recorder_.ElapsedMs(); }

  // A timer recording at the next `start` for `minutes`; the problem when it
  // could never start.
  std::optional<QString> Arm(const QTime& start, int minutes);
  void Disarm();
  bool Armed() const { return plan_.has_value(); }
  bool TimerRunning() const { return state_ == RecorderState::ByTimer; }
  QDateTime TimerStart() const;
  QDateTime TimerEnd() const;

  // A few times a second: the level since the last call (0..1), and the
  // timer's rule carried out.
  float Tick();

 signals:
  void sourcesChanged();
  void started(const QString& path);
  void timerChanged();
  // The recording has ended and its file is complete. `text` says how it
  // ended; `tell` when the listener must hear of it.
  void finished(const QString& path, const QString& text, bool tell);
  // A timer recording that could not start, or was missed.
  void problem(const QString& text);

 private:
  std::optional<QString> StartAs(RecorderState state);
  void OnRecorderFinished(const RecorderEnd& end);
  QString InputCaption(const QString& name) const;

  HousouHooks hooks_;
  PulseLink pulse_;
  std::vector<SoundSource> sources_;
  QString input_;
  QString folder_;
  BroadcastRecorder recorder_;
  RecorderState state_ = RecorderState::Idle;
  QString recording_input_;
  QString recording_caption_;  // as the list showed it: a gone input is no longer listed
  std::optional<TimerPlan> plan_;
  StopReason stop_reason_ = StopReason::None;
  bool input_lost_ = false;
  bool file_gone_ = false;
};

}  // namespace soraz
