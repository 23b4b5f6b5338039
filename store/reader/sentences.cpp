/*
 * Walks the text one code point at a time and gathers a sentence until "。", a blank line, a
 * paragraph tag or the end of the text closes it. Folding waits for that moment, when a word
 * broken across lines is whole again.
 */
#include "store/reader/sentences.h"

#include "store/reader/decoding.h"

namespace soraz::reader {

namespace {

class Splitter {
 public:
  explicit Splitter(std::u32string_view text) : text_(text) {}

  std::vector<Sentence> Sentences() {
    for (i_ = 0; i_ < text_.size(); ++i_) Take(text_[i_]);
    Flush(false);
    return std::move(out_);
  }

 private:
  void Take(char32_t c) {
    if (c == U'\r' || c == U'\n') return LineEnd(c);
    if (c == kTagParagraph) return Flush(false);
    if (c == kTagLineBreak) return TagLineBreak();
    if (c == U' ' || c == U'\t' || c == U'\f') return;
    line_blank_ = false;
    if (c == U'。') return Flush(true);
    // The line is noted at the first kept character, so blank lines before a sentence do not count
    // as its beginning.
    if (current_.empty()) current_line_ = line_;
    current_ += c;
  }

  void LineEnd(char32_t c) {
    // "\r\n" is one break; taken as two, its "\n" would look like a blank line and cut the
    // sentence.
    if (c == U'\r' && i_ + 1 < text_.size() && text_[i_ + 1] == U'\n') ++i_;
    if (line_blank_) Flush(false);
    ++line_;
    line_blank_ = true;
  }

  // A <br> before the line's own end adds nothing to it; one inside a line
  // breaks it as a line break would.
  void TagLineBreak() {
    std::size_t next = i_ + 1;
    while (next < text_.size() && (text_[next] == U' ' || text_[next] == U'\t')) ++next;
    // LineEnd handles the break that follows; marking the line blank here would make it end the
    // sentence.
    if (next < text_.size() && (text_[next] == U'\n' || text_[next] == U'\r')) return;
    if (line_blank_) Flush(false);
    line_blank_ = true;
  }

  void Flush(bool ended) {
    if (!current_.empty()) out_.push_back({current_line_, Utf8Of(FoldCharacters(current_)), ended});
    current_.clear();
  }

  std::u32string_view text_;
  std::size_t i_ = 0;
  std::vector<Sentence> out_;
  std::u32string current_;
  int current_line_ = 0;
  int line_ = 1;
  bool line_blank_ = true;
};

}  // namespace

std::vector<Sentence> SplitSentences(std::u32string_view text) { return Splitter(text).Sentences(); }

}  // namespace soraz::reader
