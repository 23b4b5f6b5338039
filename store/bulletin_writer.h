// The bulletin written from a set of entries, in the announcer's words: the
// station reports (各地の天気), the ship and buoy reports (船舶の報告) and
// the fishery bulletin (漁業気象), in the order and the wording of the
// published text. Every sentence comes in two spellings from the same
// words: as printed, which the reader of the bulletin text (bulletin_text.h)
// reads back into exactly these entries, and in kana as it is spoken, for a
// speech synthesiser (spoken_script.h).
#pragma once

#include <string>
#include <vector>

#include "store/observation_file.h"

namespace soraz {

enum class BulletinPart { Opening, Stations, Ships, Fishery, Closing };

struct BulletinSentence {
  BulletinPart part = BulletinPart::Opening;
  // Station row, ship number or the fishery sentence's number within its
  // part; -1 for the words that open or close a part.
  int entry = -1;
  std::string text;  // as published (UTF-8), ending in "。"
  std::string kana;  // as spoken: kana and the punctuation of the text only
};

struct WrittenBulletin {
  std::vector<BulletinSentence> sentences;
  // Entries the published form cannot carry (a station the table does not
  // have, an item of an unknown kind, a front of one point, an isobar point
  // without its pressure), as the user is told; they are not in the text.
  std::vector<std::string> left_out;

  // True when no station, ship or item is read out.
  bool Empty() const;
};

// The whole bulletin of the entries. A part without any report is left out
// whole; the station part, once there, names every station of the table,
// those without a report with "入電がありません". Values beyond what the
// entry windows hold are read out at the windows' limits.
WrittenBulletin WriteBulletin(const ObservationFileData& entries);

// The published text: one sentence a line, an empty line between the parts
// (UTF-8, LF).
std::string BulletinTextOf(const WrittenBulletin& bulletin);

// Station names as the announcer says them today (the table keeps some older
// names and half-width spellings), with their readings; by table row.
struct SpokenName {
  const char* text;
  const char* kana;
};
const SpokenName& StationSpokenName(int index);

// A whole number as it is spoken (1016 as "せんじゅうろく", 0 as "れい");
// 0 <= n <= 9999.
std::string NumberKana(int n);

}  // namespace soraz
