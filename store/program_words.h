// The program's own words that the desktop and the page both show: the
// welcome at start-up and the question "点検してから描く" asks. Lines are
// joined with CR LF, as every message of the program is written.
#pragma once

#include <string>

namespace soraz {

extern const char* const kWelcomeTitle;  // "はじめに"
std::string WelcomeText();

// Asked before the isobars are drawn when the data check found reports that
// do not fit their neighbours; the answer Yes draws them all the same.
std::string CheckBeforeDrawingQuestion();

}  // namespace soraz
