// What the three entry windows share: the window and its controls built from
// a layout table (twips, 15 to a pixel), the one MaeText of the numeric
// boxes, the tab cycle, the fixed-pitch font of the lists, and loading on
// first use again after the window was closed through its system menu.
#pragma once

#include <QHash>
#include <QString>
#include <QWidget>
#include <functional>
#include <initializer_list>
#include <span>
#include <string_view>
#include <vector>

#include "entry/combo_list.h"
#include "entry/numeric_box.h"
#include "store/observation_store.h"
#include "ui/ui.h"

class QPushButton;

namespace soraz {

class AccessKeys;

// No colour of its own: the control keeps the toolkit's.
inline constexpr Colour kDefaultBack = 0xFFFFFFFFu;
inline constexpr Colour kGrey = Rgb(192, 192, 192);

struct WindowLayout {
  const char* name;
  const char* caption;
  Colour back;
  int left, top, width, height;  // twips
  // Tenki1 and Gyogyou have a system menu, and closing through it unloads
  // them; Kaiyou1 leaves the screen only through `Modoru`.
  bool closable;
};

enum class ControlKind {
  TextBox,    // a plain one-line text box (`kansokubi`)
  Button,     // a command button that is no tab stop
  TabButton,  // `Tugi`: a tab stop that Return and the space bar press
  Label,
  RowList,   // `KansokuData`
  CodeList,  // `Huukou`, `Tenki`, `Syurui`
};

struct ControlLayout {
  const char* name;
  ControlKind kind;
  const char* caption;
  int left, top, width, height;  // twips
  Colour back = kDefaultBack;
};

struct NumericLayout {
  const char* box;
  int left, top, width, height;  // twips
  const char* bar;
  int bar_left, bar_top, bar_width, bar_height;
  int bar_top_value, bar_bottom_value;
  NumericLimits limits;
};

class EntryWindow : public QWidget {
  Q_OBJECT
 public:
  // Fills the lists and sets the design values of the input controls.
  virtual void Load() = 0;
  // Runs Load again when the window was closed through its system menu;
  // every public operation of a window calls it first.
  void EnsureLoaded();

  // The rows of `KansokuData` (a closed window is loaded first).
  int RowCount() const;
  QString RowText(int i) const;
  // For the observation file: a row added after the last (false when the
  // list is full and the row was not added), and no row selected.
  bool AppendRow(const QString& text);
  void ClearSelection();
  // Selects row i (nothing when there is no such row) and puts the focus on
  // the rows, so the report can be corrected at once.
  void SelectRow(int i);
  // The last row selected (none when the list is empty), as entering the
  // rows one after the other leaves the list.
  void SelectLastRow();

 signals:
  // The user changed the observations: a row entered, deleted or marked.
  void ObservationsEdited();

 protected:
  EntryWindow(ObservationStore& store, Ui& ui, const WindowLayout& layout, QWidget* parent);

  void AddControls(std::initializer_list<ControlLayout> controls);
  void AddNumericBoxes(std::initializer_list<NumericLayout> boxes);
  // The tab cycle, in order; the last leads back to the first.
  void SetTabCycle(std::initializer_list<const char*> names);

  template <class T>
  T* Control(const char* name) const {
    return qobject_cast<T*>(controls_.value(QString::fromLatin1(name)));
  }
  QPushButton* Button(const char* name) const;
  ComboList* List(const char* name) const { return Control<ComboList>(name); }
  NumericBox* Box(const char* name) const { return Control<NumericBox>(name); }
  ComboList* Rows() const { return List("KansokuData"); }

  // Called by Load before it fills anything: everything a fresh window would
  // not have is gone.
  void BeginLoad();
  // Shows the help message with its lines, each followed by CR LF.
  void ShowHelp(const char* title, std::span<const std::string_view> lines);
  // Row t replaced, or appended when it is past the last.
  void PutRow(int t, const QString& row);
  // Removes the selected row, with its store entry (remove_entry(d, rows)
  // moves the later entries up), and selects the row before it; nothing
  // without a selection. True when a row was removed.
  bool DeleteSelectedRow(const std::function<void(int, int)>& remove_entry);
  // Refuses an entry the tables cannot take; false when refused.
  bool HasRoom(int ships, int items);

  // Showing a window that was closed loads it first.
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool focusNextPrevChild(bool next) override;

  ObservationStore& store_;
  Ui& ui_;
  QString MaeText;

 private:
  bool closable_;
  AccessKeys* access_keys_;
  bool loaded_ = false;
  QHash<QString, QWidget*> controls_;
  std::vector<QWidget*> tab_cycle_;
};

// UTF-8 texts of the core and the windows' QStrings.
inline QString Q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
inline std::string S(const QString& s) { return s.toStdString(); }

// The direction and weather lists, filled in code order.
void FillDirections(ComboList* list);
void FillWeathers(ComboList* list);

}  // namespace soraz
