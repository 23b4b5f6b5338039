// The page's bulletin: the store, the bulletin model over it and the entry
// desk over the model. Each operation is what the desktop does when the user
// presses the button of the same name, by the desk's rules (which row, what
// a chosen row shows, the question before replacing, the messages); the page
// only shows the result.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/bulletin_model.h"
#include "store/bulletin_text.h"
#include "store/entry_desk.h"
#include "store/observation_store.h"

namespace soraz {

// The result of an operation that may change the entries.
using Change = DeskChange;

struct ReadResult {
  bool ok = false;
  std::string kind;  // "dat", "cnt", "txt"
  std::string message;
  std::vector<ReviewEntry> review;
  // A text: the sentences it was read from and the reports they gave.
  int sentences = 0, stations = 0, ships = 0, items = 0;
  // The desktop's review window: what of the entries was kept and replaced,
  // the summary, then every sentence quoted with what was done with it.
  std::string review_text;
  // Asked before the read goes on (unsaved entries would be replaced): the
  // read waits for Answer.
  std::optional<DeskQuestion> question;
  // Answered "save": the observation file saved before the read.
  std::string saved_dat;
  // Answered "cancel": nothing read, nothing changed.
  bool cancelled = false;
};

// The largest file or pasted text the page reads: every file of a bulletin
// is a few kilobytes, and a phone's memory is not to be spent on a wrong
// file.
inline constexpr std::size_t kMaxPageBytes = 4 << 20;
inline constexpr std::string_view kTooLarge = "ファイルが大きすぎます。";

class BulletinSession {
 public:
  BulletinSession();

  const BulletinModel& Model() const { return model_; }
  const ObservationStore& Store() const { return model_.store(); }
  // Whether the store's field is the one an isobar file brought for the
  // entries as they stand.
  bool FieldFromFile() const { return model_.FieldCurrent(); }

  // Raised by every change, undo and redo; never goes back.
  uint64_t ChangeNumber() const { return model_.Change(); }
  bool Unsaved() const { return model_.Unsaved(); }
  bool CanUndo() const { return model_.CanUndo(); }
  bool CanRedo() const { return model_.CanRedo(); }

  Change PutStation(int selected, const StationTexts& t);
  Change PutShip(int selected, const ShipTexts& t);
  Change PutFishery(int selected, const FisheryTexts& t);
  Change AddMarker(int selected, std::string_view marker);
  Change AddMarkerAgain(int selected);
  Change DeleteShip(int selected);
  Change DeleteFishery(int selected);
  Change Clear();

  // `name` tells the kind by its extension, as soraz-render's input. An
  // observation file or a text over unsaved entries first asks (the result's
  // question); the read then waits for Answer.
  ReadResult Read(std::string_view bytes, const std::string& name);
  // The answer to the question of the read that waits: it goes on (after
  // the save, for Save) or is dropped. Without a read waiting, nothing.
  ReadResult Answer(QuestionAnswer answer);
  bool ReadWaiting() const { return pending_.has_value(); }

  // What choosing row `row` of a list puts into the inputs.
  std::vector<ShownInput> Shown(EntryList list, int row) const { return desk_.Shown(list, row); }
  // The station row a typed name finds, -1 when none.
  int FindStation(std::string_view typed) const { return desk_.FindStation(typed); }

  // The observation file as the desktop saves it; then counts as saved.
  std::string SaveDat();

  // A copy of the store for drawing and the checks, which write into it.
  ObservationStore Counted() const { return model_.store(); }

  bool Undo() { return model_.Undo(); }
  bool Redo() { return model_.Redo(); }

  // Everything the page keeps across a reload, as text: the lists with
  // their rows, whether they were saved, the field an isobar file brought.
  // Not the undo steps. Neither counts as a save.
  std::string Snapshot() const;
  // A session made from a snapshot; nullptr, with the reason, when the text
  // is not one whole snapshot.
  static std::unique_ptr<BulletinSession> Restore(std::string_view snapshot, std::string& why);

 private:
  ReadResult ReadNow(std::string_view bytes, const std::string& name);

  ObservationStore store_;
  BulletinModel model_;
  EntryDesk desk_;
  struct PendingRead {
    std::string bytes, name;
  };
  std::optional<PendingRead> pending_;
};

}  // namespace soraz
