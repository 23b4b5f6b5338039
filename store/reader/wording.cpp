/*
 * Builds the messages about each sentence and the texts that print them. Begin opens a sentence,
 * the calls after it add entries to the shared review list and words beside the sentence, and Fate
 * joins those words once the sentence has been read. The review list keeps growing over the whole
 * text, while the words start afresh with each sentence.
 */
#include "store/reader/wording.h"

#include <cstdio>

#include "store/reader/decoding.h"
#include "store/text_rules.h"

namespace soraz::reader {

namespace {

bool Unseen(char32_t c) {
  return c < 0x20 || (c >= 0x7F && c <= 0xA0) || Invisible(c) || c == 0x3164 || c == 0x115F || c == 0x1160 ||
         c == 0xFFA0 || (c >= 0x2000 && c <= 0x200A) || c == 0x202F || c == 0x205F || c == 0x3000 || c == 0x2028 ||
         c == 0x2029 || (c >= 0xFFF0 && c <= 0xFFFB);
}

// Both limits are themselves allowed values.
bool WithinLimits(int32_t v, const NumericLimits& limits) { return v >= limits.lower && v <= limits.upper; }

std::string RangeText(const NumericLimits& limits) {
  return std::to_string(limits.lower) + "〜" + std::to_string(limits.upper);
}

std::string List(const std::vector<std::string_view>& words) {
  std::string list;
  for (std::string_view w : words) list += (list.empty() ? "" : "、") + std::string(w);
  return list;
}

}  // namespace

std::string Visible(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t start = i;
    char32_t c;
    // A byte that does not decode is named by its hex value and passed over alone, so reading
    // resumes at the very next byte; 0xFF shows as 〈FF〉.
    if (!NextCodePoint(text, i, c)) {
      char buf[16];
      std::snprintf(buf, sizeof buf, "〈%02X〉", static_cast<unsigned char>(text[i]));
      out += buf;
      ++i;
      continue;
    }
    if (Unseen(c)) {
      char buf[24];
      std::snprintf(buf, sizeof buf, "〈U+%04X〉", static_cast<unsigned>(c));
      out += buf;
    } else {
      out += text.substr(start, i - start);
    }
  }
  return out;
}

std::string Shown(std::string_view sentence) {
  constexpr std::size_t kMost = 60;  // bytes of UTF-8, about twenty characters
  if (sentence.size() <= kMost) return "「" + Visible(sentence) + "」";
  // Steps back over UTF-8 continuation bytes so that no character is split: if a three-byte
  // character begins at byte 59, the cut moves from 60 to 59.
  std::size_t cut = kMost;
  while (cut > 0 && (static_cast<unsigned char>(sentence[cut]) & 0xC0) == 0x80) --cut;
  return "「" + Visible(sentence.substr(0, cut)) + "…」";
}

void SentenceReview::Begin(int line, std::string_view sentence) {
  line_ = line;
  sentence_ = sentence;
  done_.clear();
  said_.clear();
}

void SentenceReview::Review(ReviewKind kind, std::string reason, bool quote) {
  // The entry may carry the quoted sentence, but said_ gets the bare reason, since the sentence is
  // shown next to it there. The move must come after this line, which still reads the reason.
  review_.push_back({line_, kind, quote ? reason + "：" + Shown(sentence_) : reason});
  said_.push_back(std::move(reason));
}

void SentenceReview::NotUnderstood(std::string_view why) {
  std::string text = "わからない文です";
  if (!why.empty()) text += "（" + std::string(why) + "）";
  Review(ReviewKind::NotUnderstood, text + "（使いません）", true);
}

void SentenceReview::NothingForTheEntries(const std::vector<std::string_view>& what, bool quote) {
  Review(ReviewKind::NotUsed, List(what) + "は入力する所がありません（使いません）", quote);
}

// With "A" done and "B" and "C" said, this gives "A。B。C"; a sentence with neither is reported as
// not used.
std::string SentenceReview::Fate() const {
  std::string fate = done_;
  for (const std::string& said : said_) fate += (fate.empty() ? "" : "。") + said;
  return fate.empty() ? "使いません" : fate;
}

int32_t SentenceReview::Checked(const std::string& what, int32_t v, const NumericLimits& limits) {
  if (!WithinLimits(v, limits))
    Review(
        ReviewKind::OutOfRange,
        what + " " + std::to_string(v) + " は入力欄の範囲（" + RangeText(limits) + "）の外ですが、そのまま入力します",
        true);
  return v;
}

void SentenceReview::WholeDegrees(const Position& p, int32_t& latitude, int32_t& longitude) {
  // The limits are checked after rounding, against the degrees that will be entered, and one entry
  // names both values even if only one is outside.
  latitude = RoundHalfEven(p.latitude);
  longitude = RoundHalfEven(p.longitude);
  if (!WithinLimits(latitude, kHokuiLimits) || !WithinLimits(longitude, kToukeiLimits))
    Review(ReviewKind::OutOfRange,
           PositionText(latitude, longitude) + "は入力欄の範囲（北緯" + RangeText(kHokuiLimits) + "度、東経" +
               RangeText(kToukeiLimits) + "度）の外ですが、そのまま入力します",
           true);
}

// Cutting the lists back works because both only grow at the end while a sentence is read. A mark
// holds only for the sentence it was taken in, as Begin empties said_. The words given to Done are
// not taken back.
void SentenceReview::Rollback(const Mark& m) {
  review_.resize(m.review);
  said_.resize(m.said);
}

}  // namespace soraz::reader

namespace soraz {

using reader::Visible;

std::string ReviewLines(const std::vector<ReviewEntry>& review) {
  std::string out;
  for (const ReviewEntry& e : review) {
    if (e.line > 0) out += std::to_string(e.line) + "行目　";
    out += e.text;
    out += "\n";
  }
  return out;
}

std::string ReviewText(const BulletinText& text) {
  std::string out = std::to_string(text.sentences_used) + " の文から入力しました（各地の天気 " +
                    std::to_string(text.stations.size()) + "、船舶の報告 " + std::to_string(text.ships.size()) +
                    "、漁業気象 " + std::to_string(text.items.size()) + " 行）。\n";
  // A text that could not be read at all has no sentences, only the reason.
  if (text.sentences.empty()) return out + ReviewLines(text.review);
  // The review list is not printed here, because the words said of each sentence already stand in
  // its note.
  for (const SentenceNote& n : text.sentences)
    out += std::to_string(n.line) + "行目　「" + Visible(n.sentence) + "」\n　　" + n.done + "\n";
  return out;
}

}  // namespace soraz
