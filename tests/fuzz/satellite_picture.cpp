/*
 * Gives the picture fuzz targets a scratch folder and takes one BMP through load, display,
 * cross-sections and save, aborting at the first mismatch. The folder is made on first use and
 * shared by the whole process, so a file name used again overwrites what the previous input left.
 */
#include "satellite_picture.h"

#include <unistd.h>

#include <QGuiApplication>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/cross_section.h"
#include "fuzz_check.h"
#include "paint/bmp_picture.h"
#include "paint/image_canvas.h"
#include "store/file_io.h"

namespace soraz {

namespace fs = std::filesystem;

void StartToolkit() {
  if (QGuiApplication::instance()) return;
  // The 0 keeps a platform already set in the environment; otherwise Qt runs without a display.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  // QGuiApplication refers to argc and argv for as long as it lives, so they must outlast this
  // call.
  static int argc = 1;
  static char name[] = "soraz-fuzz";
  static char* argv[] = {name, nullptr};
  new QGuiApplication(argc, argv);
}

const std::string& ScratchFolder() {
  static const std::string folder = [] {
    std::error_code error;
    const fs::path base = fs::is_directory("/dev/shm", error) ? fs::path("/dev/shm") : fs::temp_directory_path();
    std::string pattern = (base / "soraz-fuzz-XXXXXX").string();
    FUZZ_CHECK(::mkdtemp(pattern.data()) != nullptr);
    // An atexit handler cannot capture, so the path it removes needs static storage.
    static const std::string made = pattern;
    std::atexit([] {
      std::error_code ignored;
      fs::remove_all(made, ignored);
    });
    return pattern;
  }();
  return folder;
}

std::string ScratchPath(const std::string& name) { return ScratchFolder() + "/" + name; }

void WriteScratchFile(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  FUZZ_CHECK(out.good());
}

std::string ReadScratchFile(const std::string& path) {
  auto read = ReadWholeFile(path);
  FUZZ_CHECK(std::holds_alternative<std::string>(read));
  return std::get<std::string>(read);
}

// Returns a null image when the file is refused. The path may be SAVED.BMP itself, since it is
// read before the save replaces it.
QImage LoadDrawAndSave(const std::string& path) {
  auto read = ReadBmpFile(path);
  if (auto* problem = std::get_if<std::string>(&read)) {
    FUZZ_CHECK(!problem->empty());
    return {};
  }
  BmpPicture& picture = std::get<BmpPicture>(read);
  FUZZ_CHECK(!picture.image.isNull());
  FUZZ_CHECK(picture.file_bytes == ReadScratchFile(path));

  ImageCanvas canvas;
  canvas.SetBackColour(Rgb(255, 255, 255));
  canvas.SetBackgroundPicture(picture.image, picture.file_bytes);
  const QImage shown = canvas.BackgroundPicture();
  const int w = shown.width(), h = shown.height();
  FUZZ_CHECK(shown.size() == picture.image.size());
  for (auto [x, y] : {std::pair{0, 0}, {w - 1, h - 1}, {w / 2, h / 2}})
    FUZZ_CHECK(canvas.BackgroundPixel(x, y) == FromQColor(QColor(shown.pixel(x, y))));
  // One step past each edge must give the back colour: in a picture 10 wide and 5 high, x = 10 and
  // y = 5 are already outside.
  for (auto [x, y] : {std::pair{-1, 0}, {0, -1}, {w, 0}, {0, h}})
    FUZZ_CHECK(canvas.BackgroundPixel(x, y) == canvas.BackColour());

  // The clicks of the cross-section window: the middle of the map, the
  // picture's own middle and its last row and column.
  for (int at : {200, h / 2, h - 1}) DrawEastWestSection(canvas, at);
  for (int at : {200, w / 2, w - 1}) DrawNorthSouthSection(canvas, at);
  canvas.Composed();

  // "画像の保存" of the loaded picture.
  const std::string saved = ScratchPath("SAVED.BMP");
  // A result that tests true counts as a failed save.
  FUZZ_CHECK(!SaveAtomically(saved, canvas.BackgroundPictureFile()));
  FUZZ_CHECK(ReadScratchFile(saved) == picture.file_bytes);
  return shown;
}

}  // namespace soraz
