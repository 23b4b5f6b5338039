/*
 * Puts up the window that records sound from an input, now or at a set time, and plays recordings
 * back with marks at their sections. The work is done by two sessions, one for recording and one
 * for playback: buttons and keys call into them, and the labels and buttons follow what they
 * signal back. So the sessions are made first, then the controls, then the connections, and after
 * these the first refresh. A timer polls the recording session for the input level and the elapsed
 * time. Marks go to the running recording if there is one, otherwise to the file in the player.
 */
#include "audio/HOUSOU.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTimeEdit>
#include <QTimer>

#include "paint/image_canvas.h"
#include "store/recording_plan.h"
#include "ui/message_text.h"

namespace soraz {

namespace {

constexpr char kTitle[] = "放送の録音と再生";
// The position here is the index in cmbSpeed, so the order matters: index 1 must stay 1.0, because
// BuildControls and the loadedChanged handler select it by number. All three values are exact in
// binary, which lets SetSpeed compare them with ==.
constexpr double kSpeeds[] = {0.75, 1.0, 1.25};

// The length is passed on, so the view needs no terminating zero. The bytes must be UTF-8.
QString Q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// ShowHelp writes these lines and then the table of keys, so the last line ends in a colon and
// leads into that table.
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

// Select-all takes the whole time and a time typed over it replaces it
// whole, hours first (the colon moves on to the minutes). The toolkit's own
// select-all keeps to the part the cursor is in, so "13:57" typed over
// "16:00" in the minutes gave 16:57; and over a whole selection it takes no
// typing at all.
class StartTimeEdit : public QTimeEdit {
 public:
  using QTimeEdit::QTimeEdit;

 protected:
  // With the whole text selected, a digit first moves the selection to the hours, and the toolkit
  // then handles the key as if typed there. Keys other than digits, and digits typed with just a
  // part selected, go to the toolkit unchanged.
  void keyPressEvent(QKeyEvent* event) override {
    if (event->matches(QKeySequence::SelectAll)) {
      lineEdit()->selectAll();
      event->accept();
      return;
    }
    // Cursor keys and the like carry no text, so the emptiness test must come before typed[0].
    const QString typed = event->text();
    if (!typed.isEmpty() && typed[0].isDigit() && lineEdit()->selectedText() == lineEdit()->text())
      setSelectedSection(QDateTimeEdit::HourSection);
    QTimeEdit::keyPressEvent(event);
  }
};

}  // namespace

// The window has a title and a close button but no minimise or maximise button. The hooks are
// moved into the recording session and are not to be used here afterwards.
Housou::Housou(Ui& ui, QWidget* parent, HousouHooks hooks)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), ui_(ui) {
  setObjectName(QStringLiteral("Housou"));
  setWindowTitle(Q(kTitle));
  setWindowIcon(QIcon(QStringLiteral(":/soraz.png")));
  // This window left open does not keep the program running once its other windows are closed.
  setAttribute(Qt::WA_QuitOnClose, false);
  setFont(FixedJapaneseFont(12));

  recording_ = new RecordingSession(std::move(hooks), this);
  playback_ = new PlaybackSession(ui_, this);
  BuildControls();

  // Connected after BuildControls, because the slots write to the controls, and before
  // RefreshDevices below, so that the first list of inputs reaches ShowDevices.
  connect(recording_, &RecordingSession::sourcesChanged, this, &Housou::ShowDevices);
  connect(recording_, &RecordingSession::started, this, &Housou::OnRecordingStarted);
  connect(recording_, &RecordingSession::finished, this, &Housou::OnRecordingFinished);
  connect(recording_, &RecordingSession::timerChanged, this, &Housou::ShowTimer);
  connect(recording_, &RecordingSession::problem, this, &Housou::Tell);

  connect(playback_, &PlaybackSession::problem, this, &Housou::Tell);
  connect(playback_, &PlaybackSession::positionChanged, this, &Housou::ShowPosition);
  connect(playback_, &PlaybackSession::marksChanged, this, [this] { ShowPosition(playback_->Position()); });
  // The slider counts in milliseconds as an int, enough for more than 24 days. The range is set
  // before the position is shown, since the slider clamps its value to the range it has at that
  // moment.
  connect(playback_, &PlaybackSession::durationChanged, this, [this](qint64 d) {
    sldPosition->setRange(0, static_cast<int>(d));
    ShowPosition(playback_->Position());
  });
  connect(playback_, &PlaybackSession::loadedChanged, this, [this](const QString& path) {
    evening_recording_ = path;
    lblFile->setText(QFileInfo(path).fileName());
    // The player starts every file at 1.0; the box shows it.
    const QSignalBlocker quiet(cmbSpeed);
    // Without the blocker, a change of index would run the handler in BuildControls and call
    // SetRate in the middle of loading.
    cmbSpeed->setCurrentIndex(1);
    ShowPosition(0);
  });
  connect(playback_, &PlaybackSession::playingChanged, this,
          [this](bool playing) { cmdPlay->setText(playing ? QStringLiteral("一時停止") : QStringLiteral("再生")); });

  ShowPosition(0);
  // The keys come in through Act, which calls the same methods as the buttons. The filter is made
  // after the controls and sessions those methods use.
  keys_ = std::make_unique<BroadcastKeyFilter>([this](BroadcastAction a) { Act(a); });
  lblFolder->setText(recording_->Folder());
  RefreshDevices();
  ShowTimer();

  // Five times a second, whether or not a recording runs, as Tick also drives the recording
  // session.
  tick_ = new QTimer(this);
  tick_->setInterval(200);
  connect(tick_, &QTimer::timeout, this, &Housou::Tick);
  tick_->start();
}

Housou::~Housou() {
  // Ending a recording waits for the file to be completed. Nothing reaches
  // the window meanwhile: its controls and sessions go after this body, and
  // what they signal on their way out reaches no one.
  for (QObject* child : findChildren<QObject*>()) child->disconnect(this);
  // The timer and the key filter go before the session is deleted, since Tick and Act both use
  // recording_. The window is hidden first, so it does not stand unresponsive on the screen during
  // the wait.
  tick_->stop();
  keys_.reset();
  hide();
  // Deleted here and not left to the parent, so that it ends while the members of this window
  // still exist. Deleting a child also takes it off the parent's list, so it is not deleted twice.
  delete recording_;
  recording_ = nullptr;
}

// Connects the controls to the methods of this window and to the sessions. The lambdas read
// recording_ and playback_ when they run, so both must be set before a control can signal.
void Housou::BuildControls() {
  auto* layout = new QVBoxLayout(this);
  // A tool window of fixed size, like the program's other windows.
  layout->setSizeConstraint(QLayout::SetFixedSize);

  auto* rec = new QGroupBox(QStringLiteral("録音"), this);
  auto* r = new QGridLayout(rec);
  cmbDevice = new QComboBox(rec);
  cmbDevice->setObjectName(QStringLiteral("cmbDevice"));
  cmbDevice->setMinimumWidth(320);
  // The item's data is the name of the source and its text the description shown. ShowDevices
  // refills the box with signals blocked, so a refill does not come through here and replace the
  // chosen input.
  connect(cmbDevice, &QComboBox::currentIndexChanged, this,
          [this] { recording_->ChooseInput(cmbDevice->currentData().toString()); });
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

  cmdRecord = new QPushButton(QStringLiteral("録音"), rec);
  cmdRecord->setObjectName(QStringLiteral("cmdRecord"));
  connect(cmdRecord, &QPushButton::clicked, this, [this] { StartRecording(); });
  cmdStop = new QPushButton(QStringLiteral("停止"), rec);
  cmdStop->setObjectName(QStringLiteral("cmdStop"));
  cmdStop->setEnabled(false);
  connect(cmdStop, &QPushButton::clicked, this, &Housou::StopRecording);
  barLevel = new QProgressBar(rec);
  barLevel->setObjectName(QStringLiteral("barLevel"));
  barLevel->setRange(0, 100);
  barLevel->setTextVisible(false);
  lblElapsed = new QLabel(QStringLiteral("00:00"), rec);
  lblElapsed->setObjectName(QStringLiteral("lblElapsed"));
  r->addWidget(cmdRecord, 2, 0);
  r->addWidget(cmdStop, 2, 1);
  r->addWidget(barLevel, 2, 2, 1, 2);
  r->addWidget(lblElapsed, 2, 4);

  tmeStart = new StartTimeEdit(QTime(16, 0), rec);
  tmeStart->setObjectName(QStringLiteral("tmeStart"));
  tmeStart->setDisplayFormat(QStringLiteral("HH:mm"));
  spnMinutes = new QSpinBox(rec);
  spnMinutes->setObjectName(QStringLiteral("spnMinutes"));
  // From one minute to ten hours.
  spnMinutes->setRange(1, 600);
  spnMinutes->setValue(21);
  spnMinutes->setSuffix(QStringLiteral(" 分"));
  cmdTimer = new QPushButton(QStringLiteral("予約"), rec);
  cmdTimer->setObjectName(QStringLiteral("cmdTimer"));
  // One button sets and cancels the timer. Its caption is changed by ShowTimer when the session
  // signals timerChanged, not here.
  connect(cmdTimer, &QPushButton::clicked, this, [this] {
    if (recording_->Armed())
      DisarmTimer();
    else
      ArmTimer();
  });
  lblTimer = new QLabel(rec);
  lblTimer->setObjectName(QStringLiteral("lblTimer"));
  r->addWidget(new QLabel(QStringLiteral("予約"), rec), 3, 0);
  r->addWidget(tmeStart, 3, 1);
  r->addWidget(spnMinutes, 3, 2);
  r->addWidget(cmdTimer, 3, 3);
  r->addWidget(lblTimer, 4, 0, 1, 5);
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
  // Two decimals, but one for normal speed: 0.75, 1.0, 1.25.
  for (double s : kSpeeds) cmbSpeed->addItem(QStringLiteral("速さ %1").arg(s, 0, 'f', s == 1.0 ? 1 : 2));
  cmbSpeed->setCurrentIndex(1);
  // Connected after the first selection, so building the box sets no rate. The index is -1 when
  // nothing is selected, which must not reach kSpeeds.
  connect(cmbSpeed, &QComboBox::currentIndexChanged, this, [this](int i) {
    if (i >= 0) playback_->SetRate(kSpeeds[i]);
  });
  p->addWidget(cmdBack, 1, 0);
  p->addWidget(cmdPlay, 1, 1);
  p->addWidget(cmdForward, 1, 2);
  p->addWidget(cmbSpeed, 1, 3);

  sldPosition = new QSlider(Qt::Horizontal, play);
  sldPosition->setObjectName(QStringLiteral("sldPosition"));
  // sliderMoved comes from the user's dragging. With valueChanged, each position that ShowPosition
  // writes to the slider would come back as a seek.
  connect(sldPosition, &QSlider::sliderMoved, this, [this](int ms) { playback_->SeekTo(ms); });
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

  // Each entry ends in a full-width blank as separator; trimmed() takes the last one off.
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

void Housou::RefreshDevices() { recording_->RefreshSources(); }

// Fills the box again from the session's sources and keeps the chosen input selected, even when it
// is not among them: it is then listed with a note that it was not found.
void Housou::ShowDevices() {
  const QSignalBlocker quiet(cmbDevice);
  const QString chosen = recording_->Input();
  static const QString kAway = QStringLiteral("（見つかりません）");
  // The caption must be read before clear(). An input that was already missing has the note in its
  // text, which is cut off so that repeated refreshes add it once and not twice. An input that was
  // not in the box yet goes by its name.
  QString caption = cmbDevice->findData(chosen) >= 0 ? cmbDevice->itemText(cmbDevice->findData(chosen)) : chosen;
  if (caption.endsWith(kAway)) caption.chop(kAway.size());
  cmbDevice->clear();
  for (const SoundSource& s : recording_->Sources()) cmbDevice->addItem(Q(s.description), Q(s.name));
  if (!chosen.isEmpty() && cmbDevice->findData(chosen) < 0) cmbDevice->addItem(caption + kAway, chosen);
  // findData gives -1 for no match, which becomes 0, the first item.
  cmbDevice->setCurrentIndex(std::max(0, cmbDevice->findData(chosen)));
  // A box that says there are no inputs is disabled, and the status tells whether the sound server
  // or just a usable input is missing.
  if (recording_->Sources().empty()) {
    cmbDevice->addItem(QStringLiteral("（入力がありません）"));
    cmbDevice->setEnabled(false);
    SetStatus(recording_->ServerFound()
                  ? QStringLiteral("録音できる入力がありません。")
                  : QStringLiteral("音のサーバーが見つからないので、録音できる入力がありません。"));
    return;
  }
  // The input cannot be changed during a recording; OnRecordingFinished releases the box again.
  cmbDevice->setEnabled(!recording_->Recording());
}

void Housou::cmdFolder_Click() {
  const std::string folder = ui_.ChooseFolder("録音の保存先", recording_->Folder().toStdString());
  // An empty name means that the choice was cancelled, and the folder stays as it was.
  if (!folder.empty()) SetFolder(QString::fromStdString(folder));
}

void Housou::SetFolder(const QString& folder) {
  recording_->SetFolder(folder);
  lblFolder->setText(folder);
}

void Housou::SetStatus(const QString& text) { lblStatus->setText(text); }

QString Housou::Status() const { return lblStatus->text(); }

// The text also goes to the status line, where it can still be read after the box is closed.
void Housou::Tell(const QString& text) {
  SetStatus(text);
  ui_.Message(text.toStdString(), kTitle, MessageIcon::Warning);
}

// True means that a recording is running, also when it was already running before the call. The
// buttons are not changed here but in OnRecordingStarted, on the session's signal.
bool Housou::StartRecording() {
  if (recording_->Recording()) return true;
  if (const auto problem = recording_->Start()) {
    Tell(*problem);
    return false;
  }
  return true;
}

void Housou::OnRecordingStarted(const QString& path) {
  // Marks belong to one recording. Left over from the last one, they would be written to the new
  // marks file and would set which section MarkNextSection takes next.
  recording_marks_.clear();
  cmdRecord->setEnabled(false);
  cmdStop->setEnabled(true);
  cmbDevice->setEnabled(false);
  SetStatus(QStringLiteral("%1に録音しています。").arg(Q(Quoted(path.toStdString()))));
}

void Housou::StopRecording() { recording_->Stop(); }

void Housou::OnRecordingFinished(const QString& path, const QString& text, bool tell) {
  cmdRecord->setEnabled(true);
  cmdStop->setEnabled(false);
  // With no sources the box holds the placeholder from ShowDevices and stays disabled.
  cmbDevice->setEnabled(!recording_->Sources().empty());
  if (tell)
    Tell(text);
  else
    SetStatus(text);
  // Ready to be taken down, unless something else is playing.
  if (!playback_->Playing() && QFileInfo(path).isFile() && QFileInfo(path).size() > 0) playback_->Open(path);
  // Set here as well as in the loadedChanged handler, because the file is not opened when another
  // is playing or when it is empty. It is set before recordingFinished is emitted, so receivers
  // find it up to date.
  if (QFileInfo(path).isFile()) evening_recording_ = path;
  emit recordingFinished(path);
}

bool Housou::ArmTimer() {
  if (const auto problem = recording_->Arm(tmeStart->time(), spnMinutes->value())) {
    Tell(*problem);
    return false;
  }
  return true;
}

void Housou::DisarmTimer() { recording_->Disarm(); }

// Shows one of three states: no timer, a timed recording running, or one still to come. Start and
// length are locked while the timer is set, so the fields agree with what the session will do.
void Housou::ShowTimer() {
  const bool armed = recording_->Armed();
  cmdTimer->setText(armed ? QStringLiteral("予約の取消") : QStringLiteral("予約"));
  tmeStart->setEnabled(!armed);
  spnMinutes->setEnabled(!armed);
  if (!armed) {
    lblTimer->setText(QStringLiteral("予約はありません。"));
  } else if (recording_->TimerRunning()) {
    lblTimer->setText(
        QStringLiteral("予約の録音中です（%1 まで）。").arg(recording_->TimerEnd().toString(QStringLiteral("HH:mm"))));
  } else {
    // The minutes are worked out from the session's own times: 16:00 to 16:21 is 1260 seconds, and
    // 1260 / 60 gives 21.
    lblTimer->setText(QStringLiteral("%1 から %2 分録音します。")
                          .arg(recording_->TimerStart().toString(QStringLiteral("M月d日 HH:mm")))
                          .arg(recording_->TimerStart().secsTo(recording_->TimerEnd()) / 60));
  }
}

void Housou::Tick() {
  const float level = recording_->Tick();
  // Adding 0.5 rounds to the nearest percent: a level of 0.456 gives 46.1 and shows as 46.
  barLevel->setValue(static_cast<int>(level * 100 + 0.5f));
  // Left alone when nothing is being recorded, so the length of the last recording stays on show.
  if (recording_->Recording()) lblElapsed->setText(Q(ClockText(recording_->ElapsedMs())));
}

void Housou::cmdOpen_Click() {
  FileRequest request;
  request.title = "録音を開く";
  request.pattern = "*.ogg;*.wav;*.mp3;*.opus;*.oga";
  request.back_colour = Rgb(192, 192, 255);
  const FileChoice choice = ui_.ChooseFile(request);
  if (!choice.Cancelled()) Open(QString::fromStdString(choice.FileMei));
}

bool Housou::Open(const QString& path) { return playback_->Open(path); }

void Housou::PlayPause() { playback_->PlayPause(); }
void Housou::Back() { playback_->Back(); }
void Housou::Forward() { playback_->Forward(); }
void Housou::SeekTo(qint64 ms) { playback_->SeekTo(ms); }

// Works through the box, whose handler sets the rate, so box and player agree. A rate that is not
// in kSpeeds changes nothing.
void Housou::SetSpeed(double rate) {
  for (int i = 0; i < static_cast<int>(std::size(kSpeeds)); ++i)
    if (kSpeeds[i] == rate) cmbSpeed->setCurrentIndex(i);
}

void Housou::Mark() {
  // While recording, the mark is on the recording: the listener marks the
  // parts as the broadcast reads them.
  if (recording_->Recording())
    MarkRecording();
  else
    playback_->Mark();
}

void Housou::MarkRecording() {
  // The time is taken first, so that writing the file or showing a message does not move the mark.
  const qint64 at = recording_->ElapsedMs();
  const Section s = MarkNextSection(recording_marks_, at);
  // The whole list is written at every mark, so the file is complete up to the latest one. If a
  // save fails, the mark is still in recording_marks_ and goes out with the next.
  if (const auto path = MarksPathFor(recording_->Path().toStdString())) {
    if (const auto error = SaveAtomically(*path, WriteMarks(recording_marks_)))
      Tell(QStringLiteral("区切りを%1に保存できません。\n%2").arg(Q(Quoted(*path)), Q(error->message)));
  }
  SetStatus(QStringLiteral("%1：%2 から").arg(Q(SectionName(s)), Q(ClockText(at))));
}

QString Housou::SectionText() const { return lblSection->text(); }

// Brings slider, times and section name to the given position. It is also called when the marks or
// the duration change, since both are part of what is shown.
void Housou::ShowPosition(qint64 ms) {
  // While the user holds the slider, playback must not pull it away.
  if (!sldPosition->isSliderDown()) sldPosition->setValue(static_cast<int>(ms));
  lblPosition->setText(QStringLiteral("%1 / %2").arg(Q(ClockText(ms)), Q(ClockText(playback_->Duration()))));
  // Before the first mark there is no section, and the label says so.
  const auto section = SectionAt(playback_->Marks(), ms);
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
  // A recording goes on while the window is away; the listener closing it
  // may think it stops.
  event->ignore();
  // Hidden and not closed: the window, its sessions and the broadcast keys stay as they are, and
  // showing it again continues from there.
  hide();
  if (recording_->Recording())
    ui_.Message(QStringLiteral("録音は続いています。止めるには、この窓をもう一度開いて「停止」を押してください。")
                    .toStdString(),
                kTitle);
}

}  // namespace soraz
