// Housou: the window that records the broadcast and plays the recording
// back under the entry windows. A recording runs from an input of the sound
// server (a radio on the line input, a microphone, or the monitor of an
// output) into a folder the user picks, at once or at a set time; playback
// pauses, goes back and forward five seconds and changes speed, also from
// the function keys anywhere in the program; marks of the bulletin's parts
// show where in the broadcast the listener is. Closing the window only hides
// it: a recording goes on.
#pragma once

#include <QDateTime>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>

#include "audio/broadcast_keys.h"
#include "audio/pulse_link.h"
#include "store/broadcast_marks.h"
#include "ui/message_text.h"
#include "ui/ui.h"

class QAudioOutput;
class QComboBox;
class QLabel;
class QMediaPlayer;
class QProgressBar;
class QPushButton;
class QSlider;
class QSpinBox;
class QTimeEdit;
class QTimer;

namespace soraz {

class BroadcastRecorder;

// What the window asks of the machine, replaceable so tests choose the time
// and the free space.
struct HousouHooks {
  std::function<QDateTime()> clock;
  std::function<qint64(const QString& folder)> free_bytes;
};
HousouHooks MachineHooks();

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
  // The timer recording at tmeStart for spnNagasa minutes; false (and the
  // user told why) when it could never start.
  bool ArmTimer();
  void DisarmTimer();
  void cmdOpen_Click();
  bool Open(const QString& path);
  void PlayPause();
  void Back();
  void Forward();
  void SetSpeed(double rate);
  void Mark();
  void ShowHelp();
  void Act(BroadcastAction action);
  // What the window's timer does a few times a second: level, elapsed time,
  // free space, the timer recording's start and end.
  void Tick();

  bool Recording() const;
  bool TimerArmed() const { return timer_start_.isValid() && !timer_running_; }
  QDateTime TimerStart() const { return timer_start_; }
  QString RecordingPath() const;
  qint64 RecordedMs() const;
  QString LoadedPath() const { return loaded_; }
  const SectionMarks& Marks() const { return marks_; }
  QMediaPlayer* player() const { return player_; }
  QString Status() const;
  QString SectionText() const;

 signals:
  // A recording has ended and its file is complete.
  void recordingFinished(const QString& path);

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildControls();
  void NewPlayer();
  void SelectDevice();
  void SetStatus(const QString& text);
  QString CheckCanRecord();
  void OnRecordingFinished(const QString& path, const QString& problem);
  void OnPlayerError();
  void ShowPosition(qint64 ms);
  void ShowTimer();
  void SaveMarks(const QString& recording, const SectionMarks& marks);
  void Tell(const QString& text);

  Ui& ui_;
  HousouHooks hooks_;
  PulseLink pulse_;
  std::vector<SoundSource> sources_;
  BroadcastRecorder* recorder_ = nullptr;
  QString recording_source_;
  QString folder_;
  QDateTime timer_start_;
  QDateTime timer_end_;
  bool timer_running_ = false;
  QString stop_reason_;
  SectionMarks recording_marks_;
  QMediaPlayer* player_ = nullptr;
  QAudioOutput* output_ = nullptr;
  QString loaded_;
  SectionMarks marks_;
  bool player_failed_ = false;
  QTimer* tick_ = nullptr;
  std::unique_ptr<BroadcastKeyFilter> keys_;

  QComboBox* cmbDevice = nullptr;
  QLabel* lblFolder = nullptr;
  QPushButton* cmdRokuon = nullptr;
  QPushButton* cmdTeisi = nullptr;
  QProgressBar* barLevel = nullptr;
  QLabel* lblJikan = nullptr;
  QTimeEdit* tmeStart = nullptr;
  QSpinBox* spnNagasa = nullptr;
  QPushButton* cmdYoyaku = nullptr;
  QLabel* lblYoyaku = nullptr;
  QLabel* lblFile = nullptr;
  QPushButton* cmdPlay = nullptr;
  QComboBox* cmbSpeed = nullptr;
  QSlider* sldPosition = nullptr;
  QLabel* lblPosition = nullptr;
  QLabel* lblSection = nullptr;
  QLabel* lblStatus = nullptr;
};

}  // namespace soraz
