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
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "entry/combo_list.h"
#include "entry/numeric_box.h"
#include "store/bulletin_model.h"
#include "store/entry_desk.h"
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

// Each window is a view of its list in the bulletin model: it shows the
// model's rows and sends the user's entries to the model's operations, and it
// shows every change of the model (from any window, a file, a text, undo).
class EntryWindow : public QWidget {
  Q_OBJECT
 public:
  ~EntryWindow() override;

  // Fills the lists and sets the design values of the input controls.
  virtual void Load() = 0;
  // Runs Load again when the window was closed through its system menu;
  // every public operation of a window calls it first.
  void EnsureLoaded();

  // The rows of `KansokuData` (a closed window is loaded first).
  int RowCount() const;
  QString RowText(int i) const;
  // A report written into the store's arrays directly, taken into the
  // model with this row after the last (false when the list is full); and no
  // row selected.
  bool AppendRow(const QString& text);
  void ClearSelection();
  // Selects row i (nothing when there is no such row) and puts the focus on
  // the rows, so the report can be corrected at once.
  void SelectRow(int i);
  // The last row selected (none when the list is empty), as entering the
  // rows one after the other leaves the list.
  void SelectLastRow();

  BulletinModel& model() const { return model_; }

 signals:
  // The user changed the observations: a row entered, deleted or marked.
  void ObservationsEdited();

 protected:
  // A view of the shared model.
  EntryWindow(BulletinModel& model, Ui& ui, const WindowLayout& layout, QWidget* parent);
  // A window on its own over a store: a model of its own over it, which takes
  // the store's reports again at every Load.
  EntryWindow(ObservationStore& store, Ui& ui, const WindowLayout& layout, QWidget* parent);

  // The rows of this window's list in the model.
  virtual std::vector<std::string> ModelRows() const = 0;
  // Which of the model's lists this window shows.
  virtual EntryList Which() const = 0;
  // A row of the model's list was chosen: what the desk says it shows goes
  // into the inputs, so "データ入力" changes only what is typed anew.
  void ShowReport(int row);
  // A row for a report written into the store directly (AppendRow).
  virtual bool AdoptRow(const QString& text) = 0;
  // The list shows the model's rows; the selection stays where it was.
  void ShowModelRows();
  // Load's first step for a window with a model of its own.
  void AdoptStoreIfOwn();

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
  // A report's value in its box, unless the box already reads as that value:
  // after the window's own entry the box keeps the form its rules gave it.
  void ShowNumber(const char* box, int value);
  ComboList* Rows() const { return List("KansokuData"); }

  // Called by Load before it fills anything: everything a fresh window would
  // not have is gone.
  void BeginLoad();
  // Shows the window's help as the desk words it (`Setumei`).
  void ShowHelp();
  // What the desk did with a button: false, after telling the user why when
  // the desk says so, when nothing changed; else the list chooses the row
  // the desk names and the window says the observations were edited.
  bool Applied(const DeskChange& change);

  // Showing a window that was closed loads it first.
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool focusNextPrevChild(bool next) override;

  // Loading sets the design values; choosing rows then shows no report.
  bool loading_ = false;

 private:
  EntryWindow(std::unique_ptr<BulletinModel> own, BulletinModel* shared, Ui& ui, const WindowLayout& layout,
              QWidget* parent);
  std::unique_ptr<BulletinModel> own_model_;

 protected:
  BulletinModel& model_;
  // The rules of the buttons, over the model.
  EntryDesk desk_;
  // The engine's arrays, only to read (the station names and positions).
  const ObservationStore& store_;
  Ui& ui_;
  QString MaeText;

 private:
  int listener_ = 0;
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
