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
  // Empty when the engine speaks Japanese; otherwise why it cannot, as the
  // user is told.
  virtual std::string Problem() = 0;
  // Begins to speak `kana` at `rate` (-1 slowest to 1 fastest, 0 the
  // engine's own pace); `done` runs once it has been spoken to its end, not
  // after Stop.
  virtual void Say(const std::string& kana, double rate, std::function<void()> done) = 0;
  virtual void Stop() = 0;
  // After a problem: the next Problem() tries the engine afresh (the speech
  // server may have been started since).
  virtual void Retry() = 0;
};

// Qt TextToSpeech with a Japanese voice; the engine starts on first use, so
// a program that never practises never starts the speech server.
std::unique_ptr<SpeechEngine> MakeQtSpeechEngine();

}  // namespace soraz
