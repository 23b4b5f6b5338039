// Marking a transcription: the entries typed while listening against the
// published bulletin (its text, or an observation file of it). For every
// station, ship and fishery item it finds the fields that differ, the
// reports missing and those extra, and a score: the fields typed right of
// the fields published.
#pragma once

#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "store/bulletin_text.h"
#include "store/file_io.h"
#include "store/observation_file.h"
#include "store/observation_store.h"

namespace soraz {

// What a set of entries holds, as the comparison sees it: the values as the
// store keeps them.
using CheckEntries = ObservationFileData;

// Stations 0..TitenSu-1, ships 0..SenpakuSu-1 and items 0..GyogyouSu-1.
CheckEntries EntriesOfStore(const ObservationStore& store);

// The published side from a file's bytes: an observation file when it reads
// as one, else a bulletin text (read into an empty store as typing it
// would). A text in which nothing was understood is an error; `review`, when
// given, receives the text's review.
std::variant<CheckEntries, FileError> PublishedEntries(std::string_view bytes,
                                                       std::vector<ReviewEntry>* review = nullptr);

struct FieldDifference {
  std::string field;      // "風向", "気圧", ...
  std::string typed;      // as typed
  std::string published;  // as published
};

struct EntryCheck {
  enum class Kind { Differs, Missing, Extra };
  Kind kind = Kind::Differs;
  std::string label;  // station name, or the position of a ship or an item
  std::vector<FieldDifference> differences;
};

struct CheckResult {
  std::vector<EntryCheck> stations, ships, items;
  int right = 0;      // published fields typed right
  int published = 0;  // fields published
};

CheckResult CheckTranscription(const CheckEntries& typed, const CheckEntries& published);

// The result as lines of text for the window and for saving.
std::string CheckReport(const CheckResult& result);

// The report as the window shows it and the evening keeps it, on the
// desktop and on the page: the result, then the sentences of the published
// text that have no place in the entries, under their heading.
std::string CheckReport(const CheckResult& result, const std::vector<ReviewEntry>& review);

}  // namespace soraz
