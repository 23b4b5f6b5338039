// A bulletin text laid out again as a user may paste it (relaying.h): wrapped
// at two widths the input picks, with CR LF, blanks after the punctuation,
// half- or full-width characters, decomposed Unicode, in Shift-JIS, as a web
// page, and wrapped in the ways a user meets these together.
//
// What must hold: every layout gives the same entries and the same words on
// each sentence as the text itself. A text with markup of its own is not
// laid out again (a line break inside a tag changes the page), nor one that
// is not text.
#include <cstdint>
#include <string>

#include "fuzz_check.h"
#include "relaying.h"
#include "store/bulletin_text.h"
#include "store/text_rules.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace soraz;
  std::string text(AsText(data, size));
  if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);
  if (relaying::Decode(text).empty()) {
    auto utf8 = FromShiftJis(text);
    if (!utf8 || relaying::Decode(*utf8).empty()) return 0;
    text = *utf8;
  }
  if (text.find_first_of("<&") != std::string::npos) return 0;
  uint32_t hash = 2166136261u;
  for (std::size_t i = 0; i < size; ++i) hash = (hash ^ data[i]) * 16777619u;
  const std::vector<int> widths = {2 + static_cast<int>(hash % 79), 2 + static_cast<int>((hash >> 8) % 12)};

  const std::string want = relaying::Reading(ParseBulletinText(text));
  for (const relaying::Layout& layout : relaying::Layouts(text, widths)) {
    if (!layout.bytes) continue;
    if (relaying::Reading(ParseBulletinText(*layout.bytes)) != want) {
      std::fprintf(stderr, "layout: %s\n", layout.name.c_str());
      FUZZ_CHECK(relaying::Reading(ParseBulletinText(*layout.bytes)) == want);
    }
  }
  return 0;
}
