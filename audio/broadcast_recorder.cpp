#include "audio/broadcast_recorder.h"

#include <gst/gst.h>

#include <QFile>
#include <cerrno>

#include "audio/gst_bus.h"
#include "store/file_io.h"
#include "store/ogg_end.h"

namespace soraz {

namespace {

// The broadcast is speech from one loudspeaker: one channel at this rate
// keeps every word and costs the encoder (and later the player) little.
constexpr int kRate = 22050;
// Bounds both the timer behind Stop and EndStream and the blocking wait in the destructor.
constexpr int kEndWaitMs = 3000;

// Both the encoder and the muxer must be there; one alone means WAV. Initialising again is
// harmless, and needed because the static Extension can run before a recorder exists.
bool HaveOggVorbis() {
  gst_init(nullptr, nullptr);
  for (const char* name : {"vorbisenc", "oggmux"}) {
    GstElementFactory* factory = gst_element_factory_find(name);
    if (!factory) return false;
    gst_object_unref(factory);
  }
  return true;
}

GstPadProbeReturn OnBuffer(GstPad*, GstPadProbeInfo* info, gpointer user) {
  // Called on the streaming thread for every buffer into the encoder.
  const GstBuffer* buffer = GST_PAD_PROBE_INFO_BUFFER(info);
  // The caps set in Start make a sample four bytes of one channel, so bytes give time directly:
  // 8820 bytes are 2205 samples, times 1000000000 over 22050 is 100000000 ns, or 100 ms. A change
  // of format or channels there must be followed here.
  const qint64 ns =
      static_cast<qint64>(gst_buffer_get_size(const_cast<GstBuffer*>(buffer)) / sizeof(float)) * GST_SECOND / kRate;
  static_cast<std::atomic<qint64>*>(user)->fetch_add(ns);
  return GST_PAD_PROBE_OK;
}

// The file sink gives the system's words for a failed write in its debug
// text, in the program's own language; the reasons a listener can meet are
// told in Japanese, anything else in the system's words.
QString WriteProblem(const GError* error, const gchar* debug) {
  const QString said = QString::fromUtf8(debug ? debug : "");
  struct Known {
    int number;
    const char* text;
  };
  static constexpr Known kKnown[] = {
      {ENOSPC, "ディスクの空きがありません"},
      {EDQUOT, "このディスクで使える量を使いきりました"},
      {EFBIG, "ファイルがこのディスクに置ける大きさを超えました"},
      {EIO, "ディスクの読み書きに失敗しました"},
      {EROFS, "ディスクが書きこみ禁止になりました"},
  };
  for (const Known& k : kKnown)
    if (said.contains(QString::fromUtf8(g_strerror(k.number)))) return QString::fromUtf8(k.text);
  const int colon = said.lastIndexOf(QLatin1Char(':'));
  if (colon >= 0 && colon + 1 < said.size()) return said.mid(colon + 1).trimmed();
  return error ? QString::fromUtf8(error->message) : QStringLiteral("?");
}

}  // namespace

BroadcastRecorder::BroadcastRecorder(QObject* parent) : QObject(parent) {
  gst_init(nullptr, nullptr);
  end_guard_.setSingleShot(true);
  end_guard_.setInterval(kEndWaitMs);
  connect(&end_guard_, &QTimer::timeout, this, &BroadcastRecorder::Finish);
}

BroadcastRecorder::~BroadcastRecorder() {
  if (!pipeline_) return;
  end_guard_.stop();
  // Nothing may call back into a recorder being destroyed: the end of the
  // stream is awaited here, on the bus itself.
  GstBus* bus = gst_element_get_bus(pipeline_);
  gst_bus_set_sync_handler(bus, nullptr, nullptr, nullptr);
  if (!ending_) gst_element_send_event(pipeline_, gst_event_new_eos());
  if (GstMessage* m = gst_bus_timed_pop_filtered(bus, kEndWaitMs * GST_MSECOND,
                                                 static_cast<GstMessageType>(GST_MESSAGE_EOS | GST_MESSAGE_ERROR)))
    gst_message_unref(m);
  gst_object_unref(bus);
  gst_element_set_state(pipeline_, GST_STATE_NULL);
  gst_object_unref(pipeline_);
  pipeline_ = nullptr;
  CloseFile();
}

// Start chooses its encoder by the same test, so a path with this extension matches what is
// written.
QString BroadcastRecorder::Extension() { return HaveOggVorbis() ? QStringLiteral(".ogg") : QStringLiteral(".wav"); }

std::optional<QString> BroadcastRecorder::Start(const QString& source, const QString& path) {
  if (Recording()) return QStringLiteral("もう録音しています。");
  const bool ogg = HaveOggVorbis();
  GstElement* pipeline = gst_pipeline_new("soraz-recording");
  GstElement* src = gst_element_factory_make("pulsesrc", nullptr);
  GstElement* convert = gst_element_factory_make("audioconvert", nullptr);
  GstElement* resample = gst_element_factory_make("audioresample", nullptr);
  GstElement* format = gst_element_factory_make("capsfilter", nullptr);
  GstElement* encode = gst_element_factory_make(ogg ? "vorbisenc" : "wavenc", nullptr);
  GstElement* mux = ogg ? gst_element_factory_make("oggmux", nullptr) : gst_element_factory_make("identity", nullptr);
  GstElement* file = gst_element_factory_make("filesink", nullptr);
  for (GstElement* e : {src, convert, resample, format, encode, mux, file})
    if (e) gst_bin_add(GST_BIN(pipeline), e);
  if (!src || !convert || !resample || !format || !encode || !mux || !file ||
      !gst_element_link_many(src, convert, resample, format, encode, mux, file, nullptr)) {
    gst_object_unref(pipeline);
    return QStringLiteral("録音に使う GStreamer の部品（pulsesrc、vorbisenc など）がありません。");
  }
  g_object_set(src, "device", source.toUtf8().constData(), "client-name", "Soraz", nullptr);
  GstCaps* caps = gst_caps_new_simple("audio/x-raw", "format", G_TYPE_STRING, "F32LE", "channels", G_TYPE_INT, 1,
                                      "rate", G_TYPE_INT, kRate, nullptr);
  g_object_set(format, "caps", caps, nullptr);
  gst_caps_unref(caps);
  g_object_set(file, "location", path.toLocal8Bit().constData(), nullptr);
  // Each page goes to the disk as the muxer makes it (twice a second): a
  // full disk or a crash loses the page being written, not the sink's
  // buffer of a minute of speech.
  g_object_set(file, "buffer-mode", 2, nullptr);

  recorded_ns_ = 0;
  GstPad* pad = gst_element_get_static_pad(format, "src");
  gst_pad_add_probe(pad, GST_PAD_PROBE_TYPE_BUFFER, &OnBuffer, &recorded_ns_, nullptr);
  gst_object_unref(pad);
  GstBus* bus = gst_element_get_bus(pipeline);
  gst_bus_set_sync_handler(bus, &WakeOnBusMessage, this, nullptr);
  gst_object_unref(bus);

  pipeline_ = pipeline;
  source_ = src;
  first_ = convert;
  sink_ = file;
  ogg_ = ogg;
  end_ = RecorderEnd();
  end_.path = path;
  ending_ = false;
  if (gst_element_set_state(pipeline_, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
    // The error's own words wait on the bus.
    QString why = QStringLiteral("GStreamer が始められません");
    GstBus* b = gst_element_get_bus(pipeline_);
    if (GstMessage* m = gst_bus_pop_filtered(b, GST_MESSAGE_ERROR)) {
      GError* error = nullptr;
      gst_message_parse_error(m, &error, nullptr);
      if (error) why = QString::fromUtf8(error->message);
      if (error) g_error_free(error);
      gst_message_unref(m);
    }
    gst_bus_set_sync_handler(b, nullptr, nullptr, nullptr);
    gst_object_unref(b);
    gst_element_set_state(pipeline_, GST_STATE_NULL);
    gst_object_unref(pipeline_);
    pipeline_ = nullptr;
    QFile::remove(path);
    return QStringLiteral("録音を始められません（%1）。").arg(why);
  }
  return std::nullopt;
}

// Only begins the end: the pipeline stays until Finish, so Recording() remains true and Start
// refuses in the meantime. A second call does nothing.
void BroadcastRecorder::Stop() {
  if (!pipeline_ || ending_) return;
  ending_ = true;
  gst_element_send_event(pipeline_, gst_event_new_eos());
  end_guard_.start();
}

void BroadcastRecorder::EndStream() {
  // The input has failed and sends nothing more: the end of the stream goes
  // in after it, so the encoder and the file are closed as on Stop.
  ending_ = true;
  // Stop's way, through the pipeline, would lead to the source that has just failed; the event
  // enters right behind it instead.
  GstPad* pad = gst_element_get_static_pad(first_, "sink");
  gst_pad_send_event(pad, gst_event_new_eos());
  gst_object_unref(pad);
  end_guard_.start();
}

void BroadcastRecorder::DrainBus() {
  // Passed by reference, so the loop sees Finish clear the member and stops reading.
  DrainPipelineBus(pipeline_, [this](GstMessage* message) { Handle(message); });
}

void BroadcastRecorder::Handle(GstMessage* message) {
  switch (GST_MESSAGE_TYPE(message)) {
    case GST_MESSAGE_EOS:
      Finish();
      break;
    case GST_MESSAGE_ERROR: {
      GError* error = nullptr;
      gchar* debug = nullptr;
      gst_message_parse_error(message, &error, &debug);
      const bool first = end_.problem.isEmpty();
      if (first) end_.problem = error ? QString::fromUtf8(error->message) : QStringLiteral("?");
      if (first && GST_MESSAGE_SRC(message) == GST_OBJECT(sink_)) {
        const bool full =
            error && error->domain == GST_RESOURCE_ERROR && error->code == GST_RESOURCE_ERROR_NO_SPACE_LEFT;
        end_.cause = full ? RecorderEnd::Cause::DiskFull : RecorderEnd::Cause::Write;
        end_.write_problem = WriteProblem(error, debug);
      }
      if (error) g_error_free(error);
      g_free(debug);
      if (GST_MESSAGE_SRC(message) == GST_OBJECT(source_)) {
        if (first) end_.cause = RecorderEnd::Cause::Input;
        if (!end_guard_.isActive()) EndStream();
      } else {
        // The encoder or the file failed: nothing more can be written.
        Finish();
      }
      break;
    }
    default:
      break;
  }
}

void BroadcastRecorder::Finish() {
  end_guard_.stop();
  if (!pipeline_) return;
  GstBus* bus = gst_element_get_bus(pipeline_);
  gst_bus_set_sync_handler(bus, nullptr, nullptr, nullptr);
  gst_object_unref(bus);
  // Closes the file.
  gst_element_set_state(pipeline_, GST_STATE_NULL);
  gst_object_unref(pipeline_);
  pipeline_ = nullptr;
  source_ = nullptr;
  first_ = nullptr;
  sink_ = nullptr;
  ending_ = false;
  CloseFile();
  emit finished(end_);
}

void BroadcastRecorder::CloseFile() {
  // A file that is not there, or is not Ogg (WAV is written whole or not at
  // all), has nothing to close.
  if (!ogg_ || !QFile::exists(end_.path)) return;
  const auto bytes = ReadWholeFile(end_.path.toLocal8Bit().toStdString());
  if (const auto* e = std::get_if<FileError>(&bytes)) {
    end_.unclosed = QString::fromStdString(e->message);
    return;
  }
  const auto plan = PlanOggEnd(std::get<std::string>(bytes));
  if (const auto* why = std::get_if<std::string>(&plan)) {
    end_.unclosed = QString::fromStdString(*why);
    return;
  }
  const OggEnd& end = std::get<OggEnd>(plan);
  recorded_ns_ = end.sound_ms * 1000000;
  end_.nothing_kept = end.sound_ms == 0;
  if (!end.Complete() && !end.Nothing()) {
    // In place, the page first: the file is never shorter than what it
    // keeps, and the page is no longer than the one it replaces, so a full
    // disk has room for it.
    QFile file(end_.path);
    const bool closed =
        file.open(QIODevice::ReadWrite) && file.seek(qint64(end.write_at)) &&
        file.write(end.last_page.data(), qint64(end.last_page.size())) == qint64(end.last_page.size()) &&
        file.flush() && file.resize(qint64(end.length));
    if (!closed) end_.unclosed = file.errorString();
  }
}

}  // namespace soraz
