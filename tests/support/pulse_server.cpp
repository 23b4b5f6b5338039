/*
 * Runs a private PulseAudio daemon as a child process, plays into it, records from it, and makes
 * and measures sound files. Start launches the daemon, puts its socket into PULSE_SERVER of the
 * test process and waits until a client can connect. The paplay, parec and pactl processes started
 * afterwards inherit that variable and so reach this daemon, which is why Start has to succeed
 * before Play, Listen or RemoveSink. The free functions at the end need no server: two write sine
 * tones, and DecodeFile turns a file back into a length and a loudness.
 */
#include "support/pulse_server.h"

#include <gst/gst.h>
#include <sys/prctl.h>

#include <QAudioBuffer>
#include <QAudioDecoder>
#include <QDataStream>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QUrl>
#include <QtTest/QTest>
#include <cmath>
#include <csignal>

#include "audio/pulse_link.h"

// Leaks the sanitizer finds in the sound stack, not in Soraz: Qt
// Multimedia's PulseAudio engine and GStreamer's device monitor, pipelines
// and registry keep allocations until the process ends. Without frame
// pointers in these libraries the stacks often end inside them, so the
// libraries are named. Read by LeakSanitizer in the sanitizer build of the
// tests that use this server; unused otherwise.
extern "C" const char* __lsan_default_suppressions() {
  // Each pattern matches as a substring, so "libpulse.so" also covers a file name with a version
  // number after it.
  return "leak:libpulse.so\n"
         "leak:libpulsecommon\n"
         "leak:libgstreamer-1.0.so\n"
         "leak:libgstpbutils-1.0.so\n"
         "leak:libgstaudio-1.0.so\n"
         "leak:libgobject-2.0.so\n"
         "leak:libglib-2.0.so\n"
         "leak:libQt6Multimedia.so\n"
         "leak:libgstreamermediaplugin.so\n";
}

namespace soraz {

// Defined here because the header only declares QProcess, and the unique_ptr members need the
// complete type.
PulseServer::PulseServer() = default;

// Stops the player before the server it is connected to. The server first gets the chance to end
// by itself and is killed after 3 seconds. PULSE_SERVER is removed, not set back to an earlier
// value.
PulseServer::~PulseServer() {
  if (player_) {
    player_->kill();
    player_->waitForFinished(2000);
  }
  if (server_) {
    server_->terminate();
    if (!server_->waitForFinished(3000)) {
      server_->kill();
      server_->waitForFinished(2000);
    }
  }
  qunsetenv("PULSE_SERVER");
}

bool PulseServer::Start() {
  if (!dir_.isValid()) return false;
  // The socket lies in this object's own temporary folder, so servers of tests running at the same
  // time have different addresses.
  socket_ = dir_.filePath(QStringLiteral("native"));
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // Everything the server keeps goes into the test's folder: no user's
  // session, no cookie, no D-Bus.
  for (const char* name :
       {"HOME", "XDG_RUNTIME_DIR", "XDG_CONFIG_HOME", "XDG_STATE_HOME", "PULSE_RUNTIME_PATH", "PULSE_STATE_PATH"})
    env.insert(QString::fromLatin1(name), dir_.path());
  env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
  env.remove(QStringLiteral("PULSE_SERVER"));
  server_ = std::make_unique<QProcess>();
  server_->setProcessEnvironment(env);
  // The log goes to stderr; merging the channels lets readAll below fetch it for `log`.
  server_->setProcessChannelMode(QProcess::MergedChannels);
  // A test that crashes or is stopped at its time limit must not leave a
  // server behind: the server ends with the test process.
  server_->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
  // With -n the default script is skipped, so the modules named by -L are the ones loaded at
  // startup. --daemonize=no keeps the server our direct child: terminate, state and the death
  // signal set above would not reach a forked copy. --exit-idle-time=-1 keeps it alive while no
  // client is connected, as between two calls of Listen.
  server_->start(QStringLiteral("pulseaudio"),
                 {QStringLiteral("-n"), QStringLiteral("--daemonize=no"), QStringLiteral("--exit-idle-time=-1"),
                  QStringLiteral("--system=false"), QStringLiteral("--disallow-exit"),
                  QStringLiteral("--disable-shm=true"), QStringLiteral("--log-target=stderr"), QStringLiteral("-L"),
                  QStringLiteral("module-null-sink sink_name=%1").arg(QLatin1String(kSink)), QStringLiteral("-L"),
                  QStringLiteral("module-null-sink sink_name=%1").arg(QLatin1String(kOtherSink)), QStringLiteral("-L"),
                  QStringLiteral("module-native-protocol-unix auth-anonymous=1 socket=%1").arg(socket_)});
  if (!server_->waitForStarted(5000)) {
    log = server_->errorString();
    return false;
  }
  qputenv("PULSE_SERVER", ("unix:" + socket_).toUtf8());
  PulseLink probe;
  // A started process does not yet accept connections, so the probe tries again until it gets
  // through. The loop gives up after 10 seconds, or at once when the server has ended. The short
  // wait before reading lets its last output arrive. A server that still runs then is left for the
  // destructor to stop.
  const QDeadlineTimer deadline(10000);
  while (!probe.Connect(200)) {
    if (deadline.hasExpired() || server_->state() != QProcess::Running) {
      server_->waitForFinished(100);
      log = QString::fromLocal8Bit(server_->readAll());
      return false;
    }
    QTest::qWait(50);
  }
  // Players without a device of their own play into the first sink.
  return Pactl({QStringLiteral("set-default-sink"), QLatin1String(kSink)});
}

// Returns once paplay has started, which is before its sound need have reached the sink. A second
// call replaces the QProcess, whose destructor kills the earlier player, so one file plays at a
// time.
void PulseServer::Play(const QString& path) {
  player_ = std::make_unique<QProcess>();
  player_->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
  player_->start(QStringLiteral("paplay"), {QStringLiteral("--device=%1").arg(QLatin1String(kSink)), path});
  player_->waitForStarted(3000);
}

void PulseServer::StopPlaying() {
  if (!player_) return;
  player_->kill();
  player_->waitForFinished(2000);
  player_.reset();
}

// Records the monitor with parec for about `ms` and measures the samples. Both results stay 0 when
// parec does not start or delivers nothing.
PulseServer::Heard PulseServer::Listen(int ms) {
  constexpr int kRate = 16000;
  QProcess parec;
  parec.start(QStringLiteral("parec"),
              {QStringLiteral("--device=%1").arg(QLatin1String(kMonitor)), QStringLiteral("--format=s16le"),
               QStringLiteral("--rate=%1").arg(kRate), QStringLiteral("--channels=1"), QStringLiteral("--raw"),
               QStringLiteral("--latency-msec=20")});
  Heard heard;
  if (!parec.waitForStarted(3000)) return heard;
  QByteArray bytes;
  // Output is collected while qWait runs the event loop; the read after parec has ended fetches
  // what is left. The sample pointer is taken only after that, since appending may move the
  // buffer.
  QObject::connect(&parec, &QProcess::readyReadStandardOutput, [&] { bytes += parec.readAllStandardOutput(); });
  QTest::qWait(ms);
  parec.terminate();
  parec.waitForFinished(2000);
  bytes += parec.readAllStandardOutput();
  const auto* samples = reinterpret_cast<const qint16*>(bytes.constData());
  const qsizetype n = bytes.size() / 2;
  double sum = 0;
  qsizetype rising = 0;
  for (qsizetype i = 0; i < n; ++i) {
    sum += (samples[i] / 32768.0) * (samples[i] / 32768.0);
    // Counts one crossing per period: -3, 0, 0, 5 gives one, and pure silence gives none.
    if (i > 0 && samples[i - 1] < 0 && samples[i] >= 0) ++rising;
  }
  if (n > 0) {
    heard.rms = std::sqrt(sum / n);
    // The time base is the number of samples received, not `ms`, so parec's slow start does not
    // lower the pitch. For example, 440 crossings in 8000 samples are 440 * 16000 / 8000 = 880 Hz.
    heard.hz = rising * double(kRate) / n;
  }
  return heard;
}

// True only when pactl ended within 5 seconds with exit code 0.
bool PulseServer::Pactl(const QStringList& args) {
  QProcess pactl;
  pactl.start(QStringLiteral("pactl"), args);
  return pactl.waitForFinished(5000) && pactl.exitCode() == 0;
}

bool PulseServer::RemoveSink() {
  // By its index: the module's name would take the other sink too.
  QProcess pactl;
  pactl.start(QStringLiteral("pactl"), {QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("modules")});
  if (!pactl.waitForFinished(5000)) return false;
  // A line holds the index, the module name and its arguments, separated by tabs. The whole
  // argument text is compared, which works because Start loads the sink with sink_name alone; an
  // argument added there must be added here too.
  const QString wanted = QStringLiteral("sink_name=%1").arg(QLatin1String(kSink));
  for (const QString& line : QString::fromUtf8(pactl.readAllStandardOutput()).split('\n')) {
    const QStringList fields = line.split('\t');
    if (fields.size() >= 3 && fields[1] == QLatin1String("module-null-sink") && fields[2].trimmed() == wanted)
      return Pactl({QStringLiteral("unload-module"), fields[0]});
  }
  return false;
}

// Writes the 44-byte header and then the samples. One second at 16000 Hz is 32000 data bytes, so
// the RIFF size is 36 + 32000 = 32036. A file that cannot be opened is silently not written.
void WriteToneWav(const QString& path, int seconds, int frequency, double amplitude, int rate) {
  const quint32 samples = static_cast<quint32>(seconds * rate);
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return;
  QDataStream out(&file);
  // QDataStream writes big-endian by default, while RIFF fields are little-endian.
  out.setByteOrder(QDataStream::LittleEndian);
  out.writeRawData("RIFF", 4);
  out << quint32(36 + samples * 2);
  out.writeRawData("WAVEfmt ", 8);
  out << quint32(16) << quint16(1) << quint16(1) << quint32(rate) << quint32(rate * 2) << quint16(2) << quint16(16);
  out.writeRawData("data", 4);
  out << quint32(samples * 2);
  for (quint32 i = 0; i < samples; ++i)
    out << qint16(std::lround(amplitude * 32767 * std::sin(2 * M_PI * frequency * i / rate)));
}

bool WriteToneOgg(const QString& path, int seconds, int frequency) {
  gst_init(nullptr, nullptr);
  // A buffer of 8000 samples at 8000 Hz lasts one second, so the number of buffers is the length
  // in seconds; it also makes the stream end. The path is filled in last, so a % in it is not
  // taken for a placeholder.
  const QString description =
      QStringLiteral(
          "audiotestsrc num-buffers=%1 samplesperbuffer=8000 freq=%2 volume=0.5 ! audio/x-raw,rate=8000,channels=1 "
          "! vorbisenc quality=-0.1 ! oggmux ! filesink location=\"%3\"")
          .arg(seconds)
          .arg(frequency)
          .arg(path);
  // The parser can return a pipeline and still set an error, so the error is only freed and the
  // pointer decides.
  GError* error = nullptr;
  GstElement* pipeline = gst_parse_launch(description.toUtf8().constData(), &error);
  if (error) g_error_free(error);
  if (!pipeline) return false;
  gst_element_set_state(pipeline, GST_STATE_PLAYING);
  GstBus* bus = gst_element_get_bus(pipeline);
  // End of stream means the sink has received everything. A timeout gives null and counts as not
  // written.
  GstMessage* end = gst_bus_timed_pop_filtered(bus, 120 * GST_SECOND,
                                               static_cast<GstMessageType>(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
  const bool written = end && GST_MESSAGE_TYPE(end) == GST_MESSAGE_EOS;
  if (end) gst_message_unref(end);
  gst_object_unref(bus);
  // GStreamer requires the NULL state before the last reference goes; it also closes the file.
  gst_element_set_state(pipeline, GST_STATE_NULL);
  gst_object_unref(pipeline);
  return written;
}

// Decodes in the event loop and adds up squares and frames as buffers arrive. Rate and sample type
// are read from each buffer, not assumed from the format asked for. 48000 frames at 16000 Hz give
// 3000 ms.
Decoded DecodeFile(const QString& path) {
  Decoded result;
  QAudioDecoder decoder;
  QAudioFormat format;
  format.setSampleFormat(QAudioFormat::Float);
  format.setChannelCount(1);
  format.setSampleRate(16000);
  decoder.setAudioFormat(format);
  decoder.setSource(QUrl::fromLocalFile(path));
  double sum = 0;
  qint64 count = 0;
  qint64 frames = 0;
  int rate = 16000;
  QObject::connect(&decoder, &QAudioDecoder::bufferReady, [&] {
    const QAudioBuffer buffer = decoder.read();
    rate = buffer.format().sampleRate();
    frames += buffer.frameCount();
    const int n = buffer.sampleCount();
    if (buffer.format().sampleFormat() == QAudioFormat::Float) {
      const float* s = buffer.constData<float>();
      for (int i = 0; i < n; ++i) sum += double(s[i]) * s[i];
    } else if (buffer.format().sampleFormat() == QAudioFormat::Int16) {
      const qint16* s = buffer.constData<qint16>();
      for (int i = 0; i < n; ++i) sum += (s[i] / 32768.0) * (s[i] / 32768.0);
    }
    count += n;
  });
  bool done = false;
  QObject::connect(&decoder, &QAudioDecoder::finished, [&] { done = true; });
  // The overload picks the signal, as error() is also a getter. Either signal ends the wait below;
  // if neither comes within 15 seconds, the results cover what was decoded until then.
  QObject::connect(&decoder, qOverload<QAudioDecoder::Error>(&QAudioDecoder::error), [&] {
    result.error = decoder.errorString();
    done = true;
  });
  decoder.start();
  if (!QTest::qWaitFor([&] { return done; }, 15000)) result.error = QStringLiteral("decoding did not end");
  result.ms = rate > 0 ? frames * 1000 / rate : 0;
  result.rms = count > 0 ? std::sqrt(sum / count) : 0;
  return result;
}

}  // namespace soraz
