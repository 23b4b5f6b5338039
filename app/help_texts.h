// The program's own words: the four pages behind
// "説明する？". Lines are joined with CR LF.
#pragma once

#include <array>
#include <string>

#include "store/program_words.h"

namespace soraz {

struct HelpPage {
  std::string title;
  std::string text;
  bool ask_for_next;  // Yes/No (No ends the sequence) rather than OK only
};

extern const char* const kProgramName;  // "Soraz": caption and question title

// Pages 1 and 2 name every command of the menus with one line each.
const std::array<HelpPage, 4>& MenuHelpPages();

}  // namespace soraz
