// The bulletin as text: reading a published bulletin into the entries, and
// marking the entries typed while listening against a published one.
//
// The text is read whole before anything changes; only a text of which
// something was understood, and that fits the tables, is put into the store
// and the three entry windows' rows, all at once.
#include "app/TENKU10.h"
#include "app/file_steps.h"
#include "dialogs/report_window.h"
#include "entry/GYOGYOU.h"
#include "entry/KAIYOU.h"
#include "entry/TENKI.h"
#include "store/bulletin_text.h"
#include "store/entry_rows.h"
#include "store/file_io.h"
#include "store/transcription_check.h"

namespace soraz {

namespace {

constexpr const char* kLoadTitle = "気象通報の文の読みこみ";
constexpr const char* kCheckTitle = "照合";

constexpr ReportDesign kReviewDesign = {"Kakunin", "気象通報の文の読みこみの結果", nullptr};
constexpr ReportDesign kCheckDesign = {"Syougou", "照合の結果", "照合の結果の保存"};

std::string Summary(const BulletinText& text) {
  return std::to_string(text.sentences_used) + " の文から入力しました（各地の天気 " +
         std::to_string(text.stations.size()) + "、船舶の報告 " + std::to_string(text.ships.size()) + "、漁業気象 " +
         std::to_string(text.items.size()) + " 行）。\n";
}

}  // namespace

ReportWindow* Tenku10::bulletinReview() const { return bulletin_review_; }
ReportWindow* Tenku10::checkWindow() const { return check_window_; }

void Tenku10::LoadBulletinText() {
  if (!NothingUnsavedIsReplaced()) return;
  auto read = ReadAndParse<BulletinText>(ui_, {kLoadTitle, "*.TXT", kReadDialogColour, false, 0}, "データ読みこみ中！",
                                         std::string(kLoadTitle) + "のエラー", [](std::string_view bytes) {
                                           return std::variant<BulletinText, FileError>(ParseBulletinText(bytes));
                                         });
  if (!read) return;
  const BulletinText& text = read->parsed;
  if (!bulletin_review_) bulletin_review_ = new ReportWindow(kReviewDesign, ui_, this);
  if (text.Empty()) {
    bulletin_review_->ShowReport(Summary(text) + ReviewLines(text.review));
    ui_.Message(JoinLines({Quoted(read->path) + "には、気象通報の文として読めるところがありませんでした。",
                           "何も変えていません。"}),
                kLoadTitle, MessageIcon::Warning);
    return;
  }
  if (!model_.ReadText(text)) {
    ui_.Message(JoinLines({"船舶の報告と漁業気象が多すぎて入力できません。", "何も変えていません。"}), kLoadTitle,
                MessageIcon::Warning);
    return;
  }
  if (!text.ships.empty()) kaiyou_->SelectLastRow();
  if (!text.items.empty()) gyogyou_->SelectLastRow();
  std::string review = ReviewLines(text.review);
  bulletin_review_->ShowReport(Summary(text) + (review.empty() ? "使わなかった文はありません。\n" : review));
}

void Tenku10::CheckTranscription() {
  std::vector<ReviewEntry> review;
  auto read =
      ReadAndParse<CheckEntries>(ui_, {"照合する発表の読みこみ", "*.TXT;*.DAT", kReadDialogColour, false, 0},
                                 "データ読みこみ中！", std::string(kCheckTitle) + "のエラー",
                                 [&review](std::string_view bytes) { return PublishedEntries(bytes, &review); });
  if (!read) return;
  const CheckEntries& published = read->parsed;
  std::string report = CheckReport(soraz::CheckTranscription(EntriesOfStore(store_), published));
  if (!review.empty()) report += "\n発表の文で使わなかったところ\n" + ReviewLines(review);
  if (!check_window_) check_window_ = new ReportWindow(kCheckDesign, ui_, this);
  check_window_->ShowReport(report);
}

}  // namespace soraz
