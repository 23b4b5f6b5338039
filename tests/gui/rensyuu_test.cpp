// The practice window with a voice of the test's own: the entry windows are
// cleared after the usual question, the bulletin is read sentence after
// sentence with its pauses, F5 to F7 steer it from an entry window, and the
// end marks what was typed; without a Japanese voice it says so and changes
// nothing.
#include "practice/RENSYUU.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QTemporaryDir>
#include <QtTest/QTest>
#include <fstream>
#include <optional>

#include "app/TENKU10.h"
#include "audio/broadcast_keys.h"
#include "entry/TENKI.h"
#include "support/entry_driver.h"
#include "support/scripted_ui.h"

namespace soraz {
namespace {

// What the voice was asked to do; it speaks a sentence to its end only when
// the test says so, and with `later` it is ready only when the test says so.
struct Voice {
  std::string problem;
  bool later = false;
  std::function<void(const std::string&)> ready;
  int prepared = 0;  // times the engine was got ready

  void BecomesReady() {
    ASSERT_TRUE(ready) << "the voice is not being prepared";
    auto r = std::move(ready);
    ready = nullptr;
    r(problem);
  }
  std::vector<std::string> said;
  std::vector<double> rates;
  int stops = 0;
  std::function<void()> done;

  void SpeakToTheEnd() {
    ASSERT_TRUE(done) << "nothing is being spoken";
    auto d = std::move(done);
    done = nullptr;
    d();
  }
};

// As the real engine, it keeps the answer of its first start until asked to
// try again.
class FakeEngine : public SpeechEngine {
 public:
  explicit FakeEngine(Voice& voice) : voice_(voice) {}
  void Prepare(std::function<void(const std::string&)> ready) override {
    if (started_) return ready(*started_);
    ++voice_.prepared;
    voice_.ready = [this, ready = std::move(ready)](const std::string& problem) {
      started_ = problem;
      ready(problem);
    };
    if (!voice_.later) voice_.BecomesReady();
  }
  void Retry() override { started_.reset(); }
  void Say(const std::string& kana, double rate, std::function<void()> done) override {
    voice_.said.push_back(kana);
    voice_.rates.push_back(rate);
    voice_.done = std::move(done);
  }
  void Stop() override {
    ++voice_.stops;
    voice_.done = nullptr;
  }

 private:
  Voice& voice_;
  std::optional<std::string> started_;
};

// Two stations, a ship and a low with its front.
constexpr const char* kBulletin =
    "気象通報です。\n各地の天気です。\n"
    "石垣島では、北東の風、風力4、天気曇り、気圧、1016ヘクトパスカル、気温21度。\n"
    "那覇では、北北東の風、風力3、快晴、15ヘクトパスカル、22度。\n"
    "船舶の報告です。\n"
    "北緯30度、東経140度では、南の風、風力5、天気雨、気圧1002ヘクトパスカル。\n"
    "漁業気象です。\n"
    "北緯40度、東経140度には、990ヘクトパスカルの低気圧があります。\n"
    "中心から寒冷前線が北緯35度、東経135度にのびています。\n";

class RensyuuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    std::ofstream(Path("PRACTICE.TXT"), std::ios::binary) << kBulletin;
    w_->make_speech_engine = [this] { return std::make_unique<FakeEngine>(voice_); };
  }

  std::string Path(const char* name) const { return dir_.filePath(QString::fromUtf8(name)).toStdString(); }

  // Opens the window from the menu and the bulletin in it.
  Rensyuu* OpenPractice(const char* file = "PRACTICE.TXT") {
    w_->Run(QStringLiteral("cntRensyuu"));
    Rensyuu* r = w_->rensyuu();
    EXPECT_NE(r, nullptr);
    r->SetTimeScale(0.001);
    EXPECT_TRUE(r->Open(Path(file)));
    return r;
  }

  // A station report typed into 各地の天気 as the learner would.
  void TypeStation(int row, int direction, const char* force, int weather, const char* pressure,
                   const char* temperature) {
    FocusTheStationWindow();
    Tenki1* t = w_->tenki();
    Find<ComboList>(t, "KansokuData")->Select(row);
    Find<ComboList>(t, "Huukou")->Select(direction);
    FocusOn(t, "Huuryoku");
    Type(QString::fromLatin1(force));
    Find<ComboList>(t, "Tenki")->Select(weather);
    FocusOn(t, "Kiatu");
    Type(QString::fromLatin1(pressure));
    FocusOn(t, "Ondo");
    Type(QString::fromLatin1(temperature));
    Click(t, "Tugi");
  }

  void FocusTheStationWindow() {
    w_->Run(QStringLiteral("cntTenki"));
    ShowActive(w_->tenki());
    FocusOn(w_->tenki(), "Kiatu");
  }

  // The pause after a sentence has passed and the next one begins.
  void NextSentenceBegins(std::size_t said_before) {
    voice_.SpeakToTheEnd();
    EXPECT_TRUE(QTest::qWaitFor([&] { return voice_.said.size() == said_before + 1; }, 5000));
  }

  QTemporaryDir dir_;
  ScriptedUi ui_;
  Voice voice_;
  std::unique_ptr<Tenku10> w_ = std::make_unique<Tenku10>(ui_);
};

TEST_F(RensyuuTest, ReadsTheBulletinAndMarksTheEntriesAtTheEnd) {
  // Something typed and not saved: the practice asks before it clears it.
  TypeStation(5, 2, "6", 3, "1003", "9");
  ASSERT_TRUE(w_->ObservationsUnsaved());
  ui_.save_answers = {SaveAnswer::DontSave};
  Rensyuu* r = OpenPractice();
  const SpokenScript& script = r->Script();
  ASSERT_EQ(script.utterances.size(), 2 + kStationCount + 2 + 3 + 1u);

  ShowActive(r);
  Key(Qt::Key_F5);  // starts the reading
  FocusTheStationWindow();
  ASSERT_EQ(ui_.Of(Asked::Kind::SaveQuestion).size(), 1u);
  EXPECT_EQ(w_->store().TenkiData[5], (std::array<int32_t, 6>{}));
  EXPECT_EQ(w_->tenki()->RowText(5), QString::fromUtf8("福江"));
  ASSERT_EQ(voice_.said.size(), 1u);
  EXPECT_EQ(voice_.said[0], script.utterances[0].kana);
  NextSentenceBegins(1);
  EXPECT_EQ(voice_.said[1], script.utterances[1].kana);
  NextSentenceBegins(2);
  EXPECT_TRUE(voice_.said[2].starts_with("いしがきじまでは、")) << voice_.said[2];
  EXPECT_EQ(r->Status(), QString::fromUtf8("各地の天気　1／54"));

  // F5 pauses and goes on with the sentence from its beginning; F7 goes on
  // to the next station, F6 back to the one before.
  Key(Qt::Key_F5);
  EXPECT_FALSE(r->Playing());
  EXPECT_EQ(voice_.stops, 1);
  EXPECT_TRUE(r->Status().endsWith(QString::fromUtf8("（一時停止）"))) << r->Status().toStdString();
  // Paused, the keys are the practice's again once it has the focus.
  ShowActive(r);
  Key(Qt::Key_F5);
  FocusTheStationWindow();
  EXPECT_TRUE(r->Playing());
  EXPECT_EQ(voice_.said.back(), script.utterances[2].kana);
  Key(Qt::Key_F7);
  EXPECT_EQ(voice_.said.back(), script.utterances[3].kana);
  EXPECT_EQ(r->Status(), QString::fromUtf8("各地の天気　2／54"));
  Key(Qt::Key_F6);
  EXPECT_EQ(voice_.said.back(), script.utterances[2].kana);
  // The keys left the entry window's box as it was.
  EXPECT_EQ(FocusTarget(), Find<QWidget>(w_->tenki(), "Kiatu"));

  // The learner takes down 石垣島 with a wrong temperature and nothing else.
  TypeStation(0, 14, "4", 2, "1016", "12");
  while (r->Playing()) Key(Qt::Key_F7);
  EXPECT_EQ(r->Status(), QString::fromUtf8("読み終わりました。"));
  const std::string result = r->Result().toStdString();
  EXPECT_NE(result.find("得点　4／"), std::string::npos) << result;
  EXPECT_NE(result.find("石垣島　気温 12（入力）／21（発表）"), std::string::npos) << result;
  EXPECT_NE(result.find("那覇　入力がありません"), std::string::npos) << result;
  EXPECT_TRUE(ui_.Messages().empty());

  // F5 after the end reads again from the start, after the same question;
  // kept, the take-down stays as it is.
  const std::size_t said = voice_.said.size();
  ui_.save_answers = {SaveAnswer::Cancel};
  ShowActive(r);
  Key(Qt::Key_F5);
  EXPECT_EQ(ui_.Of(Asked::Kind::SaveQuestion).size(), 2u);
  EXPECT_EQ(w_->store().TenkiData[0][field::kTemperature], 12);
  EXPECT_EQ(voice_.said.size(), said);
}

// The practice keeps no marks: F8 stays the broadcast window's, whose key
// filter was installed before the practice's (here one that stands for it).
TEST_F(RensyuuTest, F8GoesOnToTheBroadcastWindowWhilePractising) {
  std::vector<BroadcastAction> broadcast;
  BroadcastKeyFilter recorder([&](BroadcastAction a) { broadcast.push_back(a); });
  Rensyuu* r = OpenPractice();
  // Even with the focus on the practice, whose keys F5 to F7 then are.
  ShowActive(r);
  Key(Qt::Key_F8);
  EXPECT_EQ(broadcast, std::vector<BroadcastAction>{BroadcastAction::Mark});
  EXPECT_FALSE(r->Playing());
}

// F5 to F7 are the practice's only while it has the focus or is reading;
// otherwise they go on to the broadcast player.
TEST_F(RensyuuTest, ThePlayKeysArePractisesOnlyWithTheFocusOrWhileReading) {
  const struct {
    const char* what;
    bool focus_on_practice;
    bool reading;
    Qt::Key key;
    bool broadcast_gets_it;
    bool reading_after;
  } cases[] = {
      {"F5 typing in the station window", false, false, Qt::Key_F5, true, false},
      {"F7 typing in the station window", false, false, Qt::Key_F7, true, false},
      {"F5 in the practice window", true, false, Qt::Key_F5, false, true},
      {"F5 typing while it reads", false, true, Qt::Key_F5, false, false},
      {"F6 typing while it reads", false, true, Qt::Key_F6, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<BroadcastAction> broadcast;
    BroadcastKeyFilter recorder([&](BroadcastAction a) { broadcast.push_back(a); });
    Rensyuu* r = OpenPractice();
    // At the broadcast's own pace: a sentence is not over before the key.
    r->SetTimeScale(1);
    ui_.save_answers = {SaveAnswer::DontSave};  // over the reading of a case before
    if (c.reading) r->Start();
    ASSERT_EQ(r->Playing(), c.reading);
    if (c.focus_on_practice)
      ShowActive(r);
    else
      FocusTheStationWindow();
    Key(c.key);
    EXPECT_EQ(broadcast.size(), c.broadcast_gets_it ? 1u : 0u);
    EXPECT_EQ(r->Playing(), c.reading_after);
    if (r->Playing()) r->PlayPause();
    r->hide();
  }
}

TEST_F(RensyuuTest, SlowerAndFasterChangeTheVoiceAndThePauses) {
  Rensyuu* r = OpenPractice();
  r->Start();
  r->SetSpeed(0.6);
  r->Forward();
  r->SetSpeed(1.5);
  r->Forward();
  ASSERT_EQ(voice_.rates.size(), 3u);
  EXPECT_LT(voice_.rates[1], voice_.rates[0]);
  EXPECT_GT(voice_.rates[2], voice_.rates[0]);
}

TEST_F(RensyuuTest, AVoiceThatNeverEndsItsSentenceIsToldOf) {
  Rensyuu* r = OpenPractice();
  r->Start();
  ASSERT_EQ(voice_.said.size(), 1u);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !r->Playing(); }, 5000));
  EXPECT_EQ(voice_.stops, 1);
  EXPECT_TRUE(r->Status().startsWith(QString::fromUtf8("読み上げが終わりません。"))) << r->Status().toStdString();
  EXPECT_EQ(voice_.said.size(), 1u);
  // F5 tries the sentence again.
  r->PlayPause();
  EXPECT_EQ(voice_.said.size(), 2u);
  EXPECT_EQ(voice_.said[1], voice_.said[0]);
}

TEST_F(RensyuuTest, KeepingTheUnsavedEntriesReadsNothing) {
  TypeStation(5, 2, "6", 3, "1003", "9");
  ui_.save_answers = {SaveAnswer::Cancel};
  Rensyuu* r = OpenPractice();
  r->Start();
  EXPECT_EQ(w_->store().TenkiData[5][field::kPressure], 1003);
  EXPECT_TRUE(voice_.said.empty());
  EXPECT_FALSE(r->Playing());
}

TEST_F(RensyuuTest, WithoutAJapaneseVoiceTheWindowSaysSoAndChangesNothing) {
  voice_.problem = "日本語の声がありません。";
  TypeStation(5, 2, "6", 3, "1003", "9");
  Rensyuu* r = OpenPractice();
  EXPECT_TRUE(r->Status().startsWith(QString::fromUtf8("日本語の声がありません。"))) << r->Status().toStdString();
  r->Start();
  ASSERT_EQ(ui_.Messages().size(), 1u);
  EXPECT_NE(ui_.Messages()[0].text.find("日本語の声がありません。"), std::string::npos);
  EXPECT_TRUE(ui_.Of(Asked::Kind::SaveQuestion).empty());
  EXPECT_TRUE(voice_.said.empty());
  EXPECT_EQ(w_->store().TenkiData[5][field::kPressure], 1003);
}

TEST_F(RensyuuTest, TheVoiceIsTriedAgainWhenTheWindowOpensAgain) {
  voice_.problem = "音声合成のエンジンにつながりません。";
  Rensyuu* r = OpenPractice();
  // The reason, then on its own line what it means.
  EXPECT_EQ(r->Status(), QString::fromUtf8("音声合成のエンジンにつながりません。\n読み上げはできません。"));
  r->hide();
  voice_.problem.clear();  // the speech server started meanwhile
  w_->Run(QStringLiteral("cntRensyuu"));
  EXPECT_EQ(r->Status(), QString::fromUtf8("音声の準備ができました。"));
  r->Start();
  EXPECT_EQ(voice_.said.size(), 1u);
  EXPECT_TRUE(ui_.Messages().empty());
}

// The window is there at once and the voice is got ready behind it (the
// speech server's start takes seconds); a reading asked for meanwhile waits
// with the please-wait window and begins when the voice is ready.
TEST_F(RensyuuTest, TheWindowShowsAtOnceAndAReadingAskedMeanwhileWaitsForTheVoice) {
  voice_.later = true;
  Rensyuu* r = OpenPractice();
  EXPECT_TRUE(r->isVisible());
  EXPECT_TRUE(r->Status().endsWith(QString::fromUtf8("\n音声の準備中です。"))) << r->Status().toStdString();
  EXPECT_EQ(ui_.wait_depth, 0) << "nothing waits before the learner asks to read";
  for (int press = 0; press < 2; ++press) {
    r->Start();
    EXPECT_EQ(ui_.wait_depth, 1) << press;
  }
  EXPECT_EQ(ui_.wait_captions.back(), "音声の準備中");
  EXPECT_TRUE(voice_.said.empty());
  voice_.BecomesReady();
  EXPECT_EQ(ui_.wait_depth, 0);
  ASSERT_EQ(voice_.said.size(), 1u);
  EXPECT_TRUE(r->Playing());
  EXPECT_EQ(voice_.prepared, 1);
  EXPECT_TRUE(ui_.Messages().empty());
}

TEST_F(RensyuuTest, AVoiceFoundMissingAfterTheWaitIsToldAndChangesNothing) {
  voice_.later = true;
  voice_.problem = "日本語の声がありません。";
  TypeStation(5, 2, "6", 3, "1003", "9");
  Rensyuu* r = OpenPractice();
  r->Start();
  voice_.BecomesReady();
  EXPECT_EQ(ui_.wait_depth, 0);
  EXPECT_EQ(r->Status(), QString::fromUtf8("日本語の声がありません。\n読み上げはできません。"));
  ASSERT_EQ(ui_.Messages().size(), 1u);
  EXPECT_NE(ui_.Messages()[0].text.find("日本語の声がありません。"), std::string::npos);
  EXPECT_TRUE(ui_.Of(Asked::Kind::SaveQuestion).empty());
  EXPECT_TRUE(voice_.said.empty());
  EXPECT_EQ(w_->store().TenkiData[5][field::kPressure], 1003);
}

TEST_F(RensyuuTest, ClosingTheWindowWhileItWaitsForTheVoiceReadsNothingLater) {
  voice_.later = true;
  Rensyuu* r = OpenPractice();
  const QString opened = r->Status();
  r->Start();
  r->hide();
  EXPECT_EQ(ui_.wait_depth, 0);
  voice_.BecomesReady();
  EXPECT_TRUE(voice_.said.empty());
  EXPECT_FALSE(r->Playing());
  // The line says no more of a voice being prepared.
  EXPECT_EQ(r->Status() + QString::fromUtf8("\n音声の準備中です。"), opened);
}

TEST_F(RensyuuTest, ABulletinWithNothingToReadOrThatCannotBeReadIsRefused) {
  std::ofstream(Path("NOTHING.TXT"), std::ios::binary) << "那覇では、入電がありません。";
  std::ofstream(Path("NOISE.TXT"), std::ios::binary) << "あしたは晴れるでしょう。";
  w_->Run(QStringLiteral("cntRensyuu"));
  Rensyuu* r = w_->rensyuu();
  for (const char* name : {"NOTHING.TXT", "NOISE.TXT", "NONE.DAT"}) {
    ui_.asked.clear();
    EXPECT_FALSE(r->Open(Path(name))) << name;
    ASSERT_EQ(ui_.Messages().size(), 1u) << name;
    EXPECT_NE(ui_.Messages()[0].text.find(name), std::string::npos) << ui_.Messages()[0].text;
  }
  EXPECT_NE(ui_.Messages()[0].text.find("読めません"), std::string::npos);
  r->Start();
  EXPECT_TRUE(voice_.said.empty());
}

// The samples are offered in the window as they are installed beside it or
// lie in the source tree.
TEST_F(RensyuuTest, OffersTheSamples) {
  w_->Run(QStringLiteral("cntRensyuu"));
  auto* samples = Find<QComboBox>(w_->rensyuu(), "cmbSample");
  const int winter = samples->findText(QStringLiteral("WINTER.DAT"));
  ASSERT_GE(winter, 1);
  samples->setCurrentIndex(winter);
  emit samples->activated(winter);
  EXPECT_EQ(w_->rensyuu()->Script().utterances[2].part, BulletinPart::Stations);
  EXPECT_TRUE(Find<QLabel>(w_->rensyuu(), "lblBulletin")->text().endsWith(QStringLiteral("WINTER.DAT")));
}

}  // namespace
}  // namespace soraz
