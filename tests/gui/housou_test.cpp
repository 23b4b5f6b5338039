// The broadcast window against a sound server of the test's own: recording
// the null sink's monitor while a tone plays into it, the timer recording by
// an injected clock, playback of generated WAV files, the keys that work from
// the entry windows, the marks, and every fault the listener can meet.
#include "audio/HOUSOU.h"

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimeEdit>
#include <QtTest/QTest>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <iostream>

#include "app/TENKU10.h"
#include "entry/TENKI.h"
#include "store/archive.h"
#include "store/broadcast_marks.h"
#include "store/file_io.h"
#include "store/recording_plan.h"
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

TEST_F(HousouTest, TheRecordingJustMadePlaysAtOnce) {
  auto w = MakeWindow();
  RecordTone(*w, 2500);
  // On disk under the name the window shows, from the start: a crash
  // leaves the listener the file they were told of.
  EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files), (QStringList{"20261220-1600.ogg", "tone.wav"}));
  w->StopRecording();
  ASSERT_TRUE(WaitFinished(*w));
  server_.StopPlaying();
  ASSERT_EQ(w->LoadedPath(), Path("20261220-1600.ogg"));
  w->PlayPause();
  ASSERT_TRUE(QTest::qWaitFor([&] { return w->PlaybackPosition() > 300; }, 5000)) << w->PlaybackPosition();
  const PulseServer::Heard heard = server_.Listen(1000);
  EXPECT_GT(heard.rms, 0.15);
  EXPECT_NEAR(heard.hz, 440, 20);
  EXPECT_TRUE(w->Playing());
  EXPECT_TRUE(Messages().empty());
}

TEST_F(HousouTest, TheStartTimeTakesATypedTimeWhole) {
  auto w = MakeWindow();
  ShowActive(w.get());
  auto* start = w->findChild<QTimeEdit*>("tmeStart");
  start->setFocus();
  // Wherever the cursor is, select-all and a typed time replace the time.
  for (auto section : {QDateTimeEdit::HourSection, QDateTimeEdit::MinuteSection}) {
    start->setTime(QTime(16, 0));
    start->setCurrentSection(section);
    QTest::keyClick(start, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(start->findChild<QLineEdit*>()->selectedText(), "16:00");
    QTest::keyClicks(start, "13:57");
    EXPECT_EQ(start->time(), QTime(13, 57)) << start->time().toString().toStdString();
  }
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
  w->findChild<QSpinBox*>("spnMinutes")->setValue(1);
  now_ = k1600.addSecs(-90);
  ASSERT_TRUE(w->ArmTimer());
  EXPECT_EQ(w->TimerStart(), k1600);
  EXPECT_EQ(w->findChild<QLabel*>("lblTimer")->text().toStdString(), "12月20日 16:00 から 1 分録音します。");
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
    ASSERT_TRUE(QTest::qWaitFor([&] { return window_->PlaybackDuration() > 0; }, 30000));
  }

  // Waits until the window reports a position within 300 ms after `ms`.
  bool Reaches(qint64 ms) {
    return QTest::qWaitFor([&] { return window_->PlaybackPosition() >= ms && window_->PlaybackPosition() < ms + 300; },
                           30000);
  }
  bool WaitPlaying(bool playing) {
    return QTest::qWaitFor([&] { return window_->Playing() == playing; }, 30000);
  }

  std::unique_ptr<Housou> window_;
};

TEST_F(PlaybackTest, PausesStepsFiveSecondsAndChangesSpeed) {
  EXPECT_NEAR(window_->PlaybackDuration(), 20000, 100);
  window_->PlayPause();
  ASSERT_TRUE(WaitPlaying(true));
  window_->PlayPause();
  ASSERT_TRUE(WaitPlaying(false));
  const qint64 paused_at = window_->PlaybackPosition();

  struct Step {
    void (Housou::*step)();
    qint64 to;  // from the paused position
  } steps[] = {{&Housou::Forward, 5000}, {&Housou::Forward, 10000}, {&Housou::Back, 5000}, {&Housou::Back, 0}};
  for (const Step& s : steps) {
    (window_.get()->*s.step)();
    EXPECT_TRUE(Reaches(paused_at + s.to)) << s.to << " at " << window_->PlaybackPosition();
  }
  // Back from near the start stops at the start, forward near the end at the end.
  window_->Back();
  EXPECT_TRUE(Reaches(0)) << window_->PlaybackPosition();
  window_->SeekTo(18000);
  ASSERT_TRUE(Reaches(18000));
  window_->Forward();
  EXPECT_TRUE(QTest::qWaitFor([&] { return window_->PlaybackPosition() >= 19700; }, 30000))
      << window_->PlaybackPosition();
  EXPECT_FALSE(window_->Playing());
  EXPECT_TRUE(Messages().empty());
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
  EXPECT_TRUE(WaitPlaying(true));
  Key(Qt::Key_F5);
  EXPECT_TRUE(WaitPlaying(false));
  const qint64 at = window_->PlaybackPosition();
  Key(Qt::Key_F7);
  EXPECT_TRUE(Reaches(at + 5000)) << window_->PlaybackPosition();
  Key(Qt::Key_F7);
  Key(Qt::Key_F6);
  EXPECT_TRUE(Reaches(at + 5000)) << window_->PlaybackPosition();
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
    window_->SeekTo(p.at);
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
  ASSERT_TRUE(QTest::qWaitFor([&] { return again->PlaybackDuration() > 0; }, 30000));
  again->SeekTo(10000);
  EXPECT_TRUE(QTest::qWaitFor([&] { return again->SectionText().contains("船舶の報告"); }, 30000))
      << again->SectionText().toStdString();
  EXPECT_TRUE(Messages().empty());
}

// The mark key in playback sets the start of the part that begins there; a
// part that has its start already (from the recording, say) is moved only
// when the listener says so.
TEST_F(PlaybackTest, MarkingAPartThatHasAMarkAsksFirst) {
  const SectionMarks three = {{2000, Section::Stations}, {9000, Section::Ships}, {15000, Section::Fishery}};
  struct Case {
    SectionMarks before;
    qint64 at;
    bool answer;
    bool asks;
    SectionMarks after;
  } cases[] = {
      // The ships have no mark yet: set at once.
      {{{2000, Section::Stations}}, 5000, false, false, {{2000, Section::Stations}, {5000, Section::Ships}}},
      // Within the fishery part, the last: its mark would move from 15 s.
      {three, 17000, false, true, three},
      {three, 17000, true, true, {{2000, Section::Stations}, {9000, Section::Ships}, {17000, Section::Fishery}}},
      // Early in the stations' part the ships' mark would move forward.
      {three, 5000, true, true, {{2000, Section::Stations}, {5000, Section::Ships}, {15000, Section::Fishery}}},
  };
  for (const Case& c : cases) {
    ASSERT_FALSE(SaveAtomically(Path("bulletin.marks.txt").toStdString(), WriteMarks(c.before)));
    ASSERT_TRUE(window_->Open(Path("bulletin.wav")));
    ASSERT_EQ(window_->Marks(), c.before);
    window_->SeekTo(c.at);
    ASSERT_TRUE(Reaches(c.at));
    ui_.asked.clear();
    ui_.answers = {c.answer};
    window_->Mark();
    EXPECT_EQ(window_->Marks(), c.after) << c.at;
    ASSERT_EQ(ui_.asked.size(), c.asks ? 1u : 0u) << c.at;
    if (c.asks) {
      EXPECT_EQ(ui_.asked[0].kind, Asked::Kind::Question) << ui_.asked[0].text;
    }
    // What the window keeps is what the file beside the recording holds.
    const auto read = ReadMarks(std::get<std::string>(ReadWholeFile(Path("bulletin.marks.txt").toStdString())));
    EXPECT_EQ(std::get<SectionMarks>(read), c.after) << c.at;
  }
}

// A whole broadcast's length of a 440 Hz tone in Ogg Vorbis, as a recording
// of the broadcast is; the tests seek into it rather than play it through,
// and check what reaches the sound server's output.
class LongPlaybackTest : public HousouTest {
 protected:
  void OpenLong(int minutes) {
    const QString path = Path(QStringLiteral("long%1.ogg").arg(minutes));
    ASSERT_TRUE(WriteToneOgg(path, minutes * 60, 440));
    window_ = MakeWindow();
    ASSERT_TRUE(window_->Open(path));
    ASSERT_TRUE(QTest::qWaitFor([&] { return window_->PlaybackDuration() > 0; }, 30000));
    ASSERT_NEAR(window_->PlaybackDuration(), minutes * 60000, 1000);
  }

  void Pause() {
    if (window_->Playing()) window_->PlayPause();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window_->Playing(); }, 30000));
  }

  // While playing: over a few seconds the position advances at `rate`, the
  // window shows it, and the tone comes out at its own pitch.
  void ExpectPlaying(double rate, const std::string& where) {
    ASSERT_TRUE(window_->Playing()) << where;
    QElapsedTimer wall;
    wall.start();
    const qint64 from = window_->PlaybackPosition();
    const PulseServer::Heard heard = server_.Listen(2500);
    const qint64 to = window_->PlaybackPosition();
    const double advanced = double(to - from) / double(wall.elapsed());
    EXPECT_NEAR(advanced, rate, 0.12) << where << ": " << from << " → " << to << " in " << wall.elapsed() << " ms";
    EXPECT_LT(to, window_->PlaybackDuration() - 500) << where;
    EXPECT_GT(heard.rms, 0.15) << where;
    EXPECT_NEAR(heard.hz, 440, 20) << where;
    const QString shown = window_->findChild<QLabel*>("lblPosition")->text().section(' ', 0, 0);
    const qint64 now = window_->PlaybackPosition();
    EXPECT_TRUE(shown == Q(ClockText(now)) || shown == Q(ClockText(now - 400))) << where << ": " << shown.toStdString();
  }

  void ExpectPlaysFrom(qint64 ms, double rate) {
    const std::string where = ClockText(ms) + " at " + std::to_string(rate);
    Pause();
    window_->SetSpeed(rate);
    window_->SeekTo(ms);
    ASSERT_TRUE(QTest::qWaitFor([&] { return std::abs(window_->PlaybackPosition() - ms) < 300; }, 30000))
        << where << ": " << window_->PlaybackPosition();
    window_->PlayPause();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window_->PlaybackPosition() > ms + 300; }, 30000))
        << where << ": " << window_->PlaybackPosition();
    ExpectPlaying(rate, where);
  }

  static QString Q(const std::string& s) { return QString::fromStdString(s); }

  std::unique_ptr<Housou> window_;
};

TEST_F(LongPlaybackTest, EverySpeedOverTheWholeLengthOfTheBroadcast) {
  OpenLong(21);
  for (auto [at, rate] : std::initializer_list<std::pair<qint64, double>>{
           {0, 1.0}, {600000, 0.75}, {1200000, 1.25}, {300000, 1.25}, {1230000, 0.75}, {60000, 1.0}})
    ExpectPlaysFrom(at, rate);
  EXPECT_TRUE(Messages().empty());
}

TEST_F(LongPlaybackTest, EverySpeedNearTheEndOfAnHour) {
  OpenLong(60);
  for (auto [at, rate] : std::initializer_list<std::pair<qint64, double>>{{3480000, 1.25}, {3540000, 0.75}})
    ExpectPlaysFrom(at, rate);
}

TEST_F(LongPlaybackTest, AFileLeftLoadedPlaysFromTheFirstPress) {
  // Left loaded a while before the part the listener wants, as a file is
  // opened before the broadcast or a recording waits at its end: the output
  // holds nothing of the waiting. Silence as long as the wait shows the
  // output was filled meanwhile; the sound itself starts in well under
  // half of it even on a loaded machine.
  constexpr int kLeftMs = 12000;
  OpenLong(2);
  QTest::qWait(kLeftMs);
  QElapsedTimer since_press;
  since_press.start();
  window_->PlayPause();
  ASSERT_TRUE(QTest::qWaitFor([&] { return server_.Listen(300).rms > 0.15; }, 30000));
  const qint64 silent = since_press.elapsed();
  std::cout << "[ measured ] left " << kLeftMs << " ms loaded, heard " << silent << " ms after the press\n";
  EXPECT_LT(silent, kLeftMs / 2) << "silent for " << silent << " ms after the press";
  // Heard from the start of the file, and the position went with it.
  EXPECT_LT(window_->PlaybackPosition(), silent + 1000);
  ExpectPlaying(1.0, "left loaded");
  // A pause as long: on again from where it stood, not ahead by the wait.
  Pause();
  const qint64 paused = window_->PlaybackPosition();
  QTest::qWait(kLeftMs);
  since_press.restart();
  window_->PlayPause();
  ASSERT_TRUE(QTest::qWaitFor([&] { return server_.Listen(300).rms > 0.15; }, 30000));
  EXPECT_LT(since_press.elapsed(), kLeftMs / 2) << "silent after the pause";
  EXPECT_LT(window_->PlaybackPosition(), paused + since_press.elapsed() + 1000);
  ExpectPlaying(1.0, "paused as long");
  EXPECT_TRUE(Messages().empty());
}

TEST_F(LongPlaybackTest, TheNextFileStartsAtNormalSpeed) {
  OpenLong(2);
  window_->SetSpeed(0.75);
  window_->PlayPause();
  ASSERT_TRUE(QTest::qWaitFor([&] { return window_->PlaybackPosition() > 300; }, 30000));
  ExpectPlaying(0.75, "the first file slowed");
  // Another file: its own speed, shown.
  const QString next = Path(QStringLiteral("next.ogg"));
  ASSERT_TRUE(WriteToneOgg(next, 120, 440));
  ASSERT_TRUE(window_->Open(next));
  ASSERT_TRUE(QTest::qWaitFor([&] { return window_->PlaybackDuration() > 0; }, 30000));
  EXPECT_EQ(window_->findChild<QComboBox*>("cmbSpeed")->currentText(), QStringLiteral("速さ 1.0"));
  window_->PlayPause();
  ASSERT_TRUE(QTest::qWaitFor([&] { return window_->PlaybackPosition() > 300; }, 30000));
  ExpectPlaying(1.0, "the next file");
}

TEST_F(LongPlaybackTest, StepsInAnyRhythmLeaveItPlayingWhereTheyPointed) {
  OpenLong(21);
  window_->PlayPause();
  ASSERT_TRUE(QTest::qWaitFor([&] { return window_->PlaybackPosition() > 200; }, 30000));
  QElapsedTimer wall;
  wall.start();
  // The keys as a listener gives them: back and forth with each step heard
  // for a moment, a burst forward, a quick rhythm, a slow one, then a few
  // back.
  struct Run {
    Qt::Key key;
    int presses;
    int gap_ms;
    bool hear_each = false;  // waits until the sound goes on from each step
  };
  std::vector<Run> runs;
  for (int i = 0; i < 10; ++i) {
    runs.push_back({Qt::Key_F7, 2, 150, true});
    runs.push_back({Qt::Key_F6, 1, 150, true});
  }
  runs.insert(runs.end(), {{Qt::Key_F7, 130, 0}, {Qt::Key_F7, 40, 30}, {Qt::Key_F7, 10, 200}, {Qt::Key_F6, 10, 0}});
  for (const Run& r : runs)
    for (int i = 0; i < r.presses; ++i) {
      const qint64 pointed = window_->PlaybackPosition() + (r.key == Qt::Key_F7 ? 5000 : -5000);
      QTest::keyClick(window_.get(), r.key);
      if (r.hear_each) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return window_->PlaybackPosition() > pointed + 20; }, 5000))
            << "step " << i << " to " << pointed << " stays at " << window_->PlaybackPosition();
      }
      if (r.gap_ms) QTest::qWait(r.gap_ms);
    }
  constexpr qint64 kPointed = (200 - 20) * 5000;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        const qint64 p = window_->PlaybackPosition();
        return p >= kPointed && p <= kPointed + wall.elapsed() + 500;
      },
      5000))
      << window_->PlaybackPosition() << " after " << wall.elapsed() << " ms";
  ExpectPlaying(1.0, "after the steps");
  QTest::keyClick(window_.get(), Qt::Key_F5);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !window_->Playing(); }, 30000));
  const qint64 paused = window_->PlaybackPosition();
  QTest::qWait(500);
  EXPECT_NEAR(window_->PlaybackPosition(), paused, 100);
  // Silent at the monitor; on a loaded machine the sound server may still be
  // playing out what it had taken before the pause.
  EXPECT_TRUE(QTest::qWaitFor([&] { return server_.Listen(500).rms < 0.01; }, 5000));
  QTest::keyClick(window_.get(), Qt::Key_F5);
  ASSERT_TRUE(QTest::qWaitFor([&] { return window_->PlaybackPosition() > paused + 300; }, 30000));
  ExpectPlaying(1.0, "paused and played again");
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
  const std::string status = w->Status().toStdString();
  EXPECT_NE(status.find("入力がなくなりました"), std::string::npos) << status;
  EXPECT_NE(status.find("20261220-1600.ogg"), std::string::npos) << status;
  // The length kept, as the window shows lengths.
  EXPECT_NE(status.find(ClockText(w->RecordedMs())), std::string::npos) << status;
  // Told, not only shown: the listener may have been away.
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages()[0].text, status);
  const Decoded d = DecodeFile(Path("20261220-1600.ogg"));
  ASSERT_TRUE(d.error.isEmpty()) << d.error.toStdString();
  EXPECT_GE(d.ms, 800);
  EXPECT_GT(d.rms, 0.2);
  // And ready to be played as any recording.
  EXPECT_EQ(w->LoadedPath(), Path("20261220-1600.ogg"));
  EXPECT_TRUE(QTest::qWaitFor([&] { return w->PlaybackDuration() >= 800; }, 5000)) << w->PlaybackDuration();
  EXPECT_EQ(Messages().size(), 1u) << Messages().back().text;
}

TEST_F(HousouTest, TheInputChosenStaysChosenWhileItIsAway) {
  auto w = MakeWindow();
  auto* devices = w->findChild<QComboBox*>("cmbDevice");
  ASSERT_EQ(devices->currentData().toString(), QString::fromLatin1(PulseServer::kMonitor));
  // Unplugged: the loudspeakers' monitor stays, and must not take its place.
  ASSERT_TRUE(server_.RemoveSink());
  w->RefreshDevices();
  EXPECT_EQ(devices->currentData().toString(), QString::fromLatin1(PulseServer::kMonitor));
  EXPECT_TRUE(devices->currentText().endsWith(QStringLiteral("（見つかりません）")))
      << devices->currentText().toStdString();
  EXPECT_NE(devices->findData(QStringLiteral("soraz_other.monitor")), devices->currentIndex());
  // 録音 says why it cannot, and records nothing else.
  EXPECT_FALSE(w->StartRecording());
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_NE(Messages()[0].text.find("見つかりません"), std::string::npos) << Messages()[0].text;
  EXPECT_TRUE(QDir(dir_.path()).entryList(QDir::Files).isEmpty());
  EXPECT_EQ(devices->currentData().toString(), QString::fromLatin1(PulseServer::kMonitor));
}

TEST_F(HousouTest, ClosingTheWindowWhileRecordingSaysTheRecordingGoesOn) {
  auto w = MakeWindow();
  w->show();
  w->close();
  EXPECT_TRUE(Messages().empty()) << "nothing to say without a recording";
  w->show();
  RecordTone(*w, 500);
  w->close();
  EXPECT_FALSE(w->isVisible());
  EXPECT_TRUE(w->Recording());
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_NE(Messages()[0].text.find("録音は続いています"), std::string::npos) << Messages()[0].text;
  w->StopRecording();
  ASSERT_TRUE(WaitFinished(*w));
}

TEST_F(HousouTest, AFileThatCannotPlayWithoutTheSoundServerBlamesTheServerNotTheFile) {
  WriteToneWav(Path("good.wav"), 3, 440, 0.5);
  auto w = MakeWindow();
  const QByteArray server = qgetenv("PULSE_SERVER");
  qputenv("PULSE_SERVER", "unix:/nonexistent/soraz-no-server");
  w->Open(Path("good.wav"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !Messages().empty(); }, 30000));
  const std::string said = Messages()[0].text;
  EXPECT_NE(said.find("音を出せない"), std::string::npos) << said;
  EXPECT_EQ(said.find("音のファイルではない"), std::string::npos) << said;
  // The server back, the same file plays.
  qputenv("PULSE_SERVER", server);
  ASSERT_TRUE(w->Open(Path("good.wav")));
  EXPECT_TRUE(QTest::qWaitFor([&] { return w->PlaybackDuration() > 0; }, 30000));
  w->PlayPause();
  EXPECT_TRUE(QTest::qWaitFor([&] { return w->PlaybackPosition() > 300; }, 30000)) << w->PlaybackPosition();
  EXPECT_EQ(Messages().size(), 1u) << Messages().back().text;
}

TEST_F(HousouTest, AFullDiskStopsTheRecordingAndKeepsWhatWasRecorded) {
  auto w = MakeWindow();
  RecordTone(*w, 1200);
  free_ = 1000;
  ASSERT_TRUE(WaitFinished(*w));
  EXPECT_NE(w->Status().toStdString().find("ディスクの空き"), std::string::npos) << w->Status().toStdString();
  // Told in a box, not only shown: the broadcast goes on unrecorded.
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages()[0].text, w->Status().toStdString());
  const Decoded d = DecodeFile(Path("20261220-1600.ogg"));
  ASSERT_TRUE(d.error.isEmpty()) << d.error.toStdString();
  EXPECT_GE(d.ms, 800);
  // With the disk still full, a new recording is refused at once.
  EXPECT_FALSE(w->StartRecording());
  ASSERT_EQ(Messages().size(), 2u);
  EXPECT_NE(Messages()[1].text.find("空き"), std::string::npos) << Messages()[1].text;
}

// A disk of the test's own: a tmpfs of `size_kb` mounted on `path` with all
// but `free_kb` of it taken by a file, so a recording fills it in seconds.
// Unmounted with the guard, however the test ends.
class SmallDisk {
 public:
  // Empty when mounted, else why not.
  QString Mount(const QString& path, int size_kb, int free_kb) {
    if (::geteuid() != 0) return QStringLiteral("only root mounts a disk of the test's own");
    if (!QDir().mkpath(path)) return QStringLiteral("no folder ") + path;
    const QByteArray where = path.toLocal8Bit();
    const QByteArray options = QStringLiteral("size=%1k,mode=0700").arg(size_kb).toLatin1();
    if (::mount("soraz-test", where.constData(), "tmpfs", MS_NOSUID | MS_NODEV, options.constData()) != 0)
      return QStringLiteral("a tmpfs cannot be mounted here: ") + QString::fromLocal8Bit(std::strerror(errno));
    path_ = where;
    QFile filler(path + QStringLiteral("/filler"));
    if (!filler.open(QIODevice::WriteOnly) || filler.write(QByteArray((size_kb - free_kb) * 1024, 'x')) < 0)
      return QStringLiteral("the filler was not written");
    filler.close();
    return QString();
  }
  qint64 FreeBytes() const {
    struct statvfs s {};
    return ::statvfs(path_.constData(), &s) == 0 ? qint64(s.f_bavail) * qint64(s.f_frsize) : -1;
  }
  ~SmallDisk() {
    if (!path_.isEmpty()) ::umount2(path_.constData(), MNT_DETACH);
  }

 private:
  QByteArray path_;
};

// The flags of the file's last page: 4 says the stream ends there.
int LastPageFlags(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return -1;
  const QByteArray bytes = f.readAll();
  const qsizetype at = bytes.lastIndexOf("OggS");
  return at >= 0 && at + 5 < bytes.size() ? uint8_t(bytes[at + 5]) : -1;
}

// What the window says of a recording that stopped by itself, as box and
// status line alike, checked against the file as it plays.
void ExpectToldTheKeptLength(Housou& w, const std::vector<Asked>& told, const Decoded& played) {
  const std::string status = w.Status().toStdString();
  ASSERT_EQ(told.size(), 1u) << status;
  EXPECT_EQ(told[0].text, status);
  // The recorded time is what the file plays, not what reached the encoder.
  EXPECT_NEAR(w.RecordedMs(), played.ms, 100) << status;
  EXPECT_NE(status.find(ClockText(w.RecordedMs())), std::string::npos) << status;
}

TEST_F(HousouTest, AFullDiskKeepsEverySecondWrittenInAFileThatPlaysToItsEnd) {
  constexpr int kFreeKb = 16;
  SmallDisk disk;
  if (const QString why = disk.Mount(Path("small"), 64, kFreeKb); !why.isEmpty()) GTEST_SKIP() << why.toStdString();
  const qint64 free = disk.FreeBytes();
  ASSERT_GT(free, 8 * 1024);
  auto w = MakeWindow();
  // The window's own look at the free space passes: the disk fills between
  // two looks, or another program fills it.
  w->SetFolder(Path("small"));
  WriteToneWav(Path("tone.wav"), 120, 440, 0.5);
  server_.Play(Path("tone.wav"));
  auto* level = w->findChild<QProgressBar*>("barLevel");
  ASSERT_TRUE(QTest::qWaitFor([&] { return level->value() >= 30; }, 30000)) << level->value();
  ASSERT_TRUE(w->StartRecording()) << w->Status().toStdString();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !w->Recording(); }, 120000)) << w->RecordedMs();
  const QString file = Path("small/20261220-1600.ogg");
  const std::string status = w->Status().toStdString();
  EXPECT_NE(status.find("ディスクの空きがなくなった"), std::string::npos) << status;
  EXPECT_NE(status.find(file.toStdString()), std::string::npos) << status;
  const Decoded d = DecodeFile(file);
  ASSERT_TRUE(d.error.isEmpty()) << d.error.toStdString();
  std::cout << "[ measured ] " << free << " bytes free, " << QFileInfo(file).size() << " kept, " << d.ms
            << " ms of sound; the window says " << w->RecordedMs() << " ms: " << status << "\n";
  EXPECT_GT(d.rms, 0.2);
  ExpectToldTheKeptLength(*w, Messages(), d);
  // Closed with its last page, and all of it kept but the page being written.
  EXPECT_EQ(LastPageFlags(file) & 4, 4);
  EXPECT_GE(QFileInfo(file).size(), free - 4096);
  EXPECT_EQ(w->LoadedPath(), file);
}

TEST_F(HousouTest, ADiskFullFromTheFirstPageKeepsNoFileAndSaysSo) {
  SmallDisk disk;
  if (const QString why = disk.Mount(Path("small"), 64, 0); !why.isEmpty()) GTEST_SKIP() << why.toStdString();
  ASSERT_EQ(disk.FreeBytes(), 0);
  auto w = MakeWindow();
  w->SetFolder(Path("small"));
  RecordTone(*w, 0);
  ASSERT_TRUE(WaitFinished(*w));
  const std::string status = w->Status().toStdString();
  EXPECT_EQ(status, "ディスクの空きがなくなったので録音を止めました。音は何も残せませんでした。");
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages()[0].text, status);
  EXPECT_EQ(QDir(Path("small")).entryList(QDir::Files), QStringList{"filler"});
  EXPECT_TRUE(w->LoadedPath().isEmpty());
}

// A write the system refuses for another reason: here a file beyond the size
// this process may write (the limit a FAT disk puts at 4 GB).
TEST_F(HousouTest, AWriteRefusedStopsTheRecordingAndSaysWhyAndWhatIsKept) {
  constexpr rlim_t kLimit = 12 * 1024;
  auto w = MakeWindow();
  WriteToneWav(Path("tone.wav"), 120, 440, 0.5);
  server_.Play(Path("tone.wav"));
  auto* level = w->findChild<QProgressBar*>("barLevel");
  ASSERT_TRUE(QTest::qWaitFor([&] { return level->value() >= 30; }, 30000)) << level->value();
  struct Limit {
    rlimit before{};
    void (*signal_before)(int) = nullptr;
    Limit() {
      ::getrlimit(RLIMIT_FSIZE, &before);
      signal_before = std::signal(SIGXFSZ, SIG_IGN);
      rlimit low = before;
      low.rlim_cur = kLimit;
      ::setrlimit(RLIMIT_FSIZE, &low);
    }
    ~Limit() {
      ::setrlimit(RLIMIT_FSIZE, &before);
      std::signal(SIGXFSZ, signal_before);
    }
  };
  {
    Limit limit;
    ASSERT_TRUE(w->StartRecording()) << w->Status().toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w->Recording(); }, 120000)) << w->RecordedMs();
  }
  const QString file = Path("20261220-1600.ogg");
  const std::string status = w->Status().toStdString();
  std::cout << "[ told ] " << status << "\n";
  EXPECT_NE(status.find("書きこめなくなった"), std::string::npos) << status;
  EXPECT_NE(status.find("大きさ"), std::string::npos) << status;
  EXPECT_EQ(status.find("空き"), std::string::npos) << status;
  const Decoded d = DecodeFile(file);
  ASSERT_TRUE(d.error.isEmpty()) << d.error.toStdString();
  ExpectToldTheKeptLength(*w, Messages(), d);
  EXPECT_EQ(LastPageFlags(file) & 4, 4);
  EXPECT_GE(QFileInfo(file).size(), qint64(kLimit) - 4096);
}

TEST_F(HousouTest, AFolderRemovedWhileRecordingIsToldAtOnceAndNothingClaimedKept) {
  const QString folder = Path("evening");
  ASSERT_TRUE(QDir().mkpath(folder));
  auto w = MakeWindow();
  w->SetFolder(folder);
  RecordTone(*w, 1200);
  ASSERT_TRUE(QDir(folder).removeRecursively());
  ASSERT_TRUE(WaitFinished(*w));
  const std::string status = w->Status().toStdString();
  EXPECT_NE(status.find("20261220-1600.ogg"), std::string::npos) << status;
  EXPECT_NE(status.find("なくなりました"), std::string::npos) << status;
  for (const char* claim : {"残してあります", "保存しました", "始められません"})
    EXPECT_EQ(status.find(claim), std::string::npos) << status;
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages()[0].text, status);
  EXPECT_TRUE(w->LoadedPath().isEmpty());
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
  EXPECT_FALSE(w->Playing());

  WriteToneWav(Path("good.wav"), 3, 300, 0.3, 8000);
  ASSERT_TRUE(w->Open(Path("good.wav")));
  EXPECT_TRUE(QTest::qWaitFor([&] { return w->PlaybackDuration() > 0; }, 30000));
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

// The evening is filed with the recording opened for it and the marks set on
// it, copied beside its entries (the originals stay where they are); the
// evening after, taken down without one, is filed without it.
TEST_F(HousouTest, TheEveningIsFiledWithItsRecordingAndMarks) {
  const std::string archive = dir_.filePath("archive").toStdString();
  WriteToneWav(Path("20261229-1600.wav"), 3, 300, 0.3, 8000);
  const std::string recording = Path("20261229-1600.wav").toStdString();
  const std::string marks = *MarksPathFor(recording);
  ASSERT_FALSE(SaveAtomically(marks, WriteMarks({{200, Section::Stations}, {1500, Section::Ships}})));
  const std::string sound = std::get<std::string>(ReadWholeFile(recording));
  const std::string marked = std::get<std::string>(ReadWholeFile(marks));

  Tenku10 w(ui_);
  w.SetArchiveFolder(archive);
  w.Run("cntHousou");
  ASSERT_TRUE(w.housou());
  ASSERT_TRUE(w.housou()->Open(QString::fromStdString(recording)));
  for (int i = 0; i < 30; ++i) w.model().PutStation(i, {1 + i % 16, 2, 1, 1000 + i % 20, 5}, "row");
  w.tenki()->findChild<QLineEdit*>("kansokubi")->setText("2026年12月29日16時");
  w.Run("cntNew2");
  for (int i = 0; i < 20; ++i) w.model().PutStation(i, {1 + i % 16, 3, 1, 1004 + i % 20, 5}, "row");
  w.tenki()->findChild<QLineEdit*>("kansokubi")->setText("2026年12月30日16時");
  w.Run("cntNew2");
  EXPECT_TRUE(Messages().empty());

  struct Case {
    const char* file;
    std::optional<std::string> bytes;  // nullopt: not there
  } cases[] = {
      {"2026/12-29-16.wav", sound},
      {"2026/12-29-16.marks.txt", marked},
      {"2026/12-29-16.ogg", std::nullopt},
      {"2026/12-30-16.wav", std::nullopt},
      {"2026/12-30-16.marks.txt", std::nullopt},
  };
  for (const Case& c : cases) {
    auto read = ReadWholeFile(archive + "/" + c.file);
    if (c.bytes)
      EXPECT_EQ(std::get_if<std::string>(&read) ? std::get<std::string>(read) : "(none)", *c.bytes) << c.file;
    else
      EXPECT_TRUE(std::holds_alternative<FileError>(read)) << c.file;
  }
  EXPECT_EQ(std::get<std::string>(ReadWholeFile(recording)), sound) << "the original stays";
  EXPECT_EQ(std::get<std::string>(ReadWholeFile(marks)), marked);
  const auto listing = ListArchive(archive);
  ASSERT_EQ(listing.evenings.size(), 2u);
  EXPECT_FALSE(listing.evenings[0].has_recording);
  EXPECT_TRUE(listing.evenings[1].has_recording);
}

}  // namespace
}  // namespace soraz
