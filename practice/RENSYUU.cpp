#include "practice/RENSYUU.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QGridLayout>
#include <QIcon>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <algorithm>

#include "entry/entry_window.h"
#include "paint/image_canvas.h"
#include "store/file_io.h"
#include "ui/dialog_colours.h"
#include "ui/message_text.h"

namespace soraz {

namespace {

constexpr const char* kTitle = "練習";

// The synthesiser's own pace is a conversation's; the announcer reads
// slower, for listeners who write it down. At -0.3 the Japanese voice of
// espeak-ng through speech-dispatcher speaks a sentence in the time the
// script's pace gives it (石垣島's long form 10.5 s against 10.5 s, 那覇
// 7.2 s against 7.2 s, a ship 11.8 s against 11.8 s; at 0 the first takes
// 8.7 s).
constexpr double kBroadcastRate = -0.3;

struct SpeedChoice {
  const char* caption;
  double speed;
};
constexpr SpeedChoice kSpeeds[] = {
    {"ゆっくり（0.6 倍）", 0.6}, {"少しゆっくり（0.8 倍）", 0.8}, {"放送の速さ", 1.0},
    {"少し速く（1.2 倍）", 1.2}, {"速く（1.5 倍）", 1.5},
};
// An index into kSpeeds, to be moved if a choice is put in before the 1.0 entry.
constexpr int kBroadcastSpeed = 2;

// A sentence not ended after three times its length and ten seconds more
// is not being heard.
constexpr double kSilentAfter = 3;
constexpr double kSilentAtLeast = 10;

// What the status line says of the voice.
constexpr std::string_view kNoReading = "\n読み上げはできません。";
constexpr const char* kPreparing = "音声の準備中です。";
constexpr const char* kVoiceReady = "音声の準備ができました。";

// ShowPlace indexes this by the numeric value of an utterance's part, so the order has to follow
// that enumeration.
constexpr const char* kPartNames[] = {"はじめ", "各地の天気", "船舶の報告", "漁業気象", "おわり"};

}  // namespace

// The folder beside the installed program wins over the one in the source tree; with neither there
// the result is empty and the list of samples keeps just its caption.
QString SampleFolder() {
  const QString installed = QCoreApplication::applicationDirPath() + QStringLiteral("/../share/soraz/samples");
  if (QDir(installed).exists()) return QDir(installed).canonicalPath();
  const QString source = QStringLiteral(SORAZ_SOURCE_SAMPLES);
  return QDir(source).exists() ? source : QString();
}

Rensyuu::Rensyuu(PracticeHost host, std::unique_ptr<SpeechEngine> engine, Ui& ui, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      host_(std::move(host)),
      engine_(std::move(engine)),
      ui_(ui) {
  setObjectName(QStringLiteral("Rensyuu"));
  setWindowTitle(Q(kTitle));
  setWindowIcon(QIcon(QStringLiteral(":/soraz.png")));
  // Closing the practice does not count as closing the program's last window.
  setAttribute(Qt::WA_QuitOnClose, false);
  setFont(FixedJapaneseFont(12));
  pause_ = new QTimer(this);
  pause_->setSingleShot(true);
  // current_ moves on when the pause ends and not before, so during the pause it still names the
  // sentence just read.
  connect(pause_, &QTimer::timeout, this, [this] {
    ++current_;
    Speak();
  });
  // A speech server without a sound output starts a sentence and never
  // ends it; the learner is told instead of waiting for ever.
  silent_ = new QTimer(this);
  silent_->setSingleShot(true);
  // current_ and started_ are left as they are, so the learner can continue with the same sentence
  // once the sound works.
  connect(silent_, &QTimer::timeout, this, [this] {
    StopVoice();
    SetStatus(Q("読み上げが終わりません。音声の出力（スピーカーや音の設定）を確かめてください。"));
    SetButtons();
  });
  BuildControls();
  SetStatus(Q("読む発表を選んでください。"));
  SetButtons();
}

Rensyuu::~Rensyuu() {
  EndWaitForVoice();
  StopVoice();
}

void Rensyuu::BuildControls() {
  auto* grid = new QGridLayout(this);
  auto button = [this](const char* name, const char* caption) {
    auto* b = new QPushButton(Q(caption), this);
    b->setObjectName(QString::fromLatin1(name));
    return b;
  };
  grid->addWidget(new QLabel(Q("読む発表："), this), 0, 0);
  lblBulletin = new QLabel(Q("（まだ選んでいません）"), this);
  lblBulletin->setObjectName(QStringLiteral("lblBulletin"));
  grid->addWidget(lblBulletin, 0, 1, 1, 3);

  cmbSample = new QComboBox(this);
  cmbSample->setObjectName(QStringLiteral("cmbSample"));
  cmbSample->addItem(Q("見本から選ぶ"));
  const QString folder = SampleFolder();
  if (!folder.isEmpty())
    for (const QString& f : QDir(folder).entryList({QStringLiteral("*.DAT"), QStringLiteral("*.TXT")}, QDir::Files))
      cmbSample->addItem(f, QDir(folder).filePath(f));
  connect(cmbSample, &QComboBox::activated, this, [this](int i) {
    if (i > 0) Open(cmbSample->itemData(i).toString().toStdString());
  });
  grid->addWidget(cmbSample, 1, 0, 1, 2);
  cmdFile = button("cmdFile", "ファイルから…");
  connect(cmdFile, &QPushButton::clicked, this, &Rensyuu::cmdFile_Click);
  grid->addWidget(cmdFile, 1, 2, 1, 2);

  grid->addWidget(new QLabel(Q("速さ："), this), 2, 0);
  cmbSpeed = new QComboBox(this);
  cmbSpeed->setObjectName(QStringLiteral("cmbSpeed"));
  for (const SpeedChoice& s : kSpeeds) cmbSpeed->addItem(Q(s.caption), s.speed);
  cmbSpeed->setCurrentIndex(kBroadcastSpeed);
  connect(cmbSpeed, &QComboBox::currentIndexChanged, this,
          [this](int i) { speed_ = cmbSpeed->itemData(i).toDouble(); });
  grid->addWidget(cmbSpeed, 2, 1, 1, 3);

  cmdStart = button("cmdStart", "はじめから読む");
  cmdPlay = button("cmdPlay", "Ｆ５　一時停止／続ける");
  cmdBack = button("cmdBack", "Ｆ６　前の地点");
  cmdForward = button("cmdForward", "Ｆ７　次の地点");
  cmdCheck = button("cmdCheck", "照合");
  connect(cmdStart, &QPushButton::clicked, this, &Rensyuu::Start);
  connect(cmdPlay, &QPushButton::clicked, this, &Rensyuu::PlayPause);
  connect(cmdBack, &QPushButton::clicked, this, &Rensyuu::Back);
  connect(cmdForward, &QPushButton::clicked, this, &Rensyuu::Forward);
  connect(cmdCheck, &QPushButton::clicked, this, &Rensyuu::Check);
  grid->addWidget(cmdStart, 3, 0);
  grid->addWidget(cmdPlay, 3, 1);
  grid->addWidget(cmdBack, 3, 2);
  grid->addWidget(cmdForward, 3, 3);
  grid->addWidget(cmdCheck, 4, 3);

  lblStatus = new QLabel(this);
  lblStatus->setObjectName(QStringLiteral("lblStatus"));
  lblStatus->setWordWrap(true);
  grid->addWidget(lblStatus, 4, 0, 1, 3);
  txtResult = new QPlainTextEdit(this);
  txtResult->setObjectName(QStringLiteral("txtResult"));
  txtResult->setReadOnly(true);
  txtResult->setMinimumSize(480, 200);
  grid->addWidget(txtResult, 5, 0, 1, 4);
}

void Rensyuu::showEvent(QShowEvent* event) {
  // Taken before the broadcast window's keys (the last filter installed
  // sees the key first), but only while the practice is what the listener
  // is at: it has the focus, or it is reading. Otherwise they stay the
  // broadcast player's. F8 stays the broadcast window's: the practice keeps
  // no marks.
  keys_ = std::make_unique<BroadcastKeyFilter>([this](BroadcastAction a) { Act(a); }, nullptr, false,
                                               [this] { return isActiveWindow() || Playing(); });
  PrepareVoice();
  QWidget::showEvent(event);
}

void Rensyuu::hideEvent(QHideEvent* event) {
  keys_.reset();
  EndWaitForVoice();
  StopVoice();
  SetButtons();
  QWidget::hideEvent(event);
}

// The window shows at once and the voice is got ready behind it: the speech
// server may take seconds to start, and listing its voices takes minutes in
// the sanitizers' build. The status line says when there is no voice.
void Rensyuu::PrepareVoice() {
  if (voice_ == VoiceState::Preparing || voice_ == VoiceState::Ready) return;
  // Opened again after a problem: the speech server may be there now.
  if (voice_ == VoiceState::Failed) engine_->Retry();
  voice_ = VoiceState::Preparing;
  engine_->Prepare([this](const std::string& problem) { VoiceReady(problem); });
  ShowVoice();
}

void Rensyuu::VoiceReady(const std::string& problem) {
  voice_problem_ = problem;
  voice_ = problem.empty() ? VoiceState::Ready : VoiceState::Failed;
  const bool start = start_waits_;
  EndWaitForVoice();
  const QString preparing_line = QStringLiteral("\n") + Q(kPreparing);
  if (voice_ == VoiceState::Failed)
    ShowVoice();
  else if (Status() == Q(kPreparing) || Status().endsWith(Q(std::string(kNoReading))))
    SetStatus(Q(kVoiceReady));
  else if (Status().endsWith(preparing_line))
    SetStatus(Status().chopped(preparing_line.size()));
  if (start) Start();
}

void Rensyuu::ShowVoice() {
  if (voice_ == VoiceState::Failed) {
    SetStatus(Q(voice_problem_ + std::string(kNoReading)));
  } else if (voice_ == VoiceState::Preparing) {
    // What the line said of a voice before is no longer known to hold.
    if (Status().isEmpty() || Status().endsWith(Q(std::string(kNoReading))))
      SetStatus(Q(kPreparing));
    else if (!Status().endsWith(Q(kPreparing)))
      SetStatus(Status() + QStringLiteral("\n") + Q(kPreparing));
  }
}

void Rensyuu::EndWaitForVoice() {
  if (!start_waits_) return;
  start_waits_ = false;
  ui_.EndWait();
}

void Rensyuu::Tell(const std::string& text) { ui_.Message(text, kTitle, MessageIcon::Warning); }

bool Rensyuu::Open(const std::string& path) {
  auto bytes = ReadWholeFile(path);
  if (auto* e = std::get_if<FileError>(&bytes)) {
    Tell(Quoted(path) + "を読めません：" + e->message);
    return false;
  }
  auto entries = PublishedEntries(std::get<std::string>(bytes));
  if (auto* e = std::get_if<FileError>(&entries)) {
    Tell(Quoted(path) + "を読めません：" + e->message);
    return false;
  }
  const WrittenBulletin bulletin = WriteBulletin(std::get<CheckEntries>(entries));
  if (bulletin.Empty()) {
    Tell(Quoted(path) + "には読むところがありません。");
    return false;
  }
  StopVoice();
  published_ = std::move(std::get<CheckEntries>(entries));
  script_ = SpokenScriptOf(bulletin);
  current_ = -1;
  started_ = false;
  lblBulletin->setText(QDir::toNativeSeparators(QString::fromStdString(path)));
  std::string note;
  for (const std::string& left : bulletin.left_out) note += "読まないもの：" + left + "\n";
  txtResult->setPlainText(QString::fromStdString(note));
  const int minutes = static_cast<int>(SpokenSeconds(script_, 1) / 60 + 0.5);
  SetStatus(Q("放送の速さで約 " + std::to_string(minutes) + " 分です。「はじめから読む」で始まります。"));
  ShowVoice();
  SetButtons();
  return true;
}

void Rensyuu::cmdFile_Click() {
  FileChoice choice = ui_.ChooseFile({"練習する発表の読みこみ", "*.DAT;*.TXT", kReadDialogColour, false, 0});
  if (!choice.Cancelled()) Open(choice.FileMei);
}

void Rensyuu::Start() {
  if (script_.Empty()) return Tell("先に読む発表を選んでください。");
  if (voice_ == VoiceState::NotAsked) PrepareVoice();
  if (voice_ == VoiceState::Preparing) {
    if (!start_waits_) ui_.BeginWait("音声の準備中");
    start_waits_ = true;
    return;
  }
  if (voice_ == VoiceState::Failed) return Tell(voice_problem_ + std::string(kNoReading));
  StopVoice();
  if (!host_.clear_entries()) return;
  txtResult->clear();
  started_ = true;
  current_ = 0;
  Speak();
}

void Rensyuu::Speak() {
  if (current_ >= static_cast<int>(script_.utterances.size())) return Finish();
  // Set before Say, as silent_ is started before it: Spoken ignores calls while playing_ is false,
  // and it has to find the timer running to stop it.
  playing_ = true;
  ShowPlace();
  SetButtons();
  const Utterance& u = script_.utterances[current_];
  // The chosen speed shifts the broadcast rate: 1.5 gives -0.3 + 0.5 = 0.2 and 0.6 gives -0.7.
  // speed_ is read afresh for each sentence, so a new choice is heard from the next one.
  const double rate = std::clamp(kBroadcastRate + (speed_ - 1), -1.0, 1.0);
  // A sentence of 10 seconds is given 3 × 10 + 10 = 40 seconds at speed 1, and 50 + 10 = 60 at
  // speed 0.6, before time_scale_ is applied.
  silent_->start(static_cast<int>((kSilentAfter * SpeakingSeconds(u) / speed_ + kSilentAtLeast) * 1000 * time_scale_));
  engine_->Say(u.kana, rate, [this] { Spoken(); });
}

void Rensyuu::Spoken() {
  // A callback that comes after StopVoice is dropped; it would otherwise start the pause and move
  // a halted reading on.
  if (!playing_) return;
  silent_->stop();
  // The pause shrinks with the speed: 1200 ms become 800 ms at 1.5.
  pause_->start(static_cast<int>(script_.utterances[current_].pause_ms * time_scale_ / speed_));
}

// Can be called with nothing being read. Since playing_ also covers the pause, the engine may be
// told to stop between two sentences. current_ is not touched; callers set it afterwards.
void Rensyuu::StopVoice() {
  pause_->stop();
  silent_->stop();
  if (playing_) engine_->Stop();
  playing_ = false;
}

void Rensyuu::PlayPause() {
  // After the end a new reading begins afresh, entries cleared.
  if (!started_ || current_ >= static_cast<int>(script_.utterances.size())) return Start();
  if (playing_) {
    StopVoice();
    // The mark is added to the place shown; the next Speak rewrites the whole status and so
    // removes it.
    SetStatus(Status() + Q("　（一時停止）"));
    SetButtons();
    return;
  }
  // A sentence broken off is heard again from its beginning.
  Speak();
}

// The sentence before the one being read, or before the pause after it.
void Rensyuu::Back() {
  if (!started_) return;
  StopVoice();
  // At the first sentence this reads it again. After the end current_ equals the number of
  // sentences, so one step back is the last sentence.
  current_ = std::max(current_ - 1, 0);
  Speak();
}

void Rensyuu::Forward() {
  if (!started_ || current_ >= static_cast<int>(script_.utterances.size())) return;
  StopVoice();
  // From the last sentence this steps past the end, and Speak then goes to Finish, comparison
  // included.
  ++current_;
  Speak();
}

void Rensyuu::Act(BroadcastAction action) {
  switch (action) {
    case BroadcastAction::PlayPause:
      return PlayPause();
    case BroadcastAction::Back:
      return Back();
    case BroadcastAction::Forward:
      return Forward();
    case BroadcastAction::Mark:
      return;  // never handed over: the filter lets F8 through
  }
}

// Works through the combo box, whose handler sets speed_. The exact comparison finds the values of
// kSpeeds; a speed that is not in the list changes nothing.
void Rensyuu::SetSpeed(double speed) {
  for (int i = 0; i < cmbSpeed->count(); ++i)
    if (cmbSpeed->itemData(i).toDouble() == speed) cmbSpeed->setCurrentIndex(i);
}

void Rensyuu::Finish() {
  // After the last pause playing_ is still true, so it is reset here.
  StopVoice();
  current_ = static_cast<int>(script_.utterances.size());
  SetStatus(Q("読み終わりました。"));
  Check();
  SetButtons();
}

void Rensyuu::Check() {
  if (script_.Empty()) return Tell("先に読む発表を選んでください。");
  const CheckResult result = CheckTranscription(host_.typed_entries(), published_);
  txtResult->setPlainText(QString::fromStdString(CheckReport(result)));
}

void Rensyuu::ShowPlace() {
  const Utterance& u = script_.utterances[current_];
  const int part = static_cast<int>(u.part);
  // Counts the sentences of this part that belong to an entry, and how many of them lie at or
  // before the current one. Comparing addresses gives the order because both are elements of one
  // vector. The second of three shows 2／3; a sentence with a negative entry shows the part's name
  // alone.
  int count = 0, number = 0;
  for (const Utterance& v : script_.utterances)
    if (v.part == u.part && v.entry >= 0) {
      ++count;
      if (&v <= &u) ++number;
    }
  std::string text = kPartNames[part];
  if (count > 0 && u.entry >= 0) text += "　" + std::to_string(number) + "／" + std::to_string(count);
  SetStatus(Q(text));
}

void Rensyuu::SetStatus(const QString& text) { lblStatus->setText(text); }

void Rensyuu::SetButtons() {
  const bool loaded = !script_.Empty();
  cmdStart->setEnabled(loaded);
  // started_ stays true after the end, so these remain usable there: play begins afresh and back
  // repeats the last sentence.
  cmdPlay->setEnabled(started_);
  cmdBack->setEnabled(started_);
  cmdForward->setEnabled(started_);
  cmdCheck->setEnabled(loaded);
}

QString Rensyuu::Status() const { return lblStatus->text(); }
QString Rensyuu::Result() const { return txtResult->toPlainText(); }

}  // namespace soraz
