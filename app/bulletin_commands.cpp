// The bulletin as text: reading a published bulletin into the entries, and
// marking the entries typed while listening against a published one.
//
// The text is read whole before anything changes; only a text of which
// something was understood, and that fits the tables, is put into the store
// and the three entry windows' rows, all at once.
#include "app/TENKU10.h"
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

}  // namespace

ReportWindow* Tenku10::bulletinReview() const { return bulletin_review_; }
ReportWindow* Tenku10::checkWindow() const { return check_window_; }

void Tenku10::LoadBulletinText() {
  FileChoice choice = ui_.ChooseFile({kLoadTitle, "*.TXT", kReadDialogColour, false, 0});
  if (choice.Cancelled()) return;
  std::string problem;
  BulletinText text;
  {
    WaitScope wait(ui_, "データ読みこみ中！");
    auto bytes = ReadWholeFile(choice.FileMei);
    if (auto* e = std::get_if<FileError>(&bytes))
      problem = e->message;
    else
      text = ParseBulletinText(std::get<std::string>(bytes));
  }
  if (!problem.empty()) return ReportUnreadable(choice.FileMei, problem, std::string(kLoadTitle) + "のエラー");

  if (!bulletin_review_) bulletin_review_ = new ReportWindow(kReviewDesign, ui_, this);
  if (text.Empty()) {
    bulletin_review_->ShowReport(ReviewText(text));
    ui_.Message(JoinLines({Quoted(choice.FileMei) + "には、気象通報の文として読めるところがありませんでした。",
                           "何も変えていません。"}),
                kLoadTitle, MessageIcon::Warning);
    return;
  }
  if (!BulletinFits(store_, text)) {
    ui_.Message(JoinLines({"船舶の報告と漁業気象が多すぎて入力できません。", "何も変えていません。"}), kLoadTitle,
                MessageIcon::Warning);
    return;
  }
  // The rows of the reports the text replaces go with their values.
  if (!text.ships.empty()) kaiyou_->RemoveAllRows();
  if (!text.items.empty()) gyogyou_->RemoveAllRows();
  const BulletinRows rows = ApplyBulletinText(store_, text);
  for (const auto& [i, row] : rows.stations) tenki_->SetRow(i, Q(row));
  for (const std::string& row : rows.ships) kaiyou_->AppendRow(Q(row));
  for (const std::string& row : rows.items) gyogyou_->AppendRow(Q(row));
  if (rows.ships_replaced) kaiyou_->SelectLastRow();
  if (rows.items_replaced) gyogyou_->SelectLastRow();
  bulletin_review_->ShowReport(ReviewText(text));
}

void Tenku10::CheckTranscription() {
  FileChoice choice = ui_.ChooseFile({"照合する発表の読みこみ", "*.TXT;*.DAT", kReadDialogColour, false, 0});
  if (choice.Cancelled()) return;
  std::string problem;
  CheckEntries published;
  std::vector<ReviewEntry> review;
  {
    WaitScope wait(ui_, "データ読みこみ中！");
    auto bytes = ReadWholeFile(choice.FileMei);
    if (auto* e = std::get_if<FileError>(&bytes)) {
      problem = e->message;
    } else {
      auto entries = PublishedEntries(std::get<std::string>(bytes), &review);
      if (auto* e = std::get_if<FileError>(&entries))
        problem = e->message;
      else
        published = std::move(std::get<CheckEntries>(entries));
    }
  }
  if (!problem.empty()) return ReportUnreadable(choice.FileMei, problem, std::string(kCheckTitle) + "のエラー");
  // The rows of the entry windows are the entries, as saving counts them.
  store_.TitenSu = static_cast<int16_t>(tenki_->RowCount());
  store_.SenpakuSu = static_cast<int16_t>(kaiyou_->RowCount());
  store_.GyogyouSu = static_cast<int16_t>(gyogyou_->RowCount());
  std::string report = CheckReport(soraz::CheckTranscription(EntriesOfStore(store_), published));
  if (!review.empty()) report += "\n発表の文で使わなかったところ\n" + ReviewLines(review);
  if (!check_window_) check_window_ = new ReportWindow(kCheckDesign, ui_, this);
  check_window_->ShowReport(report);
}

}  // namespace soraz
