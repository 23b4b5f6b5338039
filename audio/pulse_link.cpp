/*
 * Lists the sound server's sources and measures the level of one, using a PulseAudio main loop
 * without a thread of its own. Callbacks run only while RunUntil or Poll turns that loop, on the
 * caller's thread, so the shared State needs no lock. Connect comes first; it, Sources and
 * StartMeter block up to their timeouts, while Poll never waits and must be called regularly for
 * the level to move.
 */
#include "audio/pulse_link.h"

#include <pulse/pulseaudio.h>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace soraz {

// The callbacks get its address as their user pointer, so it has to outlive the stream and any
// listing under way.
struct PulseLink::State {
  pa_mainloop* loop = nullptr;
  pa_context* context = nullptr;
  pa_stream* meter = nullptr;
  float peak = 0;
  bool lost = false;
  std::vector<SoundSource> sources;
  bool listed = false;

  // Runs the loop until `done` or the deadline; false at the deadline.
  template <class Done>
  bool RunUntil(Done done, int timeout_ms) {
    // A steady clock keeps the deadline right when the system time is changed.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (!done()) {
      const auto left =
          std::chrono::duration_cast<std::chrono::microseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) return false;
      // The wait is in microseconds and at most 50 ms: with 2 s left, 2000000 becomes 50000. The
      // condition and the deadline are thus looked at again regularly, and the value fits an int.
      if (pa_mainloop_prepare(loop, static_cast<int>(std::min<int64_t>(left.count(), 50000))) < 0) return false;
      if (pa_mainloop_poll(loop) < 0) return false;
      if (pa_mainloop_dispatch(loop) < 0) return false;
    }
    return true;
  }

  static void OnSource(pa_context*, const pa_source_info* info, int eol, void* user) {
    auto* self = static_cast<State*>(user);
    // The list ends with a call that carries no source. An error arrives as a negative value here
    // and ends the wait too.
    if (eol) {
      self->listed = true;
      return;
    }
    if (!info) return;
    self->sources.push_back({info->name ? info->name : "", info->description ? info->description : "",
                             info->monitor_of_sink != PA_INVALID_INDEX});
  }

  static void OnMeterData(pa_stream* stream, size_t, void* user) {
    auto* self = static_cast<State*>(user);
    const void* data = nullptr;
    size_t bytes = 0;
    while (pa_stream_readable_size(stream) > 0) {
      if (pa_stream_peek(stream, &data, &bytes) < 0) return;
      // Nothing is buffered, and dropping is not allowed then.
      if (bytes == 0) return;
      // A hole in the stream comes with no data but still has to be dropped.
      if (data) {
        const auto* samples = static_cast<const float*>(data);
        // The largest swing either way since the last Poll: 0.2, -0.7 and 0.1 give 0.7.
        for (size_t i = 0; i < bytes / sizeof(float); ++i) self->peak = std::max(self->peak, std::abs(samples[i]));
      }
      pa_stream_drop(stream);
    }
  }

  static void OnMeterState(pa_stream* stream, void* user) {
    const pa_stream_state_t s = pa_stream_get_state(stream);
    if (s == PA_STREAM_FAILED || s == PA_STREAM_TERMINATED) static_cast<State*>(user)->lost = true;
  }
};

PulseLink::PulseLink() : state_(std::make_unique<State>()) { state_->loop = pa_mainloop_new(); }

// The stream depends on the context and the context on the loop, so they go in that order.
PulseLink::~PulseLink() {
  StopMeter();
  if (state_->context) {
    pa_context_disconnect(state_->context);
    pa_context_unref(state_->context);
  }
  pa_mainloop_free(state_->loop);
}

bool PulseLink::Connect(int timeout_ms) {
  if (Connected()) return true;
  // A context that failed or was disconnected cannot be connected again, so a new one replaces it.
  if (state_->context) {
    pa_context_disconnect(state_->context);
    pa_context_unref(state_->context);
  }
  state_->context = pa_context_new(pa_mainloop_get_api(state_->loop), "Soraz");
  if (!state_->context) return false;
  // Starting a server of our own would hide that the user's one is missing.
  if (pa_context_connect(state_->context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) return false;
  pa_context* c = state_->context;
  // Also stops at a failed state, so a refused connection does not use up the timeout. That counts
  // as done as well, which is why the result is asked of Connected().
  state_->RunUntil(
      [c] {
        const pa_context_state_t s = pa_context_get_state(c);
        return s == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(s);
      },
      timeout_ms);
  return Connected();
}

bool PulseLink::Connected() const {
  return state_->context && pa_context_get_state(state_->context) == PA_CONTEXT_READY;
}

std::vector<SoundSource> PulseLink::Sources(int timeout_ms) {
  if (!Connected()) return {};
  state_->sources.clear();
  state_->listed = false;
  pa_operation* op = pa_context_get_source_info_list(state_->context, &State::OnSource, state_.get());
  if (!op) return {};
  State* s = state_.get();
  const bool done = state_->RunUntil([s] { return s->listed; }, timeout_ms);
  // After a timeout the answer could still arrive and add to a later call's list; cancelling makes
  // sure the callback is not called again.
  pa_operation_cancel(op);
  pa_operation_unref(op);
  // A partial list is discarded, so an empty result can mean a timeout or no connection as well as
  // no sources.
  return done ? state_->sources : std::vector<SoundSource>();
}

bool PulseLink::StartMeter(const std::string& source, int timeout_ms) {
  StopMeter();
  if (!Connected()) return false;
  // A level needs no more than a few readings a second of one channel.
  const pa_sample_spec format{PA_SAMPLE_FLOAT32NE, 25, 1};
  state_->meter = pa_stream_new(state_->context, "Soraz level", &format, nullptr);
  if (!state_->meter) return false;
  state_->lost = false;
  state_->peak = 0;
  pa_stream_set_read_callback(state_->meter, &State::OnMeterData, state_.get());
  pa_stream_set_state_callback(state_->meter, &State::OnMeterState, state_.get());
  pa_buffer_attr attr{};
  attr.maxlength = static_cast<uint32_t>(-1);
  // One sample per fragment: at 25 a second a value is due every 40 ms instead of several
  // together.
  attr.fragsize = sizeof(float);
  // Peak detection makes each sample the maximum of its interval, where plain resampling would
  // smooth short peaks away. The stream may not be moved, so the level stays that of the source
  // asked for.
  const auto flags =
      static_cast<pa_stream_flags_t>(PA_STREAM_DONT_MOVE | PA_STREAM_PEAK_DETECT | PA_STREAM_ADJUST_LATENCY);
  if (pa_stream_connect_record(state_->meter, source.c_str(), &attr, flags) < 0) {
    StopMeter();
    return false;
  }
  pa_stream* m = state_->meter;
  state_->RunUntil(
      [m] {
        const pa_stream_state_t s = pa_stream_get_state(m);
        return s == PA_STREAM_READY || !PA_STREAM_IS_GOOD(s);
      },
      timeout_ms);
  // Covers both a refusal and a timeout; a stream still being set up is given up too.
  if (pa_stream_get_state(m) != PA_STREAM_READY) {
    StopMeter();
    return false;
  }
  state_->lost = false;
  return true;
}

void PulseLink::StopMeter() {
  if (!state_->meter) return;
  // Callbacks go first, so that our own disconnect is not recorded as a lost meter.
  pa_stream_set_read_callback(state_->meter, nullptr, nullptr);
  pa_stream_set_state_callback(state_->meter, nullptr, nullptr);
  pa_stream_disconnect(state_->meter);
  pa_stream_unref(state_->meter);
  state_->meter = nullptr;
}

PulseLink::Reading PulseLink::Poll() {
  if (state_->context) {
    int ignored = 0;
    // Zero means not to block: this handles what is ready and ends when nothing is left or the
    // loop reports an error.
    while (pa_mainloop_iterate(state_->loop, 0, &ignored) > 0) {
    }
  }
  Reading r{std::min(state_->peak, 1.0f), state_->lost};
  // A broken connection counts as lost even if the stream's own callback has not said so.
  if (state_->meter && !Connected()) r.lost = true;
  // Each reading covers only the time since the previous one. `lost` is left set until StartMeter
  // clears it.
  state_->peak = 0;
  return r;
}

}  // namespace soraz
