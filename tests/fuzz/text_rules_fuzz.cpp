// The Shift-JIS text and number rules every file and list row goes through,
// with the bytes taken both as a Shift-JIS file's text and as text inside
// the program.
//
// What must hold: text read from Shift-JIS converts back, and to the same
// text, and any text's Shift-JIS bytes are stable once written; its width in columns is its length in Shift-JIS bytes;
// padding never cuts and fills to the width; every reading model takes any bytes; a number's short form reads back as
// the number to its seven digits.
#include <cmath>
#include <cstdint>
#include <string>

#include "fuzz_check.h"
#include "store/file_fields.h"
#include "store/text_rules.h"

namespace soraz {
namespace {

// `utf8` as text inside the program; `from_file` when it was read from
// Shift-JIS (typed text may hold the yen sign, which Shift-JIS writes as the
// byte 0x5C that reads back as a backslash).
void CheckText(std::string_view utf8, bool from_file) {
  const auto sjis = ToShiftJis(utf8);
  if (sjis) {
    FUZZ_CHECK(SjisWidth(utf8) == static_cast<int>(sjis->size()));
    const auto back = FromShiftJis(*sjis);
    FUZZ_CHECK(back && ToShiftJis(*back) == sjis);
    if (from_file) FUZZ_CHECK(*back == utf8);
  }
  const std::string for_file = ShiftJisForFile(utf8);
  FUZZ_CHECK(FromShiftJis(for_file).has_value());
  if (sjis) FUZZ_CHECK(for_file == *sjis);

  for (int width : {0, 1, 8, 10}) {
    const int w = SjisWidth(utf8);
    const std::string right = PadRight(utf8, width), left = PadLeft(utf8, width);
    FUZZ_CHECK(SjisWidth(right) == std::max(w, width) && right.compare(0, utf8.size(), utf8) == 0);
    FUZZ_CHECK(SjisWidth(left) == std::max(w, width) &&
               left.compare(left.size() - utf8.size(), utf8.size(), utf8) == 0);
  }
  const std::string trimmed = Trim(utf8);
  FUZZ_CHECK(Trim(trimmed) == trimmed && utf8.find(trimmed) != std::string_view::npos);

  FieldStream fields(utf8);
  while (auto field = fields.Next()) {
    FUZZ_CHECK(Trim(*field) == *field);
    if (auto count = CountValue(*field)) FUZZ_CHECK(*count == LeadingInteger(*field));
  }
}

void CheckNumber(std::string_view text) {
  const double v = LeadingNumber(text);
  FUZZ_CHECK(std::isfinite(v));
  const int32_t rounded = RoundHalfEven(v);
  FUZZ_CHECK(std::fabs(v - rounded) <= 0.5 || std::fabs(v) >= 2147483647.0);
  const std::string short_form = ShortNumber(v);
  FUZZ_CHECK(short_form[0] == ' ' || short_form[0] == '-');
  const double back = LeadingNumber(short_form);
  // Half a unit of the seventh digit, and the last bit of the reading.
  FUZZ_CHECK(std::fabs(back - v) <= std::fabs(v) * 5.000001e-7);
  FUZZ_CHECK(ListItem(v) == short_form + " ");
  FUZZ_CHECK(LeadingInteger(IntegerText(rounded)) == rounded);
}

}  // namespace
}  // namespace soraz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace soraz;
  const std::string_view bytes = AsText(data, size);
  if (auto text = FromShiftJis(bytes)) {
    FUZZ_CHECK(ToShiftJis(*text).has_value());
    CheckText(*text, true);
  }
  CheckText(bytes, false);
  CheckNumber(bytes);
  return 0;
}
