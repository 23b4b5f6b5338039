// The broadcast window against a sound server of the test's own: recording
// the null sink's monitor while a tone plays into it, the timer recording by
// an injected clock, playback of generated WAV files, the keys that work from
// the entry windows, the marks, and every fault the listener can meet.
#include "audio/HOUSOU.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMediaPlayer>
#include <QProgressBar>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest/QTest>
#include <csignal>

#include "entry/TENKI.h"
#include "store/file_io.h"
#include "support/entry_driver.h"
#include "support/pulse_server.h"
#include "support/scripted_ui.h"

namespace soraz {
namespace {

const QDateTime k1600(QDate(2026, 12, 20), QTime(16, 0));

class HousouTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    ASSERT_TRUE(server_.Start()) << server_.log.toStdString();
  }

  // The window on the null sink's monitor, saving into the test's folder.
  std::unique_ptr<Housou> MakeWindow() {
    auto w = std::make_unique<Housou>(ui_, nullptr,
                                      HousouHooks{[this] { return now_; }, [this](const QString&) { return free_; }});
    auto* devices = w->findChild<QComboBox*>("cmbDevice");
    const int monitor = devices->findData(QString::fromLatin1(PulseServer::kMonitor));
    EXPECT_GE(monitor, 0) << "the monitor is offered";
    devices->setCurrentIndex(monitor);
    w->SetFolder(dir_.path());
    return w;
  }

  QString Path(const QString& name) const { return dir_.filePath(name); }

  // Records the tone for at least `ms` of recorded time.
  // The recording starts once the window's meter hears the tone: a player
  // started on a loaded machine may take a while to reach the sink, and
  // silence at the start would be recorded as part of the tone.
  void RecordTone(Housou& w, qint64 ms) {
    WriteToneWav(Path("tone.wav"), 30, 440, 0.5);
    server_.Play(Path("tone.wav"));
    auto* level = w.findChild<QProgressBar*>("barLevel");
    ASSERT_TRUE(QTest::qWaitFor([&] { return level->value() >= 30; }, 30000)) << level->value();
    ASSERT_TRUE(w.StartRecording()) << w.Status().toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.RecordedMs() >= ms; }, 30000)) << w.RecordedMs();
  }

  static bool WaitFinished(Housou& w) {
    return QTest::qWaitFor([&] { return !w.Recording(); }, 30000);
  }

  std::vector<Asked> Messages() const { return ui_.Messages(); }

  QTemporaryDir dir_;
  PulseServer server_;
  ScriptedUi ui_;
  QDateTime now_ = k1600;
  qint64 free_ = qint64(1) << 40;
};

TEST_F(HousouTest, RecordsTheMonitorWhileATonePlaysAndKeepsTheFileOnStop) {
  auto w = MakeWindow();
  int loudest = 0;
  auto* level = w->findChild<QProgressBar*>("barLevel");
  QObject::connect(level, &QProgressBar::valueChanged, [&](int v) { loudest = std::max(loudest, v); });
  RecordTone(*w, 1500);
  EXPECT_EQ(w->RecordingPath(), Path("20261220-1600.ogg"));
  // The stations begin while the broadcast is being recorded.
  w->Mark();
  w->StopRecording();
  ASSERT_TRUE(WaitFinished(*w));
  EXPECT_TRUE(Messages().empty());
  // The tone peaks at half of full scale.
  EXPECT_GE(loudest, 30);
  EXPECT_LE(loudest, 70);
  ASSERT_TRUE(QFile::exists(Path("20261220-1600.ogg"))) << QDir(dir_.path()).entryList().join(' ').toStdString();
  const Decoded d = DecodeFile(Path("20261220-1600.ogg"));
  ASSERT_TRUE(d.error.isEmpty()) << d.error.toStdString();
  EXPECT_GE(d.ms, 1200);
  // A sine of amplitude 0.5 has an RMS of 0.35; silence has none.
  EXPECT_GT(d.rms, 0.2);
  // The finished recording is ready to be played, with its mark.
  EXPECT_EQ(w->LoadedPath(), Path("20261220-1600.ogg"));
  ASSERT_EQ(w->Marks().size(), 1u);
  EXPECT_EQ(w->Marks()[0].section, Section::Stations);
  EXPECT_GE(w->Marks()[0].position_ms, 1500);
}

TEST_F(HousouTest, TheProgramEndingWhileRecordingKeepsTheRecording) {
  auto w = MakeWindow();
  RecordTone(*w, 1200);
  w.reset();
  const Decoded d = DecodeFile(Path("20261220-1600.ogg"));
  ASSERT_TRUE(d.error.isEmpty()) << d.error.toStdString() << " "
                                 << QDir(dir_.path()).entryList().join(' ').toStdString();
  EXPECT_GE(d.ms, 800);
  EXPECT_GT(d.rms, 0.2);
}

TEST_F(HousouTest, TimerRecordingStartsAndEndsByTheClock) {
  auto w = MakeWindow();
  w->findChild<QSpinBox*>("spnNagasa")->setValue(1);
  now_ = k1600.addSecs(-90);
  ASSERT_TRUE(w->ArmTimer());
  EXPECT_EQ(w->TimerStart(), k1600);
  EXPECT_EQ(w->findChild<QLabel*>("lblYoyaku")->text().toStdString(), "12月20日 16:00 から 1 分録音します。");
  now_ = k1600.addSecs(-1);
  w->Tick();
  EXPECT_FALSE(w->Recording());
  now_ = k1600;
  w->Tick();
  ASSERT_TRUE(w->Recording());
  EXPECT_EQ(w->RecordingPath(), Path("20261220-1600.ogg"));
  EXPECT_TRUE(QTest::qWaitFor([&] { return w->RecordedMs() > 300; }, 30000));
  now_ = k1600.addSecs(59);
  w->Tick();
  EXPECT_TRUE(w->Recording());
  now_ = k1600.addSecs(60);
  w->Tick();
  ASSERT_TRUE(WaitFinished(*w));
  EXPECT_FALSE(w->TimerArmed());
  EXPECT_TRUE(QFile::exists(Path("20261220-1600.ogg")));
  EXPECT_TRUE(Messages().empty());
}

TEST_F(HousouTest, TimerThatCannotStartSaysWhyAtOnce) {
  auto w = MakeWindow();
  // A folder that cannot be written is refused when the timer is set.
  w->SetFolder(Path("tone.wav/sub"));
  EXPECT_FALSE(w->ArmTimer());
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_NE(Messages()[0].text.find("tone.wav/sub"), std::string::npos) << Messages()[0].text;

  // The input goes before the start: the start says so the moment it comes.
  w->SetFolder(dir_.path());
  now_ = k1600.addSecs(-60);
  ASSERT_TRUE(w->ArmTimer());
  ASSERT_TRUE(server_.RemoveSink());
  now_ = k1600;
  w->Tick();
  EXPECT_FALSE(w->Recording());
  EXPECT_FALSE(w->TimerArmed());
  ASSERT_EQ(Messages().size(), 2u);
  EXPECT_NE(Messages()[1].text.find("入力"), std::string::npos) << Messages()[1].text;
  EXPECT_TRUE(QDir(dir_.path()).entryList({"*.ogg*"}).isEmpty());
}

// A 20-second tone to play.
class PlaybackTest : public HousouTest {
 protected:
  void SetUp() override {
    HousouTest::SetUp();
    WriteToneWav(Path("bulletin.wav"), 20, 300, 0.3, 8000);
    window_ = MakeWindow();
    ASSERT_TRUE(window_->Open(Path("bulletin.wav")));
    player_ = window_->player();
    ASSERT_TRUE(QTest::qWaitFor([&] { return player_->duration() > 0; }, 30000));
  }

  // Waits until the player reports a position within 300 ms after `ms`.
  bool Reaches(qint64 ms) {
    return QTest::qWaitFor([&] { return player_->position() >= ms && player_->position() < ms + 300; }, 30000);
  }

  std::unique_ptr<Housou> window_;
  QMediaPlayer* player_ = nullptr;
};

TEST_F(PlaybackTest, PausesStepsFiveSecondsAndChangesSpeed) {
  EXPECT_NEAR(player_->duration(), 20000, 100);
  window_->PlayPause();
  ASSERT_TRUE(QTest::qWaitFor([&] { return player_->playbackState() == QMediaPlayer::PlayingState; }, 30000));
  window_->PlayPause();
  ASSERT_TRUE(QTest::qWaitFor([&] { return player_->playbackState() == QMediaPlayer::PausedState; }, 30000));
  const qint64 paused_at = player_->position();

  struct Step {
    void (Housou::*step)();
    qint64 to;  // from the paused position
  } steps[] = {{&Housou::Forward, 5000}, {&Housou::Forward, 10000}, {&Housou::Back, 5000}, {&Housou::Back, 0}};
  for (const Step& s : steps) {
    (window_.get()->*s.step)();
    EXPECT_TRUE(Reaches(paused_at + s.to)) << s.to << " at " << player_->position();
  }
  // Back from near the start stops at the start, forward near the end at the end.
  window_->Back();
  EXPECT_TRUE(Reaches(0)) << player_->position();
  player_->setPosition(18000);
  ASSERT_TRUE(Reaches(18000));
  window_->Forward();
  EXPECT_TRUE(QTest::qWaitFor([&] { return player_->position() >= 19700; }, 30000)) << player_->position();

  for (double rate : {0.75, 1.25, 1.0}) {
    window_->SetSpeed(rate);
    EXPECT_DOUBLE_EQ(player_->playbackRate(), rate);
  }
  EXPECT_EQ(window_->findChild<QComboBox*>("cmbSpeed")->currentIndex(), 1);
}

TEST_F(PlaybackTest, KeysWorkWhileAnEntryWindowKeepsFocusAndText) {
  ObservationStore store;
  store.Initialise();
  Tenki1 tenki(store, ui_);
  tenki.Load();
  ShowActive(&tenki);
  FocusOn(&tenki, "Kiatu");
  Type("1012");
  const QString focused = Focused(&tenki);
  auto* box = qobject_cast<QLineEdit*>(FocusTarget());
  ASSERT_NE(box, nullptr);

  Key(Qt::Key_F5);
  EXPECT_TRUE(QTest::qWaitFor([&] { return player_->playbackState() == QMediaPlayer::PlayingState; }, 30000));
  Key(Qt::Key_F5);
  EXPECT_TRUE(QTest::qWaitFor([&] { return player_->playbackState() == QMediaPlayer::PausedState; }, 30000));
  const qint64 at = player_->position();
  Key(Qt::Key_F7);
  EXPECT_TRUE(Reaches(at + 5000)) << player_->position();
  Key(Qt::Key_F7);
  Key(Qt::Key_F6);
  EXPECT_TRUE(Reaches(at + 5000)) << player_->position();
  Key(Qt::Key_F8);
  ASSERT_EQ(window_->Marks().size(), 1u);
  EXPECT_EQ(window_->Marks()[0].section, Section::Stations);

  EXPECT_EQ(QApplication::activeWindow(), &tenki);
  EXPECT_EQ(Focused(&tenki), focused);
  EXPECT_EQ(FocusTarget(), box);
  EXPECT_EQ(box->text(), "1012");
  EXPECT_TRUE(Messages().empty());
}

TEST_F(PlaybackTest, MarksAreSavedBesideTheRecordingAndComeBack) {
  struct Press {
    qint64 at;
    const char* shown;  // the part shown at the mark
  } presses[] = {{2000, "各地の天気"}, {9000, "船舶の報告"}, {15000, "漁業気象"}};
  for (const Press& p : presses) {
    player_->setPosition(p.at);
    ASSERT_TRUE(Reaches(p.at));
    window_->Mark();
    EXPECT_NE(window_->SectionText().toStdString().find(p.shown), std::string::npos)
        << window_->SectionText().toStdString();
  }
  const auto saved = ReadWholeFile(Path("bulletin.marks.txt").toStdString());
  ASSERT_TRUE(std::holds_alternative<std::string>(saved));
  const SectionMarks marks = window_->Marks();
  ASSERT_EQ(marks.size(), 3u);

  window_.reset();
  auto again = MakeWindow();
  ASSERT_TRUE(again->Open(Path("bulletin.wav")));
  EXPECT_EQ(again->Marks(), marks);
  ASSERT_TRUE(QTest::qWaitFor([&] { return again->player()->duration() > 0; }, 30000));
  again->player()->setPosition(10000);
  EXPECT_TRUE(QTest::qWaitFor([&] { return again->SectionText().contains("船舶の報告"); }, 30000))
      << again->SectionText().toStdString();
  EXPECT_TRUE(Messages().empty());
}

TEST_F(HousouTest, WithoutASoundServerTheWindowSaysThereIsNoInput) {
  qputenv("PULSE_SERVER", "unix:/nonexistent/soraz-no-server");
  Housou w(ui_, nullptr, HousouHooks{[this] { return now_; }, [this](const QString&) { return free_; }});
  EXPECT_NE(w.Status().toStdString().find("入力がありません"), std::string::npos) << w.Status().toStdString();
  w.SetFolder(dir_.path());
  EXPECT_FALSE(w.StartRecording());
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_TRUE(QDir(dir_.path()).entryList(QDir::Files).isEmpty());
}

TEST_F(HousouTest, AnInputThatGoesWhileRecordingLeavesAPlayableFile) {
  auto w = MakeWindow();
  RecordTone(*w, 1200);
  ASSERT_TRUE(server_.RemoveSink());
  ASSERT_TRUE(WaitFinished(*w));
  EXPECT_NE(w->Status().toStdString().find("入力がなくなった"), std::string::npos) << w->Status().toStdString();
  EXPECT_NE(w->Status().toStdString().find("20261220-1600.ogg"), std::string::npos) << w->Status().toStdString();
  const Decoded d = DecodeFile(Path("20261220-1600.ogg"));
  ASSERT_TRUE(d.error.isEmpty()) << d.error.toStdString();
  EXPECT_GE(d.ms, 800);
  EXPECT_GT(d.rms, 0.2);
}

TEST_F(HousouTest, AFullDiskStopsTheRecordingAndKeepsWhatWasRecorded) {
  auto w = MakeWindow();
  RecordTone(*w, 1200);
  free_ = 1000;
  ASSERT_TRUE(WaitFinished(*w));
  EXPECT_NE(w->Status().toStdString().find("ディスクの空き"), std::string::npos) << w->Status().toStdString();
  const Decoded d = DecodeFile(Path("20261220-1600.ogg"));
  ASSERT_TRUE(d.error.isEmpty()) << d.error.toStdString();
  EXPECT_GE(d.ms, 800);
  // With the disk still full, a new recording is refused at once.
  EXPECT_FALSE(w->StartRecording());
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_NE(Messages()[0].text.find("空き"), std::string::npos) << Messages()[0].text;
}

TEST_F(HousouTest, AFolderThatCannotBeWrittenIsRefused) {
  auto w = MakeWindow();
  QFile file(Path("plain"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  // Not folders at all, and one that no one (root neither) may write.
  for (const QString& folder : {Path("missing"), Path("plain"), Path("plain/sub"), QStringLiteral("/proc/self")}) {
    w->SetFolder(folder);
    ui_.asked.clear();
    EXPECT_FALSE(w->StartRecording()) << folder.toStdString();
    EXPECT_FALSE(w->Recording());
    ASSERT_EQ(Messages().size(), 1u) << folder.toStdString();
    EXPECT_NE(Messages()[0].text.find(folder.toStdString()), std::string::npos) << Messages()[0].text;
  }
  EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files), QStringList{"plain"});
}

TEST_F(HousouTest, AFileThatIsNotAudioIsRefusedAndAGoodOneStillPlays) {
  auto w = MakeWindow();
  QFile text(Path("notes.ogg"));
  ASSERT_TRUE(text.open(QIODevice::WriteOnly));
  text.write("16:00 気象通報\n");
  text.close();
  ASSERT_TRUE(w->Open(Path("notes.ogg")));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !Messages().empty(); }, 30000));
  EXPECT_NE(Messages()[0].text.find("notes.ogg"), std::string::npos) << Messages()[0].text;
  EXPECT_TRUE(w->LoadedPath().isEmpty());
  w->PlayPause();  // nothing to play: nothing happens
  EXPECT_NE(w->player()->playbackState(), QMediaPlayer::PlayingState);

  WriteToneWav(Path("good.wav"), 3, 300, 0.3, 8000);
  ASSERT_TRUE(w->Open(Path("good.wav")));
  EXPECT_TRUE(QTest::qWaitFor([&] { return w->player()->duration() > 0; }, 30000));
  EXPECT_EQ(Messages().size(), 1u) << Messages().back().text;
}

TEST_F(HousouTest, AMarksFileThatDoesNotReadIsLeftAsItIs) {
  auto w = MakeWindow();
  WriteToneWav(Path("good.wav"), 3, 300, 0.3, 8000);
  const std::string bad = "100 各地の天気\r\nnot a mark\r\n";
  ASSERT_FALSE(SaveAtomically(Path("good.marks.txt").toStdString(), bad));
  ASSERT_TRUE(w->Open(Path("good.wav")));
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_NE(Messages()[0].text.find("good.marks.txt"), std::string::npos) << Messages()[0].text;
  EXPECT_TRUE(w->Marks().empty());
  EXPECT_EQ(std::get<std::string>(ReadWholeFile(Path("good.marks.txt").toStdString())), bad);
}

}  // namespace
}  // namespace soraz
