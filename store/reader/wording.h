// The review's wording: what the reader tells the user of each sentence, in
// the listener's words. A sentence was entered (what it gave), has nothing
// for the entries (what it tells that has no place in them), or was not
// understood (the part that was not).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "store/bulletin_text.h"
#include "store/entry_rows.h"
#include "store/reader/places.h"

namespace soraz::reader {

// The text with every character the user would not see, or would take for
// a blank, named by its code instead, so that a message never points at
// nothing.
std::string Visible(std::string_view text);

// The beginning of a sentence in quotes, as the lists of the review show it.
std::string Shown(std::string_view sentence);

// Why a sentence without any word of the three parts is not understood.
inline constexpr std::string_view kNoWordKnown =
    "地点の名前も、緯度・経度も、高気圧・低気圧・台風・前線・等圧線もありません";

// What the reader says of the sentence at hand: the entries of the review
// on it and the words beside it.
class SentenceReview {
 public:
  explicit SentenceReview(std::vector<ReviewEntry>& review) : review_(review) {}

  void Begin(int line, std::string_view sentence);
  int line() const { return line_; }

  // An entry of the review, and the same words beside the sentence; `quote`
  // puts the beginning of the sentence in the entry, for the lists that
  // show the entry without the sentence.
  void Review(ReviewKind kind, std::string reason, bool quote = false);
  // "わからない文です（why）（使いません）", with the sentence.
  void NotUnderstood(std::string_view why);
  // "<what>、<what>は入力する所がありません（使いません）".
  void NothingForTheEntries(const std::vector<std::string_view>& what, bool quote);
  // Words beside the sentence only, not an entry of the review.
  void Aside(std::string words) { said_.push_back(std::move(words)); }
  // What the sentence gave the entries, or what it is (a heading).
  void Done(std::string words) { done_ = std::move(words); }

  // The words beside the sentence: what was done, then what was said.
  std::string Fate() const;

  // The value as the text says it; one beyond the entry windows' limits is
  // entered all the same, and named with its sentence.
  int32_t Checked(const std::string& what, int32_t v, const NumericLimits& limits);
  // A position in whole degrees, as the windows hold it; one beyond their
  // limits is entered as said, and named.
  void WholeDegrees(const Position& p, int32_t& latitude, int32_t& longitude);

  // What has been said so far, to take back what a sentence that fails
  // after all said of it.
  struct Mark {
    std::size_t review, said;
  };
  Mark Here() const { return {review_.size(), said_.size()}; }
  void Rollback(const Mark& m);

 private:
  std::vector<ReviewEntry>& review_;
  int line_ = 0;
  std::string sentence_;
  std::string done_;
  std::vector<std::string> said_;
};

}  // namespace soraz::reader
