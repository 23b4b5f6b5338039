// Housou: the window that records the broadcast and plays the recording
// back under the entry windows. A recording runs from an input of the sound
// server (a radio on the line input, a microphone, or the monitor of an
// output) into a folder the user picks, at once or at a set time; playback
// pauses, goes back and forward five seconds and changes speed, also from
// the function keys anywhere in the program; marks of the bulletin's parts
// show where in the broadcast the listener is. Closing the window only hides
// it: a recording goes on.
//
// The window lays out the controls and connects them to its two sessions:
// the recording session (the input, the recorder, the timer) and the
// playback session (the player and the marks).
#pragma once

#include <QDateTime>
#include <QWidget>
#include <memory>

#include "audio/broadcast_keys.h"
#include "audio/playback_session.h"
#include "audio/recording_session.h"
#include "store/broadcast_marks.h"
#include "ui/ui.h"

class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QSlider;
class QSpinBox;
class QTimeEdit;
class QTimer;

namespace soraz {

class Housou : public QWidget {
  Q_OBJECT
 public:
  Housou(Ui& ui, QWidget* parent = nullptr, HousouHooks hooks = MachineHooks());
  ~Housou() override;

  // The inputs of the sound server afresh; the window says when there is none.
  void RefreshDevices();
  void cmdFolder_Click();
  void SetFolder(const QString& folder);
  // False (and the user told why) when the recording cannot start.
  bool StartRecording();
  void StopRecording();
  // The timer recording at tmeStart for spnMinutes minutes; false (and the
  // user told why) when it could never start.
  bool ArmTimer();
  void DisarmTimer();
  void cmdOpen_Click();
  bool Open(const QString& path);
  void PlayPause();
  void Back();
  void Forward();
  void SetSpeed(double rate);
  // Playback from `ms`, as a move of the position slider does.
  void SeekTo(qint64 ms);
  void Mark();
  void ShowHelp();
  void Act(BroadcastAction action);
  // What the window's timer does a few times a second: level, elapsed time,
  // free space, the timer recording's start and end.
  void Tick();

  bool Recording() const { return recording_->Recording(); }
  bool TimerArmed() const { return recording_->Armed() && !recording_->TimerRunning(); }
  QDateTime TimerStart() const { return recording_->TimerStart(); }
  QString RecordingPath() const { return recording_->Path(); }
  qint64 RecordedMs() const { return recording_->ElapsedMs(); }
  QString LoadedPath() const { return playback_->LoadedPath(); }
  const SectionMarks& Marks() const { return playback_->Marks(); }
  // The recording of the bulletin at hand: the one last made (once it is
  // complete) or opened, whichever came last; empty when none, or after
  // ForgetEveningRecording, when a new bulletin begins without one.
  QString EveningRecording() const { return Recording() ? QString() : evening_recording_; }
  void ForgetEveningRecording() { evening_recording_.clear(); }
  bool Playing() const { return playback_->Playing(); }
  qint64 PlaybackPosition() const { return playback_->Position(); }
  qint64 PlaybackDuration() const { return playback_->Duration(); }
  QString Status() const;
  QString SectionText() const;

 signals:
  // A recording has ended and its file is complete.
  void recordingFinished(const QString& path);

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildControls();
  void ShowDevices();
  void SetStatus(const QString& text);
  void OnRecordingStarted(const QString& path);
  void OnRecordingFinished(const QString& path, const QString& text, bool tell);
  void MarkRecording();
  void ShowPosition(qint64 ms);
  void ShowTimer();
  void Tell(const QString& text);

  Ui& ui_;
  RecordingSession* recording_ = nullptr;
  PlaybackSession* playback_ = nullptr;
  // The marks set while recording, for the recording.
  SectionMarks recording_marks_;
  QString evening_recording_;
  QTimer* tick_ = nullptr;
  std::unique_ptr<BroadcastKeyFilter> keys_;

  QComboBox* cmbDevice = nullptr;
  QLabel* lblFolder = nullptr;
  QPushButton* cmdRecord = nullptr;
  QPushButton* cmdStop = nullptr;
  QProgressBar* barLevel = nullptr;
  QLabel* lblElapsed = nullptr;
  QTimeEdit* tmeStart = nullptr;
  QSpinBox* spnMinutes = nullptr;
  QPushButton* cmdTimer = nullptr;
  QLabel* lblTimer = nullptr;
  QLabel* lblFile = nullptr;
  QPushButton* cmdPlay = nullptr;
  QComboBox* cmbSpeed = nullptr;
  QSlider* sldPosition = nullptr;
  QLabel* lblPosition = nullptr;
  QLabel* lblSection = nullptr;
  QLabel* lblStatus = nullptr;
};

}  // namespace soraz
