// A recording cut off part way as the recorder finds it on the disk after a
// write failed: any bytes, read as the recorder reads its own file before
// closing it.
//
// What must hold: refused with a reason, or a plan that keeps a prefix of
// the bytes and one last page no longer than the one it replaces; ended by
// the plan, the file is a stream closed properly of the same length, and an
// end planned again changes nothing.
#include <cstdint>
#include <string>

#include "fuzz_check.h"
#include "store/ogg_end.h"

namespace soraz {
namespace {

void CheckEnd(std::string_view bytes) {
  const auto plan = PlanOggEnd(bytes);
  if (auto* why = std::get_if<std::string>(&plan)) {
    FUZZ_CHECK(!why->empty());
    return;
  }
  const OggEnd& end = std::get<OggEnd>(plan);
  FUZZ_CHECK(end.sound_ms >= 0);
  if (end.Complete()) {
    FUZZ_CHECK(end.length == bytes.size());
    return;
  }
  if (end.Nothing()) {
    FUZZ_CHECK(end.sound_ms == 0 && end.last_page.empty());
    return;
  }
  FUZZ_CHECK(end.write_at < bytes.size());
  FUZZ_CHECK(end.length == end.write_at + end.last_page.size());
  FUZZ_CHECK(end.length <= bytes.size());
  // The page replaced begins as the new one does.
  FUZZ_CHECK(bytes.substr(end.write_at, 4) == end.last_page.substr(0, 4));
  const std::string ended = std::string(bytes.substr(0, end.write_at)) + end.last_page;
  const auto again = PlanOggEnd(ended);
  FUZZ_CHECK(std::holds_alternative<OggEnd>(again));
  FUZZ_CHECK(std::get<OggEnd>(again).Complete());
  FUZZ_CHECK(std::get<OggEnd>(again).length == ended.size());
  FUZZ_CHECK(std::get<OggEnd>(again).sound_ms == end.sound_ms);
}

}  // namespace
}  // namespace soraz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  soraz::CheckEnd(soraz::AsText(data, size));
  return 0;
}
