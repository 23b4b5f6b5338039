// The archive: every bulletin taken down is filed under its observation
// date when it is saved, when a new one starts, when another is read over
// it and when the program ends; "記録" lists them, opens one again, deletes
// and plays them (isobar_edit/KIROKU.h). The rules are the core's
// (store/archive.h); this file only gathers the evening's files and asks.
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QSettings>
#include <QStandardPaths>

#include "app/TENKU10.h"
#include "app/archive_settings.h"
#include "app/entry_commands.h"
#include "audio/HOUSOU.h"
#include "engine/evening_map.h"
#include "engine/map_commands.h"
#include "engine/recording_canvas.h"
#include "engine/svg_canvas.h"
#include "entry/GYOGYOU.h"
#include "entry/KAIYOU.h"
#include "entry/TENKI.h"
#include "isobar_edit/KIROKU.h"
#include "store/broadcast_marks.h"
#include "store/file_io.h"
#include "store/isobar_file.h"
#include "store/observation_file.h"
#include "ui/window_place.h"

namespace soraz {

namespace {

constexpr const char* kTitle = "記録";
constexpr const char* kFolderKey = "archive/folder";
constexpr int kThumbnailWidth = 160;

EveningKey Now() {
  const QDateTime now = QDateTime::currentDateTime();
  return {now.date().year(), now.date().month(), now.date().day(), now.time().hour()};
}

}  // namespace

std::string RememberedArchiveFolder() {
  // Named here: the application's own name is its window class.
  QSettings settings(QStringLiteral("Soraz"), QStringLiteral("Soraz"));
  const QString chosen = settings.value(QString::fromLatin1(kFolderKey)).toString();
  if (!chosen.isEmpty()) return chosen.toStdString();
  return (QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + QStringLiteral("/Soraz")).toStdString();
}

void RememberArchiveFolder(const std::string& folder) {
  QSettings settings(QStringLiteral("Soraz"), QStringLiteral("Soraz"));
  settings.setValue(QString::fromLatin1(kFolderKey), QString::fromStdString(folder));
}

void Tenku10::SetUpArchive() {
  // The take-down began with its first entry.
  model_.Listen([this] {
    if (!began_ && !model_.Empty()) began_ = Now();
  });
}

std::string Tenku10::NotedDate() const {
  for (QWidget* w : {static_cast<QWidget*>(tenki_), static_cast<QWidget*>(kaiyou_), static_cast<QWidget*>(gyogyou_)})
    if (auto* box = w->findChild<QLineEdit*>(QStringLiteral("kansokubi")))
      if (!box->text().trimmed().isEmpty()) return box->text().toStdString();
  return "";
}

bool Tenku10::FileEvening() {
  if (archive_folder_.empty() || model_.Empty()) return true;
  const EveningKey began = began_.value_or(Now());
  const std::string noted = NotedDate();
  auto read = EveningKeyOf(noted, began);
  EveningKey key = began;
  if (auto* e = std::get_if<FileError>(&read)) {
    // Said, not guessed: the evening goes under the take-down's own date.
    ui_.Message(JoinLines({e->message, "記録は書きとりを始めた日時（" + EveningName(began) + "）で保存します。"}),
                kTitle, MessageIcon::Warning);
  } else {
    key = std::get<EveningKey>(read);
  }

  EveningFiles files;
  ObservationStore entries = StoreOfEntries(model_);
  NormaliseNegatives(entries);
  files.entries = WriteObservationFile(entries);
  // The field with any hand correction, while it is the entries' own.
  if (model_.FieldCurrent()) files.isobars = WriteIsobarFile(store_);
  if (score_ && score_->first == model_.Change()) files.score = score_->second;
  if (!canvas().Shown().empty()) {
    SvgCanvas svg;
    Replay(canvas().Shown(), svg);
    files.thumbnail =
        ThumbnailOfSvg(svg.Document(canvas().Width(), canvas().Height(), canvas().BackColour()), kThumbnailWidth);
  }

  // The broadcast recording of the evening, and the marks set on it.
  std::string recording;
  if (housou_) {
    const QString path = housou_->EveningRecording();
    if (!path.isEmpty() && QFileInfo(path).isFile()) recording = path.toStdString();
  }
  if (const auto marks = recording.empty() ? std::nullopt : MarksPathFor(recording);
      marks && QFileInfo::exists(QString::fromStdString(*marks))) {
    auto bytes = ReadWholeFile(*marks);
    if (auto* e = std::get_if<FileError>(&bytes)) {
      ui_.Message(JoinLines({"記録「" + archive_folder_ + "/" + NameForFiling(archive_folder_, filed_as_, key) +
                                 "」に保存できませんでした。",
                             *marks + ": " + e->message}),
                  kTitle, MessageIcon::Warning);
      return false;
    }
    files.marks = std::move(std::get<std::string>(bytes));
  }

  QDir().mkpath(QString::fromStdString(archive_folder_));
  const std::string name = NameForFiling(archive_folder_, filed_as_, key);
  if (auto e = soraz::FileEvening(archive_folder_, name, files, recording)) {
    ui_.Message(JoinLines({"記録「" + archive_folder_ + "/" + name + "」に保存できませんでした。", e->message}), kTitle,
                MessageIcon::Warning);
    return false;
  }
  // The date noted changed since it was last filed: it moves, not doubles.
  if (!filed_as_.empty() && filed_as_ != name) DeleteEvening(archive_folder_, filed_as_);
  filed_as_ = name;
  if (kiroku_ && kiroku_->isVisible()) kiroku_->Refresh();
  return true;
}

bool Tenku10::OpenEvening(const std::string& name) {
  auto read = ReadEvening(archive_folder_, name);
  if (auto* e = std::get_if<FileError>(&read)) {
    ui_.Message(JoinLines({"記録「" + name + "」を読みこめませんでした。", e->message}), kTitle, MessageIcon::Warning);
    return false;
  }
  const EveningFiles& files = std::get<EveningFiles>(read);
  auto entries = ParseObservationFile(files.entries);
  if (auto* e = std::get_if<FileError>(&entries)) {
    ui_.Message(JoinLines({"記録「" + name + "」を読みこめませんでした。", e->message}), kTitle, MessageIcon::Warning);
    return false;
  }
  if (name != filed_as_) {
    FileEvening();
    if (!commands::NothingUnsavedIsReplaced(Scope())) return false;
  }
  model_.ReadFile(std::get<ObservationFileData>(entries));
  model_.MarkSaved();
  // The recording at hand was the evening before's, not this one's.
  if (housou_) housou_->ForgetEveningRecording();
  // Filed again under its own name, not as a new take-down.
  filed_as_ = name;
  const EveningKey key = ParseEveningName(name)->first;
  began_ = key;
  // Its date in the boxes, so filing it again keeps it under its name.
  const QString noted = QString::fromStdString(std::to_string(key.year) + "年" + std::to_string(key.month) + "月" +
                                               std::to_string(key.day) + "日" + std::to_string(key.hour) + "時");
  for (QWidget* w : {static_cast<QWidget*>(tenki_), static_cast<QWidget*>(kaiyou_), static_cast<QWidget*>(gyogyou_)})
    if (auto* box = w->findChild<QLineEdit*>(QStringLiteral("kansokubi"))) box->setText(noted);
  score_.reset();
  if (files.score) score_.emplace(model_.Change(), *files.score);
  std::string note;
  ObservationStore shown;
  DrawEvening(files, shown, canvas(), &note);
  if (files.isobars && note.empty()) {
    // The kept field is the entries' field again, hand correction and all.
    const auto isobars = std::get<IsobarFileData>(ParseIsobarFile(*files.isobars, store_.TitenSu + store_.SenpakuSu));
    for (int ix = 0; ix < kIsobarGridNodes; ++ix)
      for (int iy = 0; iy < kIsobarGridNodes; ++iy) model_.engine().KiatuGrid[ix][iy] = isobars.grid[ix][iy];
    model_.FieldMadeNow();
  }
  if (!note.empty()) ui_.Message(note, kTitle, MessageIcon::Warning);
  kaiyou_->ClearSelection();
  gyogyou_->ClearSelection();
  return true;
}

void Tenku10::ShowArchive() {
  if (archive_folder_.empty()) archive_folder_ = RememberedArchiveFolder();
  if (!kiroku_) {
    kiroku_ = new Kiroku(ui_, canvas(), this, [this] { return archive_folder_; });
    connect(kiroku_, &Kiroku::openRequested, this, [this](const QString& name) {
      if (OpenEvening(name.toStdString())) kiroku_->Refresh();
    });
    connect(kiroku_, &Kiroku::folderRequested, this, [this] {
      const std::string folder = ui_.ChooseFolder("記録のフォルダー", archive_folder_);
      if (folder.empty()) return;
      archive_folder_ = folder;
      filed_as_.clear();
      RememberArchiveFolder(folder);
      kiroku_->Refresh();
    });
  }
  PlaceBesideOnce(kiroku_, this, Beside::Right);
  kiroku_->show();
  kiroku_->raise();
  kiroku_->Refresh();
}

}  // namespace soraz
