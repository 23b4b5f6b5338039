// The observation file (".DAT") as the file menu reads it: parsed whole,
// applied to the store, the entry rows rebuilt, the map drawn from it, then
// saved and read back.
//
// What must hold: a file that fails says why; one that is read fills no
// table past its end; and what the program saves reads back
// to the same observations, except where the file format itself drops a
// value (the summit station's pressure is never saved, a calm wind has no
// direction, a station or ship with nothing reported is saved as "不明"),
// and a second round of saving and reading settles the file.
#include <cstdint>
#include <string>

#include "fuzz_check.h"
#include "map_drawing.h"
#include "store/codes.h"
#include "store/entry_rows.h"
#include "store/observation_file.h"

namespace soraz {
namespace {

ObservationFileData ReadBack(const std::string& bytes) {
  auto parsed = ParseObservationFile(bytes);
  FUZZ_CHECK(std::holds_alternative<ObservationFileData>(parsed));
  return std::get<ObservationFileData>(parsed);
}

// The observations of `read` (read back from the save of `saved`) against
// those of `saved`.
void CheckSameObservations(const ObservationStore& saved, const ObservationStore& read) {
  FUZZ_CHECK(read.TitenSu == saved.TitenSu);
  FUZZ_CHECK(read.SenpakuSu == saved.SenpakuSu);
  FUZZ_CHECK(read.GyogyouSu == saved.GyogyouSu);
  for (int i = 0; i < saved.TitenSu; ++i) {
    const auto &a = saved.TenkiData[i], &b = read.TenkiData[i];
    const bool calm = a[2] == 0;
    const bool nothing = a[2] == 0 && a[4] == 0 && a[5] == 0;
    FUZZ_CHECK(read.TitenMei[i] == saved.TitenMei[i]);
    FUZZ_CHECK(b[1] == (calm ? 0 : a[1]));
    FUZZ_CHECK(b[2] == a[2]);
    FUZZ_CHECK(b[3] == (nothing ? kUnknownWeather : a[3]));
    FUZZ_CHECK(b[4] == (saved.TitenMei[i] == "富士山" ? 0 : a[4]));
    FUZZ_CHECK(b[5] == a[5]);
  }
  for (int i = 0; i < saved.SenpakuSu; ++i) {
    const auto &a = saved.SenpakuData[i], &b = read.SenpakuData[i];
    const bool calm = a[2] == 0;
    FUZZ_CHECK(read.SenpakuIti[i] == saved.SenpakuIti[i]);
    FUZZ_CHECK(b[1] == (calm ? 0 : a[1]));
    FUZZ_CHECK(b[2] == a[2]);
    FUZZ_CHECK(b[3] == (calm && a[4] == 0 ? kUnknownWeather : a[3]));
    FUZZ_CHECK(b[4] == a[4]);
  }
  for (int i = 0; i < saved.GyogyouSu; ++i) {
    FUZZ_CHECK(read.GyogyouSyurui[i] == saved.GyogyouSyurui[i]);
    FUZZ_CHECK(read.GyogyouIti[i] == saved.GyogyouIti[i]);
    FUZZ_CHECK(read.GyogyouKiatu[i] == saved.GyogyouKiatu[i]);
  }
}

}  // namespace
}  // namespace soraz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace soraz;
  auto parsed = ParseObservationFile(AsText(data, size));
  if (auto* e = std::get_if<FileError>(&parsed)) {
    FUZZ_CHECK(!e->message.empty());
    return 0;
  }
  const ObservationFileData& file = std::get<ObservationFileData>(parsed);
  FUZZ_CHECK(file.stations.size() + file.ships.size() + file.items.size() <= kLastPointIndex);

  ObservationStore store;
  ApplyObservationFile(store, file);
  CheckCountsInTables(store);
  FUZZ_CHECK(!store.FieldComputed());
  for (int i = 0; i < store.TitenSu; ++i) StationRowAtLoad(store, i);
  for (int i = 0; i < store.SenpakuSu; ++i) ShipRowAtLoad(store, i);
  for (int i = 0; i < store.GyogyouSu; ++i) FisheryRowAtLoad(store, i);

  DrawWholeMap(store);

  // The save command (negatives normalised, then the file) and a read of
  // what it wrote, twice: the summit station's weather may change once more
  // in the second round (saved as read, its missing pressure makes it a
  // station without a report), after which the file stays as it is.
  NormaliseNegatives(store);
  const std::string first = WriteObservationFile(store);
  ObservationStore second = store;
  ApplyObservationFile(second, ReadBack(first));
  CheckSameObservations(store, second);
  const std::string saved_again = WriteObservationFile(second);
  ObservationStore third = second;
  ApplyObservationFile(third, ReadBack(saved_again));
  CheckSameObservations(second, third);
  FUZZ_CHECK(WriteObservationFile(third) == saved_again);
  return 0;
}
