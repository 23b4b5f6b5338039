// The broadcast window's figures against a sound server of its own (the
// tests' PulseAudio with a null sink): how soon a step of five seconds
// plays on a 21-minute Ogg file, how soon a recording starts (also right
// after the input list is refreshed), and the share of one core that
// playing and recording take. Run by bench/broadcast_bench.sh.
#include <sys/resource.h>

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QtTest/QTest>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "audio/HOUSOU.h"
#include "support/pulse_server.h"
#include "support/scripted_ui.h"

namespace {

double CpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_utime.tv_sec + u.ru_utime.tv_usec / 1e6 + u.ru_stime.tv_sec + u.ru_stime.tv_usec / 1e6;
}

// The share of one core this process takes over `seconds` of the event
// loop running.
double CpuShare(int seconds) {
  const double from = CpuSeconds();
  QElapsedTimer wall;
  wall.start();
  QTest::qWait(seconds * 1000);
  return (CpuSeconds() - from) / (wall.elapsed() / 1000.0);
}

// Spins the event loop until `done`, for at most `limit_ms`; the time taken.
template <class Done>
qint64 Until(Done done, int limit_ms = 10000) {
  QElapsedTimer t;
  t.start();
  while (!done() && t.elapsed() < limit_ms) QTest::qWait(1);
  return t.elapsed();
}

void Report(const char* what, std::vector<qint64> ms) {
  std::sort(ms.begin(), ms.end());
  std::printf("%-44s median %4lld ms  max %4lld ms  (%zu runs)\n", what, static_cast<long long>(ms[ms.size() / 2]),
              static_cast<long long>(ms.back()), ms.size());
}

}  // namespace

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QTemporaryDir dir;
  soraz::PulseServer server;
  if (!dir.isValid() || !server.Start()) {
    std::fprintf(stderr, "broadcast_measure: no sound server: %s\n", server.log.toLocal8Bit().constData());
    return 1;
  }
  soraz::ScriptedUi ui;
  soraz::Housou w(ui);
  auto* devices = w.findChild<QComboBox*>("cmbDevice");
  devices->setCurrentIndex(devices->findData(QString::fromLatin1(soraz::PulseServer::kMonitor)));
  w.SetFolder(dir.path());

  const QString long_file = dir.filePath("long.ogg");
  if (!soraz::WriteToneOgg(long_file, 21 * 60, 440) || !w.Open(long_file) ||
      Until([&] { return w.PlaybackDuration() > 0; }) >= 10000) {
    std::fprintf(stderr, "broadcast_measure: the 21-minute file does not play\n");
    return 1;
  }

  // A step plays once the position moves on from where it pointed: until
  // then the window shows the target it was asked for.
  w.PlayPause();
  Until([&] { return w.PlaybackPosition() > 500; });
  std::vector<qint64> steps;
  for (int i = 0; i < 30; ++i) {
    const qint64 target = w.PlaybackPosition() + 5000;
    i % 3 == 2 ? w.Back() : w.Forward();
    const qint64 to = i % 3 == 2 ? target - 10000 : target;
    steps.push_back(Until([&] { return w.PlaybackPosition() > to + 20; }, 3000));
    if (steps.back() >= 3000)
      std::printf("step %d to %lld stayed at %lld\n", i, (long long)to, (long long)w.PlaybackPosition());
    QTest::qWait(150);
  }
  Report("step of 5 s, key to sound (21-min Ogg)", steps);

  std::printf("%-44s %5.1f %% of one core\n", "playing at 1.0", 100 * CpuShare(15));
  w.SetSpeed(1.25);
  std::printf("%-44s %5.1f %% of one core\n", "playing at 1.25", 100 * CpuShare(15));
  w.SetSpeed(0.75);
  std::printf("%-44s %5.1f %% of one core\n", "playing at 0.75", 100 * CpuShare(15));
  w.PlayPause();
  QTest::qWait(500);
  std::printf("%-44s %5.1f %% of one core\n", "window open, paused", 100 * CpuShare(5));

  soraz::WriteToneWav(dir.filePath("tone.wav"), 120, 440, 0.5);
  server.Play(dir.filePath("tone.wav"));
  std::vector<qint64> starts, refreshed;
  for (int i = 0; i < 6; ++i) {
    const bool refresh = i % 2 == 1;
    if (refresh) w.RefreshDevices();
    QElapsedTimer t;
    t.start();
    if (!w.StartRecording()) {
      std::fprintf(stderr, "broadcast_measure: recording does not start: %s\n", w.Status().toLocal8Bit().constData());
      return 1;
    }
    Until([&] { return w.RecordedMs() > 0; });
    (refresh ? refreshed : starts).push_back(t.elapsed());
    if (i == 5) break;
    w.StopRecording();
    Until([&] { return !w.Recording(); });
    QTest::qWait(300);
  }
  Report("recording, click to first sound", starts);
  Report("recording right after the list is refreshed", refreshed);
  std::printf("%-44s %5.1f %% of one core\n", "recording", 100 * CpuShare(20));
  w.StopRecording();
  Until([&] { return !w.Recording(); });
  return 0;
}
