// Rensyuu: practice at any hour. The window reads a saved bulletin (an
// observation file, a bulletin text or a sample) aloud at the broadcast's
// pace, slower or faster, while the learner takes it down in the entry
// windows; F5 pauses and goes on, F6 goes back to the previous station and
// F7 on to the next, as in the broadcast window. At the end the entries are
// marked against the bulletin that was read.
#pragma once

#include <QWidget>
#include <functional>
#include <memory>
#include <string>

#include "audio/broadcast_keys.h"
#include "practice/speech_engine.h"
#include "store/spoken_script.h"
#include "store/transcription_check.h"
#include "ui/ui.h"

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTimer;

namespace soraz {

// What the window asks of the program around it.
struct PracticeHost {
  // Clears the three entry windows, after the usual question when their
  // entries are unsaved; false when the learner would rather keep them.
  std::function<bool()> clear_entries;
  // The entries as the three windows hold them now.
  std::function<CheckEntries()> typed_entries;
};

class Rensyuu : public QWidget {
  Q_OBJECT
 public:
  Rensyuu(PracticeHost host, std::unique_ptr<SpeechEngine> engine, Ui& ui, QWidget* parent = nullptr);
  ~Rensyuu() override;

  // Reads the bulletin of a file; false (and the learner told why) when it
  // cannot be read or has nothing to read out. Nothing is spoken yet.
  bool Open(const std::string& path);
  void cmdFile_Click();
  // From the first sentence, after clearing the entry windows.
  void Start();
  void PlayPause();
  void Back();
  void Forward();
  // Marks the entries against the bulletin read and shows the result.
  void Check();
  void Act(BroadcastAction action);
  // 1 is the broadcast's pace.
  void SetSpeed(double speed);
  // The pauses, and the wait for a voice that never ends its sentence, are
  // this many times as long as the broadcast's over the speed (tests
  // shorten them).
  void SetTimeScale(double scale) { time_scale_ = scale; }

  bool Playing() const { return playing_; }
  int Current() const { return current_; }
  const SpokenScript& Script() const { return script_; }
  QString Status() const;
  QString Result() const;

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void BuildControls();
  void Speak();
  void Spoken();
  void StopVoice();
  void Finish();
  void ShowPlace();
  void SetStatus(const QString& text);
  void SetButtons();
  void Tell(const std::string& text);
  void PrepareVoice();
  void VoiceReady(const std::string& problem);
  void ShowVoice();
  void EndWaitForVoice();

  PracticeHost host_;
  std::unique_ptr<SpeechEngine> engine_;
  Ui& ui_;
  std::unique_ptr<BroadcastKeyFilter> keys_;
  CheckEntries published_;
  SpokenScript script_;
  int current_ = -1;  // the utterance being read or last read; -1 before the start
  bool playing_ = false;
  bool started_ = false;
  // Whether the speech engine can read, as far as it has said.
  enum class VoiceState { NotAsked, Preparing, Ready, Failed } voice_ = VoiceState::NotAsked;
  std::string voice_problem_;
  // The learner asked to read while the voice was being prepared: the
  // please-wait window shows until it is ready, and the reading begins then.
  bool start_waits_ = false;
  double speed_ = 1;
  double time_scale_ = 1;
  QTimer* pause_ = nullptr;
  QTimer* silent_ = nullptr;

  QLabel* lblBulletin = nullptr;
  QComboBox* cmbSample = nullptr;
  QPushButton* cmdFile = nullptr;
  QComboBox* cmbSpeed = nullptr;
  QPushButton* cmdStart = nullptr;
  QPushButton* cmdPlay = nullptr;
  QPushButton* cmdBack = nullptr;
  QPushButton* cmdForward = nullptr;
  QPushButton* cmdCheck = nullptr;
  QLabel* lblStatus = nullptr;
  QPlainTextEdit* txtResult = nullptr;
};

// The folder of the sample bulletins: installed beside the program, or the
// source tree's when it runs from its build folder; empty when neither.
QString SampleFolder();

}  // namespace soraz
