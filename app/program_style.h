// The look of the program's windows.
#pragma once

class QApplication;

namespace soraz {

// The help texts tell the keyboard user to press the GRPH (Alt) key and then
// walk the menu with the cursor keys: Alt alone must open the menu bar, on
// every style. Messages and lists use the fixed-pitch Japanese font so their
// columns of full-width and half-width blanks line up.
void ApplyProgramStyle(QApplication& app);

// The toolkit's own words (Yes, No, Cancel, the buttons of the input box) in
// Japanese, from Qt's translations; false when they are not installed, and
// the program then goes on with the English words.
bool InstallJapaneseTranslations(QApplication& app);

}  // namespace soraz
