#include <QTextToSpeech>
#include <QVoice>

#include "practice/speech_engine.h"

namespace soraz {

namespace {

// speech-dispatcher is the engine with the Japanese voice of espeak-ng on
// Debian; any other engine the machine has is tried when it is missing.
constexpr const char* kPreferredEngine = "speechd";

class QtSpeechEngine : public SpeechEngine {
 public:
  std::string Problem() override {
    if (!tts_) Start();
    return problem_;
  }

  void Say(const std::string& kana, double rate, std::function<void()> done) override {
    if (!Problem().empty()) return;
    done_ = std::move(done);
    speaking_ = false;
    tts_->setRate(std::clamp(rate, -1.0, 1.0));
    tts_->say(QString::fromStdString(kana));
  }

  void Stop() override {
    done_ = nullptr;
    if (tts_) tts_->stop();
  }

  void Retry() override {
    if (problem_.empty()) return;
    problem_.clear();
    tts_.reset();
  }

 private:
  void Start() {
    const QStringList engines = QTextToSpeech::availableEngines();
    if (engines.isEmpty()) {
      problem_ = "音声合成のエンジンがありません（speech-dispatcher と qt6-speech-speechd-plugin を入れてください）。";
      return;
    }
    const QString engine =
        engines.contains(QLatin1String(kPreferredEngine)) ? QString::fromLatin1(kPreferredEngine) : engines.first();
    tts_ = std::make_unique<QTextToSpeech>(engine);
    if (tts_->state() == QTextToSpeech::Error) {
      // The engine's own words are English ("Connection to speech-dispatcher
      // failed"); the listener is told what to do.
      problem_ = "音声合成のエンジンにつながりません（speech-dispatcher が動いているか確かめてください）。";
      return;
    }
    const QLocale japanese(QLocale::Japanese, QLocale::Japan);
    bool found = false;
    for (const QLocale& l : tts_->availableLocales()) found |= l.language() == QLocale::Japanese;
    if (found) {
      tts_->setLocale(japanese);
      found = !tts_->availableVoices().isEmpty();
    }
    if (!found) {
      problem_ = "日本語の声がありません（speech-dispatcher-espeak-ng を入れてください）。";
      return;
    }
    QObject::connect(tts_.get(), &QTextToSpeech::stateChanged, tts_.get(), [this](QTextToSpeech::State s) {
      if (s == QTextToSpeech::Speaking) speaking_ = true;
      if (s == QTextToSpeech::Ready && speaking_ && done_) {
        speaking_ = false;
        auto done = std::move(done_);
        done_ = nullptr;
        done();
      }
    });
  }

  std::unique_ptr<QTextToSpeech> tts_;
  std::string problem_;
  std::function<void()> done_;
  bool speaking_ = false;
};

}  // namespace

std::unique_ptr<SpeechEngine> MakeQtSpeechEngine() { return std::make_unique<QtSpeechEngine>(); }

}  // namespace soraz
