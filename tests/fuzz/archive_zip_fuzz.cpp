// An archive zip as the import reads it (a file the user picked, or one the
// page handed over): the members, the evenings they make, and the texts an
// archive holds beside them (a score file, an observation date noted in an
// entry window).
//
// What must hold: a zip read is written again and reads back to the same
// members, and its evenings make the same evenings again; every member name
// read stays inside the folder; a score read is written and reads back the
// same; a noted date gives a date that exists, or a message.
#include <cstdint>
#include <string>

#include "fuzz_check.h"
#include "store/archive.h"
#include "store/stored_zip.h"

namespace soraz {
namespace {

void CheckZip(std::string_view bytes) {
  auto read = ReadStoredZip(bytes);
  if (auto* e = std::get_if<FileError>(&read)) {
    FUZZ_CHECK(!e->message.empty());
    return;
  }
  const auto& members = std::get<std::vector<ZipMember>>(read);
  std::size_t total = 0;
  for (const auto& m : members) {
    FUZZ_CHECK(!m.name.empty() && m.name.front() != '/' && m.name.back() != '/');
    const std::string framed = "/" + m.name + "/";
    FUZZ_CHECK(framed.find("/../") == std::string::npos && framed.find("/./") == std::string::npos);
    FUZZ_CHECK(framed.find("//") == std::string::npos && m.name.find('\\') == std::string::npos);
    total += m.bytes.size();
  }
  FUZZ_CHECK(total <= bytes.size());
  auto written = WriteStoredZip(members);
  FUZZ_CHECK(std::holds_alternative<std::string>(written));
  auto again = ReadStoredZip(std::get<std::string>(written));
  FUZZ_CHECK(std::holds_alternative<std::vector<ZipMember>>(again));
  FUZZ_CHECK(std::get<std::vector<ZipMember>>(again) == members);

  auto evenings = EveningsOfZip(bytes);
  if (std::holds_alternative<FileError>(evenings)) return;
  const auto& list = std::get<0>(evenings);
  for (const auto& [name, files] : list) {
    FUZZ_CHECK(ParseEveningName(name).has_value());
    FUZZ_CHECK(std::holds_alternative<int>(ReportsIn(files.entries)));
  }
  auto rezipped = WriteStoredZip(ArchiveMembers(list));
  FUZZ_CHECK(std::holds_alternative<std::string>(rezipped));
  auto back = EveningsOfZip(std::get<std::string>(rezipped));
  FUZZ_CHECK(!std::holds_alternative<FileError>(back));
  FUZZ_CHECK(std::get<0>(back) == list);
}

void CheckTexts(std::string_view text) {
  if (auto score = ParseScoreFile(text)) {
    FUZZ_CHECK(score->right <= score->published);
    FUZZ_CHECK(ParseScoreFile(ScoreFileText(*score, "")) == score);
  }
  const EveningKey began{2027, 1, 4, 16};
  auto key = EveningKeyOf(text, began);
  if (auto* k = std::get_if<EveningKey>(&key)) {
    auto name = ParseEveningName(EveningName(*k));
    FUZZ_CHECK(name.has_value() && name->first == *k);
  }
}

}  // namespace
}  // namespace soraz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes = soraz::AsText(data, size);
  soraz::CheckZip(bytes);
  soraz::CheckTexts(bytes);
  return 0;
}
