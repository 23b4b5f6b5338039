// The menu commands that need no window: each works on the entries (the
// bulletin model), the map (the canvas it draws on) and the Ui through which
// it asks, so a test runs them without building the main window or an entry
// window. The main window's members of the same names call these.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/canvas.h"
#include "store/bulletin_model.h"
#include "ui/ui.h"

namespace soraz {

struct CommandScope {
  BulletinModel& model;
  Canvas& map;
  Ui& ui;
};

namespace commands {

// "気象観測データ保存": true when the file was written; the entries then
// count as saved.
bool SaveObservations(const CommandScope& c);
// "気象観測データ読みこみ": true when a file read completely replaced the
// entries (after asking about unsaved ones).
bool LoadObservations(const CommandScope& c);
void SaveIsobars(const CommandScope& c);
// "等圧線データ読みこみ": the file's grid becomes the field and is drawn.
bool LoadIsobars(const CommandScope& c);

// Asks to save entries changed since the last save or read; false when the
// user cancels (or the save did not happen).
bool NothingUnsavedIsLost(const CommandScope& c);
// The same before a file or a text replaces the entries; no entries, no
// question.
bool NothingUnsavedIsReplaced(const CommandScope& c);

// "気象通報の文の読みこみ": the text read into the entries (after asking
// about unsaved ones) when something of it was understood and it fits the
// tables; show_review gets the summary and the sentences not used. True when
// the entries changed; `ships` and `items` then say whether those lists were
// replaced.
struct TextRead {
  bool ships = false;
  bool items = false;
};
std::optional<TextRead> LoadBulletinText(const CommandScope& c,
                                         const std::function<void(const std::string&)>& show_review);

// A new bulletin; the text the observation date boxes show after it.
std::string ClearAllObservations(const CommandScope& c);
void UndoEntry(const CommandScope& c);
void RedoEntry(const CommandScope& c);

// "等圧線の表示": the field computed for the entries unless it is current,
// after asking when few stations report a pressure and, when given,
// `check_first` (false: not now), then its isobars drawn.
void ShowIsobars(const CommandScope& c, const std::function<bool()>& check_first = {});
// False, after telling the user to compute the field first, when there is
// no field for the entries as they are; `then` is what the user chose and
// may do after computing it (the 3-D view, or a correction of the grid).
enum class NeedsField { ReliefView, Correction };
bool FieldReady(const CommandScope& c, NeedsField then);
// "等圧線の間隔の変更": the interval asked for, the map and isobars redrawn.
void ChangeIsobarInterval(const CommandScope& c);

void DrawOutlineMap(const CommandScope& c);
void EraseDrawing(const CommandScope& c);
void ShowWeatherSymbols(const CommandScope& c);
void ShowWindSymbols(const CommandScope& c);
void ShowFronts(const CommandScope& c);

}  // namespace commands
}  // namespace soraz
