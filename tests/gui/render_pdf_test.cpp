// soraz-render --pdf: an A4 page in landscape whose text a PDF reader finds
// (every station that reported a pressure, by its printed name, in the
// order of the broadcast, with its pressure), its font embedded.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cstdio>
#include <filesystem>
#include <sstream>

#include "engine/chart_page.h"
#include "render/render_options.h"
#include "store/bulletin_text.h"
#include "store/file_io.h"
#include "store/observation_file.h"
#include "support/render_run.h"

namespace soraz {
namespace {

namespace fs = std::filesystem;

const std::string kSource = SORAZ_SOURCE_DIR;

// What a command of poppler-utils prints about the file.
std::string Poppler(const std::string& command, const std::string& path) {
  std::string text;
  if (FILE* pipe = ::popen((command + " '" + path + "' 2>/dev/null").c_str(), "r")) {
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, n);
    ::pclose(pipe);
  }
  return text;
}

// The entries of the input as the renderer reads them.
ObservationStore StoreOf(const std::string& input) {
  ObservationStore store;
  auto bytes = ReadWholeFile(input);
  const std::string& content = std::get<std::string>(bytes);
  if (IsBulletinText(input)) {
    ApplyBulletinText(store, ParseBulletinText(content));
  } else {
    auto data = ParseObservationFile(content);
    ApplyObservationFile(store, std::get<ObservationFileData>(data));
  }
  return store;
}

class RenderPdfTest : public ::testing::Test {
 protected:
  QTemporaryDir dir;
  std::string Path(const std::string& name) { return (fs::path(dir.path().toStdString()) / name).string(); }
};

TEST_F(RenderPdfTest, ThePageIsA4WithItsFontEmbeddedAndTheStationsInBroadcastOrder) {
  for (const char* input : {"samples/WINTER.DAT", "samples/TYPHOON.TXT", "tests/fixtures/JUNE.TXT"})
    for (const char* style : {"classic", "jma"}) {
      SCOPED_TRACE(std::string(input) + " " + style);
      const std::string pdf = Path("page.pdf");
      Outcome r = Render({"--pdf", pdf, "--title", "1月5日 18時", "--style", style, kSource + "/" + input});
      ASSERT_EQ(r.status, 0) << r.err;

      const std::string info = Poppler("pdfinfo", pdf);
      ASSERT_FALSE(info.empty()) << "pdfinfo could not read the page";
      EXPECT_NE(info.find("Pages:           1\n"), std::string::npos) << info;
      EXPECT_NE(info.find("Page size:       841.89 x 595.276 pts (A4)"), std::string::npos) << info;

      // name, type, encoding, then emb sub uni and the object's number.
      std::istringstream fonts(Poppler("pdffonts", pdf));
      std::string line;
      int listed = 0;
      bool past_rule = false;
      while (std::getline(fonts, line)) {
        if (line.starts_with("---")) {
          past_rule = true;
          continue;
        }
        if (!past_rule || line.empty()) continue;
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string word; words >> word;) w.push_back(word);
        ASSERT_GE(w.size(), 7u) << line;
        EXPECT_EQ(w[w.size() - 5], "yes") << "not embedded: " << line;
        EXPECT_EQ(w[w.size() - 3], "yes") << "no Unicode map: " << line;
        ++listed;
      }
      EXPECT_GE(listed, 1);

      const std::string text = Poppler("pdftotext -raw", pdf + "' '-");
      EXPECT_NE(text.find("天気図 1月5日 18時"), std::string::npos);
      const ObservationStore store = StoreOf(kSource + "/" + input);
      std::size_t at = 0;
      int found = 0;
      for (int i = 0; i < store.TitenSu; ++i) {
        if (store.TenkiData[i][4] <= 0) continue;
        const std::string printed = PrintedStationName(store.TitenMei[i]);
        const std::size_t name = text.find(printed, at);
        ASSERT_NE(name, std::string::npos) << printed << " missing or out of order";
        const std::string row = text.substr(name, text.find('\n', name) - name);
        EXPECT_NE(row.find(" " + std::to_string(store.TenkiData[i][4]) + " "), std::string::npos)
            << printed << ": " << row;
        at = name + printed.size();
        ++found;
      }
      EXPECT_GT(found, 20);
    }
}

}  // namespace
}  // namespace soraz
