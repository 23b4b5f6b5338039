/*
 * Runs the menu commands on the references in a CommandScope: the model supplies and receives the
 * entries, the map is drawn on, and the Ui asks and reports. A load first settles unsaved entries
 * where it would replace them, then parses the whole file, and only then changes the model. A save
 * marks the model saved after the file is written. The isobar commands turn on whether the model's
 * field is current: ShowIsobars computes and marks it, LoadIsobars takes it from a file, and
 * FieldReady refuses commands that need it.
 */
#include "app/entry_commands.h"

#include "app/file_steps.h"
#include "app/help_texts.h"
#include "engine/correction.h"
#include "engine/fronts.h"
#include "engine/map_commands.h"
#include "engine/map_geometry.h"
#include "engine/symbols.h"
#include "store/bulletin_text.h"
#include "store/entry_desk.h"
#include "store/isobar_file.h"
#include "store/observation_file.h"
#include "ui/isobar_interval.h"

namespace soraz::commands {

bool SaveObservations(const CommandScope& c) {
  // The lambda runs only after a path is chosen, so a cancelled dialog leaves the negatives as
  // they were.
  const bool saved = SaveThroughDialog(c.ui, {"観測データ保存", "*.dat", kSaveDialogColour, false, 0}, ".DAT",
                                       "データ保存中", "観測データ保存のエラー", [&c] {
                                         c.model.NormaliseNegatives();
                                         return WriteObservationFile(StoreOfEntries(c.model));
                                       });
  // NothingUnsavedIsLost reads this mark back through Unsaved() to learn whether the save worked,
  // so it must not be set on a failure.
  if (saved) c.model.MarkSaved();
  return saved;
}

bool LoadObservations(const CommandScope& c) {
  // A file read replaces the entries, as closing would lose them.
  if (!NothingUnsavedIsReplaced(c)) return false;
  // The parser gives either the whole file's data or a FileError, so the model is not touched
  // until the result is known to be complete.
  auto read = ReadAndParse<ObservationFileData>(c.ui, {"観測データ読みこみ", "*.dat", kReadDialogColour, false, 0},
                                                "データ読みこみ中！", "観測データ読みこみのエラー",
                                                [](std::string_view bytes) { return ParseObservationFile(bytes); });
  if (!read) return false;
  // Only a file read completely replaces the entries.
  c.model.ReadFile(read->parsed);
  return true;
}

void SaveIsobars(const CommandScope& c) {
  SaveThroughDialog(c.ui, {"等圧線データ保存", "*.cnt", kSaveDialogColour, false, 0}, ".CNT", "データ保存中!",
                    "等圧線データ保存のエラー", [&c] { return WriteIsobarFile(c.model.store()); });
}

bool LoadIsobars(const CommandScope& c) {
  // The ship reports drop out of the point list: the items follow the stations.
  const int stations = c.model.store().TitenSu;
  auto read = ReadAndParse<IsobarFileData>(
      c.ui, {"等圧線データ読みこみ", "*.cnt", kReadDialogColour, false, 0}, "データ読みこみ中！",
      "等圧線データ読みこみのエラー", [stations](std::string_view bytes) { return ParseIsobarFile(bytes, stations); });
  if (!read) return false;
  // The file's grid is the field until the entries change.
  c.model.ReadIsobarFile(read->parsed);
  // Drawn straight from the store, without computing, because the grid just came from the file.
  DrawIsobarsAtInterval(c.model.store(), c.map);
  return true;
}

bool NothingUnsavedIsLost(const CommandScope& c) {
  if (!c.model.Unsaved()) return true;
  switch (c.ui.AskToSave(UnsavedQuestionText(), kProgramName)) {
    case SaveAnswer::Save:
      // A cancelled or failed save leaves them unsaved, and the entries as
      // they are.
      SaveObservations(c);
      return !c.model.Unsaved();
    case SaveAnswer::DontSave:
      return true;
    case SaveAnswer::Cancel:
      break;
  }
  return false;
}

bool NothingUnsavedIsReplaced(const CommandScope& c) {
  // When the desk sees no need for a question, the || ends here with true and no dialog; otherwise
  // the answer to the save question decides.
  return !EntryDesk(c.model).QuestionBeforeReplacing() || NothingUnsavedIsLost(c);
}

namespace {

const std::string kTextTitle(kTextReadTitle);

}  // namespace

std::optional<TextRead> LoadBulletinText(const CommandScope& c,
                                         const std::function<void(const std::string&)>& show_review) {
  if (!NothingUnsavedIsReplaced(c)) return std::nullopt;
  auto read = ReadAndParse<BulletinText>(c.ui, {kTextTitle, "*.TXT", kReadDialogColour, false, 0}, "データ読みこみ中！",
                                         std::string(kTextTitle) + "のエラー", [](std::string_view bytes) {
                                           // ParseBulletinText gives no FileError; the variant is
                                           // the form ReadAndParse expects, so an error reported
                                           // there comes from reading the file.
                                           return std::variant<BulletinText, FileError>(ParseBulletinText(bytes));
                                         });
  if (!read) return std::nullopt;
  // Refers into read, which must stay alive until the return value below is built.
  const BulletinText& text = read->parsed;
  const DeskTextRead done = EntryDesk(c.model).ReadText(text, read->path);
  // A text that was refused although it is not empty gets only the message below, not the review.
  if (!done.review.empty() && (done.ok || text.Empty())) show_review(done.review);
  if (!done.ok) {
    c.ui.Message(done.message, done.title, MessageIcon::Warning);
    return std::nullopt;
  }
  // A text with ships but no items gives {true, false}.
  return TextRead{!text.ships.empty(), !text.items.empty()};
}

std::string ClearAllObservations(const CommandScope& c) {
  // Without a noted date the result is an empty string.
  return EntryDesk(c.model).NewBulletin().noted_date.value_or("");
}
void UndoEntry(const CommandScope& c) { c.model.Undo(); }
void RedoEntry(const CommandScope& c) { c.model.Redo(); }

void ShowIsobars(const CommandScope& c, const std::function<bool()>& check_first) {
  ObservationStore& store = c.model.engine();
  // A current field is only redrawn: no count of stations, no question and no check_first.
  if (c.model.FieldCurrent()) {
    DrawLayerAnew(store, c.map, kIsobarLayer);
    return;
  }
  // The checks run from cheapest refusal to last: no pressure at all ends with a message, few
  // pressures ask, and check_first runs only after a Yes or when there are enough.
  const int reporting = StationsReportingPressure(store);
  if (reporting == 0) {
    c.ui.Message("気圧が入力されていません", "注　意");
    return;
  }
  if (reporting < kEnoughPressures &&
      !c.ui.Question(JoinLines({"データの数が少ないですが", "等圧線を描きますか"}), kProgramName))
    return;
  if (check_first && !check_first()) return;
  // Declared outside the block so that its complete flag can be read once the wait window is gone.
  FieldResult field;
  {
    WaitScope wait(c.ui, "ちょっと待ってね。（計算中）");
    field = ComputePressureField(store);
    DrawLayerAnew(store, c.map, kIsobarLayer);
  }
  // Marked even when the field is incomplete, so the next ShowIsobars redraws it without computing
  // or warning again.
  c.model.FieldMadeNow();
  if (!field.complete)
    c.ui.Message(JoinLines({"観測データが少ないため、気圧の分布を地図全体には", "計算できませんでした。",
                            "等圧線の描けない所があります。"}),
                 "注　意");
}

bool FieldReady(const CommandScope& c, NeedsField then) {
  if (c.model.FieldCurrent()) return true;
  c.ui.Message(JoinLines({"「天気図」の「等圧線」で計算してから",
                          then == NeedsField::ReliefView ? "「立体表示」を選んでください。" : "修正してください。"}),
               "注　意");
  return false;
}

void ChangeIsobarInterval(const CommandScope& c) {
  // The redraw happens only when AskIsobarInterval returns true.
  if (AskIsobarInterval(c.model.engine(), c.ui)) RedrawMapAndIsobars(c.model.engine(), c.map);
}

void DrawOutlineMap(const CommandScope& c) { DrawLayerAnew(c.model.engine(), c.map, kOutlineLayer); }
void EraseDrawing(const CommandScope& c) { ClearMap(c.map); }

void ShowWeatherSymbols(const CommandScope& c) { DrawLayerAnew(c.model.engine(), c.map, kWeatherLayer); }
void ShowWindSymbols(const CommandScope& c) { DrawLayerAnew(c.model.engine(), c.map, kWindLayer); }
void ShowFronts(const CommandScope& c) { DrawLayerAnew(c.model.engine(), c.map, kFrontLayer); }

}  // namespace soraz::commands
