// A bulletin text as its sentences: they end at "。" or at an empty line
// (or a page's paragraph); line breaks and blanks elsewhere belong to no
// word, as the text may be broken anywhere.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace soraz::reader {

struct Sentence {
  int line = 0;      // 1-based line of the text where it begins
  std::string text;  // folded UTF-8, blanks and line breaks taken out
  bool ended = false;
};

// Each sentence is folded (FoldCharacters) once its breaks and blanks are
// out, so that the layout never changes the reading. `text` as TextOf
// gives it.
std::vector<Sentence> SplitSentences(std::u32string_view text);

}  // namespace soraz::reader
