// The look of the program's windows.
#pragma once

class QApplication;

namespace soraz {

// The help texts tell the keyboard user to press the GRPH (Alt) key and then
// walk the menu with the cursor keys: Alt alone must open the menu bar, on
// every style. Messages and lists use the fixed-pitch Japanese font so their
// columns of full-width and half-width blanks line up.
void ApplyProgramStyle(QApplication& app);

}  // namespace soraz
