// A PulseAudio server of the test's own: started in a fresh folder as the
// test user (root on CI) with one null sink and no sound card, stopped at
// the end. The test process talks to it alone through PULSE_SERVER, so tests
// running side by side never meet.
#pragma once

#include <QString>
#include <QTemporaryDir>
#include <memory>

class QProcess;

namespace soraz {

class PulseServer {
 public:
  // The null sink; its monitor is the input the tests record.
  static constexpr char kSink[] = "soraz_null";
  static constexpr char kMonitor[] = "soraz_null.monitor";

  PulseServer();
  ~PulseServer();

  // False (with the server's words in `log`) when it did not come up.
  bool Start();
  QString log;

  // Plays a sound file into the null sink, in the background.
  void Play(const QString& path);
  // Removes the null sink with its monitor, as unplugging a device does.
  bool RemoveSink();

 private:
  bool Pactl(const QStringList& args);
  QTemporaryDir dir_;
  std::unique_ptr<QProcess> server_;
  std::unique_ptr<QProcess> player_;
  QString socket_;
};

// A mono 16-bit WAV of a sine tone (amplitude 0 gives silence).
void WriteToneWav(const QString& path, int seconds, int frequency, double amplitude, int rate = 16000);

struct Decoded {
  qint64 ms = 0;
  double rms = 0;  // of all samples, full scale 1
  QString error;
};
// Decodes a whole audio file through the toolkit's decoder.
Decoded DecodeFile(const QString& path);

}  // namespace soraz
