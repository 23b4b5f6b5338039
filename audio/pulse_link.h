// The sound server as PulseAudio (or PipeWire's PulseAudio service) shows
// it: the list of its inputs, monitors of outputs included (the toolkit's own
// device list leaves those out, yet a monitor is how a stream played on this
// computer is recorded), and a peak meter on one input. Everything runs on the
// caller's thread: the waits are bounded, and Poll() handles what arrived
// since the last call without waiting.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace soraz {

struct SoundSource {
  std::string name;         // the server's name of the input
  std::string description;  // what the user sees
  bool monitor = false;     // the monitor of an output
};

class PulseLink {
 public:
  PulseLink();
  ~PulseLink();
  PulseLink(const PulseLink&) = delete;
  PulseLink& operator=(const PulseLink&) = delete;

  // Connects to the server of this session without starting one; false when
  // there is none within `timeout_ms`.
  bool Connect(int timeout_ms);
  bool Connected() const;

  // The server's inputs, in its order; empty without a server.
  std::vector<SoundSource> Sources(int timeout_ms);

  // A meter on `source`; false when it cannot be opened. The meter never
  // follows the server to another input, so a vanished input shows as lost.
  bool StartMeter(const std::string& source, int timeout_ms);
  void StopMeter();

  struct Reading {
    float peak = 0;     // highest level since the last Poll, 0..1
    bool lost = false;  // the metered input has gone (or the server)
  };
  Reading Poll();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace soraz
