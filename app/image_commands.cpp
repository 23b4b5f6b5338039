// The satellite image menu: loading a picture as the background of the map
// area (a BMP directly, beta plane sets and weather-sensor files converted
// first), saving it, deleting picture files, and the cloud cross-section.
//
// The background picture changes only when a new one has been read
// completely; a conversion writes its BMP all at once or not at all.
#include <vector>

#include "app/TENKU10.h"
#include "dialogs/MATTENE.h"
#include "engine/cross_section.h"
#include "image/DANMEN.h"
#include "image/image_files.h"
#include "image/raw_convert.h"
#include "paint/bmp_picture.h"
#include "store/file_io.h"
#include "ui/window_place.h"

namespace soraz {

namespace {

enum class PictureKind { Bitmap, BetaPlanes, WeatherSensor };

// The option that was selected when the dialog closed.
PictureKind KindOf(const FileChoice& choice) {
  if (choice.ImageKind[0]) return PictureKind::Bitmap;
  if (choice.ImageKind[1]) return PictureKind::BetaPlanes;
  if (choice.ImageKind[2]) return PictureKind::WeatherSensor;
  return PictureKind::Bitmap;
}

// The please-wait window while raw pictures are converted.
constexpr Colour kBetaWaitColour = Rgb(255, 0, 0);
constexpr Colour kSensorWaitColour = Rgb(255, 136, 0);

constexpr const char* kLoadErrorTitle = "画像読みこみのエラー";

const std::string kConvertQuestion =
    JoinLines({"ＢＭＰファイルに変換してから読み込みます。", "時間がかかりますがよろしいですか？"});

const std::string kSaveError =
    "画像として保存できるのは、読みこんだ気象衛星画像だけです。等圧線や天気記号の図は保存できません。"
    "等圧線や天気記号の図は「ファイル」の「天気図を画像で保存」で保存するか、"
    "「天気図をコピー」（Ctrl+C）でクリップボードから利用してください。";

const std::string kDeleteError =
    "画像として削除できるのは、ＢＭＰファイル、べたファイル、ウェザーセンサのファイルです。"
    "そのほかのファイルは削除できません。";

bool NameBeginsWithDot(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  const std::size_t start = slash == std::string::npos ? 0 : slash + 1;
  return start >= path.size() || path[start] == '.';
}

}  // namespace

void Tenku10::LoadSatelliteImage() {
  FileChoice choice = ui_.ChooseFile({"画像読みこみ", "*.bmp", kDeleteDialogColour, true, 0});
  if (choice.Cancelled()) return;
  std::string bmp = choice.FileMei;
  const PictureKind kind = KindOf(choice);
  if (kind != PictureKind::Bitmap) {
    const bool beta = kind == PictureKind::BetaPlanes;
    if (!ui_.Question(kConvertQuestion, beta ? "べたファイルの読み込みの注意" : "ウェザーセンサの読み込みの注意",
                      MessageIcon::Warning))
      return;
    std::variant<std::string, ConversionError> converted;
    {
      WaitScope wait(ui_, MATTENE::kDesignCaption);
      ui_.SetWaitColour(beta ? kBetaWaitColour : kSensorWaitColour);
      const RowProgress progress = [this](int line) { ui_.SetWaitCaption(ConversionCaption(line)); };
      converted = beta ? ConvertBetaPlanes(choice.FileMei, progress) : ConvertWeatherSensor(choice.FileMei, progress);
    }
    if (auto* e = std::get_if<ConversionError>(&converted)) {
      if (e->writing)
        ui_.Message(JoinLines({"変換した画像を" + Quoted(e->file) + "に保存できませんでした。", e->problem}),
                    kLoadErrorTitle, MessageIcon::Warning);
      else
        ReportUnreadable(e->file, e->problem, kLoadErrorTitle);
      return;
    }
    bmp = std::get<std::string>(converted);
  }
  auto read = ReadBmpFile(bmp);
  if (auto* problem = std::get_if<std::string>(&read)) {
    ReportUnreadable(bmp, *problem, kLoadErrorTitle);
    return;
  }
  // The drawing stays on top of the new picture.
  BmpPicture& picture = std::get<BmpPicture>(read);
  canvas().SetBackgroundPicture(picture.image, std::move(picture.file_bytes));
}

void Tenku10::SaveSatelliteImage() {
  FileChoice choice = ui_.ChooseFile({"画像の保存", "*.bmp", kSaveDialogColour, false, 0});
  if (choice.Cancelled()) return;
  std::optional<std::string> path = FixExtension(choice.FileMei, ".BMP");
  if (!path) return;
  // Only the satellite image, as it was read: the drawing over it is not
  // part of it, and a 4-bit or 8-bit picture stays one.
  const std::string& bytes = canvas().BackgroundPictureFile();
  if (bytes.empty()) {
    ui_.Message(kSaveError, "画像の保存のエラー", MessageIcon::Warning);
    return;
  }
  // A picture there is, so a failure is the file's: the message names it
  // and its cause (folder, rights, a full disk).
  const std::string target = ExistingNameIgnoringCase(*path);
  SaveChosenFile(target, bytes, "画像の保存のエラー");
}

void Tenku10::DeleteSatelliteImages() {
  while (true) {
    FileChoice choice = ui_.ChooseFile({"画像ファイル削除", "*.bmp", kDeleteDialogColour, true, 1});
    if (choice.Cancelled()) return;
    std::vector<std::string> files;
    switch (KindOf(choice)) {
      case PictureKind::Bitmap: {
        std::optional<std::string> path = FixExtension(choice.FileMei, ".BMP");
        if (!path) return;
        files = {*path};
        break;
      }
      case PictureKind::BetaPlanes: {
        std::optional<std::array<std::string, 4>> set = BetaSetFiles(choice.FileMei);
        if (!set) return;
        files.assign(set->begin(), set->end());
        break;
      }
      case PictureKind::WeatherSensor:
        if (NameBeginsWithDot(choice.FileMei)) return;
        files = {choice.FileMei};
        break;
    }
    for (std::string& file : files) file = ExistingNameIgnoringCase(file);
    if (!ConfirmDeletion(ui_, files, "画像ファイル削除")) continue;
    // A set stops at its first missing file; those deleted before it stay
    // deleted.
    for (const std::string& file : files) {
      if (!DeleteFile(file)) {
        ui_.Message(kDeleteError, "画像の削除のエラー", MessageIcon::Warning);
        return;
      }
    }
  }
}

Danmen* Tenku10::danmen() const { return danmen_; }

void Tenku10::ShowDanmen() {
  if (!danmen_) {
    // The cross-section takes the whole picture while its window is open.
    danmen_ = new Danmen(ClickMode, canvas(), canvas().DrawnLayers() != 0, this);
    connect(danmen_, &Danmen::closed, this, [this] { FollowEntries(); });
  }
  PlaceBesideOnce(danmen_, this, Beside::Right);
  danmen_->show();
  danmen_->raise();
  danmen_->activateWindow();
}

void Tenku10::DrawCrossSection(int x, int y) {
  if (ClickMode == "H")
    DrawEastWestSection(canvas(), y);
  else
    DrawNorthSouthSection(canvas(), x);
  ShowDanmen();
}

}  // namespace soraz
