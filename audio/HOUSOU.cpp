#include "audio/HOUSOU.h"

#include <QAudioOutput>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QMediaPlayer>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QStorageInfo>
#include <QTemporaryFile>
#include <QTimeEdit>
#include <QTimer>
#include <QUrl>

#include "audio/broadcast_recorder.h"
#include "paint/image_canvas.h"
#include "store/file_io.h"
#include "store/recording_plan.h"

namespace soraz {

namespace {

constexpr char kTitle[] = "放送の録音と再生";
constexpr int kServerWaitMs = 1500;
constexpr qint64 kStepMs = 5000;
// Below this the recording stops on its own, so the file can still be closed
// properly and stays playable. The free space is watched because the
// recorder of Qt 6.4 with GStreamer does not report a write that failed: a
// recording onto a full disk would seem to go on.
constexpr qint64 kMinFreeBytes = 1 << 20;
constexpr double kSpeeds[] = {0.75, 1.0, 1.25};

QString Q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
QString QuotedQ(const QString& path) { return Q(Quoted(path.toStdString())); }

constexpr std::string_view kHelpLines[] = {
    "　ラジオの気象通報を録音し、入力の窓を使ったまま聞き直せます。",
    "",
    "録音・・・「入力」で録音するものを選びます（ラジオをつないだ",
    "　　　　　ライン入力、マイク、このパソコンで鳴っている音なら",
    "　　　　　「Monitor of ...」）。「保存先」でフォルダを選び、",
    "　　　　　「録音」で始め、「停止」で終わります。ファイルの名前は",
    "　　　　　始めた日時（例 20261220-1600.ogg）です。",
    "予約・・・始める時刻と長さを決めて「予約」を押すと、Soraz を",
    "　　　　　起動しておけばその時刻に録音を始めます。",
    "再生・・・「開く」で録音を選び、再生・一時停止、５秒もどる、",
    "　　　　　５秒進む、速さ 0.75／1.0／1.25 が使えます。",
    "区切り・・各地の天気、船舶の報告、漁業気象が始まったところで",
    "　　　　　Ｆ８を押すと、今どの部分かが表示されます。区切りは",
    "　　　　　録音の横の「名前.marks.txt」に残ります。",
    "",
    "次のキーはどの窓からでも使えます（入力中の窓はそのままです）：",
};

}  // namespace

HousouHooks MachineHooks() {
  return {[] { return QDateTime::currentDateTime(); },
          [](const QString& folder) { return QStorageInfo(folder).bytesAvailable(); }};
}

Housou::Housou(Ui& ui, QWidget* parent, HousouHooks hooks)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      ui_(ui),
      hooks_(std::move(hooks)) {
  setObjectName(QStringLiteral("Housou"));
  setWindowTitle(Q(kTitle));
  setWindowIcon(QIcon(QStringLiteral(":/soraz.png")));
  setAttribute(Qt::WA_QuitOnClose, false);
  setFont(FixedJapaneseFont(12));

  recorder_ = new BroadcastRecorder(this);
  connect(recorder_, &BroadcastRecorder::finished, this, &Housou::OnRecordingFinished);
  BuildControls();
  NewPlayer();
  ShowPosition(0);
  keys_ = std::make_unique<BroadcastKeyFilter>([this](BroadcastAction a) { Act(a); });
  folder_ = QDir::homePath();
  lblFolder->setText(folder_);
  RefreshDevices();
  ShowTimer();

  tick_ = new QTimer(this);
  tick_->setInterval(200);
  connect(tick_, &QTimer::timeout, this, &Housou::Tick);
  tick_->start();
}

Housou::~Housou() {
  // Ending a recording waits inside the toolkit for the file to be completed,
  // and runs the event loop meanwhile: under load long enough for the tick,
  // the keys or the player to call into this window. So nothing can reach the
  // window any more, and the recording ends while the window is whole rather
  // than among its children after its members are gone. The controls, the
  // player and the timer are deleted only after this body, by the QWidget
  // part; what they signal on their way out reaches no one.
  for (QObject* child : findChildren<QObject*>()) child->disconnect(this);
  tick_->stop();
  keys_.reset();
  hide();
  delete recorder_;
  recorder_ = nullptr;
}

void Housou::NewPlayer() {
  // A player that met a file it cannot read keeps failing on the next one,
  // so every file gets a player of its own.
  if (player_) {
    player_->disconnect(this);
    player_->stop();
    player_->deleteLater();
  }
  player_ = new QMediaPlayer(this);
  if (!output_) output_ = new QAudioOutput(this);
  player_->setAudioOutput(output_);
  connect(player_, &QMediaPlayer::errorOccurred, this, [this] { OnPlayerError(); });
  connect(player_, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus s) {
    if (s == QMediaPlayer::InvalidMedia) OnPlayerError();
  });
  connect(player_, &QMediaPlayer::positionChanged, this, &Housou::ShowPosition);
  connect(player_, &QMediaPlayer::durationChanged, this, [this](qint64 d) {
    sldPosition->setRange(0, static_cast<int>(d));
    ShowPosition(player_->position());
  });
  connect(player_, &QMediaPlayer::playbackStateChanged, this, [this](QMediaPlayer::PlaybackState s) {
    cmdPlay->setText(s == QMediaPlayer::PlayingState ? QStringLiteral("一時停止") : QStringLiteral("再生"));
  });
}

void Housou::BuildControls() {
  auto* layout = new QVBoxLayout(this);
  // A tool window of fixed size, like the program's other windows.
  layout->setSizeConstraint(QLayout::SetFixedSize);

  auto* rec = new QGroupBox(QStringLiteral("録音"), this);
  auto* r = new QGridLayout(rec);
  cmbDevice = new QComboBox(rec);
  cmbDevice->setObjectName(QStringLiteral("cmbDevice"));
  cmbDevice->setMinimumWidth(320);
  connect(cmbDevice, &QComboBox::currentIndexChanged, this, [this] { SelectDevice(); });
  auto* cmdDevices = new QPushButton(QStringLiteral("調べ直す"), rec);
  cmdDevices->setObjectName(QStringLiteral("cmdDevices"));
  connect(cmdDevices, &QPushButton::clicked, this, &Housou::RefreshDevices);
  r->addWidget(new QLabel(QStringLiteral("入力"), rec), 0, 0);
  r->addWidget(cmbDevice, 0, 1, 1, 3);
  r->addWidget(cmdDevices, 0, 4);

  lblFolder = new QLabel(rec);
  lblFolder->setObjectName(QStringLiteral("lblFolder"));
  auto* cmdFolder = new QPushButton(QStringLiteral("保存先"), rec);
  cmdFolder->setObjectName(QStringLiteral("cmdFolder"));
  connect(cmdFolder, &QPushButton::clicked, this, &Housou::cmdFolder_Click);
  r->addWidget(cmdFolder, 1, 0);
  r->addWidget(lblFolder, 1, 1, 1, 4);

  cmdRokuon = new QPushButton(QStringLiteral("録音"), rec);
  cmdRokuon->setObjectName(QStringLiteral("cmdRokuon"));
  connect(cmdRokuon, &QPushButton::clicked, this, [this] { StartRecording(); });
  cmdTeisi = new QPushButton(QStringLiteral("停止"), rec);
  cmdTeisi->setObjectName(QStringLiteral("cmdTeisi"));
  cmdTeisi->setEnabled(false);
  connect(cmdTeisi, &QPushButton::clicked, this, &Housou::StopRecording);
  barLevel = new QProgressBar(rec);
  barLevel->setObjectName(QStringLiteral("barLevel"));
  barLevel->setRange(0, 100);
  barLevel->setTextVisible(false);
  lblJikan = new QLabel(QStringLiteral("00:00"), rec);
  lblJikan->setObjectName(QStringLiteral("lblJikan"));
  r->addWidget(cmdRokuon, 2, 0);
  r->addWidget(cmdTeisi, 2, 1);
  r->addWidget(barLevel, 2, 2, 1, 2);
  r->addWidget(lblJikan, 2, 4);

  tmeStart = new QTimeEdit(QTime(16, 0), rec);
  tmeStart->setObjectName(QStringLiteral("tmeStart"));
  tmeStart->setDisplayFormat(QStringLiteral("HH:mm"));
  spnNagasa = new QSpinBox(rec);
  spnNagasa->setObjectName(QStringLiteral("spnNagasa"));
  spnNagasa->setRange(1, 600);
  spnNagasa->setValue(21);
  spnNagasa->setSuffix(QStringLiteral(" 分"));
  cmdYoyaku = new QPushButton(QStringLiteral("予約"), rec);
  cmdYoyaku->setObjectName(QStringLiteral("cmdYoyaku"));
  connect(cmdYoyaku, &QPushButton::clicked, this, [this] {
    if (timer_start_.isValid())
      DisarmTimer();
    else
      ArmTimer();
  });
  lblYoyaku = new QLabel(rec);
  lblYoyaku->setObjectName(QStringLiteral("lblYoyaku"));
  r->addWidget(new QLabel(QStringLiteral("予約"), rec), 3, 0);
  r->addWidget(tmeStart, 3, 1);
  r->addWidget(spnNagasa, 3, 2);
  r->addWidget(cmdYoyaku, 3, 3);
  r->addWidget(lblYoyaku, 4, 0, 1, 5);
  layout->addWidget(rec);

  auto* play = new QGroupBox(QStringLiteral("再生"), this);
  auto* p = new QGridLayout(play);
  auto* cmdOpen = new QPushButton(QStringLiteral("開く"), play);
  cmdOpen->setObjectName(QStringLiteral("cmdOpen"));
  connect(cmdOpen, &QPushButton::clicked, this, &Housou::cmdOpen_Click);
  lblFile = new QLabel(play);
  lblFile->setObjectName(QStringLiteral("lblFile"));
  p->addWidget(cmdOpen, 0, 0);
  p->addWidget(lblFile, 0, 1, 1, 4);

  cmdPlay = new QPushButton(QStringLiteral("再生"), play);
  cmdPlay->setObjectName(QStringLiteral("cmdPlay"));
  connect(cmdPlay, &QPushButton::clicked, this, &Housou::PlayPause);
  auto* cmdBack = new QPushButton(QStringLiteral("５秒もどる"), play);
  cmdBack->setObjectName(QStringLiteral("cmdBack"));
  connect(cmdBack, &QPushButton::clicked, this, &Housou::Back);
  auto* cmdForward = new QPushButton(QStringLiteral("５秒進む"), play);
  cmdForward->setObjectName(QStringLiteral("cmdForward"));
  connect(cmdForward, &QPushButton::clicked, this, &Housou::Forward);
  cmbSpeed = new QComboBox(play);
  cmbSpeed->setObjectName(QStringLiteral("cmbSpeed"));
  for (double s : kSpeeds) cmbSpeed->addItem(QStringLiteral("速さ %1").arg(s, 0, 'f', s == 1.0 ? 1 : 2));
  cmbSpeed->setCurrentIndex(1);
  connect(cmbSpeed, &QComboBox::currentIndexChanged, this, [this](int i) {
    if (i >= 0) player_->setPlaybackRate(kSpeeds[i]);
  });
  p->addWidget(cmdBack, 1, 0);
  p->addWidget(cmdPlay, 1, 1);
  p->addWidget(cmdForward, 1, 2);
  p->addWidget(cmbSpeed, 1, 3);

  sldPosition = new QSlider(Qt::Horizontal, play);
  sldPosition->setObjectName(QStringLiteral("sldPosition"));
  connect(sldPosition, &QSlider::sliderMoved, this, [this](int ms) { player_->setPosition(ms); });
  lblPosition = new QLabel(QStringLiteral("00:00 / 00:00"), play);
  lblPosition->setObjectName(QStringLiteral("lblPosition"));
  p->addWidget(sldPosition, 2, 0, 1, 4);
  p->addWidget(lblPosition, 2, 4);

  lblSection = new QLabel(play);
  lblSection->setObjectName(QStringLiteral("lblSection"));
  auto* cmdMark = new QPushButton(QStringLiteral("区切り"), play);
  cmdMark->setObjectName(QStringLiteral("cmdMark"));
  connect(cmdMark, &QPushButton::clicked, this, &Housou::Mark);
  p->addWidget(lblSection, 3, 0, 1, 4);
  p->addWidget(cmdMark, 3, 4);
  layout->addWidget(play);

  QString keys;
  for (const BroadcastKey& k : BroadcastKeys())
    keys += QStringLiteral("%1 %2　").arg(QString::fromUtf8(k.key_name), QString::fromUtf8(k.caption));
  auto* lblKeys = new QLabel(keys.trimmed(), this);
  lblKeys->setObjectName(QStringLiteral("lblKeys"));
  lblKeys->setWordWrap(true);
  layout->addWidget(lblKeys);

  lblStatus = new QLabel(this);
  lblStatus->setObjectName(QStringLiteral("lblStatus"));
  lblStatus->setWordWrap(true);
  layout->addWidget(lblStatus);

  auto* buttons = new QHBoxLayout();
  auto* cmdHelp = new QPushButton(QStringLiteral("説明"), this);
  cmdHelp->setObjectName(QStringLiteral("cmdHelp"));
  connect(cmdHelp, &QPushButton::clicked, this, &Housou::ShowHelp);
  auto* cmdModoru = new QPushButton(QStringLiteral("もどる"), this);
  cmdModoru->setObjectName(QStringLiteral("cmdModoru"));
  connect(cmdModoru, &QPushButton::clicked, this, &QWidget::hide);
  buttons->addStretch(1);
  buttons->addWidget(cmdHelp);
  buttons->addWidget(cmdModoru);
  layout->addLayout(buttons);
}

void Housou::RefreshDevices() {
  const QString chosen = cmbDevice->currentData().toString();
  sources_.clear();
  if (pulse_.Connect(kServerWaitMs)) sources_ = pulse_.Sources(kServerWaitMs);
  const QSignalBlocker quiet(cmbDevice);
  cmbDevice->clear();
  for (const SoundSource& s : sources_) cmbDevice->addItem(Q(s.description), Q(s.name));
  const int again = cmbDevice->findData(chosen);
  if (again >= 0) cmbDevice->setCurrentIndex(again);
  if (sources_.empty()) {
    cmbDevice->addItem(QStringLiteral("（入力がありません）"));
    cmbDevice->setEnabled(false);
    pulse_.StopMeter();
    SetStatus(pulse_.Connected() ? QStringLiteral("録音できる入力がありません。")
                                 : QStringLiteral("音のサーバーが見つからないので、録音できる入力がありません。"));
    return;
  }
  cmbDevice->setEnabled(true);
  SelectDevice();
}

void Housou::SelectDevice() {
  if (recorder_->Recording()) return;  // the meter stays on the input being recorded
  const QString name = cmbDevice->currentData().toString();
  if (name.isEmpty() || !pulse_.StartMeter(name.toStdString(), kServerWaitMs)) pulse_.StopMeter();
}

void Housou::cmdFolder_Click() {
  const std::string folder = ui_.ChooseFolder("録音の保存先", folder_.toStdString());
  if (!folder.empty()) SetFolder(QString::fromStdString(folder));
}

void Housou::SetFolder(const QString& folder) {
  folder_ = folder;
  lblFolder->setText(folder);
}

void Housou::SetStatus(const QString& text) { lblStatus->setText(text); }

QString Housou::Status() const { return lblStatus->text(); }

void Housou::Tell(const QString& text) {
  SetStatus(text);
  ui_.Message(text.toStdString(), kTitle, MessageIcon::Warning);
}

QString Housou::CheckCanRecord() {
  const QString source = cmbDevice->currentData().toString();
  if (source.isEmpty()) return QStringLiteral("録音できる入力がありません。");
  // The list may be older than the input's going.
  sources_ = pulse_.Sources(kServerWaitMs);
  if (std::none_of(sources_.begin(), sources_.end(), [&](const SoundSource& s) { return Q(s.name) == source; })) {
    const QString shown = cmbDevice->currentText();
    RefreshDevices();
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

bool Housou::StartRecording() {
  if (recorder_->Recording()) return true;
  QString problem = CheckCanRecord();
  if (problem.isEmpty()) {
    const QDateTime now = hooks_.clock();
    const QDate d = now.date();
    const QTime t = now.time();
    const QDir dir(folder_);
    const std::string name = RecordingFileName({d.year(), d.month(), d.day(), t.hour(), t.minute()},
                                               BroadcastRecorder::Extension().toStdString(), [&](const std::string& n) {
                                                 return dir.exists(QString::fromStdString(n)) ||
                                                        dir.exists(QString::fromStdString(n) + ".ogv");
                                               });
    recording_source_ = cmbDevice->currentData().toString();
    // The meter watches the input being recorded: it tells when it goes.
    pulse_.StartMeter(recording_source_.toStdString(), kServerWaitMs);
    if (auto failed = recorder_->Start(recording_source_, dir.filePath(QString::fromStdString(name))))
      problem = *failed;
  }
  if (!problem.isEmpty()) {
    Tell(problem);
    return false;
  }
  stop_reason_.clear();
  recording_marks_.clear();
  cmdRokuon->setEnabled(false);
  cmdTeisi->setEnabled(true);
  cmbDevice->setEnabled(false);
  SetStatus(QStringLiteral("%1に録音しています。").arg(QuotedQ(recorder_->Path())));
  return true;
}

void Housou::StopRecording() {
  timer_running_ = false;
  if (timer_start_.isValid() && hooks_.clock() >= timer_start_) {
    timer_start_ = QDateTime();
    ShowTimer();
  }
  recorder_->Stop();
}

bool Housou::Recording() const { return recorder_->Recording(); }
QString Housou::RecordingPath() const { return recorder_->Path(); }
qint64 Housou::RecordedMs() const { return recorder_->ElapsedMs(); }

void Housou::OnRecordingFinished(const QString& path, const QString& problem) {
  qunsetenv("PULSE_SOURCE");
  cmdRokuon->setEnabled(true);
  cmdTeisi->setEnabled(false);
  timer_running_ = false;
  QString why = stop_reason_.isEmpty() ? problem : stop_reason_;
  RefreshDevices();
  const bool input_gone = std::none_of(sources_.begin(), sources_.end(),
                                       [&](const SoundSource& s) { return Q(s.name) == recording_source_; });
  if (!problem.isEmpty() && stop_reason_.isEmpty() && input_gone)
    why = QStringLiteral("入力がなくなったので録音を止めました。");
  cmbDevice->setEnabled(!sources_.empty());
  if (why.isEmpty())
    SetStatus(QStringLiteral("録音を%1に保存しました。").arg(QuotedQ(path)));
  else if (!QFileInfo(path).isFile() || QFileInfo(path).size() == 0)
    // Nothing came: the recording never really started, which the user
    // must hear of now, not at the end of the broadcast.
    Tell(QStringLiteral("録音を始められませんでした。%1").arg(why));
  else
    SetStatus(QStringLiteral("%1ここまでの録音は%2に残してあります。").arg(why, QuotedQ(path)));
  stop_reason_.clear();
  // Ready to be taken down, unless something else is playing.
  if (player_->playbackState() != QMediaPlayer::PlayingState && QFileInfo::exists(path)) Open(path);
  emit recordingFinished(path);
}

bool Housou::ArmTimer() {
  const QString problem = CheckCanRecord();
  if (!problem.isEmpty()) {
    Tell(problem);
    return false;
  }
  const QDateTime now = hooks_.clock();
  const int start_minute = tmeStart->time().hour() * 60 + tmeStart->time().minute();
  const int wait = SecondsUntilStart(now.time().msecsSinceStartOfDay() / 1000, start_minute);
  timer_start_ = QDateTime(now.date(), now.time().addMSecs(-(now.time().msec()))).addSecs(wait);
  timer_end_ = timer_start_.addSecs(spnNagasa->value() * 60LL);
  timer_running_ = false;
  ShowTimer();
  return true;
}

void Housou::DisarmTimer() {
  timer_start_ = QDateTime();
  ShowTimer();
}

void Housou::ShowTimer() {
  const bool armed = timer_start_.isValid();
  cmdYoyaku->setText(armed ? QStringLiteral("予約の取消") : QStringLiteral("予約"));
  tmeStart->setEnabled(!armed);
  spnNagasa->setEnabled(!armed);
  if (!armed) {
    lblYoyaku->setText(QStringLiteral("予約はありません。"));
    return;
  }
  lblYoyaku->setText(QStringLiteral("%1 から %2 分録音します。")
                         .arg(timer_start_.toString(QStringLiteral("M月d日 HH:mm")))
                         .arg(timer_start_.secsTo(timer_end_) / 60));
}

void Housou::Tick() {
  const PulseLink::Reading level = pulse_.Poll();
  barLevel->setValue(static_cast<int>(level.peak * 100 + 0.5f));
  const QDateTime now = hooks_.clock();
  if (recorder_->Recording()) {
    lblJikan->setText(Q(ClockText(recorder_->ElapsedMs())));
    if (stop_reason_.isEmpty()) {
      if (level.lost) {
        stop_reason_ = QStringLiteral("入力がなくなったので録音を止めました。");
      } else if (hooks_.free_bytes(folder_) < kMinFreeBytes) {
        stop_reason_ = QStringLiteral("ディスクの空きがなくなったので録音を止めました。");
      }
      if (!stop_reason_.isEmpty()) {
        recorder_->Stop();
        return;
      }
    }
    if (timer_running_ && now >= timer_end_) {
      timer_start_ = QDateTime();
      ShowTimer();
      StopRecording();
    }
    return;
  }
  if (!timer_start_.isValid() || timer_running_ || now < timer_start_) return;
  if (now >= timer_end_) {
    timer_start_ = QDateTime();
    ShowTimer();
    Tell(QStringLiteral("予約の時刻にプログラムが動いていなかったので、録音できませんでした。"));
    return;
  }
  if (!StartRecording()) {
    timer_start_ = QDateTime();
    ShowTimer();
    return;
  }
  timer_running_ = true;
  lblYoyaku->setText(QStringLiteral("予約の録音中です（%1 まで）。").arg(timer_end_.toString(QStringLiteral("HH:mm"))));
}

void Housou::cmdOpen_Click() {
  FileRequest request;
  request.title = "録音を開く";
  request.pattern = "*.ogg;*.wav;*.mp3;*.opus;*.oga";
  request.back_colour = Rgb(192, 192, 255);
  const FileChoice choice = ui_.ChooseFile(request);
  if (!choice.Cancelled()) Open(QString::fromStdString(choice.FileMei));
}

bool Housou::Open(const QString& path) {
  if (!QFileInfo(path).isFile()) {
    Tell(QStringLiteral("ファイル%1がありません。").arg(QuotedQ(path)));
    return false;
  }
  // Marks come from a file that reads completely, or not at all.
  SectionMarks marks;
  QString marks_problem;
  if (const auto marks_path = MarksPathFor(path.toStdString()); marks_path && QFileInfo::exists(Q(*marks_path))) {
    const auto bytes = ReadWholeFile(*marks_path);
    if (const auto* error = std::get_if<FileError>(&bytes)) {
      marks_problem = Q(error->message);
    } else {
      auto read = ReadMarks(std::get<std::string>(bytes));
      if (const auto* error = std::get_if<FileError>(&read))
        marks_problem = Q(error->message);
      else
        marks = std::get<SectionMarks>(read);
    }
    if (!marks_problem.isEmpty())
      Tell(QStringLiteral("区切りのファイル%1は読めないので使いません。\n%2")
               .arg(QuotedQ(Q(*marks_path)), marks_problem));
  }
  NewPlayer();
  player_failed_ = false;
  loaded_ = path;
  marks_ = marks;
  lblFile->setText(QFileInfo(path).fileName());
  player_->setSource(QUrl::fromLocalFile(path));
  player_->setPlaybackRate(kSpeeds[cmbSpeed->currentIndex()]);
  ShowPosition(0);
  return true;
}

void Housou::OnPlayerError() {
  if (player_failed_ || loaded_.isEmpty()) return;
  player_failed_ = true;
  const QString path = loaded_;
  loaded_.clear();
  marks_.clear();
  lblFile->clear();
  Tell(QStringLiteral("%1は再生できません。音のファイルではないか、読めない形式です。").arg(QuotedQ(path)));
}

void Housou::PlayPause() {
  if (loaded_.isEmpty()) return;
  if (player_->playbackState() == QMediaPlayer::PlayingState)
    player_->pause();
  else
    player_->play();
}

void Housou::Back() {
  if (!loaded_.isEmpty()) player_->setPosition(std::max<qint64>(0, player_->position() - kStepMs));
}

void Housou::Forward() {
  if (loaded_.isEmpty()) return;
  const qint64 to = player_->position() + kStepMs;
  player_->setPosition(player_->duration() > 0 ? std::min(to, player_->duration()) : to);
}

void Housou::SetSpeed(double rate) {
  for (int i = 0; i < static_cast<int>(std::size(kSpeeds)); ++i)
    if (kSpeeds[i] == rate) cmbSpeed->setCurrentIndex(i);
}

void Housou::Mark() {
  // While recording, the mark is on the recording: the listener marks the
  // parts as the broadcast reads them.
  if (recorder_->Recording()) {
    const Section s = MarkNextSection(recording_marks_, recorder_->ElapsedMs());
    SaveMarks(recorder_->Path(), recording_marks_);
    SetStatus(QStringLiteral("%1：%2 から").arg(Q(SectionName(s)), Q(ClockText(recorder_->ElapsedMs()))));
    return;
  }
  if (loaded_.isEmpty()) return;
  MarkNextSection(marks_, player_->position());
  SaveMarks(loaded_, marks_);
  ShowPosition(player_->position());
}

void Housou::SaveMarks(const QString& recording, const SectionMarks& marks) {
  const auto path = MarksPathFor(recording.toStdString());
  if (!path) return;
  if (const auto error = SaveAtomically(*path, WriteMarks(marks)))
    Tell(QStringLiteral("区切りを%1に保存できません。\n%2").arg(QuotedQ(Q(*path)), Q(error->message)));
}

QString Housou::SectionText() const { return lblSection->text(); }

void Housou::ShowPosition(qint64 ms) {
  if (!sldPosition->isSliderDown()) sldPosition->setValue(static_cast<int>(ms));
  lblPosition->setText(QStringLiteral("%1 / %2").arg(Q(ClockText(ms)), Q(ClockText(player_->duration()))));
  const auto section = SectionAt(marks_, ms);
  lblSection->setText(
      QStringLiteral("今の部分：%1").arg(section ? Q(SectionName(*section)) : QStringLiteral("（区切りの前）")));
}

void Housou::ShowHelp() {
  std::string text;
  for (std::string_view line : kHelpLines) {
    text += line;
    text += "\r\n";
  }
  for (const BroadcastKey& k : BroadcastKeys()) {
    text += "　";
    text += k.key_name;
    text += "　";
    text += k.caption;
    text += "\r\n";
  }
  ui_.Message(text, "放送の録音と再生の説明");
}

void Housou::Act(BroadcastAction action) {
  switch (action) {
    case BroadcastAction::PlayPause:
      PlayPause();
      break;
    case BroadcastAction::Back:
      Back();
      break;
    case BroadcastAction::Forward:
      Forward();
      break;
    case BroadcastAction::Mark:
      Mark();
      break;
  }
}

void Housou::closeEvent(QCloseEvent* event) {
  // A recording goes on while the window is away.
  event->ignore();
  hide();
}

}  // namespace soraz
