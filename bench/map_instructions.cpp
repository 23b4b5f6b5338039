// The work of one map, repeated a fixed number of times, for instruction
// counts that do not depend on the machine's load:
//   bench/callgrind-map build   (runs this under callgrind)
// Arguments: the number of maps, the bulletin ("full" or "crowded"), and
// "four" to run the four-lane versions of the vector loops where the
// processor has AVX2.
#include <cstdlib>
#include <cstring>
#include <memory>

#include "engine/isobars.h"
#include "engine/pressure_field.h"
#include "engine/recording_canvas.h"
#include "engine/vector_lanes.h"
#include "tests/support/bulletin_fixtures.h"

namespace soraz {
namespace {

// Kept out of line, so that callgrind can count each part on its own.
[[gnu::noinline]] void FieldOfMap(ObservationStore& store) { ComputePressureField(store); }
[[gnu::noinline]] void IsobarsOfMap(const ObservationStore& store, Canvas& canvas) {
  DrawIsobars(store, canvas, store.TouatuKankaku, store.TouatuHanbun);
}

}  // namespace
}  // namespace soraz

int main(int argc, char** argv) {
  using namespace soraz;
  const int maps = argc > 1 ? std::atoi(argv[1]) : 100;
  const bool crowded = argc > 2 && std::strcmp(argv[2], "crowded") == 0;
  if (argc > 3 && std::strcmp(argv[3], "four") == 0) SetAvx2ForTesting(false);
  auto store = std::make_unique<ObservationStore>();
  if (crowded)
    fixtures::LoadCrowdedBulletin(*store);
  else
    fixtures::LoadFullBulletin(*store);
  NullCanvas canvas;
  for (int i = 0; i < maps; ++i) {
    FieldOfMap(*store);
    IsobarsOfMap(*store, canvas);
  }
  return 0;
}
