// The voice that reads the bulletin aloud. Behind an interface so the
// practice window runs in the tests without a speech synthesiser.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace soraz {

class SpeechEngine {
 public:
  virtual ~SpeechEngine() = default;
  // Gets the engine ready if it is not: `ready` runs on this thread once the
  // engine knows whether it speaks Japanese, with empty `problem` when it
  // does, otherwise why it cannot, as the user is told. It may run before
  // Prepare returns (the answer is known), or seconds later, and never after
  // the engine is gone. A second Prepare while one waits replaces its
  // `ready`.
  virtual void Prepare(std::function<void(const std::string& problem)> ready) = 0;
  // Begins to speak `kana` at `rate` (-1 slowest to 1 fastest, 0 the
  // engine's own pace) once ready without a problem; `done` runs once it has
  // been spoken to its end, not after Stop.
  virtual void Say(const std::string& kana, double rate, std::function<void()> done) = 0;
  virtual void Stop() = 0;
  // After a problem: the next Prepare tries the engine afresh (the speech
  // server may have been started since).
  virtual void Retry() = 0;
};

// Qt TextToSpeech with a Japanese voice on a thread of its own: the speech
// server's start and its list of voices take seconds (minutes in the
// sanitizers' build), which no window may wait for. The engine starts on the
// first Prepare, so a program that never practises never starts the server.
std::unique_ptr<SpeechEngine> MakeQtSpeechEngine();

}  // namespace soraz
