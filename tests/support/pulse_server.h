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
  // A second output, which stays when the first is removed, as the
  // loudspeakers do when a recording device is unplugged.
  static constexpr char kOtherSink[] = "soraz_other";

  PulseServer();
  ~PulseServer();

  // False (with the server's words in `log`) when it did not come up.
  bool Start();
  QString log;

  // Plays a sound file into the null sink, in the background.
  void Play(const QString& path);
  void StopPlaying();
  // What reaches the null sink's monitor during the next `ms`: how loud and,
  // for a tone, its pitch (from its rising zero crossings).
  struct Heard {
    double rms = 0;  // full scale 1
    double hz = 0;
  };
  Heard Listen(int ms);
  // Removes the null sink with its monitor, as unplugging a device does;
  // the other sink stays.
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

// An Ogg Vorbis file of a sine tone of amplitude 0.5 made by GStreamer: mono
// at 8 kHz and low quality, so a whole broadcast's length is made in seconds.
// False when it could not be written.
bool WriteToneOgg(const QString& path, int seconds, int frequency);

struct Decoded {
  qint64 ms = 0;
  double rms = 0;  // of all samples, full scale 1
  QString error;
};
// Decodes a whole audio file through the toolkit's decoder.
Decoded DecodeFile(const QString& path);

}  // namespace soraz
