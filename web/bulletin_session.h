// The page's bulletin: the store, the rows of the three entry lists as the
// desktop's windows keep them, and undo and redo. Each operation is what the
// desktop does when the user presses the button of the same name, through
// the core's entry rules; the page only shows the result.
//
// The entries, their rows, undo and redo are the bulletin model's; this
// class adds what the desktop's windows add to it: which row a button acts
// on, the row texts of what was typed, and the messages.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "store/bulletin_model.h"
#include "store/bulletin_text.h"
#include "store/observation_store.h"

namespace soraz {

// The result of an operation that may change the entries.
struct Change {
  bool ok = false;
  // Why nothing changed, for a box; empty when the desktop says nothing.
  std::string message, title;
  int index = -1;     // the entry written
  int selected = -1;  // the row the list selects next
};

struct ReadResult {
  bool ok = false;
  std::string kind;  // "dat", "cnt", "txt"
  std::string message;
  std::vector<ReviewEntry> review;
  // A text: the sentences it was read from and the reports they gave.
  int sentences = 0, stations = 0, ships = 0, items = 0;
  // The desktop's review window: the summary, then every sentence quoted with
  // what was done with it.
  std::string review_text;
};

struct StationTexts {
  int32_t direction = 0, weather = 0;  // codes
  std::string force, pressure, temperature;
};
struct ShipTexts {
  std::string latitude, longitude;
  int32_t direction = 0, weather = 0;
  std::string force, pressure;
};
struct FisheryTexts {
  std::string latitude, longitude, pressure, kind;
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
  bool Unsaved() const { return model_.Unsaved() || restored_unsaved_; }
  bool CanUndo() const { return model_.CanUndo(); }
  bool CanRedo() const { return model_.CanRedo(); }

  Change PutStation(int selected, const StationTexts& t);
  Change PutShip(int selected, const ShipTexts& t);
  Change PutFishery(int selected, const FisheryTexts& t);
  Change AddMarker(int selected, std::string_view marker);
  Change DeleteShip(int selected);
  Change DeleteFishery(int selected);
  Change Clear();

  // `name` tells the kind by its extension, as soraz-render's input.
  ReadResult Read(std::string_view bytes, const std::string& name);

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
  Change Refused(EditResult r) const;

  ObservationStore store_;
  BulletinModel model_;
  // Restored from the snapshot of entries never saved: unsaved until the
  // next save or read of an observation file, whatever undo does.
  bool restored_unsaved_ = false;
};

}  // namespace soraz
