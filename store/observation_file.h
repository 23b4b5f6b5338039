// The observation file (".DAT"): the station observations, ship and buoy
// reports and fishery-bulletin items of one bulletin, in three sections of
// columns that can be read and printed as they stand. Shift-JIS, CR LF.
//
// The save command: NormaliseNegatives, set the counts from the entry
// windows' lists, WriteObservationFile, SaveAtomically. The read command:
// ReadWholeFile, ParseObservationFile (nothing changes when it fails),
// ApplyObservationFile, then the entry windows' rows from the store
// (store/entry_rows.h, the same rows as typed reports get).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "store/file_io.h"
#include "store/observation_entry.h"
#include "store/observation_store.h"

namespace soraz {

// A value left negative means nothing was chosen in an entry window; such
// values of direction, force, weather and pressure are saved as 0.
// Temperatures may be negative and stay.
void NormaliseNegatives(ObservationStore& store);

// The file's bytes for the counts TitenSu, SenpakuSu and GyogyouSu (each
// bounded to the table). Texts wider than their column are written whole.
std::string WriteObservationFile(const ObservationStore& store);

// Values as the store holds them after the read: codes looked up, numbers
// rounded.
struct StationReading {
  std::string name;
  int32_t direction = 0;  // 0 when the file's name is not one of the 16 (so calm reads as 0)
  int32_t force = 0;
  int32_t weather = 0;  // 11 when the file's name is not one of the 11
  int32_t pressure = 0;
  int32_t temperature = 0;
};
// A ship's row holds exactly what an entry in the ship window holds.
using ShipReading = ShipReport;
struct FisheryReading {
  std::string kind;
  int32_t latitude = 0;
  int32_t longitude = 0;
  int32_t pressure = 0;
};
struct ObservationFileData {
  std::vector<StationReading> stations;
  std::vector<ShipReading> ships;
  std::vector<FisheryReading> items;
};

// Reads the whole file before anything is applied. Fails when the bytes are
// not Shift-JIS, when the file ends before the last field its counts call
// for, when a count is not a number, or is negative, or when the three
// counts together exceed the pressure point list (stations, ships and items
// share its entries 0..100). Other fields follow the lenient number rule.
std::variant<ObservationFileData, FileError> ParseObservationFile(std::string_view bytes);

// Replaces the observations with the file's: station names and values (the
// positions stay the table's), ships, items and the three counts; the old
// ship and fishery values are cleared first, as their list rows go.
// KiatuTenSu becomes TitenSu and the pressure field counts as not computed.
void ApplyObservationFile(ObservationStore& store, const ObservationFileData& data);

}  // namespace soraz
