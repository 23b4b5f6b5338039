#include "audio/broadcast_player.h"

#include <gst/gst.h>

#include <QUrl>
#include <algorithm>

#include "audio/gst_bus.h"

namespace soraz {

namespace {

// How often the position is shown while playing: the seconds shown change
// with the sound, not a fraction of a second later.
constexpr int kPollMs = 50;
// A pipeline that has not settled by then is taken as settled, so a seek
// lost inside GStreamer cannot hold every later one back.
constexpr int kSettleGuardMs = 2000;
constexpr int kPlayAudioOnly = 0x2;  // GST_PLAY_FLAG_AUDIO of playbin

}  // namespace

BroadcastPlayer::BroadcastPlayer(QObject* parent) : QObject(parent) {
  gst_init(nullptr, nullptr);
  poll_.setInterval(kPollMs);
  connect(&poll_, &QTimer::timeout, this, &BroadcastPlayer::Poll);
  settle_guard_.setSingleShot(true);
  settle_guard_.setInterval(kSettleGuardMs);
  connect(&settle_guard_, &QTimer::timeout, this, [this] {
    if (waiting_for_play_)
      SettledAndPlaying();
    else
      Settled();
  });
}

BroadcastPlayer::~BroadcastPlayer() { Unload(); }

void BroadcastPlayer::Load(const QString& path) {
  Unload();
  pipeline_ = gst_element_factory_make("playbin", nullptr);
  if (!pipeline_) {
    emit failed(QStringLiteral("GStreamer の playbin がありません"), false);
    return;
  }
  const QByteArray uri = QUrl::fromLocalFile(path).toEncoded();
  g_object_set(pipeline_, "uri", uri.constData(), "flags", kPlayAudioOnly, nullptr);
  // Without it a faster speed raises the voice and a slower one lowers it.
  if (GstElement* tempo = gst_element_factory_make("scaletempo", nullptr))
    g_object_set(pipeline_, "audio-filter", tempo, nullptr);
  // The sound server the recordings come from; an automatic choice could
  // open the sound card past it.
  sink_ = gst_element_factory_make("pulsesink", nullptr);
  if (sink_) {
    g_object_set(sink_, "client-name", "Soraz", nullptr);
    // The time of the sound server's stream stood still for good after some
    // flushing seeks (a value far beyond the file, held because the stream's
    // time never goes back), and with it the whole pipeline. The machine's
    // clock leads instead, and the output only plays what it is given.
    g_object_set(sink_, "provide-clock", FALSE, "slave-method", 2 /* none */, nullptr);
    g_object_set(pipeline_, "audio-sink", sink_, nullptr);
  }
  GstBus* bus = gst_element_get_bus(pipeline_);
  gst_bus_set_sync_handler(bus, &WakeOnBusMessage, this, nullptr);
  gst_object_unref(bus);

  target_ms_ = 0;
  duration_ms_ = 0;
  last_position_ms_ = 0;
  at_end_ = false;
  // Each file starts at its own speed: a slower one chosen for a hard
  // passage of yesterday's recording is not what the next file is for.
  rate_ = 1.0;
  seek_waiting_ = false;
  settling_ = true;
  settle_guard_.start();
  if (gst_element_set_state(pipeline_, GST_STATE_PAUSED) == GST_STATE_CHANGE_FAILURE) FailedAtOnce();
}

void BroadcastPlayer::FailedAtOnce() {
  // The element that refused has put its error on the bus: it tells the
  // output (no sound server) from the file.
  DrainBus();
  if (!pipeline_) return;
  Unload();
  emit failed(QStringLiteral("再生を始められません"), false);
}

void BroadcastPlayer::Unload() {
  poll_.stop();
  settle_guard_.stop();
  if (pipeline_) {
    // Once stopped, no thread of GStreamer calls back any more.
    gst_element_set_state(pipeline_, GST_STATE_NULL);
    GstBus* bus = gst_element_get_bus(pipeline_);
    gst_bus_set_sync_handler(bus, nullptr, nullptr, nullptr);
    gst_object_unref(bus);
    gst_object_unref(pipeline_);
    pipeline_ = nullptr;
    sink_ = nullptr;
  }
  settling_ = false;
  waiting_for_play_ = false;
  seek_waiting_ = false;
  parked_ = false;
  resuming_ = false;
  target_ms_ = 0;
  duration_ms_ = 0;
  last_position_ms_ = 0;
  at_end_ = false;
  SetPlaying(false);
}

void BroadcastPlayer::Play() {
  if (!pipeline_) return;
  if (at_end_) Seek(0);
  SetPlaying(true);
  poll_.start();
  if (!parked_) {
    gst_element_set_state(pipeline_, GST_STATE_PLAYING);
    return;
  }
  // Prerolled paused, then sent where the listener pointed, then played:
  // nothing of another position is heard first.
  parked_ = false;
  resuming_ = true;
  seek_waiting_ = target_ms_ != 0 || rate_ != 1.0;
  settling_ = true;
  settle_guard_.start();
  if (gst_element_set_state(pipeline_, GST_STATE_PAUSED) == GST_STATE_CHANGE_FAILURE) FailedAtOnce();
}

void BroadcastPlayer::Pause() {
  if (!pipeline_) return;
  poll_.stop();
  SetPlaying(false);
  Park();
  Poll();
}

void BroadcastPlayer::Park() {
  if (parked_) return;
  target_ms_ = Position();
  last_position_ms_ = target_ms_;
  settle_guard_.stop();
  settling_ = false;
  waiting_for_play_ = false;
  seek_waiting_ = false;
  resuming_ = false;
  gst_element_set_state(pipeline_, GST_STATE_READY);
  parked_ = true;
}

void BroadcastPlayer::SetPlaying(bool playing) {
  if (playing_ == playing) return;
  playing_ = playing;
  emit playingChanged(playing);
}

qint64 BroadcastPlayer::QueryPosition() const {
  gint64 ns = 0;
  if (pipeline_ && gst_element_query_position(pipeline_, GST_FORMAT_TIME, &ns) && ns >= 0) return ns / GST_MSECOND;
  return -1;
}

qint64 BroadcastPlayer::Position() const {
  if (parked_ || settling_ || seek_waiting_) return target_ms_;
  if (at_end_) return duration_ms_;
  const qint64 ms = QueryPosition();
  return ms >= 0 ? ms : last_position_ms_;
}

void BroadcastPlayer::Seek(qint64 ms) {
  if (!pipeline_) return;
  ms = std::max<qint64>(0, ms);
  if (duration_ms_ > 0) ms = std::min(ms, duration_ms_);
  target_ms_ = ms;
  at_end_ = false;
  // Parked, the target is taken with the next press.
  if (!parked_ && settling_)
    seek_waiting_ = true;
  else if (!parked_)
    SendSeek();
  emit positionChanged(ms);
}

void BroadcastPlayer::SetRate(double rate) {
  if (rate == rate_ || rate <= 0) return;
  const qint64 at = Position();
  rate_ = rate;
  if (!pipeline_) return;
  // A speed is a seek to where the sound is, at the new rate.
  target_ms_ = at;
  if (parked_) return;
  if (settling_)
    seek_waiting_ = true;
  else
    SendSeek();
}

void BroadcastPlayer::SendSeek() {
  seek_waiting_ = false;
  const auto flags = static_cast<GstSeekFlags>(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE);
  if (!gst_element_seek(pipeline_, rate_, GST_FORMAT_TIME, flags, GST_SEEK_TYPE_SET, target_ms_ * GST_MSECOND,
                        GST_SEEK_TYPE_NONE, 0))
    return;
  // The pipeline flushes and fills again; it says so when done.
  settling_ = true;
  settle_guard_.start();
}

void BroadcastPlayer::Settled() {
  settle_guard_.stop();
  if (!pipeline_ || parked_) return;
  if (duration_ms_ <= 0) {
    gint64 ns = 0;
    if (gst_element_query_duration(pipeline_, GST_FORMAT_TIME, &ns) && ns > 0) {
      duration_ms_ = ns / GST_MSECOND;
      emit durationChanged(duration_ms_);
    }
  }
  // Playing again after a seek is the pipeline's own step after it has
  // settled; a seek sent before that step is done can leave it paused for
  // good, silent with the position standing (seen after a few dozen steps).
  // So the next seek waits for it too, and the step is asked for again.
  // Coming back from ready the pipeline stands paused: the seek goes first,
  // and playing follows once it has settled.
  if (resuming_ && seek_waiting_) {
    SendSeek();
    return;
  }
  resuming_ = false;
  if (playing_ && !waiting_for_play_) {
    GstState state = GST_STATE_VOID_PENDING, pending = GST_STATE_VOID_PENDING;
    gst_element_get_state(pipeline_, &state, &pending, 0);
    if (state != GST_STATE_PLAYING || pending != GST_STATE_VOID_PENDING) {
      waiting_for_play_ = true;
      gst_element_set_state(pipeline_, GST_STATE_PLAYING);
      settle_guard_.start();
      return;
    }
  }
  SettledAndPlaying();
}

void BroadcastPlayer::SettledAndPlaying() {
  settle_guard_.stop();
  if (parked_) return;
  waiting_for_play_ = false;
  settling_ = false;
  if (seek_waiting_) {
    SendSeek();
    return;
  }
  Poll();
  // Loaded, or a step taken while not playing: no stream waits at the
  // sound server.
  if (!playing_) Park();
}

void BroadcastPlayer::Poll() {
  const qint64 ms = Position();
  last_position_ms_ = ms;
  emit positionChanged(ms);
}

void BroadcastPlayer::DrainBus() {
  DrainPipelineBus(pipeline_, [this](GstMessage* message) { Handle(message); });
}

void BroadcastPlayer::Handle(GstMessage* message) {
  switch (GST_MESSAGE_TYPE(message)) {
    case GST_MESSAGE_ASYNC_DONE:
      if (GST_MESSAGE_SRC(message) == GST_OBJECT(pipeline_)) Settled();
      break;
    case GST_MESSAGE_STATE_CHANGED:
      if (waiting_for_play_ && GST_MESSAGE_SRC(message) == GST_OBJECT(pipeline_)) {
        GstState old_state, state, pending;
        gst_message_parse_state_changed(message, &old_state, &state, &pending);
        if (state == GST_STATE_PLAYING && pending == GST_STATE_VOID_PENDING) SettledAndPlaying();
      }
      break;
    case GST_MESSAGE_DURATION_CHANGED:
      if (parked_) break;  // the file is the same; ready knows no duration
      duration_ms_ = 0;
      if (!settling_) Settled();
      break;
    case GST_MESSAGE_EOS:
      poll_.stop();
      SetPlaying(false);
      Park();
      target_ms_ = duration_ms_;
      at_end_ = true;
      emit positionChanged(duration_ms_);
      break;
    case GST_MESSAGE_ERROR: {
      GError* error = nullptr;
      gst_message_parse_error(message, &error, nullptr);
      const QString detail = error ? QString::fromUtf8(error->message) : QString();
      if (error) g_error_free(error);
      const bool output = sink_ && (GST_MESSAGE_SRC(message) == GST_OBJECT(sink_) ||
                                    gst_object_has_as_ancestor(GST_MESSAGE_SRC(message), GST_OBJECT(sink_)));
      Unload();
      emit failed(detail, output);
      break;
    }
    default:
      break;
  }
}

}  // namespace soraz
