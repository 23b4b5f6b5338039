/*
 * Takes words, numbers and separators off either end of a caller's view. A failed match leaves the
 * view as it was, so the caller can try another form on the same text.
 */
#include "store/reader/scanning.h"

namespace soraz::reader {

bool Eat(std::string_view& s, std::string_view prefix) {
  if (!s.starts_with(prefix)) return false;
  s.remove_prefix(prefix.size());
  return true;
}

bool EatSuffix(std::string_view& s, std::string_view suffix) {
  if (!s.ends_with(suffix)) return false;
  s.remove_suffix(suffix.size());
  return true;
}

std::optional<int> EatInt(std::string_view& s) {
  std::size_t n = 0;
  int v = 0;
  while (n < s.size() && s[n] >= '0' && s[n] <= '9') {
    // A seventh digit fails the whole number instead of splitting it, so v stays at most 999999
    // and cannot overflow.
    if (n == 6) return std::nullopt;
    v = v * 10 + (s[n] - '0');
    ++n;
  }
  if (n == 0) return std::nullopt;
  s.remove_prefix(n);
  return v;
}

namespace {

bool IsSeparator(std::string_view s, std::size_t i, std::size_t& length) {
  if (s[i] == ',') {
    length = 1;
    return true;
  }
  if (s.substr(i).starts_with("、")) {
    length = std::string_view("、").size();
    return true;
  }
  return false;
}

}  // namespace

std::vector<std::string_view> SplitTokens(std::string_view s) {
  std::vector<std::string_view> out;
  std::size_t start = 0, length = 0;
  for (std::size_t i = 0; i < s.size();) {
    if (IsSeparator(s, i, length)) {
      // An empty part is dropped: "a、,b" gives "a" and "b". The parts are views into the text
      // behind s, which must outlive them.
      if (i > start) out.push_back(s.substr(start, i - start));
      i += length;
      start = i;
    } else {
      ++i;
    }
  }
  if (start < s.size()) out.push_back(s.substr(start));
  return out;
}

void EatSeparators(std::string_view& s) {
  std::size_t length = 0;
  while (!s.empty() && IsSeparator(s, 0, length)) s.remove_prefix(length);
}

}  // namespace soraz::reader
