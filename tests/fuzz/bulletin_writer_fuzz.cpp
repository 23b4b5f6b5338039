// The bulletin written from an observation file, as the practice window and
// soraz-render --text and --script write it.
//
// What must hold: every sentence written is one the reader of the bulletin
// text understands whole, with nothing to say about it but the values
// beyond the entry windows' limits; every ship is written or named; the text names as
// many stations and ships as it reads back; and the spoken script is kana
// and punctuation alone, for any values the file holds.
#include <algorithm>
#include <cstdint>
#include <string>

#include "fuzz_check.h"
#include "store/bulletin_text.h"
#include "store/bulletin_writer.h"
#include "store/observation_file.h"
#include "store/spoken_script.h"

namespace soraz {
namespace {

// Hiragana, katakana, "ー", "、" and "。": three bytes of UTF-8 each.
bool KanaOnly(const std::string& s) {
  if (s.size() % 3 != 0) return false;
  for (std::size_t i = 0; i < s.size(); i += 3) {
    const auto a = static_cast<unsigned char>(s[i]), b = static_cast<unsigned char>(s[i + 1]),
               c = static_cast<unsigned char>(s[i + 2]);
    if (a != 0xE3 || (b & 0xC0) != 0x80 || (c & 0xC0) != 0x80) return false;
    const char32_t cp = 0x3000 | ((b & 0x3F) << 6) | (c & 0x3F);
    if (!(cp == 0x3001 || cp == 0x3002 || cp == 0x30FC || (cp >= 0x3041 && cp <= 0x3096) ||
          (cp >= 0x30A1 && cp <= 0x30FA)))
      return false;
  }
  return true;
}

}  // namespace
}  // namespace soraz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace soraz;
  auto parsed = ParseObservationFile(AsText(data, size));
  if (!std::holds_alternative<ObservationFileData>(parsed)) return 0;
  const ObservationFileData& file = std::get<ObservationFileData>(parsed);

  const WrittenBulletin written = WriteBulletin(file);
  std::size_t stations = 0, ships = 0;
  for (const BulletinSentence& s : written.sentences) {
    FUZZ_CHECK(s.text.ends_with("。"));
    FUZZ_CHECK(KanaOnly(s.kana));
    stations += s.part == BulletinPart::Stations && s.entry >= 0;
    ships += s.part == BulletinPart::Ships && s.entry >= 0;
  }
  const std::size_t ships_named = std::count_if(written.left_out.begin(), written.left_out.end(),
                                                [](const std::string& s) { return s.starts_with("船舶の報告 "); });
  FUZZ_CHECK(ships + ships_named == file.ships.size());

  const BulletinText read = ParseBulletinText(BulletinTextOf(written));
  // The reader names only the values beyond the entry windows' limits.
  for (const ReviewEntry& e : read.review) FUZZ_CHECK(e.kind == ReviewKind::OutOfRange);
  FUZZ_CHECK(read.stations.size() == stations);
  FUZZ_CHECK(read.ships.size() == ships);
  FUZZ_CHECK(written.Empty() == read.Empty());

  const SpokenScript script = SpokenScriptOf(written);
  FUZZ_CHECK(script.utterances.size() == written.sentences.size());
  FUZZ_CHECK(SpokenSeconds(script, 1) >= 0);
  return 0;
}
