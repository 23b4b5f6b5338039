// The page's bulletin: the store, the rows of the three entry lists as the
// desktop's windows keep them, and undo and redo. Each operation is what the
// desktop does when the user presses the button of the same name, through
// the core's entry rules; the page only shows the result.
//
// The state sits behind this one class so that it can become the shared
// bulletin model once that exists, without the page noticing.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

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

class BulletinSession {
 public:
  BulletinSession();

  const ObservationStore& Store() const { return now_.store; }
  const std::vector<std::string>& StationRows() const { return now_.stations; }
  const std::vector<std::string>& ShipRows() const { return now_.ships; }
  const std::vector<std::string>& FisheryRows() const { return now_.items; }
  // Whether the field of the map is the one an isobar file brought.
  bool FieldFromFile() const { return now_.field_from_file; }

  // Which state the entries are in: every change makes a new number, undo
  // and redo bring back the number of the state they return to.
  uint64_t ChangeNumber() const { return now_.id; }
  bool Unsaved() const { return now_.id != saved_id_; }
  bool CanUndo() const { return !undo_.empty(); }
  bool CanRedo() const { return !redo_.empty(); }

  Change PutStation(int selected, const StationTexts& t);
  Change PutShip(int selected, const ShipTexts& t);
  Change PutFishery(int selected, const FisheryTexts& t);
  Change AddMarker(int selected, std::string_view marker);
  Change DeleteShip(int selected);
  Change DeleteFishery(int selected);
  Change Clear();

  // `name` tells the kind by its extension, as soraz-render's input.
  ReadResult Read(std::string_view bytes, const std::string& name);

  // The files as the desktop saves them; saving the observations counts as
  // saved.
  std::string SaveDat();
  std::string SaveCnt() const;

  // The store as the drawing, the checks and the files see it: the counts
  // those of the lists, the field computed when the map needs one.
  ObservationStore Counted() const;

  bool Undo();
  bool Redo();

  // Steps kept back; older ones are forgotten.
  static constexpr std::size_t kUndoSteps = 200;

 private:
  struct State {
    ObservationStore store;
    std::vector<std::string> stations, ships, items;
    bool field_from_file = false;
    uint64_t id = 0;
  };
  // Before a change: the state as it stands becomes an undo step.
  void Record();
  void Changed();
  bool HasRoom(int ships, int items, Change& refused) const;

  State now_;
  std::deque<State> undo_, redo_;
  uint64_t last_id_ = 0, saved_id_ = 0;
};

}  // namespace soraz
