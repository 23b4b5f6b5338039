// Small scanners on a folded sentence (UTF-8): words, numbers and the
// commas between the parts of a report.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

namespace soraz::reader {

bool Eat(std::string_view& s, std::string_view prefix);
bool EatSuffix(std::string_view& s, std::string_view suffix);

// Up to six digits; none gives nullopt.
std::optional<int> EatInt(std::string_view& s);

inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The parts of a report between its commas ("、" or ",").
std::vector<std::string_view> SplitTokens(std::string_view s);
void EatSeparators(std::string_view& s);

}  // namespace soraz::reader
