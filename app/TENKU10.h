// Tenku10: the main window. A menu bar over the map area Picture1; it owns
// the observation store, starts the program and dispatches every command.
#pragma once

#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/entry_commands.h"
#include "app/menu_table.h"
#include "app/picture_box.h"
#include "engine/buddy_check.h"
#include "store/archive.h"
#include "store/bulletin_model.h"
#include "store/observation_store.h"
#include "ui/ui.h"

class QAction;

namespace soraz {

class Danmen;
class EntryWindow;
class Tenki1;
class Kaiyou1;
class Gyogyou;
class frmColor;
class Teisei;
class Cont;
class Tenken;
class ReportWindow;
class Housou;
class Rensyuu;
class SpeechEngine;
class Kiroku;

class Tenku10 : public QMainWindow {
  Q_OBJECT
 public:
  // Start-up steps up to loading the entry windows; nothing is shown yet.
  explicit Tenku10(Ui& ui, QWidget* parent = nullptr);
  ~Tenku10() override;

  // The last start-up step: the welcome message.
  void Welcome();

  ObservationStore& store() { return store_; }
  // The one owner of the entries; every window shows it.
  BulletinModel& model() { return model_; }
  Ui& ui() { return ui_; }
  PictureBox* picture() { return Picture1; }
  ImageCanvas& canvas() { return Picture1->canvas(); }

  // What a press on the map does: "" nothing, "?" "+" "-" isobar
  // correction, "H" "V" cross-section.
  std::string ClickMode;

  // Runs the command of the menu item `name` (as choosing it does); nothing
  // for a name that is no item with a command.
  void Run(const QString& name);
  QAction* Action(const QString& name) const;

  Tenki1* tenki() const { return tenki_; }
  Kaiyou1* kaiyou() const { return kaiyou_; }
  Gyogyou* gyogyou() const { return gyogyou_; }
  // The correction window while it is open; the file list once opened.
  Teisei* teisei() const;
  Cont* cont() const { return cont_; }

  // Commands, by menu item (app/menu_table.h names each one's item).
  void LoadObservations();    // cntLoad
  void SaveObservations();    // cntSave
  void DeleteObservations();  // cntDel
  void LoadIsobars();         // cntTLoad
  void SaveIsobars();         // cntTSave
  void DeleteIsobars();       // cntTDel
  void LoadBulletinText();    // cntBunLoad
  void CheckTranscription();  // cntSyougou
  void OpenEntryWindow(EntryWindow* window);
  void OpenStationWindow();      // cntTenki
  void OpenShipWindow();         // cntSenpaku
  void OpenFisheryWindow();      // cntGyogyou
  void ClearAllObservations();   // cntNew2
  void UndoEntry();              // cntUndo
  void RedoEntry();              // cntRedo
  void CheckReports();           // cntTenken
  void DrawOutlineMap();         // cntTizu
  void ShowIsobars();            // cntTouatu2
  void ShowWeatherSymbols();     // cntKigou
  void ShowWindSymbols();        // cntHuuryoku
  void ShowFronts();             // cntZensen
  void EraseDrawing();           // cntClsLine
  void RemoveSatelliteImage();   // cntClsBMP
  void ShowPressureRelief();     // cntRittai
  void ChangeIsobarInterval();   // cntTKankaku
  void ShowColourWindow();       // cntColor
  void OpenCorrection();         // cntSyusei
  void OpenIsobarFileList();     // cntRenzoku
  void ShowMenuHelp();           // cntHelp
  void End();                    // entEnd2
  void LoadSatelliteImage();     // cntHimawari
  void SaveSatelliteImage();     // cntGazou
  void DeleteSatelliteImages();  // cntGDel
  void ShowDanmen();             // cntDanmen
  void ExportMap();              // cntZuSave
  void CopyMap();                // cntCopy
  void PrintMap();               // cntPrint
  void PrintBlankForm();         // cntPrintBlank
  void ToggleOfficialStyle();    // cntKisyoutyou
  void OpenBroadcast();          // cntHousou
  void OpenPractice();           // cntRensyuu
  void ShowArchive();            // cntKiroku

  // The archive folder every evening is filed into; empty: none, nothing is
  // filed (a window built without the program's settings, as in tests).
  const std::string& ArchiveFolder() const { return archive_folder_; }
  void SetArchiveFolder(const std::string& folder) { archive_folder_ = folder; }
  // Files the bulletin at hand into the archive under its observation date
  // (the entry windows' 観測日時, else when the take-down began); true when
  // filed, or when there is nothing to file. Says itself what went wrong.
  bool FileEvening();
  // Makes the kept evening `name` the bulletin at hand, after the question
  // about unsaved entries; true when it did.
  bool OpenEvening(const std::string& name);
  // The archive window once opened.
  Kiroku* kiroku() const { return kiroku_; }
  // 1, 1.5, 2, or 0 for fitted to the window.
  void SetViewSize(double scale);
  void ViewAt100();   // cntOokisa100
  void ViewAt150();   // cntOokisa150
  void ViewAt200();   // cntOokisa200
  void ViewFitted();  // cntOokisaFit

  // The cross-section window while it is loaded.
  Danmen* danmen() const;
  // The check's list once it was shown.
  Tenken* tenken() const { return tenken_; }

  // The entries differ from those last saved or read.
  bool ObservationsUnsaved() const { return model_.Unsaved(); }
  // The review of the last bulletin text read, and the last comparison,
  // once shown.
  ReportWindow* bulletinReview() const;
  ReportWindow* checkWindow() const;
  // The broadcast window once opened.
  Housou* housou() const { return housou_; }
  // The practice window once opened, and the voice it gets when it is made
  // (Qt TextToSpeech unless a test gives another).
  Rensyuu* rensyuu() const { return rensyuu_; }
  std::function<std::unique_ptr<SpeechEngine>()> make_speech_engine;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  // The map's way out: export, clipboard, printing, and the chart style.
  void AddExportCommands();
  void Print(bool blank);
  // The store the printed page's table is made from.
  ObservationStore PageStore() const;
  void BuildMenu();
  void RunCommand(Command command);
  // What the commands that need no window work on.
  CommandScope Scope();
  // False, after telling the user to compute the field first, when there is
  // no field for the entries as they are.
  bool FieldReady(commands::NeedsField then);
  // The entries changed (from any window, a file, a text, undo).
  void EntriesChanged();
  // Every layer the map shows drawn again from the entries.
  void FollowEntries();
  // Asks to save observations changed since the last save or read; false
  // when the user cancels (or the save did not happen).
  bool NothingUnsavedIsLost();
  // The same before a file or a text replaces the entries; no entries, no
  // question.
  bool NothingUnsavedIsReplaced();
  void ReportUnreadable(const std::string& path, const std::string& problem, const std::string& title);
  bool SaveChosenFile(const std::string& path, const std::string& bytes, const std::string& title);
  void DeleteFilesLoop(const std::string& title, const std::string& pattern);
  // The section through the pressed point in the direction of ClickMode.
  void DrawCrossSection(int x, int y);
  void OnPicturePressed(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, int x, int y);
  void CorrectPressedNode(Qt::MouseButton button, int x, int y);
  // With "点検してから描く" on: false when the check found reports that do
  // not fit and the listener would rather look at them first.
  bool CheckBeforeDrawing();
  void SelectReport(ReportKind kind, int row);

  Ui& ui_;
  ObservationStore store_;
  BulletinModel model_{store_};
  PictureBox* Picture1 = nullptr;
  Tenki1* tenki_ = nullptr;
  Kaiyou1* kaiyou_ = nullptr;
  Gyogyou* gyogyou_ = nullptr;
  QPointer<frmColor> colour_window_;  // while it is open
  // Teisei deletes itself when closed; the next opening builds a fresh one.
  QPointer<Teisei> teisei_;
  Cont* cont_ = nullptr;
  QPointer<Danmen> danmen_;
  // The change of the entries the map was last drawn for.
  uint64_t map_change_ = 0;
  Tenken* tenken_ = nullptr;
  QPointer<ReportWindow> bulletin_review_;
  QPointer<ReportWindow> check_window_;
  Housou* housou_ = nullptr;
  Rensyuu* rensyuu_ = nullptr;
  QHash<QString, QAction*> actions_;

  // The archive: where, under which name the bulletin at hand was filed,
  // when its take-down began, and the score of its last comparison with
  // the change of the entries it was made for.
  void SetUpArchive();
  std::string NotedDate() const;
  std::string archive_folder_;
  std::string filed_as_;
  std::optional<EveningKey> began_;
  std::optional<std::pair<uint64_t, std::string>> score_;
  Kiroku* kiroku_ = nullptr;
};

}  // namespace soraz
