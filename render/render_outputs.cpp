#include "render/render_outputs.h"

#include <unistd.h>

#include <QBuffer>
#include <QImage>
#include <array>
#include <cstdio>
#include <fstream>
#include <vector>

#include "paint/image_canvas.h"
#include "store/isobar_file.h"

namespace soraz {

namespace {

std::optional<std::string> PngBytes(const Drawing& d, const std::string& path, std::ostream& err) {
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  if (d.image == nullptr || !d.image->Composed().save(&buffer, "PNG")) {
    err << "soraz-render: " << path << ": the picture could not be encoded\n";
    return std::nullopt;
  }
  return png.toStdString();
}

std::optional<std::string> SvgBytes(const Drawing& d, const std::string&, std::ostream&) {
  return d.svg.Document(d.width, d.height, d.store.IroSettei[1]);
}

std::optional<std::string> CntBytes(const Drawing& d, const std::string&, std::ostream&) {
  return WriteIsobarFile(d.store);
}

constexpr std::array kOutputs = {
    OutputRow{&RenderOptions::png, PngBytes},
    OutputRow{&RenderOptions::svg, SvgBytes},
    OutputRow{&RenderOptions::cnt, CntBytes},
};

// The outputs are first written next to their targets under temporary names
// and only renamed into place once every one of them is complete.
class Outputs {
 public:
  ~Outputs() {
    for (const auto& t : temps_) std::remove(t.second.c_str());
  }
  bool Stage(const std::string& path, const std::string& bytes, std::ostream& err) {
    std::string temp = path + ".soraz-" + std::to_string(::getpid()) + ".tmp";
    std::ofstream f(temp, std::ios::binary | std::ios::trunc);
    if (f) f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (f) f.flush();
    if (!f) {
      f.close();
      std::remove(temp.c_str());
      err << "soraz-render: " << path << ": cannot be written\n";
      return false;
    }
    f.close();
    temps_.emplace_back(path, temp);
    return true;
  }
  bool Commit(std::ostream& err) {
    for (std::size_t i = 0; i < temps_.size(); ++i) {
      if (std::rename(temps_[i].second.c_str(), temps_[i].first.c_str()) != 0) {
        err << "soraz-render: " << temps_[i].first << ": cannot be written\n";
        // Outputs renamed before this one were complete; take them back so
        // that a failed run leaves nothing behind.
        for (std::size_t j = 0; j < i; ++j) std::remove(temps_[j].first.c_str());
        return false;
      }
      temps_[i].second.clear();
    }
    temps_.clear();
    return true;
  }

 private:
  std::vector<std::pair<std::string, std::string>> temps_;
};

}  // namespace

std::span<const OutputRow> OutputTable() { return kOutputs; }

bool WriteOutputs(const RenderOptions& options, const Drawing& drawing, std::ostream& err) {
  Outputs outputs;
  for (const OutputRow& row : kOutputs) {
    const std::string& path = options.*row.path;
    if (path.empty()) continue;
    std::optional<std::string> bytes = row.bytes(drawing, path, err);
    if (!bytes || !outputs.Stage(path, *bytes, err)) return false;
  }
  return outputs.Commit(err);
}

}  // namespace soraz
