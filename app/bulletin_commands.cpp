// The bulletin as text: reading a published bulletin into the entries, and
// marking the entries typed while listening against a published one.
//
// The text is read whole before anything changes; only a text of which
// something was understood, and that fits the tables, is put into the
// entries, all at once (app/entry_commands.cpp).
#include "app/TENKU10.h"
#include "app/file_steps.h"
#include "dialogs/report_window.h"
#include "entry/GYOGYOU.h"
#include "entry/KAIYOU.h"
#include "entry/TENKI.h"
#include "store/archive.h"
#include "store/bulletin_text.h"
#include "store/entry_rows.h"
#include "store/file_io.h"
#include "store/transcription_check.h"

namespace soraz {

namespace {

constexpr const char* kCheckTitle = "照合";

constexpr ReportDesign kReviewDesign = {"Kakunin", "気象通報の文の読みこみの結果", nullptr};
constexpr ReportDesign kCheckDesign = {"Syougou", "照合の結果", "照合の結果の保存"};

}  // namespace

ReportWindow* Tenku10::bulletinReview() const { return bulletin_review_; }
ReportWindow* Tenku10::checkWindow() const { return check_window_; }

void Tenku10::LoadBulletinText() {
  FileEvening();
  const auto read = commands::LoadBulletinText(Scope(), [this](const std::string& review) {
    if (!bulletin_review_) bulletin_review_ = new ReportWindow(kReviewDesign, ui_, this);
    bulletin_review_->ShowReport(review);
  });
  if (read) {
    filed_as_.clear();
    began_.reset();
  }
  // The next entry goes after the last report, as after typing.
  if (read && read->ships) kaiyou_->SelectLastRow();
  if (read && read->items) gyogyou_->SelectLastRow();
}

void Tenku10::CheckTranscription() {
  std::vector<ReviewEntry> review;
  auto read =
      ReadAndParse<CheckEntries>(ui_, {"照合する発表の読みこみ", "*.TXT;*.DAT", kReadDialogColour, false, 0},
                                 "データ読みこみ中！", std::string(kCheckTitle) + "のエラー",
                                 [&review](std::string_view bytes) { return PublishedEntries(bytes, &review); });
  if (!read) return;
  const CheckEntries& published = read->parsed;
  const CheckEntries typed = EntriesOfStore(StoreOfEntries(model_));
  const std::string report = CheckReport(soraz::CheckTranscription(typed, published), review);
  // Kept with the evening while the entries stay as they were marked.
  score_.emplace(model_.Change(), ScoreFileText(ScoreOf(typed, published), report));
  if (!check_window_) check_window_ = new ReportWindow(kCheckDesign, ui_, this);
  check_window_->ShowReport(report);
}

}  // namespace soraz
