/*
 * Makes the bytes of each file asked for from the finished drawing and writes them together.
 * WriteOutputs goes through kOutputs, reads each row's path from the options through a member
 * pointer and calls the row's function when the path is not empty. The bytes are handed to one
 * TwoPhaseSave, which is committed after the last row. A function that fails has already written
 * its message, and its nullopt ends the run before the commit.
 */
#include "render/render_outputs.h"

#include <array>

#include "store/bulletin_writer.h"
#include "store/file_io.h"
#include "store/isobar_file.h"
#include "store/observation_file.h"
#include "store/spoken_script.h"
#include "store/transcription_check.h"

namespace soraz {

namespace {

std::optional<std::string> PngBytes(const Drawing& d, const std::string& path, std::ostream& err) {
  // A missing picture and a failed encoding both give nullopt here and share one message.
  std::optional<std::string> png = d.picture ? d.picture->Png() : std::nullopt;
  if (!png) err << "soraz-render: " << path << ": the picture could not be encoded\n";
  return png;
}

std::optional<std::string> SvgBytes(const Drawing& d, const std::string&, std::ostream&) {
  return d.svg.Document(kPictureWidth, kPictureHeight, d.store.IroSettei[1]);
}

std::optional<std::string> View3dBytes(const Drawing& d, const std::string&, std::ostream&) {
  // Drawing::view3d must be set whenever the options name a 3-D file; the row is not called
  // without that path.
  return d.view3d->Document(kPictureWidth, kPictureHeight, d.store.IroSettei[1]);
}

std::optional<std::string> CntBytes(const Drawing& d, const std::string&, std::ostream&) {
  return WriteIsobarFile(d.store);
}

std::optional<std::string> PdfBytes(const Drawing& d, const std::string& path, std::ostream& err) {
  // The preset reason is for the case without a picture, in which Pdf is not called.
  std::string why = "no picture to print";
  std::optional<std::string> pdf = d.picture ? d.picture->Pdf(d.store, d.title, why) : std::nullopt;
  if (!pdf) err << "soraz-render: " << path << ": the page could not be made: " << why << "\n";
  return pdf;
}

std::optional<std::string> DatBytes(const Drawing& d, const std::string&, std::ostream&) {
  return WriteObservationFile(d.store);
}

// The bulletin of the store; nullopt after a message when there is nothing
// to read out. What the published form cannot carry is named, and the rest
// written.
std::optional<WrittenBulletin> Bulletin(const Drawing& d, const std::string& path, std::ostream& err) {
  WrittenBulletin bulletin = WriteBulletin(EntriesOfStore(d.store));
  if (bulletin.Empty()) {
    err << "soraz-render: " << path << ": the input has nothing to read out\n";
    return std::nullopt;
  }
  for (const std::string& left : bulletin.left_out) err << "soraz-render: " << path << ": left out: " << left << "\n";
  return bulletin;
}

std::optional<std::string> TextBytes(const Drawing& d, const std::string& path, std::ostream& err) {
  std::optional<WrittenBulletin> bulletin = Bulletin(d, path, err);
  if (!bulletin) return std::nullopt;
  return BulletinTextOf(*bulletin);
}

// Builds the bulletin afresh, as TextBytes does, so with both --text and --script a left-out entry
// is named twice, once under each path.
std::optional<std::string> ScriptBytes(const Drawing& d, const std::string& path, std::ostream& err) {
  std::optional<WrittenBulletin> bulletin = Bulletin(d, path, err);
  if (!bulletin) return std::nullopt;
  return ScriptFileText(SpokenScriptOf(*bulletin));
}

// The order decides which failure is reported when several would occur, as WriteOutputs stops at
// the first.
constexpr std::array kOutputs = {
    OutputRow{&RenderOptions::png, PngBytes},       OutputRow{&RenderOptions::svg, SvgBytes},
    OutputRow{&RenderOptions::cnt, CntBytes},       OutputRow{&RenderOptions::dat, DatBytes},
    OutputRow{&RenderOptions::pdf, PdfBytes},       OutputRow{&RenderOptions::text, TextBytes},
    OutputRow{&RenderOptions::script, ScriptBytes}, OutputRow{&RenderOptions::view3d, View3dBytes},
};

}  // namespace

std::span<const OutputRow> OutputTable() { return kOutputs; }

bool WriteOutputs(const RenderOptions& options, const Drawing& drawing, std::ostream& err) {
  // Every output waits beside its target until all of them are complete:
  // a run that fails part way leaves every file as it was.
  TwoPhaseSave save;
  for (const OutputRow& row : kOutputs) {
    const std::string& path = options.*row.path;
    // An empty path means that the output was not asked for.
    if (path.empty()) continue;
    std::optional<std::string> bytes = row.bytes(drawing, path, err);
    if (!bytes) return false;
    if (auto error = save.Prepare(path, *bytes)) {
      err << "soraz-render: " << path << ": " << error->message << "\n";
      return false;
    }
  }
  if (auto error = save.Commit()) {
    // The commit covers several files, so the path at fault is asked of `save`.
    err << "soraz-render: " << save.FailedPath() << ": " << error->message << "\n";
    return false;
  }
  return true;
}

}  // namespace soraz
