#include <QMetaObject>
#include <QMutex>
#include <QTextToSpeech>
#include <QThread>
#include <QVoice>
#include <algorithm>
#include <vector>

#include "practice/speech_engine.h"

namespace soraz {

namespace {

// speech-dispatcher is the engine with the Japanese voice of espeak-ng on
// Debian; any other engine the machine has is tried when it is missing.
constexpr const char* kPreferredEngine = "speechd";
// How long the program's end waits for the speech thread.
constexpr int kEndWaitMs = 2000;

// The synthesiser, on the speech thread and touched only there.
struct Voice {
  std::unique_ptr<QTextToSpeech> tts;
  bool speaking = false;
  int sentence = 0;  // the number of the sentence being said
};

// The way back to the window's thread. It is cut when the engine goes, as
// the speech thread may still be inside the server's start then.
struct WayBack {
  QMutex mutex;
  QObject* receiver = nullptr;

  template <typename F>
  void Post(F f) {
    QMutexLocker lock(&mutex);
    if (receiver) QMetaObject::invokeMethod(receiver, std::move(f), Qt::QueuedConnection);
  }
};

// Threads still inside the speech server's start when the program ended,
// which nothing can break off: they end with the process. Kept here so they
// are not taken for leaks.
std::vector<QThread*>& Abandoned() {
  static auto* threads = new std::vector<QThread*>;
  return *threads;
}

// On the speech thread: the engine made, with what keeps it from reading
// Japanese. Making it connects to the speech server (starting it first when
// it is not running) and lists every voice of every module, thousands with
// espeak-ng's variants.
std::string StartVoice(Voice& voice) {
  const QStringList engines = QTextToSpeech::availableEngines();
  if (engines.isEmpty())
    return "音声合成のエンジンがありません（speech-dispatcher と qt6-speech-speechd-plugin を入れてください）。";
  const QString engine =
      engines.contains(QLatin1String(kPreferredEngine)) ? QString::fromLatin1(kPreferredEngine) : engines.first();
  voice.tts = std::make_unique<QTextToSpeech>(engine);
  // The engine's own words are English ("Connection to speech-dispatcher
  // failed"); the listener is told what to do.
  if (voice.tts->state() == QTextToSpeech::Error)
    return "音声合成のエンジンにつながりません（speech-dispatcher が動いているか確かめてください）。";
  bool found = false;
  for (const QLocale& l : voice.tts->availableLocales()) found |= l.language() == QLocale::Japanese;
  if (found) {
    voice.tts->setLocale(QLocale(QLocale::Japanese, QLocale::Japan));
    found = !voice.tts->availableVoices().isEmpty();
  }
  if (!found) return "日本語の声がありません（speech-dispatcher-espeak-ng を入れてください）。";
  return {};
}

class QtSpeechEngine : public SpeechEngine {
 public:
  QtSpeechEngine() : way_(std::make_shared<WayBack>()), voice_(std::make_shared<Voice>()) {
    way_->receiver = &receiver_;
  }

  ~QtSpeechEngine() override {
    {
      QMutexLocker lock(&way_->mutex);
      way_->receiver = nullptr;
    }
    if (!thread_) return;
    OnVoice([](Voice& v) { v.tts.reset(); });
    context_->deleteLater();
    thread_->quit();
    if (!thread_->wait(kEndWaitMs)) Abandoned().push_back(thread_.release());
  }

  void Prepare(std::function<void(const std::string& problem)> ready) override {
    if (state_ == State::Prepared) return ready(problem_);
    ready_ = std::move(ready);
    if (state_ == State::Preparing) return;
    state_ = State::Preparing;
    if (!thread_) StartThread();
    std::shared_ptr<WayBack> way = way_;
    OnVoice([this, way](Voice& v) {
      const std::string problem = StartVoice(v);
      if (problem.empty()) {
        QObject::connect(v.tts.get(), &QTextToSpeech::stateChanged, v.tts.get(),
                         [this, way, &v](QTextToSpeech::State s) {
                           if (s == QTextToSpeech::Speaking) v.speaking = true;
                           if (s != QTextToSpeech::Ready || !v.speaking) return;
                           v.speaking = false;
                           way->Post([this, sentence = v.sentence] { Spoken(sentence); });
                         });
      }
      // `this` is reached only through the receiver, which goes first.
      way->Post([this, problem] { Prepared(problem); });
    });
  }

  void Say(const std::string& kana, double rate, std::function<void()> done) override {
    if (state_ != State::Prepared || !problem_.empty()) return;
    done_ = std::move(done);
    const int sentence = ++sentence_;
    OnVoice([sentence, text = QString::fromStdString(kana), rate](Voice& v) {
      v.sentence = sentence;
      v.speaking = false;
      v.tts->setRate(std::clamp(rate, -1.0, 1.0));
      v.tts->say(text);
    });
  }

  void Stop() override {
    done_ = nullptr;
    ++sentence_;  // a sentence ending after this is no longer awaited
    if (state_ == State::Prepared && problem_.empty()) OnVoice([](Voice& v) { v.tts->stop(); });
  }

  void Retry() override {
    if (state_ != State::Prepared || problem_.empty()) return;
    state_ = State::NotStarted;
    problem_.clear();
    OnVoice([](Voice& v) { v.tts.reset(); });
  }

 private:
  enum class State { NotStarted, Preparing, Prepared };

  void StartThread() {
    thread_ = std::make_unique<QThread>();
    thread_->setObjectName(QStringLiteral("speech"));
    context_ = new QObject;
    context_->moveToThread(thread_.get());
    thread_->start();
  }

  // Runs `f` on the speech thread, in the order asked.
  template <typename F>
  void OnVoice(F f) {
    if (!thread_) return;
    QMetaObject::invokeMethod(
        context_, [voice = voice_, f = std::move(f)] { f(*voice); }, Qt::QueuedConnection);
  }

  void Prepared(const std::string& problem) {
    state_ = State::Prepared;
    problem_ = problem;
    if (auto ready = std::move(ready_)) {
      ready_ = nullptr;
      ready(problem_);
    }
  }

  void Spoken(int sentence) {
    if (sentence != sentence_ || !done_) return;
    auto done = std::move(done_);
    done_ = nullptr;
    done();
  }

  QObject receiver_;
  std::shared_ptr<WayBack> way_;
  std::shared_ptr<Voice> voice_;
  std::unique_ptr<QThread> thread_;
  QObject* context_ = nullptr;  // lives on the speech thread
  State state_ = State::NotStarted;
  std::string problem_;
  std::function<void(const std::string&)> ready_;
  std::function<void()> done_;
  int sentence_ = 0;
};

}  // namespace

std::unique_ptr<SpeechEngine> MakeQtSpeechEngine() { return std::make_unique<QtSpeechEngine>(); }

}  // namespace soraz
